#include <gtest/gtest.h>

#include "platform/fltk_backend.h"
#include "platform/sjis_utf8.h"

namespace kvq {
namespace {

TEST(FltkTypedTextTest, InputMethodOffLetsOnlyASingleAsciiCharacterThrough) {
  const struct {
    const char* utf8;
    bool passesWhenOff;
  } cases[] = {
      {"a", true}, {"Z", true}, {"\r", true}, {"\x1b", true}, {" ", true},
      {"", false}, {"ab", false}, {"あ", false}, {"日本語", false}, {"ｱ", false}, {"é", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TypedTextForWindow(c.utf8, true), Utf8ToSjis(c.utf8)) << c.utf8;
    EXPECT_EQ(TypedTextForWindow(c.utf8, false), c.passesWhenOff ? std::string(c.utf8) : "") << c.utf8;
  }
  EXPECT_EQ(TypedTextForWindow(nullptr, true), "");
}

}  // namespace
}  // namespace kvq
