// The compiler as the name scope of its expressions, and the parsers of call argument lists and
// parameter lists.
#include <array>
#include <string>
#include <unordered_set>
#include <utility>

#include "foundation/error_detail.h"
#include "foundation/exception.h"
#include "foundation/token_source.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_compiler.h"
#include "script/values/name_scope.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Settles what a name in an expression means while script code is compiled, and reads the
// bracketed lists of calls and of parameter declarations. Variable lookups go from the locals to
// the nested class, the struct, the class and last the owner's scope. ParseCall hands the compiler
// to a fresh name scope for each argument, so compiling an argument comes back into these lookups.
// A member that ResolveVariable finds is noted in m_checkingPlaces, moved by OnTreeChecked to
// m_memberPlaces, and given its current position by SettleMemberPlaces. Both kinds of parameter
// list run through one template and differ only in what they do after each name.
constexpr int kCompilerLookupFile = 20506;
// Fixed report lines of this file.
enum : int {
  // Some numbers serve several checks: kLineOpenParen stands for a missing "(" and for a bad token
  // right after it, and kLineParameterType for four refusals in ParseParameters.
  kLineOpenParen = 1,
  kLineArgumentName = 2,
  kLineEquals = 3,
  kLineLookupNoExpression = 4,
  kLineSeparator = 5,
  // Raised from the catch block of ParseCall, over an error that came from within the argument
  // list; kLineParametersAgain does the same for parameter lists.
  kLineCallAgain = 6,
  kLineParameterType = 7,
  kLineLookupDollar = 8,
  kLineParameterName = 9,
  kLineDefault = 10,
  kLineParameterSeparator = 11,
  kLineParametersAgain = 12,
};

// The token at the cursor as a report quotes it.
std::string NextTokenWords(CTokenSource& tokens) {
  // Only peeks, so the cursor stays put and the call can sit inside the building of a message. The
  // end of the text has no token to quote and gets words of its own.
  std::string text;
  const int kind = tokens.PeekToken(text);
  return kind == kReadEndOfText ? "the end of the file" : QuoteForDetail(text);
}

}  // namespace

CVariable* CScriptCompiler::FindVariable(const std::string& name) {
  // Locals are asked first, so a local hides a member or an outer variable of the same name.
  if (CVariable* local = m_scopes.FindVariable(name)) return local;
  // The cast gives the braced list a single element type, which the range-based for needs in order
  // to deduce it.
  for (CMemberTable* table : {m_nestedClass, static_cast<CMemberTable*>(m_struct),
                              m_class ? &m_class->GetMembers() : nullptr}) {
    if (!table) continue;
    if (CVariable* member = table->GetDeclarations().Find(name)) return member;
  }
  return FindOuterVariable(name);
}

// Does the search of FindVariable but also fills slot, so that the variable can later be reached
// by position instead of by name. The slot must stay at its address until its place is settled or
// dropped, because a pointer to it is noted.
CVariable* CScriptCompiler::ResolveVariable(const std::string& name, CVariableSlot& slot) {
  const int32_t local = m_scopes.FindSlot(name);
  if (local >= 0) {
    slot = CVariableSlot::Local(local);
    return m_scopes.GetSlot(local);
  }
  // The object's own table first; a nested class or struct also sees the class enclosing it.
  int32_t depth = 0;
  for (CMemberTable* table : MemberTablesInScope()) {
    if (!table) continue;
    CVariableTable& declarations = table->GetDeclarations();
    const int32_t position = declarations.PositionOf(name);
    if (position >= 0) {
      // The table's size is stored with the position: GetSlotVariable compares it to tell whether
      // the table has changed since.
      slot = CVariableSlot::Member(position, depth, declarations.GetCount());
      m_checkingPlaces.push_back({&slot, name, &declarations});
      return declarations.At(position);
    }
    // Depth counts only the tables that exist. For a struct within a class, with no nested class,
    // the struct is depth 0 and the class depth 1.
    ++depth;
  }
  CVariable* outer = FindOuterVariable(name);
  // An unknown name ends here too: outer is then null, and both the direct slot and the result
  // carry that null.
  slot = CVariableSlot::Direct(outer);
  return outer;
}

// ResolveVariable and GetSlotVariable must walk the tables in the same order, since a slot's depth
// is an index into this sequence with the nulls left out.
std::array<CMemberTable*, 3> CScriptCompiler::MemberTablesInScope() {
  return {m_nestedClass, m_struct, m_class ? &m_class->GetMembers() : nullptr};
}

