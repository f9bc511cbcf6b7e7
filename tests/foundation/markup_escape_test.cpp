#include "foundation/markup_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace kvq {
namespace {

TEST(MarkupEscapeTest, EveryMarkupCharacterIsEscapedAndNothingElse) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"", ""},
      {"plain text 123", "plain text 123"},
      {"&", "&&"},
      {",.", "&,&."},
      {"<B>", "&<B&>"},
      {"(ruby)", "&(ruby&)"},
      {"a)b(c", "a&)b&(c"},
      {"x/y:;\"'", "x/y:;\"'"},
      // A double-byte character whose second byte looks like a markup
      // character is copied whole; a lead byte at the end stays as it is.
      {"\x81\x28(", "\x81\x28&("},
      {"\x95\x5C.", "\x95\x5C&."},
      {std::string("a\x81"), std::string("a\x81")},
      {std::string("a\0,b", 4), std::string("a\0&,b", 5)},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeMarkup(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace kvq
