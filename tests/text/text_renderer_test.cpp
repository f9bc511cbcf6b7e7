/*
 * Draws and measures characters through CTextRenderer and checks cell sizes and pixels for system
 * faces, a raster font and a name from the font definitions. Before each test the fixture packs a
 * small raster font into a temporary game folder and fills the font definition table by hand. That
 * table and the glyph and raster font caches outlive a single test, so the teardown empties them.
 * Most tests loop over the three draw methods, paint into a picture of a known fill colour and
 * then scan it for pixels that changed or should have stayed.
 */
#include "text/text_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "platform/sjis_utf8.h"
#include "tests/support/temp_game_folder.h"
#include "text/font_definitions.h"
#include "text/font_state.h"
#include "text/glyph_cache.h"
#include "text/raster_font.h"
#include "tools/kvqpack/pack_writer.h"
#include "tools/rastfont/raster_font_writer.h"

namespace kvq {
namespace {

using DrawCall = void (CTextRenderer::*)(CImage32&, const std::string&, const CIntRect&, const CFontState&,
                                         bool) const;
// The order matters: the supersampling test takes entries 1 and 2 by index.
constexpr DrawCall kModes[] = {&CTextRenderer::DrawCharacter, &CTextRenderer::DrawCharacter2x,
                               &CTextRenderer::DrawCharacter4x};

// Colours are ARGB, and a rim or shadow of 0 has no alpha, so it counts as absent.
CFontState StateOf(const char* face, int32_t size, uint32_t rim, uint32_t shadow) {
  CFontState state;
  state.face = face;
  state.size = size;
  state.color = 0xFFFFFFFF;
  state.rim = rim;
  state.shadow = shadow;
  return state;
}

// Reads width times height values as one run, so the rows must follow each other without padding.
// The copy stays usable after the picture is gone, which the cache test needs.
std::vector<uint32_t> Pixels(const CImage32& picture) {
  return std::vector<uint32_t>(picture.GetPixels(), picture.GetPixels() + picture.GetWidth() * picture.GetHeight());
}

// A game folder with a raster font "R" drawn from the Gothic face at 16 and 24.
class TextRendererTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetErrorBoxFlags();
    CRasterFontSource font;
    font.depth = 4;
    // The cache test also asks for size 12, which is neither of these two.
    for (uint32_t size : {16u, 24u}) {
      CRasterSizeSource source;
      source.size = size;
      source.groups = FaceMetricGroups("G", size);
      // The codes are Shift-JIS: 0x41 is A and 0x82A0 is あ. The font lacks every other character,
      // which the cache test relies on with 0x42.
      for (uint16_t code : {uint16_t{0x41}, uint16_t{0x82A0}}) source.glyphs.push_back(RenderFaceGlyph("G", size, code, 4, false));
      font.sizes.push_back(source);
    }
    CPackInputFile file{"r.rft", WriteRasterFont(font)};
    file.compress = false;
    m_folder.WriteFile("Font.dat", BuildPackArchive(kPackFormatV5, "Font.dat", {file}));
    // Each test writes its own Font.dat, so an index remembered from an earlier archive must not
    // be used to look up r.rft.
    ClearPackIndexCaches();
    auto& table = GetFontDefinitionTable();
    // The folder part of this path stands for the archive Font.dat written above, and the rest is
    // the entry in it.
    table.definitions["R"] = CFontDefinition{1, CFilePath("Font\\r.rft"), ""};
    table.definitions["Sys"] = CFontDefinition{0, CFilePath(), "M"};
    // The definitions are put in by hand and not read from a file, so the flag has to be set by
    // hand as well.
    table.loaded = true;
  }
  // The cache test leaves the glyph cache enabled, so it is switched off here besides being
  // emptied. Otherwise later tests would run with cached glyphs.
  void TearDown() override {
    GetGlyphCache().Clear();
    GetGlyphCache().SetEnabled(false);
    ClearRasterFontCache();
    ClearFontDefinitions();
  }

  // Destroyed with the fixture, which is after TearDown has dropped what was read from the folder.
  CTempGameFolder m_folder;
};

