/*
 * Compares the argument types of a call with the expected ones, position by position, and throws
 * at the first mismatch.
 */
#include "script/values/builtin_table.h"

#include "foundation/exception.h"

namespace kvq {

namespace {

// Both CheckScriptArguments overloads end here with a pointer and a count. Comparing the counts
// first keeps the indexing in range.
void CheckKinds(const std::vector<CScriptType>& argumentTypes, const int32_t* expected, size_t count) {
  if (argumentTypes.size() != count) throw CException_Operate();
  for (size_t i = 0; i < count; ++i) {
    if (expected[i] != kKindVariant && !argumentTypes[i].Is(expected[i])) throw CException_Operate();
  }
}

}  // namespace

// Uses Equals where CheckKinds uses Is, so element types count as well. Variant is looked for only
// among the expected types, not the arguments.
void CheckMethodArguments(const std::vector<CScriptType>& argumentTypes, const std::vector<CScriptType>& expectedTypes) {
  if (argumentTypes.size() != expectedTypes.size()) throw CException_Operate();
  for (size_t i = 0; i < expectedTypes.size(); ++i) {
    if (!expectedTypes[i].Is(kKindVariant) && !argumentTypes[i].Equals(expectedTypes[i])) throw CException_Operate();
  }
}

void CheckScriptArguments(const std::vector<CScriptType>& argumentTypes, std::initializer_list<int32_t> expectedKinds) {
  CheckKinds(argumentTypes, expectedKinds.begin(), expectedKinds.size());
}

void CheckScriptArguments(const std::vector<CScriptType>& argumentTypes, const std::vector<int32_t>& expectedKinds) {
  CheckKinds(argumentTypes, expectedKinds.data(), expectedKinds.size());
}

}  // namespace kvq
