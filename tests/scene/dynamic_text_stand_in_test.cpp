#include "scene/dynamic_text_stand_in.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/scene_frame_driver.h"

namespace kvq {
namespace {

using Kind = CDynamicTextStandIn::ElementKind;

TEST(DynamicTextStandInTest, MarkupCharactersShowOnlyWhenEscaped) {
  const struct {
    std::string markup;
    std::string shown;
  } cases[] = {
      {"ab", "ab"},
      {"a<BR>b", "a\nb"},
      {"a,b.c", "abc"},                 // pauses
      {"&,&.&<&>&&&(&)", ",.<>&()"},   // escapes
      {"(x/y)", "x/y"},                 // a ruby group shows no parentheses
      {"<FONT size=20>z</FONT>", "z"},  // other tags show nothing
      {"\x82\xa0&\x82\xa2", "\x82\xa0\x82\xa2"},
      {"a<BR", "a"},
      {"a&", "a"},
  };
  for (const auto& c : cases) {
    CDynamicTextStandIn text(0, 200, 100);
    text.AppendText(c.markup);
    EXPECT_EQ(text.GetShownText(), c.shown) << c.markup;
  }
}

// Each piece starts with a font element; the caret stops at characters only.
TEST(DynamicTextStandInTest, CaretStopsAtCharactersAndLinesWrapAtTheWidth) {
  CDynamicTextStandIn text(0, 24, 64);
  text.AppendText("ab");             // 0 font, 1 a, 2 b
  text.AppendText("<BR>c\x82\xa0");  // 3 font, 4 break, 5 c, 6 a double-byte character
  text.AppendText("d");              // 7 font, 8 d, on the third line: the second is full
  ASSERT_EQ(text.GetElements().size(), 9u);
  EXPECT_EQ(text.GetElements()[0].kind, Kind::kFont);
  EXPECT_EQ(text.GetElements()[4].kind, Kind::kLineBreak);

  EXPECT_EQ(text.NextCaretIndex(-1), 1);
  EXPECT_EQ(text.NextCaretIndex(2), 5);
  EXPECT_EQ(text.NextCaretIndex(8), -1);
  EXPECT_EQ(text.PrevCaretIndex(5), 2);
  EXPECT_EQ(text.PrevCaretIndex(1), -1);
  EXPECT_EQ(text.PrevCaretIndex(100), 8);

  const struct {
    int index;
    double x, y;
  } places[] = {{1, 0, 0}, {2, 8, 0}, {5, 0, 16}, {6, 8, 16}, {8, 0, 32}};
  for (const auto& p : places) {
    double x = -1;
    double y = -1;
    ASSERT_TRUE(text.GetElementPosition(p.index, x, y)) << p.index;
    EXPECT_EQ(x, p.x) << p.index;
    EXPECT_EQ(y, p.y) << p.index;
  }
  double x = 0;
  double y = 0;
  EXPECT_FALSE(text.GetElementPosition(0, x, y));
  EXPECT_FALSE(text.GetElementPosition(9, x, y));

  // Points through the parent's space: the node is drawn at (100, 50).
  text.SetPosition(100, 50);
  const CDrawTransform parent;
  EXPECT_EQ(text.GetElementAtPoint(109, 51, parent), 2);
  EXPECT_EQ(text.GetElementAtPoint(123, 66, parent), 6);
  EXPECT_EQ(text.GetElementAtPoint(99, 51, parent), -1);
  EXPECT_EQ(text.GetElementAtPoint(116, 51, parent), -1);
}

TEST(DynamicTextStandInTest, DrawsTheBitsOfEachByteAsLitColumns) {
  test::CSceneFrameDriver driver;
  auto& text = driver.AddObject("Text", std::make_unique<CDynamicTextStandIn>(0, 100, 40));
  text.SetPosition(10, 20);
  text.AppendText("A");  // 0x41: columns 1 and 7 lit
  driver.RunFrame();
  const CImage32& picture = driver.GetPicture();
  for (int column = 0; column < 8; ++column) {
    const bool lit = column == 1 || column == 7;
    EXPECT_EQ(picture.GetPixel(10 + column, 20 + 5) & 0xFFFFFF, lit ? 0xFFFFFFu : 0u) << column;
  }
  EXPECT_EQ(picture.GetPixel(11, 20 + 1) & 0xFFFFFF, 0u) << "above the ink";
  EXPECT_EQ(picture.GetPixel(11, 20 + 14) & 0xFFFFFF, 0u) << "below the ink";
  EXPECT_EQ(picture.GetPixel(11, 20 + 13) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace kvq
