/*
 * Checks raster font loading, glyph metrics and glyph drawing against fonts that the font writer
 * builds in memory. The rule tests call the helpers directly. The fixture tests send font bytes
 * through Install, which packs them into Font.dat in a temporary game folder and registers face
 * names for them; metrics and drawing then start from a face name, LoadRasterFont from a path. The
 * font cache, the pack index caches and the definition table outlive a single call, so they are
 * cleared between fonts. Expected failures are recognised by kFileCode and the line they report.
 */
#include "text/raster_font.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "text/font_definitions.h"
#include "tools/fixtures/fixture_bytes.h"
#include "tools/kvqpack/pack_writer.h"
#include "tools/rastfont/raster_font_writer.h"

namespace kvq {
namespace {

// The code that marks an internal error as the raster font's: the damage test searches a box's
// text for "-10234-", and ExpectInternalError takes the code together with the expected line.
constexpr int kFileCode = 10234;
// Where "SIZETABL" stands in the test font: after the fixed header and its four strings.
constexpr size_t kSizeTag = 26 + (2 + 4) + 2 + (2 + 1) + (2 + 1);

// A glyph whose pixels are all set (depth 1) or all of the given nibble.
CRasterGlyphSource SolidGlyph(uint16_t code, int32_t width, uint32_t height, uint8_t value) {
  CRasterGlyphSource glyph;
  glyph.code = code;
  glyph.width = width;
  // The compact form scales this ratio instead of the group's, so it has to follow the real width:
  // 12/24 gives 0.5 for "A" at 24, and 24/24 gives 1.0 for "あ".
  glyph.advanceRatio = static_cast<float>(width) / static_cast<float>(height);
  // Coverage holds one value per pixel at either depth. The cast comes before the multiplication
  // so that the product is formed as a size_t.
  glyph.coverage.assign(static_cast<size_t>(width) * height, value);
  return glyph;
}

// Fills all metric groups with the same values, so an expected metric does not depend on the group
// a character falls in. Size 24 gives half advance 12, full advance 24, ascent 21 and descent 3;
// the ascent is what the descent leaves, so the two add up to the size.
CRasterSizeSource SizeOf(uint32_t size) {
  CRasterSizeSource source;
  source.size = size;
  CRasterMetricGroup group;
  group.halfAdvance = static_cast<uint16_t>(size / 2);
  group.fullAdvance = static_cast<uint16_t>(size);
  group.ascent = static_cast<uint16_t>(size - size / 8);
  group.descent = static_cast<uint16_t>(size / 8);
  group.advanceRatio = 0.5f;
  group.ascentRatio = 0.875f;
  group.descentRatio = 0.125f;
  source.groups.fill(group);
  return source;
}

// A font of sizes 16 and 24: "A" and "あ" at both.
CRasterFontSource TestFont(bool compact, uint8_t depth) {
  CRasterFontSource font;
  font.compact = compact;
  font.depth = depth;
  font.strings = {"test", "", "b", "c"};
  // The highest value of the depth, one bit or one nibble, so a covered pixel takes the drawing
  // colour with its alpha unreduced.
  const uint8_t on = depth == 1 ? 1 : 15;
  for (uint32_t size : {16u, 24u}) {
    CRasterSizeSource source = SizeOf(size);
    source.glyphs.push_back(SolidGlyph(0x41, static_cast<int32_t>(size / 2), size, on));
    source.glyphs.push_back(SolidGlyph(0x82A0, static_cast<int32_t>(size), size, on));
    font.sizes.push_back(source);
  }
  return font;
}

// A game folder whose Font archive holds the file and whose font definitions
// name it "F" (and "f2" for the same file in other letters).
class RasterFontTest : public testing::Test {
 protected:
  void SetUp() override { ResetErrorBoxFlags(); }
  void TearDown() override {
    ClearRasterFontCache();
    ClearFontDefinitions();
    ResetErrorBoxFlags();
  }

