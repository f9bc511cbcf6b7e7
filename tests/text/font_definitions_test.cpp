/*
 * Packs small font definition texts into a temporary System.dat, loads them through
 * LoadFontDefinitions and checks what the lookup functions then answer, or which error box
 * appears. The loaded table and the error box flags live outside the fixture, so both are reset
 * around each test. A message box recorder has to exist before a load that is expected to show a
 * box, because the checks read the box from it afterwards.
 */
#include "text/font_definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/pack_archive.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// The folder part of the path matches the archive System.dat and the rest matches its entry
// Font.def, which is how a load finds what WriteFontDef packed.
const CFilePath kFontDef("System/Font.def");

// The code line that a box of the definitions shows for a line number.
std::string CodeLine(int fileCode, int line) {
  return "QD47PX-1.0-" + std::to_string(fileCode) + "-" + std::to_string(line) + " ";
}

class FontDefinitionsTest : public testing::Test {
 protected:
  void SetUp() override { ResetErrorBoxFlags(); }
  void TearDown() override {
    // The table outlives the fixture object; left loaded, it would make the next test refuse names
    // that an unloaded table accepts.
    ClearFontDefinitions();
    ResetErrorBoxFlags();
  }

  // Stores the text byte for byte as the archive's only entry. The index caches are cleared
  // because a test may write System.dat several times, and a remembered index would describe the
  // previous archive.
  void WriteFontDef(const std::string& text) const {
    m_folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat",
                                                      {{"Font.def", std::vector<uint8_t>(text.begin(), text.end())}}));
    ClearPackIndexCaches();
  }

  CTempGameFolder m_folder;
};

TEST_F(FontDefinitionsTest, EntriesNameSystemFacesAndRasterFiles) {
  // The text mixes both comment styles, an entry broken over two lines and entries with no
  // separator between them. The file itself holds two backslashes in the raster path, which the
  // load reads as one.
  WriteFontDef(
      "\"Mincho\", \"System\", \"M\"  // a face of the system\r\n"
      "\"Pixel\" , /* the raster one */ \"Custom\",\r\n \"Font\\\\pixel.rft\" \"mincho\",\"System\",\"G\"");
  CRecordedMessageBoxes boxes;
  LoadFontDefinitions(kFontDef);
  EXPECT_TRUE(boxes.GetBoxes().empty());
  ASSERT_NE(FindFontDefinition("Mincho"), nullptr);
  EXPECT_EQ(FindFontDefinition("Mincho")->face, "M");
  EXPECT_EQ(FindFontDefinition("Mincho")->custom, 0);
  // Mincho and mincho are separate entries with different faces, so lookup distinguishes case.
  EXPECT_EQ(FindFontDefinition("mincho")->face, "G");
  EXPECT_TRUE(IsRasterFontName("Pixel"));
  EXPECT_EQ(FindFontDefinition("Pixel")->path.GetRawPath(), "Font\\pixel.rft");
  EXPECT_FALSE(IsRasterFontName("Mincho"));
  EXPECT_TRUE(IsFontNameAccepted("Pixel"));
  EXPECT_FALSE(IsFontNameAccepted("M"));  // an alias is no defined name
}

TEST_F(FontDefinitionsTest, WithoutTheFileEveryNameIsAcceptedAndNoneIsRaster) {
  // An empty file still counts as loaded: the table has no entries and refuses every name, whereas
  // a cleared table accepts them.
  WriteFontDef("");
  LoadFontDefinitions(kFontDef);
  EXPECT_FALSE(IsFontNameAccepted("M"));
  ClearFontDefinitions();
  EXPECT_TRUE(IsFontNameAccepted("M"));
  EXPECT_FALSE(IsRasterFontName("Pixel"));
  // A file that cannot be read shows the load error and leaves the table unloaded.
  CRecordedMessageBoxes boxes(IDYES);
  // Unlike a syntax error, an unreadable file lets the load return normally; an exception here
  // would fail the test.
  LoadFontDefinitions(CFilePath("System/Missing.def"));
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find(CodeLine(10232, 35)), std::string::npos) << boxes.GetBoxes()[0].text;
  EXPECT_TRUE(IsFontNameAccepted("anything"));
}

// The load's own Script Error box only follows from the first: one mistake, one box, and under
// it the file's line and what that line lacks.
TEST_F(FontDefinitionsTest, SyntaxErrorsShowTheirLineInOneBox) {
  struct Case {
    const char* text;
    // The code line shown in the box, not the line of the definitions file; that one stands in the
    // detail, as in 93 against "Font.def:2".
    int line;
    std::string detail;
  };
  // Ends the details about a missing or misplaced part. The duplicate name and the unknown kind do
  // not carry it, since those entries have the right form.
  const std::string form = " (each entry is \"NAME\", \"System\", \"FACE\" or \"NAME\", \"Custom\", \"FILE.rft\")";
  const Case cases[] = {
      {"Mincho, \"System\", \"M\"", 68,
       "System/Font.def:1: expected a font name (a quoted text) to begin the entry, found \"Mincho\"" + form},
      {"\"A\",\"System\",\"M\" \"A\",\"System\",\"G\"", 70, "System/Font.def:1: the font name \"A\" is defined already"},
      {"\"A\" \"System\",\"M\"", 72,
       "System/Font.def:1: expected \",\" after the font name \"A\", found the text \"System\"" + form},
      {"\"A\", System, \"M\"", 77,
       "System/Font.def:1: expected the kind \"System\" or \"Custom\" after the font name, found \"System\"" + form},
      {"\"A\", \"System\" \"M\"", 79,
       "System/Font.def:1: expected \",\" after the kind \"System\", found the text \"M\"" + form},
      {"\"A\", \"System\", M", 84,
       "System/Font.def:1: expected the face or the raster font file after the kind, found \"M\"" + form},
      {"\"A\", \"system\", \"M\"", 93,
       "System/Font.def:1: \"system\" is no kind of font: \"System\" (a face of the system) or \"Custom\" (a raster "
       "font file) (did you mean System?)"},
      // The kind is named at its own line, not at the next entry's.
      {"// faces\r\n\"A\", \"Sistem\", \"M\"\r\n\"B\", \"System\", \"G\"\r\n", 93,
       "System/Font.def:2: \"Sistem\" is no kind of font: \"System\" (a face of the system) or \"Custom\" (a raster "
       "font file) (did you mean System?)"},
      {"\"A\", \"System\", \"M\"\r\n\"B\" \"System\", \"G\"\r\n", 72,
       "System/Font.def:2: expected \",\" after the font name \"B\", found the text \"System\"" + form},
      {"\"A\", \"Custom\", \"Font\\\\a.rft\"\r\n\"B\", \"System\",\r\n", 84,
       "System/Font.def:3: expected the face or the raster font file after the kind, found the end of the file" + form},
  };
  for (const Case& c : cases) {
    WriteFontDef(c.text);
    // A fresh recorder for each case keeps the count of one box from including those of earlier
    // cases.
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(LoadFontDefinitions(kFontDef), CException_Internal) << c.text;
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << c.text;
    EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Sintax Error");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(CodeLine(10232, c.line)), std::string::npos) << c.text;
    EXPECT_EQ(boxes.GetBoxes()[0].detail, c.detail) << c.text;
  }
}

}  // namespace
}  // namespace kvq
