/*
 * Turns the tokens of an expression into an expression tree by recursive descent, with one token
 * held ahead. Parse resets the state and calls ParseAssignment, which descends through one method
 * per precedence level to the primaries; on the way back each level wraps what it got in a node.
 * The levels share m_kind and m_text, the held token, which is only peeked and stays in the source
 * until Advance skips it. A level returns with the first token it does not use held, and its
 * caller decides on that token. Errors are thrown from any depth, and Parse turns them into an
 * error code and text.
 */
#include "script/values/expression_parser.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "foundation/error_detail.h"
#include "foundation/exception.h"
#include "foundation/text_reader.h"
#include "platform/sjis_utf8.h"
#include "platform/stack_room.h"
#include "script/values/value_reader.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Goes with one of the line numbers below into each syntax error raised here, so the pair tells
// which rule failed.
constexpr int kExpressionParserFile = 20604;
// Fixed report lines of this file.
constexpr int kLineNoMatch = 1;
constexpr int kLineColon = 2;
constexpr int kLineMemberName = 3;
constexpr int kLineMethodArguments = 4;
constexpr int kLineBracket = 5;
constexpr int kLineParenthesis = 6;
constexpr int kLineVariableName = 7;
constexpr int kLineCallParenthesis = 8;
constexpr int kLineCallArguments = 9;
constexpr int kLineCommandName = 10;
constexpr int kLineCommandParenthesis = 11;
constexpr int kLineParamName = 12;
constexpr int kLineParamTwice = 13;
constexpr int kLineParamEquals = 14;
constexpr int kLineParamList = 15;
constexpr int kLineVectorList = 16;
constexpr int kLineEmptyText = 17;
constexpr int kLineNesting = 18;
constexpr int kLineNoValue = 19;

// Parentheses, arguments, elements, signs and command literals recurse in the parser, as deep as
// the text nests them. Where the stack runs low the parse goes on on a fresh piece of stack; only
// where no more can be had is the text refused. Chains of operators are read in a loop.
constexpr size_t kParseStackRoom = size_t{64} << 10;

// A report of the held token where another was expected.
[[noreturn]] void Expected(int line, const std::string& expected, int kind, const std::string& text) {
  // An end is named in words; the spelling of the token is quoted only for the other kinds.
  const bool atEnd = kind == kReadEndOfText || kind == kReadEndOfLine;
  RaiseScriptSyntaxError(kExpressionParserFile, line,
                         "expected " + expected + " in an expression, found " +
                             (atEnd ? std::string("the end of the text") : QuoteForDetail(text)));
}

// Converted to Shift-JIS once, at the first incomplete parse, and kept for later ones.
const std::string& IncompleteText() {
  static const std::string text = Utf8ToSjis("式を完全に解析できませんでした");
  return text;
}

// The operators of each precedence level, spelled as the expression tree's operator tables spell them.
ExprOperatorCode Spelled(BinaryCode code) { return {BinaryOperatorText(code), code}; }
// The enum type picks the overload and with it the spelling table. The numbers alone would not do:
// kAssign, kBinaryAdd, kUnaryPlus and kPreIncrement are all 1.
ExprOperatorCode Spelled(AssignCode code) { return {AssignOperatorText(code), code}; }
ExprOperatorCode Spelled(UnaryCode code) { return {UnaryOperatorText(code), code}; }
ExprOperatorCode Spelled(IncrementCode code) { return {IncrementOperatorText(code), code}; }

const ExprOperatorCode kAssignOperatorCodes[] = {Spelled(kAssign), Spelled(kAddAssign), Spelled(kSubtractAssign),
                                             Spelled(kMultiplyAssign), Spelled(kDivideAssign)};
// The order within a table does not matter, because HeldOperator compares whole tokens: "<" does
// not match a held "<=".
const ExprOperatorCode kComparisonOperators[] = {Spelled(kBinaryLess),    Spelled(kBinaryLessEqual),
                                                 Spelled(kBinaryGreater), Spelled(kBinaryGreaterEqual),
                                                 Spelled(kBinaryEqual),   Spelled(kBinaryNotEqual)};
