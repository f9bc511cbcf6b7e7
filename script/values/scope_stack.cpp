/*
 * Keeps the local variables of running calls: one frame per call, holding a row of slots and a
 * list of scopes that each remember their level and first slot. Declaring fills slots, leaving a
 * scope cuts the row back to that scope's first slot, and a name means its highest slot in the top
 * frame, so inner variables hide outer ones. When m_indexNames is set, a map from name to slot
 * numbers replaces the scan and must change with each naming and removal. The last two functions
 * settle a name to a place and reach that place again.
 */
#include "script/values/scope_stack.h"

#include <algorithm>
#include <iterator>

#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kScopeStackFile = 20660;
// Fixed report lines of this file.
constexpr int kLinePopFrame = 1;
constexpr int kLinePushScope = 2;
constexpr int kLinePopScopes = 3;
constexpr int kLineDeclare = 4;
constexpr int kLineNoScope = 5;
constexpr int kLineMarkTwice = 6;
constexpr int kLineSlot = 7;

// Lies below level 0, so PopScopes with a level of 0 or more leaves the frame's own scope
// standing.
constexpr int32_t kBaseLevel = -1;

}  // namespace

CScopeStack::Frame& CScopeStack::TopFrame(int line) {
  if (m_frames.empty()) RaiseScriptInternalError(kScopeStackFile, line);
  return *m_frames.back();
}

// Without scopes the answer is the end of the row, so no slot counts as innermost.
int32_t CScopeStack::InnermostFirst(const Frame& frame) const {
  return frame.scopes.empty() ? static_cast<int32_t>(frame.slots.size()) : frame.scopes.back().first;
}

void CScopeStack::PushFrame() {
  // The frame on top was marked for this call, so it is used with what it already holds and the
  // mark is spent.
  if (m_prepared) {
    m_prepared = false;
    return;
  }
  m_frames.push_back(std::make_unique<Frame>());
  m_top = m_frames.back().get();
  PushScope(kBaseLevel);
}

void CScopeStack::MarkFramePrepared() {
  // The mark is one flag that one PushFrame spends, so a second mark before then would be lost.
  if (m_prepared) RaiseScriptInternalError(kScopeStackFile, kLineMarkTwice);
  m_prepared = true;
}

void CScopeStack::PopFrame() {
  if (TopFrame(kLinePopFrame).scopes.empty()) RaiseScriptInternalError(kScopeStackFile, kLineNoScope);
  m_frames.pop_back();
  m_top = m_frames.empty() ? nullptr : m_frames.back().get();
}

void CScopeStack::PushScope(int32_t level) {
  Frame& frame = TopFrame(kLinePushScope);
  frame.scopes.push_back({level, static_cast<int32_t>(frame.slots.size())});
}

// With scopes of level -1, 0 and 1 starting at slots 0, 2 and 3 and five slots in use, level 0
// removes slots 4 and 3, then 2, and keeps the first two.
void CScopeStack::PopScopes(int32_t level) {
  Frame& frame = TopFrame(kLinePopScopes);
  if (frame.scopes.empty()) RaiseScriptInternalError(kScopeStackFile, kLineNoScope);
  while (!frame.scopes.empty() && frame.scopes.back().level >= level) {
    const size_t first = static_cast<size_t>(frame.scopes.back().first);
    while (frame.slots.size() > first) {
      // Done before the pop, since the name is read from the slot itself.
      if (m_indexNames) Unindex(frame, frame.slots.back()->name, static_cast<int32_t>(frame.slots.size() - 1));
      frame.slots.pop_back();
    }
    frame.scopes.pop_back();
  }
}

int32_t CScopeStack::DeclareVariable(const std::string& name, const CVariable& variable) {
  Frame& frame = TopFrame(kLineDeclare);
  if (frame.scopes.empty()) return -1;
  // Declaring a name again in the innermost scope assigns to its slot; the same name in an outer
  // scope is not touched and gets hidden by a new slot.
  const int32_t existing = InnermostSlotNamed(frame, name);
  if (existing >= 0) {
    frame.slots[static_cast<size_t>(existing)]->variable.Assign(variable);
    return existing;
  }
  const int32_t slot = static_cast<int32_t>(frame.slots.size());
  DeclareSlot(slot, name, variable);
  return slot;
}

// Puts a variable at a slot number chosen beforehand. With two slots present, slot 4 adds 2, 3 and
// 4, and 2 and 3 stay nameless. Slots are allocated one by one, so growing the row does not move
// variables that others point to.
void CScopeStack::DeclareSlot(int32_t slot, const std::string& name, const CVariable& variable) {
  Frame& frame = TopFrame(kLineDeclare);
  if (frame.scopes.empty()) return;
  if (slot < 0 || slot >= kMaxSlots) RaiseScriptInternalError(kScopeStackFile, kLineSlot);
  const size_t index = static_cast<size_t>(slot);
  // A jump past a declaration leaves its slot undeclared until it runs.
  while (frame.slots.size() <= index) frame.slots.push_back(std::make_unique<Slot>());
  Slot& target = *frame.slots[index];
  NameSlot(frame, target, slot, name);
  target.variable.Assign(variable);
}

