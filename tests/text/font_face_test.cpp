/*
 * Sets up CFontFace objects and checks how they resolve names, measure text and draw into a
 * CImage32. The setters change state that stays on the object, so later measurements and drawings
 * in a test depend on the earlier calls. Most drawing checks compare exact pixels and also count
 * the lit ones, because a comparison alone would pass on a picture where nothing was drawn. Names
 * and texts are written in UTF-8 and converted to Shift-JIS before they reach the face.
 */
#include "text/font_face.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/image32.h"
#include "platform/glyph_rasterizer.h"
#include "platform/sjis_utf8.h"

namespace kvq {
namespace {

// Only the exact names G and M are aliases, with or without a leading "@", which is kept in the
// result. Lower case g and the longer GG pass through unchanged.
TEST(FontFaceTest, AliasesResolveWholeNamesOnly) {
  struct Case {
    const char* given;
    const char* resolved;
  };
  const Case cases[] = {{"G", "ＭＳ ゴシック"}, {"M", "ＭＳ 明朝"},   {"@G", "@ＭＳ ゴシック"},
                        {"@M", "@ＭＳ 明朝"},   {"g", "g"},             {"GG", "GG"},
                        {"ＭＳ Ｐ明朝", "ＭＳ Ｐ明朝"}};
  for (const Case& c : cases) {
    CFontFace face(500);
    face.SetFace(Utf8ToSjis(c.given));
    EXPECT_EQ(face.GetFaceName(), Utf8ToSjis(c.resolved)) << c.given;
  }
  // A face that was never given a name starts as the Gothic one.
  EXPECT_EQ(CFontFace(500).GetFaceName(), Utf8ToSjis("ＭＳ ゴシック"));
}

TEST(FontFaceTest, StandInFacesMapToTheIpaFiles) {
  struct Case {
    const char* face;
    const char* file;
  };
  const Case cases[] = {{"ＭＳ ゴシック", "ipag.ttf"}, {"MS Gothic", "ipag.ttf"},  {"ＭＳ Ｐゴシック", "ipagp.ttf"},
                        {"ＭＳ 明朝", "ipam.ttf"},     {"MS Mincho", "ipam.ttf"},  {"ＭＳ Ｐ明朝", "ipamp.ttf"}};
  for (const Case& c : cases) {
    const std::string file = FindFaceFile(c.face);
    // The directory differs between systems, so only the end of the path is compared. The length
    // check comes first because substr would throw if the subtraction wrapped below zero.
    ASSERT_GE(file.size(), std::string(c.file).size()) << c.face;
    EXPECT_EQ(file.substr(file.size() - std::string(c.file).size()), c.file) << c.face;
  }
  // Any other name goes to fontconfig and ends at a face that exists.
  EXPECT_FALSE(FindFaceFile("No Such Face At All").empty());
}

// The stand-in faces use the cell height as em: full-width characters advance by
// the height and half-width ones by half of it, as with the original faces.
TEST(FontFaceTest, StandInCellMetricsFollowTheOriginalFaces) {
  const char* faces[] = {"G", "M", "ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝"};
  for (const char* name : faces) {
    for (int32_t height : {16, 24, 32}) {
      CFontFace face(500);
      face.SetFace(Utf8ToSjis(name));
      face.SetHeight(height);
      CTextMetrics metrics;
      ASSERT_EQ(face.GetTextMetrics(metrics), 0);
      // Adding 1024, half the divisor, rounds to the nearest pixel. For height 16: 28832 + 1024 =
      // 29856, divided by 2048 gives 14, which leaves a descent of 2.
      const int32_t ascent = (height * 1802 + 1024) / 2048;
      EXPECT_EQ(metrics.tmAscent, ascent) << name << " " << height;
      EXPECT_EQ(metrics.tmDescent, height - ascent) << name << " " << height;
      int32_t w = 0, h = 0;
      face.SetText(Utf8ToSjis("漢"));
      ASSERT_EQ(face.MeasureText(w, h), 0);
      EXPECT_EQ(w, height) << name << " " << height;
      EXPECT_EQ(h, height);
      // G and M have a fixed pitch, so A takes half the height and the average width is reported
      // as that half. The two proportional faces report 0 instead.
      if (std::string(name) == "G" || std::string(name) == "M") {
        face.SetText("A");
        face.MeasureText(w, h);
        EXPECT_EQ(w, height / 2) << name << " " << height;
        EXPECT_EQ(face.GetAverageCharWidth(), height / 2);
      } else {
        EXPECT_EQ(face.GetAverageCharWidth(), 0) << name;
      }
    }
  }
}

TEST(FontFaceTest, MeasuringFollowsStylesLinesAndScriptVersion) {
  CFontFace face(500);
  face.SetHeight(16);
  // The width is that of the widest line and the height is the sum of the lines: 2 x 16 = 32
  // against 8 for A, and 2 x 16 = 32 high.
  face.SetText(Utf8ToSjis("あい\nA"));
  int32_t w = 0, h = 0;
  ASSERT_EQ(face.MeasureText(w, h), 0);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
  face.SetItalic(true);
  face.MeasureText(w, h);
  EXPECT_EQ(w, 36);
  // Italic is switched off first so that the next width shows the effect of the weight alone: 32
  // plus one for each of two characters is 34.
  face.SetItalic(false);
  face.SetWeight(700);
  face.MeasureText(w, h);
  EXPECT_EQ(w, 34);  // bold grows each advance by one

  CFontFace old(100);
  old.SetHeight(16);
  old.SetText(Utf8ToSjis("あい"));
  old.MeasureText(w, h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 16);

  // Empty text returns 1 rather than 0, and both outputs are still written: w and h hold 32 and 16
  // from the call before.
  face.SetText("");
  EXPECT_EQ(face.MeasureText(w, h), 1);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

// Compares the full 32-bit value, so a blended shade of the colour would not be counted.
int32_t CountPixels(const CImage32& picture, uint32_t pixel) {
  int32_t count = 0;
  for (int32_t y = 0; y < picture.GetHeight(); ++y)
    for (int32_t x = 0; x < picture.GetWidth(); ++x) count += picture.GetPixel(x, y) == pixel;
  return count;
}

TEST(FontFaceTest, DrawingWritesGdiPixelsInsideTheCellOnly) {
  CImage32 picture;
  ASSERT_EQ(picture.CreateFilled(40, 40, 0), 0);
  // No height is set, so the default cell of 16 pixels applies: drawn at 4, it covers 4 to 19 in
  // both directions.
  CFontFace face(500);
  face.SetText(Utf8ToSjis("永"));
  face.SetColor(0x00332211);  // COLORREF: red 0x11, blue 0x33
  face.DrawText(picture, 4, 4);
  int32_t inside = 0;
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      const uint32_t p = picture.GetPixel(x, y);
      if (p == 0) continue;
      // The red and blue bytes change places between COLORREF and pixel. Exact equality also
      // requires that glyph edges are not blended with the background.
      EXPECT_EQ(p, 0x00112233u);
      EXPECT_TRUE(x >= 4 && x < 20 && y >= 4 && y < 20) << x << "," << y;
      ++inside;
    }
  }
  EXPECT_GT(inside, 20);