  void Install(const std::vector<uint8_t>& bytes) {
    // Fonts are cached by path and the path stays the same from one Install to the next; without
    // this, a test would go on using the font installed before.
    ClearRasterFontCache();
    CPackInputFile file;
    file.name = "test.rft";
    file.bytes = bytes;
    file.compress = false;
    m_folder.WriteFile("Font.dat", BuildPackArchive(kPackFormatV5, "Font.dat", {file}));
    // Font.dat has just been replaced, so an index kept from the previous archive would describe
    // the wrong contents.
    ClearPackIndexCaches();
    auto& table = GetFontDefinitionTable();
    table.definitions.clear();
    table.definitions["F"] = CFontDefinition{1, CFilePath("Font\\test.rft"), ""};
    table.definitions["f2"] = CFontDefinition{1, CFilePath("FONT\\Test.RFT"), ""};
    // "S" carries 0 where the file fonts carry 1 and has no path. The tests use it to show that
    // asking a font without a raster file for metrics or a drawing is an internal error.
    table.definitions["S"] = CFontDefinition{0, CFilePath(), "M"};
    // Marks the hand-filled table as complete.
    table.loaded = true;
  }

  CTempGameFolder m_folder;
};

// An equal size wins at once. Otherwise the request is doubled and the nearest stored size is
// taken: 15 becomes 30 and picks 32 over 16. Request 20 becomes 40, which is 4 away from both 36
// and 44; the smaller one wins in either storage order.
TEST(RasterFontRules, SizeChoiceTakesEqualElseNearestTwiceTheRequest) {
  struct Case {
    std::vector<uint32_t> stored;
    int32_t request;
    uint32_t chosen;  // 0: none
  };
  const Case cases[] = {
      {{16, 24, 32}, 24, 24}, {{16, 24, 32}, 12, 24}, {{36, 44}, 20, 36}, {{44, 36}, 20, 36},
      {{16}, 9000, 0},        {{}, 16, 0},             {{16, 32}, 15, 32}, {{20000}, 1, 0},
  };
  for (const Case& c : cases) {
    CRasterFont font;
    for (uint32_t size : c.stored) font.sizes.push_back(CRasterSize{size, 0, {}, 0});
    // A starting value that no case expects, so the check below proves the output is written even
    // when no size is found; it must then be 0 and the result null.
    uint32_t stored = 99;
    const CRasterSize* size = FindRasterSize(font, c.request, stored);
    EXPECT_EQ(size ? size->storedSize : 0u, c.chosen) << c.request;
    EXPECT_EQ(stored, c.chosen);
  }
}

// Folding closes the gaps between the lead byte ranges: 0x8140 loses 0x8000 and 0xE040 loses
// 0xC000, while a single byte stays as it is. The groups cover both widths of a script: 0xA1
// counts as kana like 0x82A0, and 0x8260, the full-width "A", as alphanumeric like 0x61.
TEST(RasterFontRules, FoldedIndexesAndMetricGroups) {
  EXPECT_EQ(FoldCharacterIndex(0x8140), 0x0140u);
  EXPECT_EQ(FoldCharacterIndex(0xE040), 0x2040u);
  EXPECT_EQ(FoldCharacterIndex(0x41), 0x41u);
  struct Case {
    int32_t code;
    int group;
  };
  const Case cases[] = {{0x61, kGroupAlphanumeric}, {'z', kGroupAlphanumeric}, {'Z', kGroupAlphanumeric},
                        {0x8140, kGroupOther},      {0x82A0, kGroupKana},      {0x889F, kGroupKanji},
                        {0xA1, kGroupKana},         {0x8260, kGroupAlphanumeric}, {0x21, kGroupOther}};
  for (const Case& c : cases) EXPECT_EQ(GetMetricGroup(c.code), c.group) << std::hex << c.code;
}

TEST(RasterFontRules, RowExpansionAppliesTheColourAlpha) {
  const uint8_t rows[] = {0xF8, 0x00};  // nibbles 15, 8, 0
  uint32_t pixels[3] = {};
  // The high nibble comes first. Nibble 8 becomes alpha 8 * 17 = 136 = 0x88, and nibble 0 still
  // writes the colour with alpha 0, so the three pixels differ in their top byte only.
  ExpandGlyphRows(0xFF102030, 4, rows, pixels, 3, 1, 3);
  EXPECT_EQ(pixels[0], 0xFF102030u);
  EXPECT_EQ(pixels[1], 0x88102030u);
  EXPECT_EQ(pixels[2], 0x00102030u);
  // The colour's own alpha is the upper limit: full coverage under alpha 0x80 gives 128, not 255.
  ExpandGlyphRows(0x80102030, 4, rows, pixels, 3, 1, 3);
  EXPECT_EQ(pixels[0] >> 24, 128u);
  const uint8_t bits[] = {0x80};
  ExpandGlyphRows(0xFF0000FF, 1, bits, pixels, 2, 1, 2);
  EXPECT_EQ(pixels[0], 0xFF0000FFu);
  EXPECT_EQ(pixels[1], 0x000000FFu);
  // Values beyond the range of int32_t stop at its ends; a plain cast of such a double would be
  // undefined.
  EXPECT_EQ(NearestInt(1e300), INT32_MAX);
  EXPECT_EQ(NearestInt(-1e300), INT32_MIN);
}

TEST_F(RasterFontTest, MetricsOfBothFormsAtStoredAndScaledSizes) {
  for (bool compact : {false, true}) {
    Install(WriteRasterFont(TestFont(compact, 1)));
    int32_t advance = -1, ascent = -1, descent = -1;
    // Size 16 is stored, so the group's pixel values come back unscaled: full advance 16, ascent
    // 16 - 2 = 14, descent 2.
    EXPECT_EQ(GetRasterGlyphMetrics(advance, ascent, descent, "F", 16, 0x82A0), 0);
    EXPECT_EQ(advance, 16);
    EXPECT_EQ(ascent, 14);
    EXPECT_EQ(descent, 2);
    // 12 is served by 24, scaled: full form doubles the group's ratio, the
    // compact form takes the glyph's own ratio undoubled.
    EXPECT_EQ(GetRasterGlyphMetrics(advance, ascent, descent, "F", 12, 0x82A0), 0);
    EXPECT_EQ(advance, 12) << compact;
    // 0.875 * 12 is 10.5, which rounds up to 11.
    EXPECT_EQ(ascent, 11);
    EXPECT_EQ(GetRasterGlyphMetrics(advance, ascent, descent, "F", 12, 0x41), 0);
    EXPECT_EQ(advance, 6);
  }
  // No glyph in the compact form: 2 and zeroed outputs.
  int32_t advance = -1, ascent = -1, descent = -1;
  // The loop ended with the compact font installed, so this asks the compact form for a character
  // it does not hold. The outputs start at -1, which shows that they are really set to zero.
  EXPECT_EQ(GetRasterGlyphMetrics(advance, ascent, descent, "F", 16, 0x42), 2);
  EXPECT_EQ(advance, 0);
  EXPECT_EQ(ascent, 0);
  ExpectInternalError([&] { GetRasterGlyphMetrics(advance, ascent, descent, "S", 16, 0x41); }, kFileCode, 39);
}

// Each depth and form draws into a fresh 40 by 40 picture. The 16 pixel glyph at (2, 3) covers x 2
// to 17 and y 3 to 18, so the checks take its first and last pixel and the neighbours just
// outside.
TEST_F(RasterFontTest, DrawingAtStoredAndScaledSizesAndAtThePictureEdges) {
  for (uint8_t depth : {uint8_t{1}, uint8_t{4}}) {
    for (bool compact : {false, true}) {
      Install(WriteRasterFont(TestFont(compact, depth)));
      CImage32 picture;
      ASSERT_EQ(picture.CreateFilled(40, 40, 0x11111111), 0);
      ASSERT_EQ(DrawRasterGlyph(picture, 2, 3, 0xFFABCDEF, "F", 16, 0x82A0), 0);
      EXPECT_EQ(picture.GetPixel(2, 3), 0xFFABCDEFu);
      EXPECT_EQ(picture.GetPixel(17, 18), 0xFFABCDEFu);
      EXPECT_EQ(picture.GetPixel(18, 18), 0x11111111u);
      EXPECT_EQ(picture.GetPixel(17, 19), 0x11111111u);
      // 20 from 24 (the nearest of twice 20): stretched to 20 x 20.
      ASSERT_EQ(DrawRasterGlyph(picture, 20, 20, 0xFF00FF00, "F", 20, 0x82A0), 0);
      EXPECT_EQ(picture.GetPixel(39, 39), 0xFF00FF00u);
      EXPECT_EQ(picture.GetPixel(19, 39), 0x11111111u);

      struct Edge {
        int32_t x, y, result;
      };
      // A glyph has to lie wholly inside the picture: 24 + 16 = 40 just fits, while 25 gives 100.
      // The INT32_MAX and INT32_MIN rows hold the bounds check to arithmetic that does not wrap,
      // since x + 16 would overflow there.
      const Edge edges[] = {{24, 24, 0}, {25, 24, 100}, {24, 25, 100}, {-1, 0, 100}, {0, -1, 100},
                            {INT32_MAX, 0, 100}, {0, INT32_MAX, 100}, {INT32_MIN, 0, 100}};
      for (const Edge& edge : edges) {
        EXPECT_EQ(DrawRasterGlyph(picture, edge.x, edge.y, 0xFF000000, "F", 16, 0x82A0), edge.result)
            << edge.x << "," << edge.y;
      }
      EXPECT_EQ(DrawRasterGlyph(picture, 0, 0, 0xFF000000, "F", 16, 0x42), 1);  // no glyph
      EXPECT_EQ(DrawRasterGlyph(picture, 0, 0, 0xFF000000, "F", 16, 0xFFFF), 1);  // past the table
    }
  }
  ExpectInternalError(
      [] {
        CImage32 picture;
        picture.CreateFilled(4, 4, 0);
        DrawRasterGlyph(picture, 0, 0, 0, "S", 16, 0x41);
      },
      kFileCode, 149);
}

TEST_F(RasterFontTest, OneFileIsReadOnceWhateverItsNameOrLetterCase) {
  Install(WriteRasterFont(TestFont(false, 1)));
  int32_t a = 0, b = 0, c = 0;
  GetRasterGlyphMetrics(a, b, c, "F", 16, 0x41);
  GetRasterGlyphMetrics(a, b, c, "f2", 16, 0x41);
  // Compares what the two loads return, so spellings that differ only in letter case must lead to
  // the same cached font. The metric calls before it have already loaded the file through both
  // face names.
  EXPECT_EQ(LoadRasterFont(CFilePath("Font\\test.rft")), LoadRasterFont(CFilePath("font\\TEST.rft")));
}

TEST_F(RasterFontTest, DamagedHeadersGiveTheirFormatErrors) {
  const std::vector<uint8_t> good = WriteRasterFont(TestFont(false, 1));
  struct Case {
    size_t offset;
    std::vector<uint8_t> patch;
    int line;
  };
  // Each entry overwrites bytes in place, so the file keeps its length and a single header field
  // is wrong. The values 100 and 102 at offset 8 fail with different lines, so the test tells the
  // two refusals apart.
  const Case cases[] = {
      {0, {'X'}, 516},           {8, {100, 0, 0, 0}, 525}, {8, {102, 0, 0, 0}, 529}, {12, {'X'}, 535},
      {21, {8}, 547},            {kSizeTag, {'X'}, 564},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + static_cast<ptrdiff_t>(c.offset));
    Install(bytes);
    ExpectInternalError([] { LoadRasterFont(CFilePath("Font\\test.rft")); }, kFileCode, c.line);
    // A font is cached only after a good load: the same error again.
    ExpectInternalError([] { LoadRasterFont(CFilePath("Font\\test.rft")); }, kFileCode, c.line);
  }
  // A size record whose offset points past the end.
  std::vector<uint8_t> bytes = good;
  // The first size record follows the 8 characters of the tag and the 4 byte count. The count
  // therefore stands at sizeTable - 4, and the record's offset at sizeTable + 4.
  const size_t sizeTable = kSizeTag + 8 + 4;
  test::PutU32(bytes, sizeTable + 4, 0xFFFFFF00u);
  Install(bytes);
  ExpectInternalError([] { LoadRasterFont(CFilePath("Font\\test.rft")); }, kFileCode, 600);
  // A huge count of sizes is refused before anything is allocated for it.
  bytes = good;
  test::PutU32(bytes, sizeTable - 4, 0x7FFFFFFFu);
  Install(bytes);
  ExpectInternalError([] { LoadRasterFont(CFilePath("Font\\test.rft")); }, kFileCode, 564);
}

// Every cut and many flipped bits either load, draw and measure within the
// file without a word, or end with the raster font's one internal error;
// never a read past the end.
TEST_F(RasterFontTest, TruncatedAndFlippedFilesNeverReadPastTheEnd) {
  const std::vector<uint8_t> good = WriteRasterFont(TestFont(true, 4));
  // True when the file loaded and drew; a refusal must be one box of the raster font's code.
  const auto exercise = [](const std::string& label) {
    CRecordedMessageBoxes boxes;
    try {
      LoadRasterFont(CFilePath("Font\\test.rft"));
      CImage32 picture;
      picture.CreateFilled(64, 64, 0);
      int32_t a = 0, b = 0, c = 0;
      for (int32_t size : {16, 12, 20}) {
        for (int32_t code : {0x41, 0x82A0}) {
          GetRasterGlyphMetrics(a, b, c, "F", size, code);
          DrawRasterGlyph(picture, 0, 0, 0xFFFFFFFF, "F", size, code);
        }
      }
    } catch (const CException_Internal&) {
      EXPECT_EQ(boxes.GetBoxes().size(), 1u) << label;
      for (const auto& box : boxes.GetBoxes()) {
        EXPECT_EQ(box.caption, "Pavane - Internal Error") << label;
        EXPECT_NE(box.text.find("-" + std::to_string(kFileCode) + "-"), std::string::npos) << label << "\n" << box.text;
      }
      return false;
    }
    EXPECT_TRUE(boxes.GetBoxes().empty()) << label;
    return true;
  };
  Install(good);
  EXPECT_TRUE(exercise("whole"));
  int refused = 0;
  // Cuts after each of the first 200 bytes one by one, then in steps of 997 to keep the run short.
  // Sizes 0 to 199 make exactly the 200 refusals required below.
  for (size_t size = 0; size < good.size(); size += size < 200 ? 1 : 997) {
    Install(test::Truncated(good, size));
    refused += exercise("cut at " + std::to_string(size)) ? 0 : 1;
  }
  EXPECT_GE(refused, 200) << "every cut inside the header and the first records is refused";
  // The seed is new on each run and stands in the trace, so a failing run can be repeated by
  // fixing it.
  const uint32_t seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bytes = good;
    // Most flips land in the header, the metrics and the glyph records.
    const size_t limit = round % 2 ? 200 : bytes.size();
    bytes[random() % limit] ^= static_cast<uint8_t>(1u << (random() % 8));
    Install(bytes);
    // The result is ignored on purpose: a flipped pixel bit leaves a valid font, so both outcomes
    // are allowed and the checks inside exercise decide.
    exercise("flip round " + std::to_string(round));
  }
}

}  // namespace
}  // namespace kvq
