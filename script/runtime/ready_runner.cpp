/*
 * Collects the entries of a timed block ahead, loads what they need in small steps and then
 * executes them together on the owner. Begin fetches entries until End clears the collecting flag
 * or the thread has no more. After that Step does the loading and Advance counts the time,
 * applying the block at the deadline or once the loads are done. The preload steps point into the
 * collected entries, so they have to be dropped before those entries are.
 */
#include "script/runtime/ready_runner.h"

#include "foundation/error_box.h"
#include "scene/create_entry.h"
#include "scene/node_base.h"
#include "script/compiler/code_entry.h"
#include "script/compiler/deferred_command_instruction.h"
#include "script/compiler/script_method.h"
#include "script/runtime/class_node.h"
#include "script/runtime/node_action_instruction.h"
#include "script/runtime/ready_preparable.h"
#include "script/runtime/script_thread.h"
#include "script/values/script_object.h"

namespace kvq {

namespace {

constexpr int kReadyRunnerFile = 20579;
constexpr int kLineCollectLoop = 308;
constexpr uint32_t kEntriesBeforeLoopWarning = 1000000;

std::string JoinPath(const std::string& prefix, const std::string& path) {
  // "a" and "b" give "a/b"; if either is empty, the other is returned alone.
  if (prefix.empty()) return path;
  return path.empty() ? prefix : prefix + "/" + path;
}

void Append(CReadyRunner::EntryList& list, const std::string& target, const CInstruction& instruction) {
  // The list needs a copy of its own, since the source entry may belong to a method that is gone
  // before the block applies.
  list.push_back(std::make_unique<CCodeEntry>(target, std::unique_ptr<CInstruction>(instruction.Clone())));
}

// A creation: the node is made now, joins the owner's stage and screen, and waits in an add entry.
void CollectCreation(CScriptObject& owner, CReadyRunner::EntryList& list, const std::string& prefix,
                     const CCreateEntry& creation) {
  const std::string path = JoinPath(prefix, creation.GetName());
  std::unique_ptr<CNodeBase> node = creation.GetPrototype().Clone();
  // The pointer moves into the add entry below, but the node itself stays where it is, so this
  // reference remains valid.
  CNodeBase& made = *node;
  CNodeBase* root = owner.GetRootNode();
  made.SetStage(owner.GetStage());
  if (root) made.SetOwnerScreen(root->GetOwnerScreen());
  list.push_back(std::make_unique<CCodeEntry>(
      std::string(), std::make_unique<CActionInstruction>(std::make_unique<CAddNodeEntry>(path, std::move(node)))));
  if (!made.IsObject()) return;
  made.SetParent(root);
  // The add entry is already in the list, so whatever the constructor collects takes effect after
  // the node has been added.
  if (auto* classNode = dynamic_cast<CClassNode*>(&made)) classNode->RunConstructorAhead(path, list);
}

}  // namespace

// -- Preloads ------------------------------------------------------------------------

void CPreloadList::Add(LoadStep step) {
  if (!m_armed) m_items.push_back(std::move(step));
}

void CPreloadList::Clear() {
  m_armed = false;
  m_items.clear();
}

bool CPreloadList::IsDone() {
  if (m_items.empty()) m_armed = false;
  return !m_armed;
}

void CPreloadList::Step() {
  if (m_armed && !m_items.empty()) {
    if (m_items.front()() == 0) m_items.pop_front();
  }
  if (m_items.empty()) m_armed = false;
}

void CPreloadList::FinishAll() {
  // Each step runs once whatever it answers, and the items stay in the list until Clear.
  for (LoadStep& step : m_items) step();
  m_armed = false;
}

// -- Runner ---------------------------------------------------------------------------

CReadyRunner::CReadyRunner() = default;

CReadyRunner::~CReadyRunner() = default;

bool CReadyRunner::Begin(int32_t time) {
  Clear();
  if (time == 0) {
    m_target = 0;
    return false;
  }
  if (m_owner && m_owner->IsReadyable() && m_owner->CanReady()) {
    CollectAhead();
    // The order matters: preloads are found in the collected entries, and they must be added
    // before Arm, because an armed list ignores additions.
    GatherPreloads();
    m_active = true;
    m_target = time;
    m_elapsed = 0;
    m_preloads.Arm();
    m_owner->RestartFrameClock();
    return true;
  }
  if (m_owner) m_owner->RestartFrameClock();
  // The block is not prepared, so its statements run normally and End turns this time into a wait.
  m_target = time;
  return false;
}

void CReadyRunner::End() {
  // During a collection only the flag falls, which ends the loop in CollectAhead. No wait is
  // added, as Begin then sets the target and Advance counts it.
  if (!m_collecting) {
    if (m_owner && m_owner->GetScriptThread()) m_owner->GetScriptThread()->AddWait(m_target);
    m_target = 0;
  }
  m_collecting = false;
}

void CReadyRunner::CollectAhead() {
  CScriptThread* thread = m_owner->GetScriptThread();
  CClassRegistry* registry = m_owner->GetClassRegistry();
  if (!thread || !registry) return;
  m_collecting = true;
  uint32_t count = 0;
  while (m_collecting) {
    const CCodeEntry* entry = thread->FetchViaRegistry(*registry);
    if (!entry) break;
    CollectReadyEntry(*m_owner, m_collected, std::string(), *entry);
    if (++count >= kEntriesBeforeLoopWarning) {
      ShowInfiniteLoopError(kReadyRunnerFile, kLineCollectLoop, 0);
      // Counting starts over, so a loop that goes on is reported again after another 1000000
      // entries.
      count = 0;
    }
  }
  m_collecting = false;
}

void CReadyRunner::GatherPreloads() {
  for (const auto& entry : m_collected) {
    CInstruction& instruction = entry->GetInstruction();
    if (auto* preparable = dynamic_cast<CReadyPreparable*>(&instruction)) {
      if (preparable->HasPreload()) m_preloads.Add([preparable] { return preparable->PreloadStep(); });
      continue;
    }
    const auto* adding = dynamic_cast<const CAddNodeEntry*>(CarriedAction(instruction));
    CNodeBase* node = adding ? adding->GetNode() : nullptr;
    if (!node) continue;
    // A node loads whole in one step. One that failed has shown its box, and the player chose
    // to go on: it counts as done rather than being tried again every frame.
    m_preloads.Add([node] {
      node->LoadResources();
      return 0;
    });
  }
}

uint32_t CReadyRunner::Advance(uint32_t elapsed) {
  if (!m_active || elapsed == 0) return 0;
  // The sum is made unsigned because signed overflow is undefined.
  m_elapsed = static_cast<int32_t>(static_cast<uint32_t>(m_elapsed) + elapsed);
  // The deadline is tested first, so it decides when the loads finish in the same frame.
  if (static_cast<uint32_t>(m_elapsed) >= static_cast<uint32_t>(m_target)) return ApplyAtTime(elapsed);
  if (m_preloads.IsDone()) return ApplyEarly(elapsed);
  return elapsed;
}

uint32_t CReadyRunner::ApplyAtTime(uint32_t elapsed) {
  m_preloads.FinishAll();
  // Only the time up to the deadline is used. With a target of 100, 90 elapsed before and a frame
  // of 16, the sum is 106 and 100 + 16 - 106 = 10 is used, leaving 6 to the caller.
  const uint32_t used = static_cast<uint32_t>(m_target) + elapsed - static_cast<uint32_t>(m_elapsed);
  ApplyCollected();
  m_owner->RestartFrameClock();
  return used;
}

uint32_t CReadyRunner::ApplyEarly(uint32_t elapsed) {
  ApplyCollected();
  if (m_elapsed < m_target) {
    // The script still has to sit out the rest of the block's time: a target of 100 reached early
    // at 40 adds a wait of 60.
    if (CScriptThread* thread = m_owner->GetScriptThread()) thread->AddWait(m_target - m_elapsed);
  }
  return elapsed;
}

void CReadyRunner::ApplyCollected() {
  // The waiting state ends before anything executes, so a block begun by an entry is not
  // overwritten afterwards.
  m_active = false;
  m_preloads.Clear();
  // The entries may begin another block: they run from a list of their own.
  EntryList applying = std::move(m_collected);
  m_collected.clear();
  for (const auto& entry : applying) m_owner->Execute(entry->GetTarget(), entry->GetInstruction());
}

void CReadyRunner::Step() {
  if (m_active) m_preloads.Step();
}

void CReadyRunner::Clear() {
  m_active = false;
  m_collecting = false;
  m_preloads.Clear();
  m_collected.clear();
}

void CollectReadyEntry(CScriptObject& owner, CReadyRunner::EntryList& list, const std::string& prefix,
                       const CCodeEntry& entry) {
  CInstruction& instruction = entry.GetInstruction();
  switch (instruction.GetKind()) {
    case kKindLoopPlaceholder: return;
    case kKindStatement:
      if (instruction.GetTypeId() == kTypeDeferredCommand) {
        // The method is local and dies on return; its entries are sorted one by one under the same
        // prefix, as if they stood in the block directly.
        CScriptMethod compiled;
        static_cast<CDeferredCommandInstruction&>(instruction).Compile(owner, compiled);
        for (int32_t i = 0; i < compiled.GetCodeSize(); ++i) {
          CollectReadyEntry(owner, list, prefix, *compiled.GetCodeEntry(i));
        }
        return;
      }
      // This is tested before the plain execution below, which would make the statement take
      // effect ahead of its block.
      if (const auto* preparable = dynamic_cast<const CReadyPreparable*>(&instruction)) {
        list.push_back(std::make_unique<CCodeEntry>(std::string(), preparable->MakePrepared()));
        return;
      }
      owner.Execute(instruction);
      return;
    case kKindControlFlow: owner.Execute(instruction); return;
    default: break;
  }
  if (instruction.GetTypeId() == static_cast<uint32_t>(kTypeCreateEntry)) {
    if (const auto* creation = dynamic_cast<const CCreateEntry*>(CarriedAction(instruction))) {
      CollectCreation(owner, list, prefix, *creation);
      return;
    }
  }
  // With the prefix "a", a target "b" becomes "a/b" and an empty target becomes "a", the prefixed
  // node itself.
  Append(list, JoinPath(prefix, entry.GetTarget()), instruction);
}

}  // namespace kvq
