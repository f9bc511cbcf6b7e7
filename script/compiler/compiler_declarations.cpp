// Expressions, literals, conditions and file names read from the tokens; member and local
// variable declarations; the forms of object and sound channel names.
#include <string>
#include <utility>

#include "foundation/error_detail.h"
#include "foundation/named_channels.h"
#include "foundation/shift_jis.h"
#include "foundation/text_reader.h"
#include "foundation/token_source.h"
#include "script/compiler/declare_local_instruction.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_compiler.h"
#include "script/values/channel_name_words.h"
#include "script/values/name_scope.h"
#include "script/values/script_errors.h"
#include "script/values/script_type.h"
#include "script/values/value_reader.h"

namespace kvq {

namespace {

constexpr int kCompilerDeclarationsFile = 20512;
// Fixed report lines of this file.
enum : int {
  kLineNoExpression = 1,
  kLineNotConstant = 2,
  kLineNoValue = 3,
  kLineCondition = 4,
  kLineFilePath = 5,
  kLineDollar = 6,
  kLineName = 7,
  kLineSemicolon = 8,
  kLineVoid = 9,
  kLineDuplicate = 10,
  kLineNotAssignable = 11,
  kLineNoStruct = 12,
  kLineObjectName = 13,
  kLineChannel = 14,
  kLineNameList = 15,
  kLineChannelList = 16,
  kLineIntOrInvalid = 17,
  kLinePadding = 18,
  kLinePoint = 19,
  kLinePointCount = 20,
};

// Written as plain ranges, so the answer does not depend on the C locale as isalnum would.
bool IsAsciiAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Object names are paths of node names; wildcards pass only where a list allows them.
bool IsObjectName(const std::string& text, bool wildcards) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A two-byte character is skipped whole, because its second byte may look like ASCII: in 0x83
    // 0x5C the 0x5C would otherwise be refused as a backslash. A lead byte with nothing after it
    // is refused.
    if (IsLeadByte(c)) {
      if (i + 1 >= text.size()) return false;
      ++i;
      continue;
    }
    // Bytes from 0x80 up that are not lead bytes, such as half-width katakana, are characters of
    // their own and pass.
    if (c >= 0x80 || IsAsciiAlnum(c) || c == '.' || c == '/' || c == '_') continue;
    if (wildcards && (c == '*' || c == ',')) continue;
    return false;
  }
  // An empty text skips the loop and passes, which is why CheckObjectName tests for it separately.
  return true;
}

// The channel group the text begins with, tested in this order; empty when none.
std::string ChannelGroup(const std::string& text) {
  for (const char* group : {"BGM", "SE", "VOICE", "SYSTEM"}) {
    // A text shorter than the group compares unequal, so "BG" has no group, while "SE10" gives
    // "SE". No group is the beginning of another, so the first match is the only one.
    if (text.compare(0, std::string(group).size(), group) == 0) return group;
  }
  return {};
}

// Only these whole words count. "SE1*" is not among them, and CheckChannelList then refuses it at
// the "*".
bool IsWildcardChannel(const std::string& text) {
  return text == "*" || text == "BGM*" || text == "SE*" || text == "VOICE*" || text == "SYSTEM*";
}

bool HasBlank(const std::string& text) { return text.find_first_of(" \t\r\n") != std::string::npos; }

bool TakeOperator(CTextReader& reader, const char* op) { return reader.ExpectOperator(op) == kReadSuccess; }

// The opener of the next token when it is "(" or "{"; 0 otherwise (nothing is consumed).
char PeekOpener(CTextReader& reader) {
  std::string text;
  if (reader.PeekToken(text) != kTokenOperator || (text != "(" && text != "{")) return 0;
  return text[0];
}

// opener x "," y closer, the opener already peeked.
void ReadPoint(CTextReader& reader, char opener, std::vector<CIntPoint>& points) {
  // Removes the opener that PeekOpener only looked at.
  reader.SkipToken();
  CIntPoint point;
  ReadSignedInt(reader, point.x);
  if (!TakeOperator(reader, ",")) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLinePoint);
  ReadSignedInt(reader, point.y);
  // The closer must pair with the opener, so "(10,20}" is refused.
  if (!TakeOperator(reader, opener == '(' ? ")" : "}")) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLinePoint);
  points.push_back(point);
}

