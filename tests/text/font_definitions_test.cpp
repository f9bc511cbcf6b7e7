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

const CFilePath kFontDef("System/Font.def");

// The code line that a box of the definitions shows for a line number.
std::string CodeLine(int fileCode, int line) {
  return "QD47PX-1.0-" + std::to_string(fileCode) + "-" + std::to_string(line) + " ";
}

class FontDefinitionsTest : public testing::Test {
 protected:
  void SetUp() override { ResetErrorBoxFlags(); }
  void TearDown() override {
    ClearFontDefinitions();
    ResetErrorBoxFlags();
  }

  void WriteFontDef(const std::string& text) const {
    m_folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat",
                                                      {{"Font.def", std::vector<uint8_t>(text.begin(), text.end())}}));
    ClearPackIndexCaches();
  }

  CTempGameFolder m_folder;
};

TEST_F(FontDefinitionsTest, EntriesNameSystemFacesAndRasterFiles) {
  WriteFontDef(
      "\"Mincho\", \"System\", \"M\"  // a face of the system\r\n"
      "\"Pixel\" , /* the raster one */ \"Custom\",\r\n \"Font\\\\pixel.rft\" \"mincho\",\"System\",\"G\"");
  CRecordedMessageBoxes boxes;
  LoadFontDefinitions(kFontDef);
  EXPECT_TRUE(boxes.GetBoxes().empty());
  ASSERT_NE(FindFontDefinition("Mincho"), nullptr);
  EXPECT_EQ(FindFontDefinition("Mincho")->face, "M");
  EXPECT_EQ(FindFontDefinition("Mincho")->custom, 0);
  EXPECT_EQ(FindFontDefinition("mincho")->face, "G");
  EXPECT_TRUE(IsRasterFontName("Pixel"));
  EXPECT_EQ(FindFontDefinition("Pixel")->path.GetRawPath(), "Font\\pixel.rft");
  EXPECT_FALSE(IsRasterFontName("Mincho"));
  EXPECT_TRUE(IsFontNameAccepted("Pixel"));
  EXPECT_FALSE(IsFontNameAccepted("M"));  // an alias is no defined name
}

TEST_F(FontDefinitionsTest, WithoutTheFileEveryNameIsAcceptedAndNoneIsRaster) {
  WriteFontDef("");
  LoadFontDefinitions(kFontDef);
  EXPECT_FALSE(IsFontNameAccepted("M"));
  ClearFontDefinitions();
  EXPECT_TRUE(IsFontNameAccepted("M"));
  EXPECT_FALSE(IsRasterFontName("Pixel"));
  // A file that cannot be read shows the load error and leaves the table unloaded.
  CRecordedMessageBoxes boxes(IDYES);
  LoadFontDefinitions(CFilePath("System/Missing.def"));
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find(CodeLine(10232, 35)), std::string::npos) << boxes.GetBoxes()[0].text;
  EXPECT_TRUE(IsFontNameAccepted("anything"));
}

TEST_F(FontDefinitionsTest, SyntaxErrorsShowTheirLineThenTheScriptError) {
  struct Case {
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"Mincho, \"System\", \"M\"", 68},
      {"\"A\",\"System\",\"M\" \"A\",\"System\",\"G\"", 70},
      {"\"A\" \"System\",\"M\"", 72},
      {"\"A\", System, \"M\"", 77},
      {"\"A\", \"System\" \"M\"", 79},
      {"\"A\", \"System\", M", 84},
      {"\"A\", \"system\", \"M\"", 93},
  };
  for (const Case& c : cases) {
    WriteFontDef(c.text);
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(LoadFontDefinitions(kFontDef), CException_Internal) << c.text;
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << c.text;
    EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Sintax Error");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(CodeLine(10232, c.line)), std::string::npos) << c.text;
    EXPECT_EQ(boxes.GetBoxes()[1].caption, "Pavane - Script Error");
    EXPECT_NE(boxes.GetBoxes()[1].text.find(CodeLine(10232, 53)), std::string::npos);
  }
}

}  // namespace
}  // namespace kvq
