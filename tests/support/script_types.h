/*
 * Ready-made script types for tests to pass and compare, with a helper for struct types, which
 * need a name besides their kind.
 */
#pragma once

#include <string>

#include "script/values/script_type.h"

// The plain script types, and the report codes of the variant's internal errors.
namespace kvq::test {

inline const CScriptType kBoolType(kKindBool);
inline const CScriptType kIntType(kKindInt);
inline const CScriptType kFloatType(kKindFloat);
inline const CScriptType kPercentType(kKindPercent);
inline const CScriptType kColorType(kKindColor);
inline const CScriptType kStringType(kKindString);
inline const CScriptType kCommandType(kKindCommand);
inline const CScriptType kAnyType(kKindVariant);
inline const CScriptType kVoidType(kKindVoid);

// StructType("Point") has the kind kKindStruct and the class name "Point"; the plain types above
// are complete with their kind alone.
inline CScriptType StructType(const std::string& name) {
  CScriptType type(kKindStruct);
  type.SetClassName(name);
  return type;
}

inline constexpr int kVariantFile = 20664;
inline constexpr int kVariantLineAssign = 1;

}  // namespace kvq::test
