/*
 * Keeps methods and functions by name in two separate maps that own them, beside the variable
 * declarations. Lookups lend out pointers, which end with the entry: replacing it, clearing the
 * table or assigning to the table destroys the method behind them.
 */
#include "script/compiler/member_table.h"

#include <string>
#include <utility>

#include "foundation/error_detail.h"
#include "script/compiler/script_method.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kMemberTableFile = 20495;
constexpr int kLineNoMethod = 1;

// Makes a new method object for each entry, so that the two tables never share one and either can
// be cleared alone.
void CopyMethods(const CMemberTable::MethodMap& from, CMemberTable::MethodMap& to) {
  for (const auto& [name, method] : from) to[name] = std::make_unique<CScriptMethod>(*method);
}

const CScriptMethod* FindIn(const CMemberTable::MethodMap& methods, const std::string& name) {
  const auto it = methods.find(name);
  return it == methods.end() ? nullptr : it->second.get();
}

}  // namespace

CMemberTable::CMemberTable() = default;

CMemberTable::~CMemberTable() = default;

CMemberTable& CMemberTable::operator=(const CMemberTable& other) {
  // Without this test Clear would empty the source before anything was copied from it.
  if (this == &other) return *this;
  Clear();
  CopyMethods(other.m_methods, m_methods);
  CopyMethods(other.m_functions, m_functions);
  m_declarations = other.m_declarations;
  return *this;
}

const CScriptMethod* CMemberTable::GetMethod(const std::string& name) const { return FindIn(m_methods, name); }

void CMemberTable::AddMethod(const std::string& name, std::unique_ptr<CScriptMethod> method) {
  m_methods[name] = std::move(method);
}

const CScriptMethod* CMemberTable::FindFunction(const std::string& name) const { return FindIn(m_functions, name); }

void CMemberTable::AddFunction(const std::string& name, std::unique_ptr<CScriptMethod> function) {
  m_functions[name] = std::move(function);
}

bool CMemberTable::CheckFunctionCall(const std::string& name, const std::vector<CScriptType>& argumentTypes,
                                     CScriptType& result) const {
  // False means only that no function has this name, and leaves the result untouched; arguments
  // that do not fit are the business of CheckArguments.
  const CScriptMethod* function = FindFunction(name);
  if (!function) return false;
  function->CheckArguments(result, argumentTypes);
  return true;
}

void CMemberTable::Clear() {
  m_methods.clear();
  m_functions.clear();
  m_declarations.Clear();
}

const CCodeEntry* CMemberTable::GetCodeEntry(const std::string& methodName, int32_t index) const {
  const CScriptMethod* method = GetMethod(methodName);
  // The detail is noted before the raise, and the line after this block relies on the raise not
  // returning, since the method is null here.
  if (!method) {
    NoteErrorDetail("this file has no page or method " + QuoteForDetail(methodName) + " to go to");
    RaiseScriptInternalError(kMemberTableFile, kLineNoMethod);
  }
  return method->GetCodeEntry(index);
}

}  // namespace kvq