const ExprOperatorCode kOrOperators[] = {Spelled(kBinaryOr)};
const ExprOperatorCode kAndOperators[] = {Spelled(kBinaryAnd)};
const ExprOperatorCode kAdditiveOperators[] = {Spelled(kBinaryAdd), Spelled(kBinarySubtract)};
const ExprOperatorCode kMultiplicativeOperators[] = {Spelled(kBinaryMultiply), Spelled(kBinaryDivide)};
// "+" and "-" are in the additive table too. The position decides: in "$a - -$b" the loop of
// ParseAdditive takes the first "-" after an operand, and ParseUnary takes the second where an
// operand begins.
const ExprOperatorCode kSignOperators[] = {Spelled(kUnaryPlus), Spelled(kUnaryMinus), Spelled(kUnaryNot)};
const ExprOperatorCode kPrefixOperators[] = {Spelled(kPreIncrement), Spelled(kPreDecrement)};
const ExprOperatorCode kPostfixOperators[] = {Spelled(kPostIncrement), Spelled(kPostDecrement)};

}  // namespace

// Gives null with kErrorException when a rule fails. The source is borrowed and has to live until
// the call returns. The fields are reset first, so one parser can read several expressions in
// turn.
std::unique_ptr<CExprNode> CExpressionParser::Parse(CTokenSource* source) {
  m_kind = kNoToken;
  m_text.clear();
  m_endReached = false;
  m_errorCode = kErrorNone;
  m_errorText.clear();
  m_source = source;
  try {
    Advance();
    ExprNodePtr root = ParseAssignment();
    // Tokens are left over when no level could use the held one. "$a $b" gives the tree of $a with
    // kErrorIncomplete, so a caller that needs the whole text read must look at the error code as
    // well as the pointer.
    if (!m_endReached) {
      m_errorCode = kErrorIncomplete;
      m_errorText = IncompleteText();
    }
    return root;
  } catch (const CException_Internal&) {
    throw;  // a box has ended the program: nothing reads on
  } catch (const CException& e) {
    m_errorCode = kErrorException;
    m_errorText = e.GetMessage();
    return nullptr;
  }
}

// The operators must be set before Parse, whose first step already peeks a token. The reader lives
// only for this call; the names in the tree are copies.
std::unique_ptr<CExprNode> CExpressionParser::ParseText(const char* text, int length) {
  CTextReader reader(text, length, true);
  reader.SetOperators(InitDefaultOperators());
  return Parse(&reader);
}

std::unique_ptr<CExprNode> CExpressionParser::ParseString(const std::string& text) {
  // Raised outside the try block of Parse, so an empty text reaches the caller as an exception and
  // not as null with an error code.
  if (text.empty()) RaiseScriptSyntaxError(kExpressionParserFile, kLineEmptyText);
  return ParseText(text.data(), static_cast<int>(text.size()));
}

// Moves past the held token and peeks the next one.
void CExpressionParser::Advance() {
  // With kNoToken nothing is held and nothing may be skipped: that is the state at the start of a
  // parse and after the literal reader has taken its token itself.
  if (m_kind != kNoToken) m_source->SkipToken();
  m_kind = m_source->PeekToken(m_text);
  if (m_kind == kReadEndOfText) m_endReached = true;
  if (m_kind == kReadNoMatch) RaiseScriptSyntaxError(kExpressionParserFile, kLineNoMatch);
}

// Takes the held token if it is this operator; otherwise throws under the given report line with
// the token still held.
void CExpressionParser::Require(const char* op, int line) {
  if (!IsOperator(op)) Expected(line, "\"" + std::string(op) + "\"", m_kind, m_text);
  Advance();
}

std::string CExpressionParser::RequireIdentifier(int line) {
  if (m_kind != kTokenIdentifier) Expected(line, "a name", m_kind, m_text);
  // Copied before Advance, which overwrites m_text with the next token.
  std::string name = m_text;
  Advance();
  return name;
}