  // No text colour: nothing, not even the background.
  CImage32 blank;
  blank.CreateFilled(40, 40, 0);
  face.SetColor(kNoColorRef);
  // As a COLORREF this is pure red, which appears as pixel 0x00FF0000 in the count below.
  face.SetBackColor(0x0000FF);
  face.DrawText(blank, 4, 4);
  EXPECT_EQ(CountPixels(blank, 0), 40 * 40);

  // An opaque background fills the cell behind the text.
  face.SetColor(0xFFFFFF);
  face.DrawText(blank, 4, 4);
  // Text and background together must fill the cell exactly, 256 pixels, however many of them
  // belong to the glyph.
  EXPECT_EQ(CountPixels(blank, 0x00FF0000) + CountPixels(blank, 0x00FFFFFF), 16 * 16);

  // Drawing across every edge keeps to the picture: what falls inside is what
  // a larger picture shows there.
  for (int32_t at : {-12, -4, 4}) {
    CImage32 small;
    small.CreateFilled(8, 8, 0);
    face.DrawText(small, at, at);
    CImage32 large;
    large.CreateFilled(48, 48, 0);
    face.DrawText(large, at + 20, at + 20);
    int32_t lit = 0;
    for (int32_t y = 0; y < 8; ++y) {
      for (int32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(small.GetPixel(x, y), large.GetPixel(x + 20, y + 20)) << at << ": " << x << "," << y;
        lit += small.GetPixel(x, y) != 0;
      }
    }
    EXPECT_GT(lit, 0) << at;
  }
}

// The vertical form of the Gothic face, its lines turned a quarter clockwise.
void TurnGothic(CFontFace& face) {
  face.SetFace("@G");
  // Escapement counts tenths of a degree counterclockwise, so -900 is 90 degrees clockwise.
  face.SetEscapement(-900);
}

TEST(FontFaceTest, TurnedLinesRunDownLeftOfThePoint) {
  CImage32 picture;
  ASSERT_EQ(picture.CreateFilled(40, 60, 0), 0);
  CFontFace face(500);
  TurnGothic(face);
  face.SetText(Utf8ToSjis("あA"));
  face.DrawText(picture, 20, 0);
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 40; ++x)
      if (picture.GetPixel(x, y) != 0) {
        // The line's height of 16 extends left from x = 20, giving 4 to 19, and its length runs
        // downwards: 16 for the full-width character plus 8 for A is 24.
        EXPECT_TRUE(x >= 4 && x < 20 && y < 24) << x << "," << y;
      }
  EXPECT_GT(CountPixels(picture, 0x00FFFFFF), 20);
}