// Finds a member again from its depth and position. A slot made when the table held 3 variables
// yields null once it holds 4, until SettleMemberPlaces has refreshed its count.
CVariable* CScriptCompiler::GetSlotVariable(const CVariableSlot& slot) {
  if (slot.place != CVariableSlot::kMember) return CObjectScope::GetSlotVariable(slot);
  int32_t depth = 0;
  for (CMemberTable* table : MemberTablesInScope()) {
    if (!table) continue;
    if (depth++ != slot.depth) continue;
    CVariableTable& declarations = table->GetDeclarations();
    return declarations.GetCount() == slot.count ? declarations.At(slot.index) : nullptr;
  }
  return nullptr;
}

// Keeps the member places of a tree that compiled, together with the expression, until
// SettleMemberPlaces writes through their slot pointers.
void CScriptCompiler::OnTreeChecked(const CCompiledExpression& expression) {
  if (expression.GetRoot() && !m_checkingPlaces.empty()) {
    m_memberPlaces.insert(m_memberPlaces.end(), m_checkingPlaces.begin(), m_checkingPlaces.end());
    m_placeTrees.push_back(expression);
  }
  // Cleared for a failed tree as well, or its slot pointers would be carried over into the next
  // tree's places.
  m_checkingPlaces.clear();
}

// Looks each member up by name again, as its position and the table's size may have changed since
// it was resolved. Needs m_class to be set.
void CScriptCompiler::SettleMemberPlaces() {
  for (const MemberPlace& place : m_memberPlaces) {
    place.slot->index = place.table->PositionOf(place.name);
    place.slot->count = place.table->GetCount();
  }
  // The trees are let go only after the loop above has finished writing to the slots.
  m_memberPlaces.clear();
  m_placeTrees.clear();
  for (const auto& entry : m_class->GetStructs()) entry.second->SettleInheritedPlaces();
}

CVariable* CScriptCompiler::FindOuterVariable(const std::string& name) {
  return m_ownerVariables ? m_ownerVariables->FindOuterVariable(name) : nullptr;
}

const CStructDeclaration* CScriptCompiler::FindStruct(const std::string& className) {
  return m_class ? m_class->FindStruct(className) : nullptr;
}

bool CScriptCompiler::HasFunction(const std::string& name) {
  for (const CMemberTable* table : {m_nestedClass, static_cast<CMemberTable*>(m_struct),
                                    m_class ? &m_class->GetMembers() : nullptr}) {
    if (table && table->FindFunction(name)) return true;
  }
  return m_ownerFunctions && m_ownerFunctions->HasFunction(name);
}

// The first table whose CheckFunctionCall returns true supplies the type; the others are passed
// over. With no match and no owner the result is a default CScriptType.
CScriptType CScriptCompiler::GetCallType(const std::string& name, const std::vector<CScriptType>& argumentTypes) {
  for (const CMemberTable* table : {m_nestedClass, static_cast<CMemberTable*>(m_struct),
                                    m_class ? &m_class->GetMembers() : nullptr}) {
    CScriptType result;
    if (table && table->CheckFunctionCall(name, argumentTypes, result)) return result;
  }
  return m_ownerFunctions ? m_ownerFunctions->GetCallType(name, argumentTypes) : CScriptType();
}

// Only the owner is asked. Without one the answer is false and flag is left as it was.
bool CScriptCompiler::GetSideEffect(const std::string& name, bool& flag) {
  return m_ownerFunctions && m_ownerFunctions->GetSideEffect(name, flag);
}

void CScriptCompiler::CallFunction(CVariant& result, const CFunctionCall& call) {
  // The compiler knows its classes' functions but cannot run them: only the owner's run now.
  if (m_ownerFunctions) {
    m_ownerFunctions->CallFunction(result, call);
  } else {
    result = CVariant();
  }
}

// The table that runs the code, then the class enclosing a nested class or a struct, in the
// order of the type tests.
CResolvedFunction CScriptCompiler::ResolveFunction(const std::string& name) {
  // Matches by name alone and returns the function with the table it was found in. The owner's
  // functions are not searched; a miss gives an empty result.
  for (const CMemberTable* table : {static_cast<const CMemberTable*>(m_nestedClass),
                                    static_cast<const CMemberTable*>(m_struct),
                                    static_cast<const CMemberTable*>(m_class ? &m_class->GetMembers() : nullptr)}) {
    if (!table) continue;
    if (const CScriptMethod* function = table->FindFunction(name)) return {table, function};
  }
  return {};
}

