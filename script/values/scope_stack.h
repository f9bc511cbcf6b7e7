#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/values/variable_slot.h"
#include "script/values/variable_table.h"

namespace kvq {

// The local variables of running code: a stack of call frames, each a row of numbered slots
// that block scopes open and close. A called method sees only its own frame. The compiler gives
// every local its slot (parameters first, then each declaration in order, a closed block's slots
// reused), so running code reaches a local by its number.
class CScopeStack {
 public:
  // Every frame's slot count is bounded by this, far above what a 16-bit body can declare.
  static constexpr int32_t kMaxSlots = 1 << 20;

  CScopeStack() = default;
  // A stack that looks names up for every declaration and use (the compiler's) keeps an index of
  // each frame's names, so that neither scans the frame; a running call reaches its locals by
  // slot and needs none.
  enum class NameIndex { kNone, kKept };
  explicit CScopeStack(NameIndex index) : m_indexNames(index == NameIndex::kKept) {}
  CScopeStack(const CScopeStack&) = delete;
  CScopeStack& operator=(const CScopeStack&) = delete;
  virtual ~CScopeStack() = default;

  // With the prepared mark set, only clears the mark: the caller has filled the frame already.
  void PushFrame();
  void MarkFramePrepared();
  void PopFrame();
  void PushScope(int32_t level);
  // Closes, innermost first, every scope of the top frame whose level is at least the given one.
  void PopScopes(int32_t level);
  // Declares the next slot of the innermost scope, or sets the variable when the innermost scope
  // has one of that name; answers the slot (-1 for a frame without scopes, which takes nothing).
  int32_t DeclareVariable(const std::string& name, const CVariable& variable);
  // Declares (or sets) the given slot of the top frame.
  void DeclareSlot(int32_t slot, const std::string& name, const CVariable& variable);

  // The top frame's slot; null when it is not declared.
  CVariable* GetSlot(int32_t slot) {
    if (!m_top || slot < 0) return nullptr;
    const auto& slots = m_top->slots;
    if (static_cast<size_t>(slot) >= slots.size()) return nullptr;
    Slot& target = *slots[static_cast<size_t>(slot)];
    return target.name.empty() ? nullptr : &target.variable;
  }
  // The top frame's slots as int code reads and writes them, for as long as the frame's scopes
  // and declarations stay as they are.
  class CIntRow;
  CIntRow GetTopIntRow() const;

  // Innermost to outermost scope of the top frame: the slot of that name, or -1.
  int32_t FindSlot(const std::string& name) const;
  CVariable* FindVariable(const std::string& name);
  // Only the innermost scope of the top frame.
  bool HasVariable(const std::string& name) const;
  int CountInnermostVariables() const;
  void Clear();

  int GetFrameCount() const { return static_cast<int>(m_frames.size()); }

 private:
  struct Scope {
    int32_t level;  // nesting depth of the block that opened it; -1 for a frame's base scope
    int32_t first;  // its first slot
  };
  struct Slot {
    std::string name;  // empty for a slot that was skipped over
    CVariable variable;
  };
  // Frames and slots are held by pointer so that a variable stays where it is while further
  // variables, scopes and frames are added.
  struct Frame {
    std::vector<Scope> scopes;
    std::vector<std::unique_ptr<Slot>> slots;
    // With the name index kept: the declared slots of each name, ascending.
    std::unordered_map<std::string, std::vector<int32_t>> slotsByName;
  };

  Frame& TopFrame(int line);
  const Frame* TopFrameOrNull() const { return m_frames.empty() ? nullptr : m_frames.back().get(); }
  int32_t InnermostFirst(const Frame& frame) const;
  // The frame's last slot of that name, or -1.
  int32_t LastSlotNamed(const Frame& frame, const std::string& name) const;
  // The innermost scope's slot of that name, or -1.
  int32_t InnermostSlotNamed(const Frame& frame, const std::string& name) const;
  void NameSlot(Frame& frame, Slot& target, int32_t slot, const std::string& name);
  void Unindex(Frame& frame, const std::string& name, int32_t slot);

  std::vector<std::unique_ptr<Frame>> m_frames;  // bottom frame first
  Frame* m_top = nullptr;                         // the last frame, kept for GetSlot
  bool m_prepared = false;
  bool m_indexNames = false;
};

class CScopeStack::CIntRow {
 public:
  // The value of a slot holding an int, or null: past the end, or not declared (an undeclared
  // slot holds no value), or holding another kind.
  CVariant* IntAt(int32_t slot) const {
    if (static_cast<size_t>(slot) >= m_count) return nullptr;
    CVariant& value = m_slots[static_cast<size_t>(slot)]->variable.GetValue();
    return value.GetKind() == kKindInt ? &value : nullptr;
  }

 private:
  friend class CScopeStack;
  const std::unique_ptr<Slot>* m_slots = nullptr;
  size_t m_count = 0;
};

inline CScopeStack::CIntRow CScopeStack::GetTopIntRow() const {
  CIntRow row;
  if (m_top) {
    row.m_slots = m_top->slots.data();
    row.m_count = m_top->slots.size();
  }
  return row;
}

// The steps shared by objects whose names are the locals of their running call, then a table of
// members (null for none): settling a name, and reaching a settled place.
CVariable* ResolveLocalOrMember(CScopeStack& locals, CVariableTable* members, const std::string& name,
                                CVariableSlot& slot);
CVariable* ReachLocalOrMember(CScopeStack& locals, CVariableTable* members, const CVariableSlot& slot);

}  // namespace kvq
