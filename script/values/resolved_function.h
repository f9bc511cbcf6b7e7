#pragma once

namespace kvq {

class CMemberTable;
class CScriptMethod;

// A compiled script function settled when a call compiles, with the member table it was found
// in: the object whose running class is that table calls it without looking the name up.
struct CResolvedFunction {
  const CMemberTable* table = nullptr;
  const CScriptMethod* function = nullptr;
};

}  // namespace kvq
