/*
 * Puts the reads of a token source through one table of member pointers, each with a fresh text,
 * and prints token set entries for failure messages.
 */
#include "tests/support/token_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace kvq {

void ExpectEveryReadAnswers(CTokenSource& source, int code) {
  using Read = int (CTokenSource::*)(std::string&);
  const Read reads[] = {&CTokenSource::NextToken,        &CTokenSource::PeekToken,
                        &CTokenSource::ReadStringLiteral, &CTokenSource::ReadCharLiteral,
                        &CTokenSource::ReadIdentifier,    &CTokenSource::ReadDigitWord,
                        &CTokenSource::ReadInteger,       &CTokenSource::ReadOperator};
  for (Read read : reads) {
    // Not empty, so that a read which clears the text is caught as well.
    std::string text = "untouched";
    EXPECT_EQ((source.*read)(text), code);
    EXPECT_EQ(text, "untouched");
  }
  EXPECT_EQ(source.ExpectOperator(";"), code);
}

void PrintTo(const CTokenSetEntry& entry, std::ostream* os) {
  *os << "{" << entry.line << ", " << int{entry.kind} << ", \"" << entry.text << "\"}";
}

}  // namespace kvq