TEST_F(TextRendererTest, RimAndShadowGrowTheCellAndMoveTheGlyph) {
  const CTextRenderer renderer(500);
  for (const char* face : {"G", "R", "Sys"}) {
    int32_t ox, oy, aw, ah, cw, ch, ascent, descent;
    renderer.GetCharMetrics(StateOf(face, 16, 0, 0), Utf8ToSjis("あ"), true, ox, oy, aw, ah, cw, ch, ascent, descent);
    EXPECT_EQ(aw, 16) << face;
    EXPECT_EQ(ah, 16) << face;
    EXPECT_EQ(cw, 16);
    EXPECT_EQ(ascent + descent, 16) << face;
    renderer.GetCharMetrics(StateOf(face, 16, 0xFF000000, 0xFF000000), Utf8ToSjis("あ"), true, ox, oy, aw, ah, cw,
                            ch, ascent, descent);
    EXPECT_EQ(ox, 1);
    EXPECT_EQ(oy, 1);
    // Rim and shadow together add 3 pixels each way: 16 + 3 = 19, with the glyph moved in by 1.
    EXPECT_EQ(cw, 19);
    EXPECT_EQ(ch, 19);
    // Measuring a whole text takes the state's face as it stands, without the
    // font definitions, as the text nodes' layout always has.
    if (std::string(face) == "Sys") continue;
    int32_t w = 0, h = 0;
    renderer.MeasureText(StateOf(face, 16, 0xFF000000, 0xFF000000), true, Utf8ToSjis("あA"), w, h);
    // The extra 3 pixels count once per character: あ takes 16 + 3 and A takes 8 + 3, together 30.
    // The height is that of one cell.
    EXPECT_EQ(w, 16 + 8 + 6) << face;
    EXPECT_EQ(h, 19) << face;
    renderer.MeasureText(StateOf(face, 16, 0, 0), false, Utf8ToSjis("あA"), w, h);
    // Vertical text adds up the heights, 16 + 8 = 24, and is as wide as its widest character.
    EXPECT_EQ(h, 24) << face;
    EXPECT_EQ(w, 16);
  }
}

TEST_F(TextRendererTest, EmptyCellsDrawNothingAndModeOneHasNoRim) {
  const CTextRenderer renderer(500);
  for (const char* face : {"G", "R"}) {
    // The cell is 16 high but runs from x 4 to x 4, so it has no width. The fill is not zero, so
    // even clearing the pixels would be noticed.
    for (DrawCall mode : kModes) {
      CImage32 picture;
      picture.CreateFilled(32, 32, 0x12345678);
      (renderer.*mode)(picture, Utf8ToSjis("あ"), CIntRect{4, 4, 4, 20}, StateOf(face, 16, 0xFFFF0000, 0xFF00FF00),
                       true);
      for (uint32_t p : Pixels(picture)) ASSERT_EQ(p, 0x12345678u) << face;
    }
    CImage32 picture;
    picture.CreateFilled(32, 32, 0);
    renderer.DrawCharacter(picture, Utf8ToSjis("あ"), CIntRect{0, 0, 19, 19}, StateOf(face, 16, 0xFFFF0000, 0xFF00FF00),
                           true);
    // The cell has room for rim and shadow, yet neither colour may turn up. Alpha is masked off so
    // that a faint pixel counts too.
    for (uint32_t p : Pixels(picture)) {
      EXPECT_NE(p & 0xFFFFFF, 0xFF0000u) << face;
      EXPECT_NE(p & 0xFFFFFF, 0x00FF00u) << face;
    }
  }
}

// The rim lies behind the text and the shadow behind both: a pixel of full
// text coverage stays the text colour, rim pixels surround it.
TEST_F(TextRendererTest, SupersampledModesPaintShadowBehindRimBehindText) {
  const CTextRenderer renderer(500);
  for (const char* face : {"G", "M", "R"}) {
    for (DrawCall mode : {kModes[1], kModes[2]}) {
      CImage32 picture;
      picture.CreateFilled(40, 40, 0);
      (renderer.*mode)(picture, Utf8ToSjis("あ"), CIntRect{2, 2, 21, 21}, StateOf(face, 16, 0xFFFF0000, 0xFF00FF00),
                       true);
      int text = 0, rim = 0, shadow = 0;
      // How far up and left the text with its rim, and the shadow, reach.
      int32_t frontLeft = 40, frontTop = 40, shadowLeft = 40, shadowTop = 40;
      for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
          const uint32_t p = picture.GetPixel(x, y);
          // Colours by their RGB: the mask painter leaves the alpha just under full.
          const bool opaque = (p >> 24) >= 0xF0;
          const bool isText = opaque && (p & 0xFFFFFF) == 0xFFFFFF;
          // The gaps between the limits leave blended pixels uncounted: 0xFF808000, half rim and
          // half shadow, is neither, as its red and green both stay under 0xC0.
          const bool isShadow = (p >> 24) >= 0x80 && (p >> 8 & 0xFF) >= 0xC0 && (p >> 16 & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
          const bool isRim = (p >> 24) >= 0x80 && (p >> 16 & 0xFF) >= 0xC0 && (p >> 8 & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
          text += isText;
          rim += isRim;
          shadow += isShadow;
          if (isText || isRim) frontLeft = std::min(frontLeft, x), frontTop = std::min(frontTop, y);
          if (isShadow) shadowLeft = std::min(shadowLeft, x), shadowTop = std::min(shadowTop, y);
        }
      }
      // The number after the face tells which method failed: 2 for DrawCharacter2x, 3 for
      // DrawCharacter4x.
      EXPECT_GT(text + rim, 10) << face << (mode == kModes[1] ? 2 : 3);
      EXPECT_GT(rim, 5) << face << (mode == kModes[1] ? 2 : 3);
      // The shadow shows where the rim does not cover it, and never reaches further up or left.
      EXPECT_GT(shadow, 0) << face << (mode == kModes[1] ? 2 : 3);
      // With no shadow pixel found, the start value of 40 would pass both checks, so they mean
      // something only together with the count above.
      EXPECT_GE(shadowTop, frontTop) << face << (mode == kModes[1] ? 2 : 3);
      EXPECT_GE(shadowLeft, frontLeft) << face << (mode == kModes[1] ? 2 : 3);
      // The cell is half open: columns and rows 2 to 20 belong to it, and 21 is already outside.
      for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
          if (x < 2 || y < 2 || x >= 21 || y >= 21) {
            ASSERT_EQ(picture.GetPixel(x, y), 0u) << face << x << "," << y;
          }
    }
  }
}

