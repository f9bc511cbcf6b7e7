/*
 * Reads variable declarations from a definition file into two tables, one for "share" and one for
 * "play". Load empties both and hands Parse to ParseDefinitionFile; Parse picks the table by the
 * scope word, and ParseDeclaration reads the rest up to the semicolon. Values are computed at load
 * time by EvaluateConstantExpression. Every check raises an error that does not return, so a
 * variable is stored only after its whole declaration has passed.
 */
#include "engine/variable_definitions.h"

#include <string>

#include "foundation/definition_file.h"
#include "foundation/text_reader.h"
#include "script/values/name_scope.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kVariableDefinitionsFile = 20409;
constexpr int kLineCannotLoad = 52;
constexpr int kLineScriptError = 70;

// The error lines of the declarations, in the order they are checked.
enum DeclarationError : int {
  kErrorBadToken = 100,
  kErrorUnknownScope = 116,
  kErrorNoScopeWord = 121,
  kErrorNoTypeWord = 134,
  kErrorNoDollar = 136,
  kErrorNoName = 138,
  kErrorNoEquals = 140,
  kErrorNoValue = 144,
  kErrorNoSemicolon = 146,
  kErrorUnknownType = 151,
  kErrorVoidType = 153,
  kErrorTypeMismatch = 157,
  kErrorSharedTwice = 161,
  kErrorPlayedTwice = 163,
};

// The constant-expression reader of the script compiler keeps its own source code and lines.
constexpr int kExpressionFileCode = 20512;
constexpr int kLineNoExpression = 231;
constexpr int kLineNotConstant = 233;
constexpr int kLineNoResult = 240;

struct TypeWord {
  const char* word;
  int32_t kind;
};

constexpr TypeWord kTypeWords[] = {
    {"bool", kKindBool},     {"int", kKindInt},       {"float", kKindFloat},     {"percent", kKindPercent},
    {"color", kKindColor},   {"string", kKindString}, {"command", kKindCommand}, {"variant", kKindVariant},
    {"void", kKindVoid},
};

// The kind a type word names; kKindNone for an unknown word.
int32_t KindOfTypeWord(const std::string& word) {
  // The match is exact and case-sensitive: "Int" is an unknown word.
  for (const TypeWord& entry : kTypeWords)
    if (word == entry.word) return entry.kind;
  return kKindNone;
}

[[noreturn]] void RaiseDeclarationError(int line) { RaiseScriptSyntaxError(kVariableDefinitionsFile, line); }

// One expression read from the reader that must be constant, evaluated without an owner: no
// variable can be named, only literals, operators and built-in functions without side effects.
CVariant EvaluateConstantExpression(CTextReader& reader) {
  CNameScope scope(nullptr, nullptr);
  const CCompiledExpression expression = scope.CompileExpression(reader, false);
  // The order matters: a missing root is ruled out before the expression is asked whether it is
  // constant, and both before its type is read or it is evaluated.
  if (expression.GetRoot() == nullptr) RaiseScriptSyntaxError(kExpressionFileCode, kLineNoExpression);
  if (!expression.IsConstant()) RaiseScriptSyntaxError(kExpressionFileCode, kLineNotConstant);
  const int32_t kind = expression.GetType().GetKind();
  if (kind == kKindNone || kind == kKindVoid) RaiseScriptSyntaxError(kExpressionFileCode, kLineNoResult);
  return scope.Evaluate(expression);
}

}  // namespace

void CVariableDefinitions::Clear() {
  m_share.Clear();
  m_play.Clear();
}

void CVariableDefinitions::Load(const CFilePath& path) {
  Clear();
  ParseDefinitionFile(
      path, {kVariableDefinitionsFile, kLineCannotLoad, kLineScriptError}, [this](CTextReader& reader) { Parse(reader); },
      DefinitionLoadFailure::kEnd);
}

// file -> { scope type "$" name "=" expression ";" }
void CVariableDefinitions::Parse(CTextReader& reader) {
  std::string scope;
  for (;;) {
    const int kind = reader.NextToken(scope);
    // The text may end only here, between declarations; an end inside one fails the next read in
    // ParseDeclaration and raises that step's error.
    if (kind == kReadEndOfText) return;
    if (kind == kReadNoMatch || kind == kReadBadLiteral) RaiseDeclarationError(kErrorBadToken);
    if (kind != kTokenIdentifier) RaiseDeclarationError(kErrorNoScopeWord);
    if (scope == "share") {
      ParseDeclaration(reader, m_share);
    } else if (scope == "play") {
      ParseDeclaration(reader, m_play);
    } else {
      RaiseDeclarationError(kErrorUnknownScope);
    }
  }
}

// declaration -> type "$" name "=" expression ";"
void CVariableDefinitions::ParseDeclaration(CTextReader& reader, CVariableTable& table) {
  std::string typeWord;
  std::string name;
  if (reader.ReadIdentifier(typeWord) != kReadSuccess) RaiseDeclarationError(kErrorNoTypeWord);
  if (reader.ExpectOperator("$") != kReadSuccess) RaiseDeclarationError(kErrorNoDollar);
  if (reader.ReadIdentifier(name) != kReadSuccess) RaiseDeclarationError(kErrorNoName);
  if (reader.ExpectOperator("=") != kReadSuccess) RaiseDeclarationError(kErrorNoEquals);
  const CVariant value = EvaluateConstantExpression(reader);
  if (value.GetKind() == kKindNone) RaiseDeclarationError(kErrorNoValue);
  if (reader.ExpectOperator(";") != kReadSuccess) RaiseDeclarationError(kErrorNoSemicolon);
  // The type word is judged only after the semicolon, so an unknown type in a declaration that
  // also lacks its semicolon is reported as kErrorNoSemicolon, not kErrorUnknownType.
  const int32_t kind = KindOfTypeWord(typeWord);
  if (kind == kKindNone) RaiseDeclarationError(kErrorUnknownType);
  if (kind == kKindVoid) RaiseDeclarationError(kErrorVoidType);
  const CScriptType type(kind);
  // The types must be equal, with no conversion: an int value for a float variable is an error. A
  // variant takes a value of any kind that got this far.
  if (kind != kKindVariant && value.GetType() != type) RaiseDeclarationError(kErrorTypeMismatch);
  // Both tables are searched whichever one is being filled. A name first declared under share and
  // again under play gives kErrorSharedTwice; the reverse order gives kErrorPlayedTwice.
  if (m_share.HasVariable(name)) RaiseDeclarationError(kErrorSharedTwice);
  if (m_play.HasVariable(name)) RaiseDeclarationError(kErrorPlayedTwice);
  table.SetVariable(name, CVariable(type, value));
}

}  // namespace kvq
