/*
 * Builds script values in one expression, so that test tables can hold them as literals. Each
 * container builder first makes or types the container, then fills it from the list in order and
 * returns it by value. List, Set and Map are given their element types and so can be typed even
 * when empty; Vector is not.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "script/values/command_value.h"
#include "script/values/script_containers.h"
#include "script/values/script_type.h"
#include "script/values/variable_table.h"
#include "script/values/variant.h"
#include "tests/support/variant_values.h"

// Short builders of script values for the tests of this folder.
namespace kvq::test {

// Without elements this gives the bare kind, which is a different type from the same container
// kind with its elements.
inline CScriptType TypeOf(int32_t kind, std::initializer_list<CScriptType> elements = {}) {
  CScriptType type(kind);
  for (const CScriptType& element : elements) type.AddElementType(element);
  return type;
}

// No element type is passed in; the value's type is whatever SetVector gives it.
inline CVariant Vector(std::initializer_list<CVariant> items) {
  CScriptVector vector;
  for (const CVariant& item : items) vector.Append(item);
  CVariant value;
  value.SetVector(vector);
  return value;
}

inline CVariant List(const CScriptType& element, std::initializer_list<CVariant> items) {
  // The type must be set before GetList is called, since the items go straight into the list held
  // by the value.
  CVariant value(TypeOf(kKindList, {element}));
  for (const CVariant& item : items) value.GetList().Append(item);
  return value;
}

inline CVariant Set(const CScriptType& element, std::initializer_list<CVariant> items) {
  CVariant value(TypeOf(kKindSet, {element}));
  for (const CVariant& item : items) value.GetSet().Insert(item);
  return value;
}

inline CVariant Map(const CScriptType& key, const CScriptType& mapped,
                    std::initializer_list<std::pair<CVariant, CVariant>> entries) {
  // Key type first, then mapped type, the same order as in each entry pair.
  CVariant value(TypeOf(kKindMap, {key, mapped}));
  for (const auto& [k, v] : entries) value.GetMap().Insert(k, v);
  return value;
}

inline CCommandValue Command(const std::string& name, std::initializer_list<std::pair<std::string, CVariant>> params) {
  CCommandValue command(name);
  for (const auto& [param, value] : params) command.AddParam(param, value);
  return command;
}

inline CVariant CommandVariant(const std::string& name,
                               std::initializer_list<std::pair<std::string, CVariant>> params) {
  CVariant value;
  value.SetCommand(Command(name, params));
  return value;
}

inline CVariant Struct(const std::string& className, std::initializer_list<std::pair<std::string, CVariant>> members) {
  CVariableTable table;
  // Each member is declared with the type of its own value, so declaration and content agree from
  // the start.
  for (const auto& [name, member] : members) table.SetVariable(name, CVariable(member.GetType(), member));
  CVariant value;
  value.SetStruct(className, table);
  return value;
}

inline CVariant Bool(bool v) { return MakeBoolVariant(v); }
inline CVariant Color(uint32_t v) { return MakeColorVariant(v); }
inline CVariant String(const std::string& v) { return MakeStringVariant(v); }

}  // namespace kvq::test
