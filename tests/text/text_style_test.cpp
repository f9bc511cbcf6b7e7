/*
 * Loads style scripts from a packed System.dat and checks what the styles write into a CFontState,
 * or which error box a faulty script ends in. The fixture has one helper for scripts that must
 * load and one for scripts that must fail; both write the archive anew and record the message
 * boxes meanwhile. Styles and font definitions live in global tables, which are cleared after each
 * test. A last test covers copying the glyph part of a CFontState on its own.
 */
#include "text/text_style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/pack_archive.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "text/font_definitions.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// The folder System stands for the archive System.dat that WriteFiles builds.
const CFilePath kStyleDef("System/TextStyle.def");

std::string CodeLine(int fileCode, int line) {
  return "QD47PX-1.0-" + std::to_string(fileCode) + "-" + std::to_string(line) + " ";
}

class TextStyleTest : public testing::Test {
 protected:
  void SetUp() override { ResetErrorBoxFlags(); }
  void TearDown() override {
    GetTextStyleTable().Clear();
    ClearFontDefinitions();
    ResetErrorBoxFlags();
  }

  // Without font text the archive gets no Font.def at all. A test may call this many times, and
  // each call replaces System.dat, so the remembered index must go or the old contents could be
  // read.
  void WriteFiles(const std::string& styles, const std::string& fonts = "") const {
    std::vector<CPackInputFile> files = {{"TextStyle.def", std::vector<uint8_t>(styles.begin(), styles.end())}};
    if (!fonts.empty()) files.push_back({"Font.def", std::vector<uint8_t>(fonts.begin(), fonts.end())});
    m_folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat", files));
    ClearPackIndexCaches();
  }

  // Loads a script that must raise no message box and returns the named style. The tests finish
  // with one returned style before they load the next.
  const CTextStyle& Load(const std::string& text, const std::string& name) {
    WriteFiles(text);
    CRecordedMessageBoxes boxes;
    GetTextStyleTable().Load(kStyleDef);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    const CTextStyle* style = GetTextStyleTable().Find(name);
    EXPECT_NE(style, nullptr) << name;
    // A missing style is reported above without stopping the test, so the caller gets an empty
    // style and not a null dereference. It is static because a reference to it is returned.
    static const CTextStyle none;
    return style ? *style : none;
  }

  // The style text must end the program with the syntax line, then the script error.
  // The detail line under the box.
  std::string ExpectFailure(const std::string& text, int line, const std::string& fonts = "") {
    WriteFiles(text, fonts);
    // Done before the recorder exists, so that a box from the font definitions would not be
    // counted as the script's.
    if (!fonts.empty()) LoadFontDefinitions(CFilePath("System/Font.def"));
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(GetTextStyleTable().Load(kStyleDef), CException_Internal) << text;
    // Lets the next case start without font definitions, under which it may name a face freely.
    ClearFontDefinitions();
    // The load's own Script Error box only follows from the first: one mistake, one box.
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << text;
    // The count check above does not stop the test, and there would be no first box to read.
    if (boxes.GetBoxes().empty()) return "";
    EXPECT_NE(boxes.GetBoxes()[0].text.find(CodeLine(20583, line)), std::string::npos)
        << text << "\n" << boxes.GetBoxes()[0].text;
    return boxes.GetBoxes()[0].detail;
  }

  CTempGameFolder m_folder;
};

TEST_F(TextStyleTest, AStyleAppliesOnlyWhatItDefines) {
  const CTextStyle& red = Load("style Red { color = red }", "Red");
  CFontState state;
  state.size = 30;
  red.ApplyTo(state, 1.0);
  EXPECT_EQ(state.color, 0xFFFF0000u);
  // Red has no size, so the 30 set beforehand stays, and the face keeps its default. Style names
  // are case-sensitive.
  EXPECT_EQ(state.size, 30);
  EXPECT_EQ(state.face, "M");
  EXPECT_TRUE(GetTextStyleTable().Contains("Red"));
  EXPECT_FALSE(GetTextStyleTable().Contains("red"));
}