// Reads points while the next opener is the one the pattern expects at that place; the pattern
// repeats from its start after its last opener.
void ReadPointPattern(const std::string& text, const std::string& first, const std::string& repeated,
                      std::vector<CIntPoint>& points) {
  points.clear();
  CTextReader reader(text, false);
  reader.SetOperators(InitDefaultOperators());
  for (const char opener : first) {
    // A different opener, or the 0 that PeekOpener gives at the end of the text, stops the reading
    // without an error. The callers therefore judge the result by the number of points.
    if (PeekOpener(reader) != opener) return;
    ReadPoint(reader, opener, points);
  }
  // Only a return or a raised error leaves this loop, so the repeated pattern must hold at least
  // one opener; an empty one would loop forever.
  for (;;) {
    for (const char opener : repeated) {
      if (PeekOpener(reader) != opener) return;
      ReadPoint(reader, opener, points);
    }
  }
}

void SplitList(const std::string& text, std::vector<std::string>& items) {
  items.clear();
  // An empty text gives no items, so both list checks accept an empty list.
  if (!text.empty()) SplitString(',', text, items);
}

// A channel that the channels would refuse, with what a channel is.
[[noreturn]] void RefuseChannel(const std::string& name, int line) {
  // The line also selects the wording: only kLineChannelList asks for the description of a list,
  // any other line for that of a single channel.
  RaiseScriptSyntaxError(kCompilerDeclarationsFile, line, DescribeBadChannelName(name, line == kLineChannelList));
}

// Names are kept without their "$", so it is put back for the message.
[[noreturn]] void RefuseDuplicate(const std::string& name) {
  RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineDuplicate,
                         QuoteForDetail("$" + name) + " is declared already");
}

[[noreturn]] void RefuseInitialValue(const std::string& name, const CScriptType& declared, const CScriptType& given) {
  RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineNotAssignable,
                         QuoteForDetail("$" + name) + " is declared " + KindWord(declared.GetKind()) +
                             " and cannot start as " + KindWord(given.GetKind()));
}

}  // namespace

// Works out the value while compiling. It does not test that the expression is constant, as
// ParseLiteral does.
void CScriptCompiler::EvaluateConstant(CVariant& result, const CCompiledExpression& expression) {
  CNameScope scope(this, this);
  result = scope.Evaluate(expression);
}

void CScriptCompiler::ParseExpression(CTokenSource& tokens, CCompiledExpression& result) {
  CNameScope scope(this, this);
  result = scope.CompileExpression(tokens, false);
  // An expression without a root is the sign of failure. The words for the report come from the
  // same scope that compiled it, so that scope has to live until here.
  if (!result.GetRoot())
    RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineNoExpression, ExpressionFailureWords(scope));
}

void CScriptCompiler::ParseLiteral(CTokenSource& tokens, CVariant& result) {
  CNameScope scope(nullptr, this);
  const CCompiledExpression expression = scope.CompileExpression(tokens, false);
  if (!expression.GetRoot()) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineNoExpression);
  if (!expression.IsConstant()) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineNotConstant);
  CVariant value = scope.Evaluate(expression);
  if (value.GetKind() == kKindNone) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineNoValue);
  // The caller's variable is written only after all three refusals are passed; a raised error
  // leaves it as it was.
  result = std::move(value);
}

// condition -> "(" bool expression ")"
void CScriptCompiler::ParseCondition(CTokenSource& tokens, CCompiledExpression& result) {
  if (tokens.ExpectOperator("(") != kReadSuccess) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineCondition);
  ParseExpression(tokens, result);
  // Only a bool will do, so an int in the parentheses is refused and not taken as true or false.
  // The type is judged before the closing parenthesis is read.
  if (!result.GetType().Is(kKindBool)) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineCondition);
  if (tokens.ExpectOperator(")") != kReadSuccess) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineCondition);
}

void CScriptCompiler::ReadFilePath(CTokenSource& tokens, CFilePath& result) {
  std::string text;
  if (tokens.ReadStringLiteral(text) != kReadSuccess) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineFilePath);
  // The path must be a string literal, since it is joined to the current base path at once, while
  // compiling.
  result = CFilePath(CombinePath(m_currentBasePath, text));
}

