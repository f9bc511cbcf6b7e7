#pragma once

#include <string>

namespace kvq {

class CTextReader;

// What the scenario and flow readers say to a game maker when they refuse a token: what they
// expected there, and the token they found instead, in plain English (UTF-8).

// A token the reader could not read: a character that starts none, or a broken quoted text.
bool IsUnreadableToken(int kind);
// Takes the operator, or refuses the token there: "expected "OP" WHERE, found ...".
void ExpectOperator(CTextReader& reader, int fileCode, int line, const char* op, const std::string& where);

// The token at the reader's cursor, left there.
std::string DescribeNextToken(CTextReader& reader);
// "expected WHAT, found TOKEN", then the "Sintax Error" box at the line.
[[noreturn]] void RefuseToken(int fileCode, int line, const std::string& expected, int kind, const std::string& text);
// The same for the token at the reader's cursor.
[[noreturn]] void RefuseNextToken(int fileCode, int line, const std::string& expected, CTextReader& reader);
// A word read whole that is none of the words its argument takes.
[[noreturn]] void RefuseWord(int fileCode, int line, const std::string& expected, const std::string& word);

// The text from the reader's cursor to the end of its line, blanks before it skipped: what an
// expression refused by the evaluator's own box was read from.
std::string RestOfLine(const CTextReader& reader);


}  // namespace kvq