TEST(FontFaceTest, ALineFeedAfterALeadByteIsMeasuredAsItsPairAndDrawnAsALineBreak) {
  CFontFace face(500);
  face.SetHeight(16);
  // Byte 0x82 begins a two-byte Shift-JIS character, so measuring takes the line feed as its
  // second byte: 16 for the pair plus 8 for A gives 24.
  face.SetText(std::string("\x82\nA"));
  int32_t w = 0, h = 0;
  ASSERT_EQ(face.MeasureText(w, h), 0);
  EXPECT_EQ(h, 16) << "one line: the line feed is the lead byte's pair";
  EXPECT_EQ(w, 3 * 8) << "a pair without a glyph and A";

  // Drawing cuts at the line feed: the lone lead byte draws nothing, A stands on the second line.
  CImage32 picture;
  ASSERT_EQ(picture.CreateFilled(40, 60, 0), 0);
  face.DrawText(picture, 0, 0);
  int32_t lit = 0;
  for (int32_t y = 0; y < 60; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      if (picture.GetPixel(x, y) == 0) continue;
      ++lit;
      EXPECT_TRUE(x < 8 && y >= 16 && y < 32) << x << "," << y;
    }
  }
  EXPECT_GT(lit, 5);
  // Here the text ends in a lead byte with no partner. Drawing must return and measuring must
  // still succeed.
  face.SetText(std::string("A\x82"));
  face.DrawText(picture, 0, 0);
  ASSERT_EQ(face.MeasureText(w, h), 0);
}

// A negative height asks for the character height: the system faces' cell is their em.
TEST(FontFaceTest, ANegativeHeightIsTheCharacterHeight) {
  CFontFace face(500);
  face.SetText(Utf8ToSjis("あA"));
  int32_t w = 0, h = 0, nw = 0, nh = 0;
  face.SetHeight(24);
  ASSERT_EQ(face.MeasureText(w, h), 0);
  face.SetHeight(-24);
  ASSERT_EQ(face.MeasureText(nw, nh), 0);
  EXPECT_EQ(nw, w);
  EXPECT_EQ(nh, h);
  CImage32 picture;
  ASSERT_EQ(picture.CreateFilled(60, 40, 0), 0);
  face.DrawText(picture, 0, 0);
  EXPECT_GT(CountPixels(picture, 0x00FFFFFF), 20);
}

TEST(FontFaceTest, AFurtherTurnedLineStartsOneLineAdvanceLower) {
  CImage32 one;
  CImage32 two;
  ASSERT_EQ(one.CreateFilled(40, 80, 0), 0);
  ASSERT_EQ(two.CreateFilled(40, 80, 0), 0);
  CFontFace face(500);
  TurnGothic(face);
  face.SetText(Utf8ToSjis("あ"));
  face.DrawText(one, 20, 0);
  // The second line is expected 20 pixels lower in the same column, not to the left of the first.
  // That is 4 more than the 16-pixel cell, so the two characters do not overlap.
  face.DrawText(one, 20, 20);
  face.SetText(Utf8ToSjis("あ\nあ"));
  face.DrawText(two, 20, 0);
  int32_t lit = 0;
  for (int32_t y = 0; y < 80; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      EXPECT_EQ(two.GetPixel(x, y), one.GetPixel(x, y)) << x << "," << y;
      lit += two.GetPixel(x, y) != 0;
    }
  }
  EXPECT_GT(lit, 20);
}

}  // namespace
}  // namespace kvq
