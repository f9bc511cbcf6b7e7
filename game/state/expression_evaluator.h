#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kvq {

// A C-like integer expression over 32-bit signed ints, parsed and computed in
// one pass over its text. Names are resolved by the caller's hooks: a variable
// by its address, any other name by its value, and a call "name()" by its
// result. Malformed text and a zero divisor are a "Sintax Error" box that
// ends the program.
class CExpressionEvaluator {
 public:
  using AddressHook = std::function<int32_t*(std::string)>;
  using ValueHook = std::function<int32_t(std::string)>;
  using CallHook = std::function<int32_t(std::string)>;

  enum Status : int { kComplete = 0, kTextLeftOver = 3 };
  enum TokenKind : int { kEnd = 1, kNumber = 2, kOperator = 3, kIdentifier = 4 };

  // Deeper nesting of parentheses or of chained assignments is a syntax error,
  // so that hostile text cannot exhaust the stack.
  static constexpr int kMaxNesting = 256;

  CExpressionEvaluator() = default;
  CExpressionEvaluator(const CExpressionEvaluator&) = delete;
  CExpressionEvaluator& operator=(const CExpressionEvaluator&) = delete;
  virtual ~CExpressionEvaluator() = default;

  // Characters that may appear in names besides letters, digits and "_".
  void SetVariablePrefixes(const std::string& characters) { m_identifierCharacters = characters; }
  void SetAddressHook(AddressHook hook) { m_addressHook = std::move(hook); }
  void SetValueHook(ValueHook hook) { m_valueHook = std::move(hook); }
  void SetCallHook(CallHook hook) { m_callHook = std::move(hook); }

  // The value of the one comma expression at the start of the text; 0 with
  // status kTextLeftOver when a token follows it.
  int32_t Evaluate(const char* text);
  int32_t Evaluate(const std::string& text) { return Evaluate(text.c_str()); }
  // Evaluates with inert hooks (every name is one scratch variable, values
  // read 1, calls give 0) and returns true; malformed text does not return.
  // The status and the parsed length then tell where the expression ended.
  bool CheckSyntax(const char* text);
  bool CheckSyntax(const std::string& text) { return CheckSyntax(text.c_str()); }

  int GetStatus() const { return m_status; }
  // After an evaluation: the length of the text up to the end of the
  // expression's last token.
  size_t GetParsedLength() const { return m_parsedLength; }

 private:
  struct Position {
    size_t cursor;
    size_t parsedLength;
    std::string token;
    int kind;
  };
  class CNesting;

  void NextToken();
  bool IsIdentifierCharacter(char c, bool first) const;
  void ReadOperator();
  bool IsOperator(const char* text) const { return m_kind == kOperator && m_token == text; }
  Position Save() const { return {m_cursor, m_parsedLength, m_token, m_kind}; }
  void Restore(const Position& position);

  int32_t ParseComma();
  int32_t ParseAssignment();
  int32_t ParseOr();
  int32_t ParseAnd();
  int32_t ParseComparison();
  int32_t ParseSum();
  int32_t ParseProduct();
  int32_t ParsePrefix();
  int32_t ParseOperand();
  int32_t ParsePrimary();
  int32_t* TryTarget();
  int32_t* ReadTargetName();
  int32_t Divide(int32_t left, int32_t right, bool remainder) const;

  std::string m_identifierCharacters;
  AddressHook m_addressHook;
  ValueHook m_valueHook;
  CallHook m_callHook;
  const char* m_text = "";
  size_t m_cursor = 0;
  size_t m_parsedLength = 0;
  std::string m_token;
  int m_kind = kEnd;
  int m_status = kComplete;
  int m_nesting = 0;
};

}  // namespace kvq