// declarator -> "$" name { "[" "]" } [ "=" expression ] ";", of any type but void
void CScriptCompiler::ReadVariableDeclarator(CTokenSource& tokens, std::string& name, CCompiledExpression& initial,
                                             CScriptType& type) {
  if (tokens.ExpectOperator("$") != kReadSuccess) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineDollar);
  if (tokens.ReadIdentifier(name) != kReadSuccess) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineName);
  // The caller passes the type read before the name, and any "[" "]" after the name changes it in
  // place, so the caller's checks see the full type.
  ParseArraySuffix(tokens, type);
  // Cleared first, so that a null root tells the callers there is no initial value.
  initial = CCompiledExpression();
  // The "=" is optional: for "$a;" this attempt fails and the ";" is still there for the next
  // test.
  if (tokens.ExpectOperator("=") == kReadSuccess) ParseExpression(tokens, initial);
  if (tokens.ExpectOperator(";") != kReadSuccess) {
    RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineSemicolon,
                           "expected \";\" after the declaration of " + QuoteForDetail("$" + name));
  }
  if (type.GetKind() == kKindVoid) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineVoid);
}

void CScriptCompiler::CompileMemberDeclaration(CTokenSource& tokens, CVariableTable& members, CScriptType type) {
  std::string name;
  CCompiledExpression initial;
  ReadVariableDeclarator(tokens, name, initial, type);
  // The table is shared by all members of the class being filled, so a second declaration of a
  // name is refused and never replaces the first.
  if (members.HasVariable(name)) RefuseDuplicate(name);
  CVariable variable = FreshVariable(type);
  if (initial.GetRoot()) {
    CVariant value;
    // A member's initial value is computed now and stored in the table, unlike a local's, whose
    // expression goes into an instruction. The type test therefore uses the value itself.
    EvaluateConstant(value, initial);
    if (!IsAssignableType(type, value.GetType())) RefuseInitialValue(name, type, value.GetType());
    variable.GetValue() = value;
  }
  // The entry is added last, so a refused declaration leaves nothing in the table. The name was
  // tested as new above, so this inserts.
  members.FindOrInsert(name) = std::move(variable);
}

CVariable CScriptCompiler::FreshVariable(const CScriptType& type) const {
  CVariable variable(type);
  if (type.GetKind() == kKindStruct) {
    // A struct variable needs its fields laid out from the definition in the current class. Having
    // no class or no such definition is raised as an internal error, not as a syntax error of the
    // script.
    const CStructDefinition* definition = m_class ? m_class->FindStruct(type.GetClassName()) : nullptr;
    if (!definition) RaiseScriptInternalError(kCompilerDeclarationsFile, kLineNoStruct);
    variable.GetValue().SetStruct(type.GetClassName(), definition->GetDeclarations());
  }
  return variable;
}

void CScriptCompiler::CompileLocalDeclaration(CTokenSource& tokens, CScriptMethod& method, CScriptType type) {
  std::string name;
  CCompiledExpression initial;
  ReadVariableDeclarator(tokens, name, initial, type);
  if (m_scopes.HasVariable(name)) RefuseDuplicate(name);
  // The value is not known yet, so the test compares the declared type with the type of the
  // expression.
  if (initial.GetRoot() && !IsAssignableType(type, initial.GetType())) RefuseInitialValue(name, type, initial.GetType());
  CVariable fresh = FreshVariable(type);
  // The slot is taken before fresh is moved into the instruction. The initial expression was
  // parsed earlier, when this name was not yet declared.
  const int32_t slot = m_scopes.DeclareVariable(name, fresh);
  method.AppendInstruction(std::make_unique<CDeclareLocalInstruction>(name, slot, std::move(fresh), initial));
}

void CScriptCompiler::CheckObjectName(const std::string& text) {
  // One exact path is required: "Main/btn_1" passes, while "btn*" and "a,b" are refused.
  if (text.empty() || !IsObjectName(text, false)) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineObjectName);
}

void CScriptCompiler::CheckNameList(const std::string& text) {
  std::vector<std::string> items;
  SplitList(text, items);
  for (const std::string& item : items) {
    if (!IsObjectName(item, true)) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineNameList);
  }
}