void CScriptCompiler::CallStructFunction(CVariant& result, CVariableTable&, const std::string&, const CFunctionCall&) {
  // Nothing is run during compilation, so the result is blank whatever the arguments.
  result = CVariant();
}

// call -> "(" [ name "=" expression { "," name "=" expression } ] ")"
void CScriptCompiler::ParseCall(CTokenSource& tokens, const std::string& name, CCommandExpression& command,
                                bool* allConstant) {
  command = CCommandExpression(name);
  // Starts true and is only ever lowered, so an empty list "()" counts as constant.
  if (allConstant) *allConstant = true;
  if (tokens.ExpectOperator("(") != kReadSuccess) {
    RaiseScriptSyntaxError(kCompilerLookupFile, kLineOpenParen,
                           QuoteForDetail(name) +
                               " is no command, type or statement here (expected \"(\" after it, found " +
                               NextTokenWords(tokens) + ")");
  }
  std::string text;
  const int first = tokens.PeekToken(text);
  // An operator other than ")" passes this test and is refused in the loop, where an argument name
  // is required.
  if (first != kTokenIdentifier && first != kTokenOperator) {
    RaiseScriptSyntaxError(
        kCompilerLookupFile, kLineOpenParen,
        "expected an argument name or \")\" after " + QuoteForDetail(name + "(") + ", found " + NextTokenWords(tokens));
  }
  if (first == kTokenOperator && text == ")") {
    tokens.SkipToken();
    return;
  }
  try {
    for (;;) {
      std::string parameter;
      if (tokens.ReadIdentifier(parameter) != kReadSuccess) {
        RaiseScriptSyntaxError(
            kCompilerLookupFile, kLineArgumentName,
            "expected an argument name of " + QuoteForDetail(name) + ", found " + NextTokenWords(tokens));
      }
      if (tokens.ExpectOperator("=") != kReadSuccess) {
        RaiseScriptSyntaxError(kCompilerLookupFile, kLineEquals,
                               "expected \"=\" after the argument " + QuoteForDetail(parameter) + " of " +
                                   QuoteForDetail(name) + ", found " + NextTokenWords(tokens));
      }
      CNameScope scope(this, this);
      CCompiledExpression expression;
      {
        // The block ends the subject as soon as the expression is compiled, so the separator
        // errors below, which name the argument themselves, are raised outside it.
        const CErrorSubjectScope subject([&parameter, &name] {
          return "the argument " + QuoteForDetail(parameter) + " of " + QuoteForDetail(name);
        });
        expression = scope.CompileExpression(tokens, false);
        if (!expression.GetRoot())
          RaiseScriptSyntaxError(kCompilerLookupFile, kLineLookupNoExpression, ExpressionFailureWords(scope));
      }
      // An argument such as 2 + 3 is constant but its root is not a constant node, so it is
      // evaluated and replaced by one node holding 5, with the type kept. A root that is already a
      // constant node needs no work.
      if (!expression.IsConstant()) {
        if (allConstant) *allConstant = false;
      } else if (expression.GetRoot()->GetKind() != kExprConstant) {
        // Folded once here instead of at every run.
        CVariant value = scope.Evaluate(expression);
        expression = CCompiledExpression(expression.GetType(), std::make_unique<CConstantNode>(std::move(value)));
      }
      command.AddParam(parameter, expression);
      // A wrong separator has been consumed by the time it is recognised; going back lets the
      // report quote that token and not the one after it.
      const CTokenPosition beforeSeparator = tokens.SavePosition();
      std::string separator;
      if (tokens.ReadOperator(separator) != kReadSuccess || (separator != ")" && separator != ",")) {
        tokens.RestorePosition(beforeSeparator);
        RaiseScriptSyntaxError(kCompilerLookupFile, kLineSeparator,
                               "expected \",\" or \")\" after the argument " + QuoteForDetail(parameter) + " of " +
                                   QuoteForDetail(name) + ", found " + NextTokenWords(tokens));
      }
      // After a "," the loop needs another name, so "(a=1,)" is refused.
      if (separator == ")") return;
    }
  } catch (const CException&) {
    RaiseScriptSyntaxError(kCompilerLookupFile, kLineCallAgain);
  }
}

