#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "foundation/token_source.h"
#include "script/values/expr_node.h"

namespace kvq {

// An operator text of the expression grammar and the code of the node it makes.
struct ExprOperatorCode {
  const char* text;
  int32_t code;
};

// Turns the tokens of one engine-script expression into a tree, one routine per precedence level.
// It neither looks names up nor tests types: the name scope does that afterwards. A syntax
// error shows a "Sintax Error" box; Parse catches the exception that follows and answers none.
class CExpressionParser {
 public:
  // Error codes.
  static constexpr int kErrorNone = 0;
  static constexpr int kErrorIncomplete = 2;  // the expression ended before the text did
  static constexpr int kErrorException = 3;   // an exception was raised while parsing

  // Single-quoted literals are strings only when allowed.
  explicit CExpressionParser(bool allowSingleQuoted) : m_allowSingleQuoted(allowSingleQuoted) {}
  CExpressionParser(const CExpressionParser&) = delete;
  CExpressionParser& operator=(const CExpressionParser&) = delete;
  virtual ~CExpressionParser() = default;

  // One expression from the source. The token that ends it stays unread in the source; when that
  // is not the end of the text, the error code becomes kErrorIncomplete and the tree is still
  // returned. A syntax error shows its box, which ends the program: CException_Internal leaves,
  // so that nothing reports the same mistake again. None after another failure of the source
  // (kErrorException).
  std::unique_ptr<CExprNode> Parse(CTokenSource* source);
  // Parse over a text reader (comments on, the default operators) made over the bytes.
  std::unique_ptr<CExprNode> ParseText(const char* text, int length);
  // ParseText over the string; an empty string is reported at once and the exception leaves.
  std::unique_ptr<CExprNode> ParseString(const std::string& text);

  std::string GetErrorText() const { return m_errorText; }
  int GetErrorCode() const { return m_errorCode; }

 private:
  // No token is held: nothing peeked yet, or the literal reader took it.
  static constexpr int kNoToken = 1;

  // Goes on with level on a fresh piece of stack; a syntax error where no more can be had.
  ExprNodePtr ParseOnFreshStack(ExprNodePtr (CExpressionParser::*level)());
  void Advance();
  bool IsOperator(const char* op) const { return m_kind == kTokenOperator && m_text == op; }
  // The code of the held token among the operators; 0 when it is none of them.
  int32_t HeldOperator(std::span<const ExprOperatorCode> operators) const;
  // operand { op operand }, grouped left to right, op one of the binary operators given.
  ExprNodePtr ParseLeftToRight(ExprNodePtr (CExpressionParser::*operand)(),
                               std::span<const ExprOperatorCode> operators);
  void Require(const char* op, int line);
  std::string RequireIdentifier(int line);

  ExprNodePtr ParseAssignment();
  ExprNodePtr ParseConditional();
  ExprNodePtr ParseOr();
  ExprNodePtr ParseAnd();
  ExprNodePtr ParseComparison();
  ExprNodePtr ParseAdditive();
  ExprNodePtr ParseMultiplicative();
  ExprNodePtr ParseUnary();
  ExprNodePtr ParseIncrement();
  ExprNodePtr ParsePostfix();
  ExprNodePtr ParseParentheses();
  ExprNodePtr ParsePrimary();
  ExprNodePtr ParseVariable();
  ExprNodePtr ParseCommandLiteral();
  ExprNodePtr ParseVectorLiteral();
  ExprNodePtr ParseCall();
  ExprNodePtr ParseLiteral();
  // "(" was taken: arguments up to ")", each added with add.
  template <typename Add>
  void ParseArguments(Add add, int line);

  bool m_allowSingleQuoted;
  std::string m_text;
  int m_kind = kNoToken;
  bool m_endReached = false;
  int m_errorCode = kErrorNone;
  std::string m_errorText;
  CTokenSource* m_source = nullptr;
};

}  // namespace kvq
