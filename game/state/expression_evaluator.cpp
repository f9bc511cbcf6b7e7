/*
 * Computes an expression while parsing it by recursive descent. Evaluate reads the first token and
 * calls ParseComma, which descends from the loosest operators to the tightest; each parser leaves
 * the first token it does not use in m_token and m_kind for its caller. There is no syntax tree,
 * so assignments, increments and calls take effect as they are read, even if the text later proves
 * malformed. Where a variable may or may not follow, the parsers save the position, try TryTarget
 * and restore it if the attempt fails.
 */
#include "game/state/expression_evaluator.h"

#include <cstring>
#include <limits>

#include "script/values/script_errors.h"
#include "script/values/value_operators.h"

namespace kvq {
namespace {

constexpr int kExpressionEvaluatorFile = 30054;
constexpr int kLineUnknownCharacter = 267;
constexpr int kLineDivideByZero = 465;
constexpr int kLineRemainderByZero = 476;
constexpr int kLineMissingParenthesis = 495;
constexpr int kLineTooDeep = 497;
constexpr int kLineNoTargetAfterIncrement = 551;
constexpr int kLineNoTargetAfterDecrement = 566;
constexpr int kLineCallArguments = 602;
constexpr int kLineEndOfText = 613;
constexpr int kLineOperatorAsOperand = 615;
constexpr int kLineNoValueHook = 619;
constexpr int kLineNoAddressHook = 661;

// Longest match wins; among equally long texts the first one listed.
constexpr const char* kOperators[] = {"+",  "-",  "*",  "/",  "%",  "(",  ")",  "=",  "-=", "+=", "*=", "/=", "%=",
                                      "++", "--", ">=", ">",  "<=", "<",  "==", "!=", "&&", "||", "!",  ",",  ";"};
constexpr const char* kAssignments[] = {"=", "+=", "-=", "*=", "/=", "%="};
constexpr const char* kRelations[] = {"<", "<=", ">", ">=", "==", "!="};

// Callers rely on this not returning: ReadOperator, for one, would go on to assign a null pointer
// to m_token.
[[noreturn]] void Fail(int line) { RaiseScriptSyntaxError(kExpressionEvaluatorFile, line); }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Expects a text from kRelations; whatever the tests do not name is treated as "!=", so a new
// relation needs its own test here.
int32_t Compare(const std::string& relation, int32_t a, int32_t b) {
  if (relation == "<") return a < b;
  if (relation == "<=") return a <= b;
  if (relation == ">") return a > b;
  if (relation == ">=") return a >= b;
  if (relation == "==") return a == b;
  return a != b;
}

}  // namespace

// Counts one level of recursion for as long as it lives.
class CExpressionEvaluator::CNesting {
 public:
  explicit CNesting(CExpressionEvaluator& owner) : m_owner(owner) {
    // ParseAssignment and TryTarget share this count. The outermost assignment takes one level, so
    // 255 nested parentheses pass and the 256th raises the error.
    if (++m_owner.m_nesting > kMaxNesting) Fail(kLineTooDeep);
  }
  CNesting(const CNesting&) = delete;
  CNesting& operator=(const CNesting&) = delete;
  ~CNesting() { --m_owner.m_nesting; }