// Fills in the arguments the command left out from the base instruction stored under its name. If
// the base holds time and step and the command gives time, only step is added.
void CScriptCompiler::ApplyBaseInstruction(CCommandExpression& command) const {
  const auto found = m_baseInstructions.find(command.GetName());
  if (found == m_baseInstructions.end()) return;
  const CCommandExpression& base = found->second;
  std::unordered_set<std::string> given;
  for (int j = 0; j < command.GetCount(); ++j) given.insert(command.GetItem(j).GetName());
  for (int i = 0; i < base.GetCount(); ++i) {
    const CNamedArgument& parameter = base.GetItem(i);
    if (!given.contains(parameter.GetName())) command.AddParam(parameter.GetName(), *parameter.GetExpression());
  }
}

namespace {

// The steps both parameter lists share: "(" then, for each parameter, its type word, "$", its
// name and any "[]"; readDefault reads what may follow the name. Ends after ")".
template <typename ReadOne>
void ParseParameters(CTokenSource& tokens, CScriptCompiler& compiler, ReadOne readOne) {
  if (tokens.ExpectOperator("(") != kReadSuccess) {
    RaiseScriptSyntaxError(kCompilerLookupFile, kLineParameterType,
                           "expected \"(\" and the parameters after the name (\"()\" where there are none), found " +
                               NextTokenWords(tokens));
  }
  std::string text;
  const int first = tokens.PeekToken(text);
  if (first != kTokenIdentifier && first != kTokenOperator)
    RaiseScriptSyntaxError(kCompilerLookupFile, kLineParameterType);
  // An empty list returns before readOne is ever called, so the caller's vector stays as it was.
  if (first == kTokenOperator && text == ")") {
    tokens.SkipToken();
    return;
  }
  try {
    for (;;) {
      std::string word;
      if (tokens.ReadIdentifier(word) != kReadSuccess) RaiseScriptSyntaxError(kCompilerLookupFile, kLineParameterType);
      CScriptType type;
      compiler.ParseTypeName(type, tokens, word, false);
      // A parameter has to hold a value, so a type of no kind or void is refused.
      if (type.GetKind() == kKindNone || type.GetKind() == kKindVoid)
        RaiseScriptSyntaxError(kCompilerLookupFile, kLineParameterType);
      if (tokens.ExpectOperator("$") != kReadSuccess) RaiseScriptSyntaxError(kCompilerLookupFile, kLineLookupDollar);
      std::string name;
      if (tokens.ReadIdentifier(name) != kReadSuccess) RaiseScriptSyntaxError(kCompilerLookupFile, kLineParameterName);
      // The brackets come after the name, so the type is complete only now and readOne has to wait
      // until here.
      compiler.ParseArraySuffix(tokens, type);
      // readOne must leave the cursor on the "," or ")" that is read next.
      readOne(name, type);
      std::string separator;
      if (tokens.ReadOperator(separator) != kReadSuccess)
        RaiseScriptSyntaxError(kCompilerLookupFile, kLineParameterSeparator);
      if (separator == ")") return;
      if (separator != ",") RaiseScriptSyntaxError(kCompilerLookupFile, kLineParameterSeparator);
    }
  } catch (const CException&) {
    RaiseScriptSyntaxError(kCompilerLookupFile, kLineParametersAgain);
  }
}

}  // namespace

// parameters -> "(" [ type "$" name { "[" "]" } [ "=" literal ] { "," ... } ] ")"
void CScriptCompiler::ParseParameterList(CTokenSource& tokens, std::vector<CMethodParameter>& parameters) {
  ParseParameters(tokens, *this, [&](const std::string& name, const CScriptType& type) {
    std::string text;
    // Peeking leaves a "," or ")" in place for the separator check in ParseParameters. No order is
    // imposed on defaults: a parameter without one may follow a parameter with one.
    if (tokens.PeekToken(text) == kTokenOperator && text == "=") {
      tokens.SkipToken();
      CVariant value;
      ParseLiteral(tokens, value);
      if (!IsAssignableType(type, value.GetType())) RaiseScriptSyntaxError(kCompilerLookupFile, kLineDefault);
      CVariable variable(type);
      variable.GetValue() = value;
      parameters.push_back({name, std::move(variable)});
    } else {
      parameters.push_back({name, CVariable(type)});
    }
  });
}

// parameters -> "(" [ type "$" name { "[" "]" } { "," ... } ] ")"
void CScriptCompiler::ParseFunctionParameterList(CTokenSource& tokens, std::vector<CFunctionParameter>& parameters) {
  // Takes no "=", so a default value here fails the separator check.
  ParseParameters(tokens, *this,
                  [&](const std::string& name, const CScriptType& type) { parameters.push_back({name, type}); });
}

}  // namespace kvq