void CScriptCompiler::CheckChannelName(const std::string& text) {
  const std::string group = ChannelGroup(text);
  int number = 0;
  // A name means one channel, so lists and wildcards are refused. What follows the group must be a
  // number, as the 10 in "SE10"; it is parsed only as a test and then dropped.
  if (HasBlank(text) || text.find(',') != std::string::npos || IsWildcardChannel(text) || group.empty() ||
      !ParseDecimal(text.substr(group.size()), number)) {
    RefuseChannel(text, kLineChannel);
  }
}

void CScriptCompiler::CheckChannelList(const std::string& text) {
  std::vector<std::string> items;
  SplitList(text, items);
  for (const std::string& item : items) {
    // An empty item is refused, although a wholly empty list has no items and passes.
    if (item.empty() || HasBlank(item)) RefuseChannel(item, kLineChannelList);
    if (IsWildcardChannel(item)) continue;
    const std::string group = ChannelGroup(item);
    if (group.empty()) RefuseChannel(item, kLineChannelList);
    // Only digits may follow the group. A bare "SE" has nothing left to test and passes as well.
    for (size_t i = group.size(); i < item.size(); ++i) {
      if (item[i] < '0' || item[i] > '9') RefuseChannel(item, kLineChannelList);
    }
  }
  // Reached only when every item has passed, so a refused list is not noted. CheckChannelName
  // notes nothing.
  NoteNamedChannels(text);
}

void CScriptCompiler::ReadIntOrInvalid(const CVariant& value, bool& valid, int32_t& result) {
  if (value.GetType().Is(kKindInt)) {
    valid = true;
    result = value.GetInt();
  } else if (value.GetType().Is(kKindString) && value.GetString() == "Invalid") {
    // The word must be exactly "Invalid". The result is then 0, the same as for a real 0, so
    // callers must go by valid.
    valid = false;
    result = 0;
  } else {
    RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLineIntOrInvalid);
  }
}

void CScriptCompiler::ParseIntPairOrQuad(const std::string& text, int32_t& a, int32_t& b, int32_t& c, int32_t& d) {
  // The results stay 0 for an empty text and also when an error is raised, because the numbers are
  // gathered in locals first.
  a = b = c = d = 0;
  if (text.empty()) return;
  CTextReader reader(text, false);
  reader.SetOperators(InitDefaultOperators());
  int32_t first = 0;
  int32_t second = 0;
  ReadSignedInt(reader, first);
  if (!TakeOperator(reader, ",")) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLinePadding);
  ReadSignedInt(reader, second);
  if (reader.IsAtEnd()) {
    // A pair is spread over four values: "4,8" gives a and b 4, c and d 8. Four numbers are taken
    // in order, and one, three or five numbers are refused.
    a = b = first;
    c = d = second;
    return;
  }
  int32_t third = 0;
  int32_t fourth = 0;
  if (!TakeOperator(reader, ",")) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLinePadding);
  ReadSignedInt(reader, third);
  if (!TakeOperator(reader, ",")) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLinePadding);
  ReadSignedInt(reader, fourth);
  if (!reader.IsAtEnd()) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLinePadding);
  a = first;
  b = second;
  c = third;
  d = fourth;
}

void CScriptCompiler::ParseBezierPoints(const std::string& text, std::vector<CIntPoint>& points) {
  // One start point, then groups of three: "(0,0){10,0}{20,10}(30,10)" gives 4 points. Valid
  // counts are 4, 7, 10 and so on; a group broken off fails the remainder test, and a lone start
  // point, whose remainder is also 1, fails the minimum.
  ReadPointPattern(text, "(", "{{(", points);
  if (points.size() < 4 || points.size() % 3 != 1) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLinePointCount);
}

void CScriptCompiler::ParseHermitePoints(const std::string& text, std::vector<CIntPoint>& points) {
  // Points come in pairs of "(" and "{", with no separate start. Two whole pairs are the least, so
  // 2 points are too few and 5 mean an unfinished pair.
  ReadPointPattern(text, "", "({", points);
  if (points.size() < 4 || points.size() % 2 != 0) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLinePointCount);
}

void CScriptCompiler::ParseBSplinePoints(const std::string& text, std::vector<CIntPoint>& points) {
  // Only "(" points belong to this form, so a "{" ends the reading; at least two points must have
  // been read by then.
  ReadPointPattern(text, "", "(", points);
  if (points.size() < 2) RaiseScriptSyntaxError(kCompilerDeclarationsFile, kLinePointCount);
}

}  // namespace kvq