 private:
  CExpressionEvaluator& m_owner;
};

int32_t CExpressionEvaluator::Evaluate(const char* text) {
  // Only the pointer is kept, so the text must be non-null and stay alive until Evaluate returns.
  // A hook must not evaluate on this same object, since cursor and token are members.
  m_text = text;
  m_cursor = 0;
  m_parsedLength = 0;
  m_status = kComplete;
  m_nesting = 0;
  NextToken();
  const int32_t result = ParseComma();
  // For "a = 1; b" the result is 0 although the assignment has been carried out; only the status
  // tells this from an expression worth 0.
  if (m_kind != kEnd) {
    m_status = kTextLeftOver;
    return 0;
  }
  return result;
}

bool CExpressionEvaluator::CheckSyntax(const char* text) {
  // The caller's hooks come back even when the text proves malformed.
  struct SavedHooks {
    CExpressionEvaluator& owner;
    AddressHook address;
    ValueHook value;
    CallHook call;
    ~SavedHooks() {
      owner.m_addressHook = std::move(address);
      owner.m_valueHook = std::move(value);
      owner.m_callHook = std::move(call);
    }
  } saved{*this, std::move(m_addressHook), std::move(m_valueHook), std::move(m_callHook)};
  // The scratch variable reads 1 as every value does, so that a division by a name passes.
  int32_t scratch = 1;
  // The hook refers to a local variable and must not outlive this call; the destructor of saved
  // replaces it on the way out.
  m_addressHook = [&scratch](const std::string&) { return &scratch; };
  m_valueHook = [](const std::string&) { return 1; };
  m_callHook = [](const std::string&) { return 0; };
  // The ordinary parser runs, so the check cannot drift from the real grammar, and writes land in
  // scratch instead of the caller's variables. Leftover text still returns true here.
  Evaluate(text);
  return true;
}

bool CExpressionEvaluator::IsIdentifierCharacter(char c, bool first) const {
  // A digit cannot open a name through this test, so "2a" reads as the number 2 followed by the
  // name a.
  if (IsAsciiLetter(c) || c == '_' || (!first && IsDigit(c))) return true;
  return c != '\0' && m_identifierCharacters.find(c) != std::string::npos;
}

void CExpressionEvaluator::NextToken() {
  // The cursor still stands right behind the previous token, so neither blanks nor the token read
  // next are counted: "a + 1 ;" ends with 5. The loop below tests for the terminator separately
  // because strchr also finds '\0', which would carry the cursor past the end of the text.
  m_parsedLength = m_cursor;
  while (std::strchr(" \t\r\n", m_text[m_cursor]) != nullptr && m_text[m_cursor] != '\0') ++m_cursor;
  const size_t start = m_cursor;
  const char first = m_text[start];
  if (first == '\0') {
    m_kind = kEnd;
  } else if (IsDigit(first)) {
    while (IsDigit(m_text[m_cursor])) ++m_cursor;
    m_kind = kNumber;
  } else if (IsIdentifierCharacter(first, true)) {
    while (IsIdentifierCharacter(m_text[m_cursor], false)) ++m_cursor;
    m_kind = kIdentifier;
  } else {
    ReadOperator();
    return;
  }
  m_token.assign(m_text + start, m_cursor - start);
}

void CExpressionEvaluator::ReadOperator() {
  const char* best = nullptr;
  size_t bestLength = 0;
  for (const char* candidate : kOperators) {
    const size_t length = std::strlen(candidate);
    // Requiring a strictly greater length makes ">=" beat ">" whatever their order in the table.
    if (length > bestLength && std::strncmp(m_text + m_cursor, candidate, length) == 0) {
      best = candidate;
      bestLength = length;
    }
  }
  // A lone "&" or "|" ends here, as only the doubled forms are listed.
  if (best == nullptr) Fail(kLineUnknownCharacter);
  m_token = best;
  m_kind = kOperator;
  m_cursor += bestLength;
}

void CExpressionEvaluator::Restore(const Position& position) {
  m_cursor = position.cursor;
  m_parsedLength = position.parsedLength;
  m_token = position.token;
  m_kind = position.kind;
}

// comma -> assignment { "," assignment }
int32_t CExpressionEvaluator::ParseComma() {
  int32_t value = ParseAssignment();
  while (IsOperator(",")) {
    NextToken();
    value = ParseAssignment();
  }
  return value;
}

// assignment -> target ("=" | "+=" | "-=" | "*=" | "/=" | "%=") assignment | or
int32_t CExpressionEvaluator::ParseAssignment() {
  const CNesting nesting(*this);
  // Whether this is an assignment shows only after the target. For "a + 1" the name is looked up,
  // no assignment follows, and the text is read again from here. The address hook can therefore be
  // called more than once for one name and should tolerate that.
  const Position start = Save();
  int32_t* target = TryTarget();
  const char* assignment = nullptr;
  for (const char* candidate : kAssignments) {
    if (target != nullptr && IsOperator(candidate)) assignment = candidate;
  }
  if (assignment == nullptr) {
    Restore(start);
    return ParseOr();
  }
  NextToken();
  // The right side is computed before the target is read, and it groups to the right: with a at 2,
  // "a += a = 3" gives 6. The target's address must stay valid while hooks run for the right side.
  const int32_t right = ParseAssignment();
  // The first character is enough because IsOperator has already matched the whole token, so "=="
  // never gets here.
  switch (assignment[0]) {
    case '=': *target = right; break;
    case '+': *target = AddInt(*target, right); break;
    case '-': *target = SubtractInt(*target, right); break;
    case '*': *target = MultiplyInt(*target, right); break;
    case '/': *target = Divide(*target, right, false); break;
    default: *target = Divide(*target, right, true); break;
  }
  return *target;
}

// or -> and { "||" and }; every side is computed
int32_t CExpressionEvaluator::ParseOr() {
  int32_t value = ParseAnd();
  while (IsOperator("||")) {
    NextToken();
    // The right side must be parsed even when the left decides the result, or its tokens would be
    // left over. Hence "1 || a++" still increments a.
    const int32_t right = ParseAnd();
    value = (value != 0 || right != 0) ? 1 : 0;
  }
  return value;
}

// and -> comparison { "&&" comparison }; every side is computed
int32_t CExpressionEvaluator::ParseAnd() {
  int32_t value = ParseComparison();
  while (IsOperator("&&")) {
    NextToken();
    const int32_t right = ParseComparison();
    value = (value != 0 && right != 0) ? 1 : 0;
  }
  return value;
}

// comparison -> sum [ relation sum ]; a second relation is left over
int32_t CExpressionEvaluator::ParseComparison() {
  const int32_t left = ParseSum();
  for (const char* relation : kRelations) {
    if (!IsOperator(relation)) continue;
    NextToken();
    // The relation comes from the table, as NextToken has by now overwritten m_token.
    return Compare(relation, left, ParseSum());
  }
  return left;
}

// sum -> product { ("+" | "-") product }
int32_t CExpressionEvaluator::ParseSum() {
  int32_t value = ParseProduct();
  while (IsOperator("+") || IsOperator("-")) {
    const bool add = m_token == "+";
    NextToken();
    const int32_t right = ParseProduct();
    // Folding into value groups to the left: 10 - 3 - 2 is 5, not 9.
    value = add ? AddInt(value, right) : SubtractInt(value, right);
  }
  return value;
}

// product -> prefix { ("*" | "/" | "%") prefix }
int32_t CExpressionEvaluator::ParseProduct() {
  int32_t value = ParsePrefix();
  while (IsOperator("*") || IsOperator("/") || IsOperator("%")) {
    const char op = m_token[0];
    NextToken();
    const int32_t right = ParsePrefix();
    value = op == '*' ? MultiplyInt(value, right) : Divide(value, right, op == '%');
  }
  return value;
}

// prefix -> "(" comma ")" | "!" operand | "-" operand | "+" operand | operand
int32_t CExpressionEvaluator::ParsePrefix() {
  if (IsOperator("(")) {
    NextToken();
    const int32_t inner = ParseComma();
    if (!IsOperator(")")) Fail(kLineMissingParenthesis);
    NextToken();
    return inner;
  }
  if (IsOperator("!") || IsOperator("-") || IsOperator("+")) {
    const char op = m_token[0];
    NextToken();
    const int32_t operand = ParseOperand();
    if (op == '!') return operand == 0 ? 1 : 0;
    return op == '-' ? NegateInt(operand) : operand;
  }
  return ParseOperand();
}

// operand -> target "++" | target "--" | "++" target | "--" target | target | primary
int32_t CExpressionEvaluator::ParseOperand() {
  const Position start = Save();
  if (int32_t* target = TryTarget()) {
    // The old value is the result of the postfix forms: with a at 4, "a++" gives 4 and leaves 5.
    // The prefix forms below return the new value.
    const int32_t before = *target;
    if (IsOperator("++") || IsOperator("--")) {
      *target = IsOperator("++") ? AddInt(before, 1) : SubtractInt(before, 1);
      NextToken();
    }
    return before;
  }
  Restore(start);
  if (IsOperator("++") || IsOperator("--")) {
    const bool increment = m_token == "++";
    NextToken();
    int32_t* target = TryTarget();
    if (target == nullptr) Fail(increment ? kLineNoTargetAfterIncrement : kLineNoTargetAfterDecrement);
    *target = increment ? AddInt(*target, 1) : SubtractInt(*target, 1);
    return *target;
  }
  return ParsePrimary();
}

// primary -> number | name "(" ")" | name
int32_t CExpressionEvaluator::ParsePrimary() {
  if (m_kind == kEnd) Fail(kLineEndOfText);
  if (m_kind == kOperator) Fail(kLineOperatorAsOperand);
  if (m_kind == kNumber) {
    // Digits beyond an int's range wrap around in 32 bits.
    uint32_t number = 0;
    // Unsigned arithmetic makes the wrap well defined: 4294967297 reads as 1.
    for (const char digit : m_token) number = number * 10u + static_cast<uint32_t>(digit - '0');
    NextToken();
    return WrapInt(number);
  }
  const std::string name = m_token;
  NextToken();
  if (IsOperator("(")) {
    NextToken();
    if (!IsOperator(")")) Fail(kLineCallArguments);
    NextToken();
    // A missing call hook gives 0, whereas a missing value hook is an error.
    return m_callHook ? m_callHook(name) : 0;
  }
  if (!m_valueHook) Fail(kLineNoValueHook);
  return m_valueHook(name);
}

// target -> "(" target ")" | name, not followed by "(", that the address hook knows.
// Returns nullptr, the tokens then half read, when what follows is no target.
int32_t* CExpressionEvaluator::TryTarget() {
  if (IsOperator("(")) {
    const CNesting nesting(*this);
    NextToken();
    int32_t* inner = TryTarget();
    if (inner == nullptr || !IsOperator(")")) return nullptr;
    NextToken();
    return inner;
  }
  if (m_kind != kIdentifier) return nullptr;
  return ReadTargetName();
}

int32_t* CExpressionEvaluator::ReadTargetName() {
  // Needed even for text that only reads values or makes calls, because each name is tried as a
  // target before ParsePrimary sees it.
  if (!m_addressHook) Fail(kLineNoAddressHook);
  const std::string name = m_token;
  NextToken();
  // Leaves calls to ParsePrimary without asking the address hook about their names.
  if (IsOperator("(")) return nullptr;
  return m_addressHook(name);
}

// A zero divisor is fatal wherever it comes from: a condition that divides by a variable
// holding 0 has no meaningful value to go on with.
int32_t CExpressionEvaluator::Divide(int32_t left, int32_t right, bool remainder) const {
  if (right == 0) {
    RaiseScriptSyntaxError(kExpressionEvaluatorFile, remainder ? kLineRemainderByZero : kLineDivideByZero,
                           remainder ? "a remainder by zero (the divisor is 0)" : "a division by zero (the divisor is 0)");
  }
  // The one quotient that does not fit wraps around: INT_MIN / -1 is INT_MIN, its remainder 0.
  if (left == std::numeric_limits<int32_t>::min() && right == -1) return remainder ? 0 : left;
  // C++ division truncates toward zero: -7 / 2 is -3 and -7 % 2 is -1.
  return remainder ? left % right : left / right;
}

}  // namespace kvq