// Runs the level again from its beginning on the new stack. A level must therefore call this
// before it has taken any token, or that token would be missing from the second run.
ExprNodePtr CExpressionParser::ParseOnFreshStack(ExprNodePtr (CExpressionParser::*level)()) {
  std::optional<ExprNodePtr> node = ResultWithStackRoom(kParseStackRoom, [this, level] { return (this->*level)(); });
  if (!node) RaiseScriptSyntaxError(kExpressionParserFile, kLineNesting);
  return std::move(*node);
}

// assignment -> conditional [ ("=" | "+=" | "-=" | "*=" | "/=") assignment ]
ExprNodePtr CExpressionParser::ParseAssignment() {
  if (!HasStackRoom(kParseStackRoom)) return ParseOnFreshStack(&CExpressionParser::ParseAssignment);
  ExprNodePtr target = ParseConditional();
  const int32_t code = HeldOperator(kAssignOperatorCodes);
  if (code == 0) return target;
  Advance();
  // The recursion groups to the right: "$a = $b = 1" becomes $a = ($b = 1). Whether the target can
  // be assigned to is not checked here; any conditional is accepted.
  ExprNodePtr value = ParseAssignment();
  return std::make_unique<CAssignNode>(static_cast<AssignCode>(code), std::move(target), std::move(value));
}

// conditional -> or [ "?" or ":" or ]
ExprNodePtr CExpressionParser::ParseConditional() {
  ExprNodePtr condition = ParseOr();
  if (!IsOperator("?")) return condition;
  Advance();
  // Both choices are read at the "or" level, so a nested conditional or an assignment needs
  // parentheses. In "$a ? 1 : $b ? 2 : 3" the second "?" stays unread and Parse reports the text
  // as incomplete.
  ExprNodePtr first = ParseOr();
  Require(":", kLineColon);
  ExprNodePtr second = ParseOr();
  return std::make_unique<CConditionalNode>(std::move(condition), std::move(first), std::move(second));
}

// Gives the code of the held operator if the table has it, else 0. Zero can mean "none" because
// the operator codes start at 1.
int32_t CExpressionParser::HeldOperator(std::span<const ExprOperatorCode> operators) const {
  if (m_kind != kTokenOperator) return 0;
  for (const ExprOperatorCode& op : operators) {
    if (m_text == op.text) return op.code;
  }
  return 0;
}

// Each round makes the tree so far the left operand of a new node: "10 - 4 - 3" becomes (10 - 4) -
// 3, which is 3. The code is cast to BinaryCode, so only tables of binary operators may be passed.
ExprNodePtr CExpressionParser::ParseLeftToRight(ExprNodePtr (CExpressionParser::*operand)(),
                                                std::span<const ExprOperatorCode> operators) {
  ExprNodePtr left = (this->*operand)();
  while (const int32_t code = HeldOperator(operators)) {
    Advance();
    // std::move is only a cast here, so it does not matter which argument is evaluated first. If
    // reading the right operand throws, left still owns its tree and frees it.
    left = std::make_unique<CBinaryNode>(static_cast<BinaryCode>(code), std::move(left), (this->*operand)());
  }
  return left;
}

// or -> and { "||" and }
ExprNodePtr CExpressionParser::ParseOr() { return ParseLeftToRight(&CExpressionParser::ParseAnd, kOrOperators); }

// and -> comparison { "&&" comparison }
ExprNodePtr CExpressionParser::ParseAnd() {
  return ParseLeftToRight(&CExpressionParser::ParseComparison, kAndOperators);
}

// comparison -> additive [ ("<" | "<=" | ">" | ">=" | "==" | "!=") additive ]: one comparison at most
ExprNodePtr CExpressionParser::ParseComparison() {
  ExprNodePtr left = ParseAdditive();
  const int32_t code = HeldOperator(kComparisonOperators);
  if (code == 0) return left;
  Advance();
  // There is no loop, so "1 < 2 < 3" stops before the second "<", while "(1 < 2) < 3" is read
  // whole.
  return std::make_unique<CBinaryNode>(static_cast<BinaryCode>(code), std::move(left), ParseAdditive());
}

// additive -> multiplicative { ("+" | "-") multiplicative }
ExprNodePtr CExpressionParser::ParseAdditive() {
  return ParseLeftToRight(&CExpressionParser::ParseMultiplicative, kAdditiveOperators);
}