void CScopeStack::NameSlot(Frame& frame, Slot& target, int32_t slot, const std::string& name) {
  if (target.name == name) return;
  if (m_indexNames) Unindex(frame, target.name, slot);
  if (m_indexNames && !name.empty()) {
    std::vector<int32_t>& slots = frame.slotsByName[name];
    // Kept in rising order even when slots are named out of order: 2 added to 1, 4 gives 1, 2, 4.
    // LastSlotNamed relies on the last number being the highest.
    slots.insert(std::upper_bound(slots.begin(), slots.end(), slot), slot);
  }
  target.name = name;
}

void CScopeStack::Unindex(Frame& frame, const std::string& name, int32_t slot) {
  if (name.empty()) return;
  const auto found = frame.slotsByName.find(name);
  if (found == frame.slotsByName.end()) return;
  std::vector<int32_t>& slots = found->second;
  // Slots leave from the frame's end, so the one sought is nearly always the last.
  const auto at = std::find(slots.rbegin(), slots.rend(), slot);
  // A reverse iterator's base is one past its element, so the step by next makes erase hit the
  // slot found.
  if (at != slots.rend()) slots.erase(std::next(at).base());
  // An empty list must go, because LastSlotNamed takes back() of whatever list it finds.
  if (slots.empty()) frame.slotsByName.erase(found);
}

int32_t CScopeStack::LastSlotNamed(const Frame& frame, const std::string& name) const {
  if (m_indexNames) {
    const auto found = frame.slotsByName.find(name);
    return found == frame.slotsByName.end() ? -1 : found->second.back();
  }
  for (size_t i = frame.slots.size(); i-- > 0;) {
    if (frame.slots[i]->name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t CScopeStack::InnermostSlotNamed(const Frame& frame, const std::string& name) const {
  const int32_t last = LastSlotNamed(frame, name);
  // One comparison is enough: if the highest slot of that name lies before the innermost scope,
  // the lower ones do too.
  return last >= InnermostFirst(frame) ? last : -1;
}

int32_t CScopeStack::FindSlot(const std::string& name) const {
  const Frame* frame = TopFrameOrNull();
  return frame ? LastSlotNamed(*frame, name) : -1;
}

CVariable* CScopeStack::FindVariable(const std::string& name) { return GetSlot(FindSlot(name)); }

// Looks at the innermost scope alone, whereas FindVariable searches the whole top frame.
bool CScopeStack::HasVariable(const std::string& name) const {
  const Frame* frame = TopFrameOrNull();
  return frame && InnermostSlotNamed(*frame, name) >= 0;
}

int CScopeStack::CountInnermostVariables() const {
  const Frame* frame = TopFrameOrNull();
  if (!frame) return 0;
  int count = 0;
  for (size_t i = static_cast<size_t>(InnermostFirst(*frame)); i < frame->slots.size(); ++i) {
    // Nameless slots are places whose declaration has not run, so they are not counted.
    if (!frame->slots[i]->name.empty()) ++count;
  }
  return count;
}

void CScopeStack::Clear() {
  m_frames.clear();
  m_top = nullptr;
  // A mark left standing would make the next PushFrame skip creating its frame.
  m_prepared = false;
}

// A local hides a member of the same name. When neither is found, slot is left as the caller set
// it.
CVariable* ResolveLocalOrMember(CScopeStack& locals, CVariableTable* members, const std::string& name,
                                CVariableSlot& slot) {
  const int32_t local = locals.FindSlot(name);
  if (local >= 0) {
    slot = CVariableSlot::Local(local);
    return locals.GetSlot(local);
  }
  const int32_t position = members ? members->PositionOf(name) : -1;
  if (position < 0) return nullptr;
  slot = CVariableSlot::Member(position, 0, members->GetCount());
  return members->At(position);
}

CVariable* ReachLocalOrMember(CScopeStack& locals, CVariableTable* members, const CVariableSlot& slot) {
  switch (slot.place) {
    case CVariableSlot::kLocal: return locals.GetSlot(slot.index);
    // A member place with another depth is not reached from here and gives null.
    case CVariableSlot::kMember: return members && slot.depth == 0 ? members->At(slot) : nullptr;
    case CVariableSlot::kDirect: return slot.variable;
    default: return nullptr;
  }
}

}  // namespace kvq
