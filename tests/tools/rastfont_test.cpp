/*
 * Tests the raster font tool from its input to a glyph on a picture. A font is written by the
 * tool, packed into Font.dat and found again through the font definitions, as text drawing finds
 * it. Bad descriptions must be refused with the number of their line. Definitions, styles and
 * caches are shared by the whole program, so the tests that fill them clear them at the end.
 */
#include "tests/support/source_paths.h"
#include "tools/rastfont/rastfont.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/error_box.h"
#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/tool_run.h"
#include "text/font_definitions.h"
#include "text/raster_font.h"
#include "text/text_style.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq {
namespace {

// The glyph is 2 pixels wide and has 4 rows, one for each pixel of the size; "#" is a set pixel
// and "." a clear one. The pixels checked below are read off these rows.
constexpr const char* kDescription =
    "// a 4-pixel font\n"
    "depth 1\n"
    "size 4 3 1\n"
    "glyph A 2\n"
    "#.\n"
    ".#\n"
    "##\n"
    "..\n";

TEST(RastfontTest, BitmapDescriptionsRoundTripThroughTheReader) {
  const CRasterFontSource font = ParseBitmapDescription(kDescription);
  ASSERT_EQ(font.sizes.size(), 1u);
  ASSERT_EQ(font.sizes[0].glyphs.size(), 1u);
  EXPECT_EQ(font.sizes[0].glyphs[0].code, 0x41);

  const CTempGameFolder folder;
  folder.WriteFile("Font/t.txt", std::string(kDescription));
  const test::ToolRun run = test::RunTool(
      RunRastfont, {"--bitmap", folder.GetPath() + "Font/t.txt", folder.GetPath() + "Font/t.rft"});
  ASSERT_EQ(run.code, 0) << run.err;
  CPackInputFile file{"t.rft", folder.ReadFile("Font/t.rft")};
  file.compress = false;
  // The archive's name stands for the folder: the path Font\t.rft leads to the entry t.rft in
  // Font.dat.
  folder.WriteFile("Font.dat", BuildPackArchive(kPackFormatV5, "Font.dat", {file}));
  // Comes after the archive is written and before the first lookup, so that no index kept from an
  // earlier test's Font.dat is used.
  ClearPackIndexCaches();
  GetFontDefinitionTable().definitions["T"] = CFontDefinition{1, CFilePath("Font\\t.rft"), ""};
  CImage32 picture;
  // Filled with 0, so a clear glyph pixel, which is written as the colour with alpha 0
  // (0x00FFFFFF), can be told from one never touched.
  picture.CreateFilled(4, 4, 0);
  ASSERT_EQ(DrawRasterGlyph(picture, 0, 0, 0xFFFFFFFF, "T", 4, 'A'), 0);
  EXPECT_EQ(picture.GetPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(picture.GetPixel(1, 0), 0x00FFFFFFu);
  // Row 2 is "##", so its second pixel is set; row 3 is "..", so the pixel checked next is clear.
  EXPECT_EQ(picture.GetPixel(1, 2), 0xFFFFFFFFu);
  EXPECT_EQ(picture.GetPixel(0, 3), 0x00FFFFFFu);
  ClearRasterFontCache();
  ClearFontDefinitions();
}

TEST(RastfontTest, BadDescriptionsNameTheirLine) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {{"depth 3\n", "line 1"},
                        {"glyph A 2\n", "line 1"},
                        {"size 2 1 1\nglyph A 2\n#.\n", "line 4"},
                        {"size 2 1 1\nglyph A 2\n#x\n..\n", "line 3"},
                        {"size 2 1 1\nglyph AB 2\n", "line 2"},
                        {"bogus\n", "line 1"}};
  for (const Case& c : cases) {
    try {
      ParseBitmapDescription(c.text);
      // Reached only when the description was accepted.
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << c.text << ": " << error.what();
    }
  }
  EXPECT_EQ(test::RunTool(RunRastfont, {"--sizes"}).code, 2);
  EXPECT_EQ(test::RunTool(RunRastfont, {"--help"}).code, 0);
}

// A demo text file with CR LF, as the packer stores it.
std::vector<uint8_t> DemoFile(const std::string& relative) {
  // Opened as binary so that no platform changes the line ends first. A file that cannot be opened
  // gives no bytes and no error here; the checks on the loaded names would then fail.
  std::ifstream file(std::string(test::DemoDir()) + "/" + relative, std::ios::binary);
  std::vector<uint8_t> bytes;
  for (std::istreambuf_iterator<char> it(file), end; it != end; ++it) {
    // Expects bare LF in the demo's files: one that has CR LF already would come out as CR CR LF.
    if (*it == '\n') bytes.push_back('\r');
    bytes.push_back(static_cast<uint8_t>(*it));
  }
  return bytes;
}

// The demo's definitions as the game reads them, with its raster font written
// as scripts/pack-demo writes it (here with one character, to be quick).
TEST(RastfontTest, TheDemoFindsItsRasterFontAndStyles) {
  ResetErrorBoxFlags();
  const CTempGameFolder folder;
  const test::ToolRun run =
      test::RunTool(RunRastfont, {"--sizes", "16,24", "--chars", "A", folder.GetPath() + "demo.rft"});
  ASSERT_EQ(run.code, 0) << run.err;
  CPackInputFile font{"demo.rft", folder.ReadFile("demo.rft")};
  font.compress = false;
  folder.WriteFile("Font.dat", BuildPackArchive(kPackFormatV5, "Font.dat", {font}));
  // The demo's definitions are ASCII, the same in Shift_JIS.
  folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat",
                                                  {{"Font.def", DemoFile("System/Font.def")},
                                                   {"TextStyle.def", DemoFile("System/TextStyle.def")}}));
  // Both archives must be written by now, as the two loads below read from System.dat.
  ClearPackIndexCaches();
  LoadFontDefinitions(CFilePath("System/Font.def"));
  GetTextStyleTable().Load(CFilePath("System/TextStyle.def"));
  // "Pixel" and "Shout" are names from the demo's own definitions, so renaming them there breaks
  // this test.
  EXPECT_TRUE(IsRasterFontName("Pixel"));
  EXPECT_TRUE(GetTextStyleTable().Contains("Shout"));
  CImage32 picture;
  picture.CreateFilled(16, 16, 0);
  // Size 16 and the letter A are among what the tool was asked to write above; another character
  // would have no glyph in this font.
  EXPECT_EQ(DrawRasterGlyph(picture, 0, 0, 0xFFFFFFFF, "Pixel", 16, 'A'), 0);
  GetTextStyleTable().Clear();
  ClearRasterFontCache();
  ClearFontDefinitions();
}

}  // namespace
}  // namespace kvq