// multiplicative -> unary { ("*" | "/") unary }
ExprNodePtr CExpressionParser::ParseMultiplicative() {
  return ParseLeftToRight(&CExpressionParser::ParseUnary, kMultiplicativeOperators);
}

// unary -> ("!" | "+" | "-") unary | increment
ExprNodePtr CExpressionParser::ParseUnary() {
  const int32_t code = HeldOperator(kSignOperators);
  if (code == 0) return ParseIncrement();
  // Checked while the sign is still held, so that the run on the fresh stack finds it again.
  // Without a sign this level does not recurse and needs no check.
  if (!HasStackRoom(kParseStackRoom)) return ParseOnFreshStack(&CExpressionParser::ParseUnary);
  Advance();
  // Signs nest to the right and bind more loosely than increments: "-$a++" is -($a++).
  return std::make_unique<CUnaryNode>(static_cast<UnaryCode>(code), ParseUnary());
}

// increment -> ("++" | "--") increment | postfix [ "++" | "--" ]
ExprNodePtr CExpressionParser::ParseIncrement() {
  const int32_t prefix = HeldOperator(kPrefixOperators);
  if (prefix != 0) {
    if (!HasStackRoom(kParseStackRoom)) return ParseOnFreshStack(&CExpressionParser::ParseIncrement);
    Advance();
    // The operand is an increment again, so a postfix operator binds first: "++$a++" is ++($a++).
    return std::make_unique<CIncrementNode>(static_cast<IncrementCode>(prefix), ParseIncrement());
  }
  ExprNodePtr operand = ParsePostfix();
  const int32_t postfix = HeldOperator(kPostfixOperators);
  // At most one postfix operator is taken; a second one stays held for the callers.
  if (postfix == 0) return operand;
  Advance();
  return std::make_unique<CIncrementNode>(static_cast<IncrementCode>(postfix), std::move(operand));
}

// Expects "(" to be taken already and takes the closing ")" itself. Each argument goes to add as
// soon as it is read, so calls and method calls share the loop although their nodes have no common
// AddArgument. After a comma another argument is read in any case, so ")" does not end the list
// there.
template <typename Add>
void CExpressionParser::ParseArguments(Add add, int line) {
  if (IsOperator(")")) {
    Advance();
    return;
  }
  for (;;) {
    add(ParseAssignment());
    // The kind is tested as well as the text, so that a token of another kind spelled ")" or ","
    // does not pass for a separator.
    if (m_kind != kTokenOperator || (m_text != ")" && m_text != ",")) Expected(line, "\",\" or \")\"", m_kind, m_text);
    if (m_text == ")") break;
    Advance();
  }
  Advance();
}

// postfix -> parentheses { "." name [ "(" arguments ")" ] | "[" assignment "]" }
ExprNodePtr CExpressionParser::ParsePostfix() {
  // Each suffix wraps the object read so far, so "$a.b[1]" is an index node over a member node
  // over the variable.
  ExprNodePtr object = ParseParentheses();
  for (;;) {
    if (IsOperator(".")) {
      Advance();
      std::string name = RequireIdentifier(kLineMemberName);
      // Only the token after the name tells a member from a method call.
      if (!IsOperator("(")) {
        object = std::make_unique<CMemberNode>(std::move(object), std::move(name));
        continue;
      }
      Advance();
      // The call owns the object from here on, and object is null until the call is put back into
      // it below. If an argument throws, the call frees both.
      auto call = std::make_unique<CMethodCallNode>(std::move(object), std::move(name));
      ParseArguments([&call](ExprNodePtr argument) { call->AddArgument(std::move(argument)); }, kLineMethodArguments);
      object = std::move(call);
    } else if (IsOperator("[")) {
      Advance();
      ExprNodePtr index = ParseAssignment();
      Require("]", kLineBracket);
      object = std::make_unique<CIndexNode>(std::move(object), std::move(index));
    } else {
      return object;
    }
  }
}