TEST_F(TextRendererTest, CacheOnAndOffGiveIdenticalPictures) {
  const CTextRenderer renderer(500);
  for (DrawCall mode : kModes) {
    std::vector<uint32_t> pictures[2];
    for (bool cached : {false, true}) {
      GetGlyphCache().SetEnabled(cached);
      CImage32 picture;
      picture.CreateFilled(64, 40, 0);
      // The second round draws the same characters 20 pixels further right, so with the cache on
      // it can be served from the pictures the first round left there.
      for (int i = 0; i < 2; ++i) {
        (renderer.*mode)(picture, Utf8ToSjis("あ"), CIntRect{i * 20, 0, i * 20 + 19, 19},
                         StateOf("R", 16, 0xFF000080, 0xFF404040), true);
        (renderer.*mode)(picture, "A", CIntRect{i * 20, 20, i * 20 + 13, 39}, StateOf("R", 12, 0, 0), true);
      }
      pictures[cached] = Pixels(picture);
    }
    EXPECT_EQ(pictures[0], pictures[1]);
  }
  // A character the font lacks is a 0 x 0 cached picture.
  GetGlyphCache().SetEnabled(true);
  EXPECT_FALSE(GetGlyphCache().GetGlyphImage("R", 16, 0xFFFFFFFF, 0x42).IsValid());
}

TEST_F(TextRendererTest, VerticalSystemTextStaysInsideItsCell) {
  const CTextRenderer renderer(500);
  for (DrawCall mode : kModes) {
    CImage32 picture;
    picture.CreateFilled(40, 40, 0);
    (renderer.*mode)(picture, Utf8ToSjis("あ"), CIntRect{10, 10, 26, 26}, StateOf("G", 16, 0, 0), false);
    int inside = 0;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        const bool in = x >= 10 && x < 26 && y >= 10 && y < 26;
        if (!in) {
          ASSERT_EQ(picture.GetPixel(x, y), 0u) << x << "," << y;
        }
        // Counting painted pixels keeps the test from passing when nothing is drawn at all.
        inside += in && (picture.GetPixel(x, y) >> 24) != 0;
      }
    EXPECT_GT(inside, 10);
  }
}


// Sizes from markup or styles that no picture can hold measure and draw
// nothing instead of asking for gigabytes.
TEST_F(TextRendererTest, HugeSizesDrawNothing) {
  const CTextRenderer renderer(500);
  CImage32 picture;
  picture.CreateFilled(16, 16, 0x01020304);
  // Rim and shadow add to the size, and at INT32_MAX even the 3 pixels seen at size 16 would
  // overflow.
  for (int32_t size : {9000, 20000, INT32_MAX}) {
    const CFontState state = StateOf("G", size, 0xFF000000, 0xFF000000);
    int32_t ox, oy, aw, ah, cw, ch, ascent, descent;
    renderer.GetCharMetrics(state, Utf8ToSjis("あ"), true, ox, oy, aw, ah, cw, ch, ascent, descent);
    EXPECT_EQ(aw, 0) << size;
    for (DrawCall mode : kModes) {
      (renderer.*mode)(picture, Utf8ToSjis("あ"), CIntRect{0, 0, 9000, 9000}, state, true);
    }
  }
  // One picture goes through all nine draw calls, so a single check at the end covers them.
  for (uint32_t p : Pixels(picture)) ASSERT_EQ(p, 0x01020304u);
}

}  // namespace
}  // namespace kvq