TEST_F(TextStyleTest, EveryKeyInheritanceAndTimeFactors) {
  const std::string text =
      "// comments and empty blocks are fine\r\n"
      "style Empty {}\r\n"
      "style Base { color = red, size = 24, shadow = RGBA(1,2,3,4), rim = #102030 }\r\n"
      "style Full : Base { bold = true, italic = true, strike = false, under = true, face = \"G\",\r\n"
      "  effect = \"Wave\", speed = 200, interval = 100, sound = \"se\\\\tick.ogg\" }\r\n"
      "style Self : Self { }";
  const CTextStyle& full = Load(text, "Full");
  CFontState state;
  full.ApplyTo(state, 0.5);
  // Colour, size and shadow come from Base, since Full does not set them itself.
  EXPECT_EQ(state.color, 0xFFFF0000u);
  EXPECT_EQ(state.size, 24);
  // The fourth argument of RGBA is the alpha and lands in the top byte.
  EXPECT_EQ(state.shadow >> 24, 4u);
  EXPECT_EQ(state.bold, 1);
  EXPECT_EQ(state.italic, 1);
  EXPECT_EQ(state.strike, 0);
  EXPECT_EQ(state.under, 1);
  EXPECT_EQ(state.face, "G");
  EXPECT_EQ(state.effect, 11);
  // The factor 0.5 halves both times: 200 to 100 and 100 to 50.
  EXPECT_EQ(state.speed, 100);
  EXPECT_EQ(state.interval, 50);
  // The sound path is taken relative to the folder of the style file, hence the System in front.
  EXPECT_TRUE(state.sound.Equals(CFilePath("System\\se\\tick.ogg"))) << state.sound.GetRawPath();
  const CTextStyle* self = GetTextStyleTable().Find("Self");
  ASSERT_NE(self, nullptr);
  // A style may name itself as its base and then inherits nothing, while a base defined further
  // down is an error.
  for (int i = 0; i < CTextStyle::kAttributeCount; ++i) EXPECT_FALSE(self->IsPresent(CTextStyle::Attribute(i)));
  // A negative size stays; times are taken as unsigned, and a product beyond the int saturates.
  const CTextStyle& odd = Load("style Odd { speed = -5, interval = 2000000000, size = -12 }", "Odd");
  odd.ApplyTo(state, 4.0);
  EXPECT_EQ(state.size, -12);
  // Taken as unsigned, -5 is 4294967291, and four times that is far beyond the int. The size above
  // is not scaled by the factor.
  EXPECT_EQ(state.speed, INT32_MAX);
  EXPECT_EQ(state.interval, INT32_MAX);
  const CTextStyle& half = Load("style Half { speed = -2, interval = -1 }", "Half");
  half.ApplyTo(state, 0.5);
  // Here -2 becomes 4294967294, and half of it is exactly INT32_MAX, so it fits without
  // saturating.
  EXPECT_EQ(state.speed, 2147483647);
  EXPECT_EQ(state.interval, 2147483647);
  half.ApplyTo(state, 0.25);
  // A quarter of 4294967294 is 1073741823.5, and the fraction is dropped.
  EXPECT_EQ(state.speed, 1073741823);
}

TEST_F(TextStyleTest, SyntaxErrorsShowTheirLines) {
  struct Case {
    const char* text;
    int line;
  };
  // Each script holds one mistake, and the number tells which check caught it: a script that ends
  // after a comma gives 143, a closing brace after a comma 147.
  const Case cases[] = {
      {"\"style\" A {}", 96},
      {"styles A {}", 98},
      {"style 1 {}", 103},
      {"style A : 1 {}", 119},
      {"style A : Later {} style Later {}", 123},
      {"style A ( }", 129},
      {"style A { color = red,", 143},
      {"style A { color = red, }", 147},
      {"style A { color red }", 152},
      {"style A { colour = red }", 225},
      {"style A { color = red ; }", 236},
      {"style A { face = 1 }", 249},
      {"style A { sound = 1 }", 256},
      {"style A { rim = 1 }", 263},
      {"style A { size = 1.5 }", 270},
      {"style A { bold = 1 }", 291},
      {"style A { effect = \"wave\" }", 344},
  };
  for (const Case& c : cases) ExpectFailure(c.text, c.line);
  // With font definitions loaded a face must be a defined name, even an alias.
  ExpectFailure("style A { face = \"M\" }", 203, "\"Mincho\",\"System\",\"M\"");
  WriteFiles("style A { face = \"Mincho\" }", "\"Mincho\",\"System\",\"M\"");
  // ExpectFailure has cleared the definitions, so they are loaded again before the same face is
  // tried under its defined name.
  LoadFontDefinitions(CFilePath("System/Font.def"));
  GetTextStyleTable().Load(kStyleDef);
  EXPECT_TRUE(GetTextStyleTable().Contains("A"));
}

// A key no style takes is named with the keys there are, and the one meant when it is near.
TEST_F(TextStyleTest, AnUnknownKeyNamesTheKeysAStyleTakes) {
  const std::string keys =
      " is no key of a style: a style takes color, shadow, rim, size, bold, italic, strike, under, face, effect, "
      "speed, interval, sound";
  // The place in the detail line is that of the style text, counted from 1: the misspelt key is on
  // the fourth line. No key is near glow, so that message ends without a suggestion.
  EXPECT_EQ(ExpectFailure("// styles\r\nstyle Talk { size = 20 }\r\nstyle Whisper : Talk {\r\n  italik = true }\r\n", 225),
            "System/TextStyle.def:4: \"italik\"" + keys + " (did you mean italic?)");
  EXPECT_EQ(ExpectFailure("style A { glow = 1 }", 225), "System/TextStyle.def:1: \"glow\"" + keys);
}

TEST_F(TextStyleTest, ASecondStyleOfOneNameIsAnInternalError) {
  WriteFiles("style A {} style A {}");
  CRecordedMessageBoxes boxes;
  EXPECT_THROW(GetTextStyleTable().Load(kStyleDef), CException_Internal);
  // Stops the test here if there is no box, as the lines below read the first one.
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Internal Error");
  EXPECT_NE(boxes.GetBoxes()[0].text.find(CodeLine(20583, 73)), std::string::npos);
}

TEST(FontStateTest, GlyphPartCopyLeavesTypingAlone) {
  CFontState source;
  source.size = 40;
  source.face = "G";
  // Black with an alpha of 1 still counts as a rim, whereas the white shadow below has an alpha of
  // 0 and does not.
  source.rim = 0x01000000;
  source.effect = 3;
  CFontState target;
  target.effect = 5;
  target.interval = 40;
  target.CopyGlyphPart(source);
  EXPECT_EQ(target.size, 40);
  EXPECT_EQ(target.face, "G");
  EXPECT_TRUE(target.HasRim());
  EXPECT_EQ(target.effect, 5);
  EXPECT_EQ(target.interval, 40);
  target.shadow = 0x00FFFFFF;
  EXPECT_FALSE(target.HasShadow());
}

}  // namespace
}  // namespace kvq
