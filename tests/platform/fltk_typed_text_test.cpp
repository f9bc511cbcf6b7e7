#include <gtest/gtest.h>

#include "platform/fltk_backend.h"
#include "platform/sjis_utf8.h"

namespace kvq {
namespace {

// A single ASCII character is what a key types; anything else is a finished
// composition, which only passes while the input method is on.
TEST(FltkTypedTextTest, SingleAsciiIsTypedAndOtherTextIsAComposition) {
  const struct {
    const char* utf8;
    bool typed;
  } cases[] = {
      {"a", true}, {"Z", true}, {"\r", true}, {"\x1b", true}, {" ", true}, {"(", true},
      {"ab", false}, {"あ", false}, {"日本語", false}, {"ｱ", false}, {"é", false},
  };
  for (const auto& c : cases) {
    for (const bool inputMethodOn : {true, false}) {
      const CTypedText typed = SplitTypedText(c.utf8, inputMethodOn);
      EXPECT_EQ(typed.characters, c.typed ? std::string(c.utf8) : "") << c.utf8 << " " << inputMethodOn;
      EXPECT_EQ(typed.composition, !c.typed && inputMethodOn ? Utf8ToSjis(c.utf8) : "")
          << c.utf8 << " " << inputMethodOn;
    }
  }
  for (const char* nothing : {"", static_cast<const char*>(nullptr)}) {
    const CTypedText typed = SplitTypedText(nothing, true);
    EXPECT_TRUE(typed.characters.empty());
    EXPECT_TRUE(typed.composition.empty());
  }
}

}  // namespace
}  // namespace kvq