// parentheses -> "(" assignment ")" | primary
ExprNodePtr CExpressionParser::ParseParentheses() {
  if (!IsOperator("(")) return ParsePrimary();
  Advance();
  ExprNodePtr inner = ParseAssignment();
  Require(")", kLineParenthesis);
  // Parentheses leave no node of their own; the grouping shows only in the shape of the tree.
  return inner;
}

// primary -> "$" name | "@" command | "{" elements "}" | call | literal
ExprNodePtr CExpressionParser::ParsePrimary() {
  if (IsOperator("$")) return ParseVariable();
  if (IsOperator("@")) return ParseCommandLiteral();
  if (IsOperator("{")) return ParseVectorLiteral();
  // A word that IsLiteralWord accepts goes to the literal reader; any other name has to begin a
  // call.
  if (m_kind == kTokenIdentifier && !IsLiteralWord(m_text)) return ParseCall();
  return ParseLiteral();
}

ExprNodePtr CExpressionParser::ParseVariable() {
  // Skips the "$": the node keeps the bare name and its text form puts the sign back.
  Advance();
  return std::make_unique<CVariableNode>(RequireIdentifier(kLineVariableName));
}

// command -> "@" name "(" [ param "=" assignment { "," param "=" assignment } ] ")"
ExprNodePtr CExpressionParser::ParseCommandLiteral() {
  Advance();
  auto command = std::make_unique<CCommandLiteralNode>(RequireIdentifier(kLineCommandName));
  Require("(", kLineCommandParenthesis);
  if (IsOperator(")")) {
    Advance();
    return command;
  }
  for (;;) {
    const std::string name = RequireIdentifier(kLineParamName);
    // Tested before AddParam, which relies on the parser to refuse a name given twice.
    if (command->HasParam(name)) RaiseScriptSyntaxError(kExpressionParserFile, kLineParamTwice);
    // This takes the first "=", so a further one belongs to the value: "x = $a = 1" gives x the
    // assignment $a = 1.
    Require("=", kLineParamEquals);
    command->AddParam(name, ParseAssignment());
    if (m_kind != kTokenOperator || (m_text != ")" && m_text != ",")) {
      Expected(kLineParamList, "\",\" or \")\"", m_kind, m_text);
    }
    if (m_text == ")") break;
    Advance();
  }
  Advance();
  return command;
}

// vector -> "{" [ assignment { "," assignment } ] "}"
ExprNodePtr CExpressionParser::ParseVectorLiteral() {
  Advance();
  auto vector = std::make_unique<CVectorLiteralNode>();
  // "{}" is accepted and gives a literal without elements.
  if (IsOperator("}")) {
    Advance();
    return vector;
  }
  for (;;) {
    vector->AddElement(ParseAssignment());
    if (m_kind != kTokenOperator || (m_text != "}" && m_text != ",")) {
      Expected(kLineVectorList, "\",\" or \"}\"", m_kind, m_text);
    }
    if (m_text == "}") break;
    Advance();
  }
  Advance();
  return vector;
}

// call -> name "(" arguments ")": a bare name is never a variable
ExprNodePtr CExpressionParser::ParseCall() {
  // The name is copied into the node before Advance replaces m_text.
  auto call = std::make_unique<CCallNode>(m_text);
  Advance();
  Require("(", kLineCallParenthesis);
  ParseArguments([&call](ExprNodePtr argument) { call->AddArgument(std::move(argument)); }, kLineCallArguments);
  return call;
}

// The literal reader takes the held token itself and reports what it cannot read.
ExprNodePtr CExpressionParser::ParseLiteral() {
  CVariant value;
  // The held token was only peeked, so the literal reader still finds it in the source.
  ParseLiteralValue(*m_source, value, m_allowSingleQuoted, false);
  if (value.GetKind() == kKindNone) RaiseScriptSyntaxError(kExpressionParserFile, kLineNoValue);
  // The source already stands behind the literal. With the old kind left in place, Advance would
  // skip one token too many: in "1 + 2" it would drop the "+" and hold the 2.
  m_kind = kNoToken;
  Advance();
  return std::make_unique<CConstantNode>(std::move(value));
}

}  // namespace kvq
