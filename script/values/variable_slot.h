#pragma once

#include <cstdint>

namespace kvq {

class CVariable;

// Where a variable named in an expression lives, settled when the expression is compiled so that
// evaluating it never looks the name up: a slot of the running call's frame, a member of the
// running object by its position in the member table (depth 0 the object's own table, 1 the
// class enclosing it), or a variable of the surroundings that outlives the compiled code.
struct CVariableSlot {
  enum Place : int32_t { kUnresolved = 0, kLocal = 1, kMember = 2, kDirect = 3 };

  static CVariableSlot Local(int32_t index) { return {kLocal, index, 0, nullptr, 0}; }
  static CVariableSlot Member(int32_t index, int32_t depth, int32_t count) { return {kMember, index, depth, nullptr, count}; }
  static CVariableSlot Direct(CVariable* variable) { return {kDirect, 0, 0, variable, 0}; }

  Place place = kUnresolved;
  int32_t index = 0;
  int32_t depth = 0;
  CVariable* variable = nullptr;
  // A member's table size when its position was settled: members declared after the code that
  // named it can move the position, so a table of another size answers no variable.
  int32_t count = 0;
};

}  // namespace kvq
