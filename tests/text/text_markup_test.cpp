/*
 * Parses text markup into element lists and checks the elements, the font states and the exact
 * error boxes for faulty markup. Describe turns a list into a short string so that a case fits on
 * one line; FontBeforeChar digs out the font state where its values matter. The fixture's settings
 * (version, scale, base path, base font) steer the parser, and the version decides which syntax is
 * read, so many tests set it first. Font definitions and text styles are global tables, which the
 * tests clear after use.
 */
#include "text/text_markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/markup_escape.h"
#include "foundation/text_reader.h"
#include "script/values/value_reader.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "text/font_definitions.h"
#include "text/text_style.h"

namespace kvq {
namespace {

// The elements in a short form: characters as themselves, "F" a font state,
// "W<ms>" a wait, "|" a break, "I:<path>" a picture, "S:<path>" a sound,
// "R<text>[" a ruby opening, "]" its close, "_<px>" a space.
std::string Describe(const CTextElementList& elements) {
  std::string out;
  for (const auto& element : elements) {
    switch (element->GetKind()) {
      case CTextElement::kChar: out += static_cast<const CTextCharElement&>(*element).character; break;
      case CTextElement::kFont: out += "F"; break;
      case CTextElement::kWait: out += "W" + std::to_string(static_cast<const CTextWaitElement&>(*element).milliseconds); break;
      case CTextElement::kBreak: out += "|"; break;
      case CTextElement::kImage: out += "I:" + static_cast<const CTextImageElement&>(*element).path.GetRelativePath(); break;
      case CTextElement::kSound: out += "S:" + static_cast<const CTextSoundElement&>(*element).path.GetRelativePath(); break;
      case CTextElement::kRubyOpen: out += "R" + static_cast<const CTextRubyOpenElement&>(*element).text + "["; break;
      case CTextElement::kRubyClose: out += "]"; break;
      case CTextElement::kSpace: out += "_" + std::to_string(static_cast<const CTextSpaceElement&>(*element).pixels); break;
      default: out += "?"; break;
    }
  }
  return out;
}

// The font state in force before the character at index (counting characters).
const CFontState& FontBeforeChar(const CTextElementList& elements, int index) {
  const CFontState* state = nullptr;
  for (const auto& element : elements) {
    if (element->GetKind() == CTextElement::kFont) state = &static_cast<const CTextFontElement&>(*element).state;
    // The index counts down at characters only, so waits, breaks and font changes do not shift the
    // position.
    if (element->GetKind() == CTextElement::kChar && index-- == 0) break;
  }
  return *state;
}

class TextMarkupTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetErrorBoxFlags();
    // The default for tests that set no version: tags take typed values, and a bracket opens a
    // ruby.
    settings.version = 500;
  }
  void TearDown() override {
    ClearFontDefinitions();
    ResetErrorBoxFlags();
  }

  // Replaces the elements of the previous call. With closeAll, tags still open at the end are
  // closed, which is why an unclosed FONT ends in one more "F" and an unclosed RUBY in "]".
  std::string Parse(const std::string& markup, bool closeAll = true) {
    elements.clear();
    CTextMarkupParser parser(settings, elements);
    parser.Parse(markup, closeAll);
    charCount = parser.GetCharCount();
    return Describe(elements);
  }

  // The box of the markup's fault at line, and the detail line under it, which must hold detail.
  void ExpectError(const std::string& markup, int line, const std::string& detail) {
    CRecordedMessageBoxes boxes;
    // The recorder is already in place when the parser reports, so the box is captured, and the
    // exception must still leave Parse.
    EXPECT_THROW(Parse(markup), CException_Internal) << markup;
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << markup;
    const auto& box = boxes.GetBoxes()[0];
    // The blank after the line keeps a shorter value from matching the start of a longer one, as
    // 20 would match 201.
    EXPECT_NE(box.text.find("-20109-" + std::to_string(line) + " "), std::string::npos) << markup << "\n" << box.text;
    EXPECT_NE(box.text.find("スクリプト解析中に不正な処理を行いました"), std::string::npos);
    EXPECT_EQ(box.caption, "Pavane - Sintax Error");
    EXPECT_EQ(box.detail, detail) << markup;
    // Some tests report dozens of faults in a row, so each one starts with the error box flags
    // reset.
    ResetErrorBoxFlags();
  }

  CTextMarkupSettings settings;
  CTextElementList elements;
  int32_t charCount = 0;
};

TEST_F(TextMarkupTest, MarksTagsAndEscapesGiveTheirElements) {
  struct Case {
    const char* markup;
    const char* elements;
  } const cases[] = {
      {"a,b.c", "FaW500bW100c"},
      {"a&,b&.c&&&<", "Fa,b.c&<"},
      {"a<BR>b<WAIT time=30><SPACE size=-4>", "Fa|bW30_-4"},
      {"<WAIT><SPACE>", "FW0_0"},
      {"<WAIT time=-5>", "FW-5"},
      {"<IMG src=\"p.png\"><SOUND src='s.wav'>", "FI:pic\\p.pngS:pic\\s.wav"},
      {"<RUBY text=\"かな\">漢</RUBY>x", "FRかな[漢]x"},
      {"<RUBY>a", "FR[a]"},
      {"<B>a<I>b</B>c</I>d", "FFaFbFFcd"},
      {"</FONT>a", "Fa"},
      {"<FONT size=8>a", "FFaF"},
      {"<  FONT\r\n  size = 8 >a", "FFaF"},
      {"(a)", "F(a)"},
      {"\x82\xA0\t", "F\x82\xA0\t"},
  };
  settings.basePath = "pic";
  // Below version 400 a bracket is an ordinary character, which the "(a)" case depends on.
  settings.version = 300;
  for (const auto& c : cases) EXPECT_EQ(Parse(c.markup), c.elements) << c.markup;
  EXPECT_EQ(Parse("a<BR>\x82\xA0,b"), "Fa|\x82\xA0W500b");
  // The three are "a", the double-byte character counted once, and "b"; the break and the comma's
  // wait do not count.
  EXPECT_EQ(charCount, 3);
}

// The parser leaves reading a character to the shared reader, so markup that stops after "&" or
// after a lead byte fails with that reader's code 10196 rather than the parser's own. The last
// case shows the same inside a ruby bracket.
TEST_F(TextMarkupTest, AnEscapeOrALeadByteEndingTheMarkupIsTheCharacterReadersError) {
  ExpectInternalError([&] { Parse("ab&"); }, 10196, 534);
  ExpectInternalError([&] { Parse("a\x82"); }, 10196, 539);
  settings.version = 400;
  ExpectInternalError([&] { Parse("(a/b&"); }, 10196, 534);
}

TEST_F(TextMarkupTest, TimesAreScaledAndTheStartDelayIsNot) {
  settings.scale = 1.5;
  settings.startDelay = 40;
  settings.baseFont.interval = 101;
  settings.baseFont.speed = -7;
  // Only the opening W40 is left unscaled. Results are cut towards zero: 3 * 1.5 = 4.5 becomes 4
  // and -4.5 becomes -4, just as interval 101 becomes 151 and speed -7 becomes -10.
  EXPECT_EQ(Parse("a,b.<WAIT time=3><WAIT time=-3>"), "FW40aW750bW150W4W-4");
  EXPECT_EQ(FontBeforeChar(elements, 0).interval, 151);
  EXPECT_EQ(FontBeforeChar(elements, 0).speed, -10);
  // A scale this large takes both times far beyond int32_t; they stop at INT32_MAX instead of
  // wrapping, for a plain number and for a percentage.
  settings.scale = 1e12;
  Parse("<FONT speed=5 interval=200%>a");
  EXPECT_EQ(FontBeforeChar(elements, 0).speed, INT32_MAX);
  EXPECT_EQ(FontBeforeChar(elements, 0).interval, INT32_MAX);
}

TEST_F(TextMarkupTest, FontAttributesHoldUntilTheirTagCloses) {
  // A percent size is taken from baseSize, so 50% of 30 gives 15.
  settings.baseSize = 30;
  settings.basePath = "se";
  Parse("x<FONT color=RGB(255,0,0) size=50% bold=true italic=true strike=true under=true shadow=#102030 "
        "rim=RGBA(1,2,3,4) face=\"G\" effect=\"Fade\" speed=20 interval=10% sound=\"k.wav\">a</FONT>b");
  const CFontState& red = FontBeforeChar(elements, 1);
  EXPECT_EQ(red.color, 0xFFFF0000u);
  EXPECT_EQ(red.size, 15);
  // Each flag is 0 or 1, so a sum of 4 means all four are set.
  EXPECT_EQ(red.bold + red.italic + red.strike + red.under, 4);
  EXPECT_EQ(red.shadow, 0xFF102030u);
  // Colours are kept with alpha in the top byte: RGBA(1,2,3,4) becomes 04 01 02 03, while RGB and
  // the # form get FF there.
  EXPECT_EQ(red.rim, 0x04010203u);
  EXPECT_EQ(red.face, "G");
  EXPECT_EQ(red.effect, 5);
  EXPECT_EQ(red.speed, 20);
  EXPECT_EQ(red.interval, 10);
  EXPECT_EQ(red.sound.GetRelativePath(), "se\\k.wav");
  const CFontState& after = FontBeforeChar(elements, 2);
  // Closing the tag restores the state from before it, which here is the base font.
  EXPECT_EQ(after.color, settings.baseFont.color);
  EXPECT_EQ(after.size, settings.baseFont.size);
  // B closed before I closes I too; the later /I closes nothing.
  Parse("<B><I>a</B>b</I>c");
  EXPECT_EQ(FontBeforeChar(elements, 0).bold + FontBeforeChar(elements, 0).italic, 2);
  EXPECT_EQ(FontBeforeChar(elements, 1).bold + FontBeforeChar(elements, 1).italic, 0);
  EXPECT_EQ(FontBeforeChar(elements, 2).bold + FontBeforeChar(elements, 2).italic, 0);
}

TEST_F(TextMarkupTest, StylesApplyAfterTheOtherFontAttributesAndScaleTheirTimes) {
  // A style definition read from text instead of a file; the reader is given the default operators
  // before the table parses it.
  CTextReader reader("style Blue { color = blue, interval = 40 }", true);
  reader.SetOperators(InitDefaultOperators());
  GetTextStyleTable().Parse(reader);
  settings.scale = 0.5;
  Parse("<FONT color=RGB(255,0,0) style=\"Blue\" interval=10>a");
  // The style table is global and has to be empty for the next test. The checks after it still
  // work because the elements carry the values themselves.
  GetTextStyleTable().Clear();
  // The style wins over attributes on either side of it: blue replaces the RGB written before it,
  // and its interval of 40 replaces the 10 written after it. That 40 is then scaled by 0.5 to 20.
  EXPECT_EQ(FontBeforeChar(elements, 0).color, 0xFF0000FFu);
  EXPECT_EQ(FontBeforeChar(elements, 0).interval, 20);
}

// Version 499 still reads TYPE, which sets effect, speed and interval like a font change and falls
// back when closed. From version 500 on, both the opening and the closing tag are errors whose
// detail points to FONT.
TEST_F(TextMarkupTest, TypeTagsBelongToOldScripts) {
  settings.version = 499;
  Parse("<TYPE style='Bang' speed=50% interval=7>a</TYPE>b");
  EXPECT_EQ(FontBeforeChar(elements, 0).effect, 3);
  EXPECT_EQ(FontBeforeChar(elements, 0).speed, 100);
  EXPECT_EQ(FontBeforeChar(elements, 0).interval, 7);
  EXPECT_EQ(FontBeforeChar(elements, 1).effect, 1);
  settings.version = 500;
  const std::string newer =
      " is no tag in scripts of version 500 and later: <FONT> takes its speed, interval and sound, and its style as effect";
  ExpectError("<TYPE>", 595, "\"<TYPE>\"" + newer);
  ExpectError("</TYPE>", 627, "\"</TYPE>\"" + newer);
}

// With a single part, the bracket holds the ruby text and the double-byte characters just before
// it become the base, so the "a" stays outside. With a slash the base comes first and the ruby
// second. "&" makes a slash or bracket part of the text, and the end of the markup may stand in
// for the closing bracket once both parts are there.
TEST_F(TextMarkupTest, BracketRubyInBothForms) {
  settings.version = 400;
  EXPECT_EQ(Parse("a\x8A\xBF\x8E\x9A(\x82\xA9\x82\xB6)"), "FaR\x82\xA9\x82\xB6[\x8A\xBF\x8E\x9A]");
  EXPECT_EQ(Parse("x(ab/cd)y"), "FxRcd[ab]y");
  EXPECT_EQ(Parse("(a&/b/c&)d)"), "FRc)d[a/b]");
  EXPECT_EQ(Parse("(ab/cd"), "FRcd[ab]");
  settings.version = 399;
  // One version earlier the same markup is plain text.
  EXPECT_EQ(Parse("(ab/cd)"), "F(ab/cd)");
}

// The oldest form drops line ends and tabs and takes attribute values as bare text. It accepts
// what version 500 refuses: bold=1, a negative size in quotes, and a quote left open, which ends
// at the ">".
TEST_F(TextMarkupTest, VersionHundredReadsRawValues) {
  settings.version = 100;
  settings.basePath = "b";
  EXPECT_EQ(Parse("a\r\nb\tc<WAIT time=40><IMG src=\"x y.png\">"), "FabcW40I:b\\x y.png");
  Parse("<FONT size=12 color=red bold=1 face='G>a");
  EXPECT_EQ(FontBeforeChar(elements, 0).size, 12);
  EXPECT_EQ(FontBeforeChar(elements, 0).color, 0xFFFF0000u);
  EXPECT_EQ(FontBeforeChar(elements, 0).bold, 1);
  EXPECT_EQ(FontBeforeChar(elements, 0).face, "G");
  Parse("<FONT size='-3' speed='-50'>a");
  EXPECT_EQ(FontBeforeChar(elements, 0).size, -3);
  EXPECT_EQ(FontBeforeChar(elements, 0).speed, -50);
  // A value is still required after "=", even in the raw form.
  ExpectError("<WAIT time=>", 904, "<WAIT> time: expected a value after \"=\", found \">\"");
}

// Every row runs the whole path from markup to error box, so its line and detail have to be
// updated together with the parser's report. The ruby and TYPE rows use version 400, since TYPE is
// refused outright from 500 on. Values are quoted as they were read, so -5% appears as -5.0%.
TEST_F(TextMarkupTest, FaultsEndTheProgramWithTheirLineAndSayWhat) {
  struct Case {
    const char* markup;
    int line;
    int32_t version;
    const char* detail;
  } const cases[] = {
      {"<1>", 853, 500, "expected a tag name after \"<\", found \"1\" (\"&<\" writes the character \"<\")"},
      {"</1>", 846, 500, "expected a tag name after \"</\", found \"1\""},
      {"<BR", 872, 500, "the tag <BR> is not closed: expected \">\" before the end of the text"},
      {"<BR 1>", 921, 500, "<BR>: expected an attribute name or \">\", found \"1\"; <BR> takes no attributes"},
      {"<BR x>", 882, 500, "<BR>: expected \"=\" after the attribute \"x\", found \">\"; <BR> takes no attributes"},
      {"<BR x=1>", 528, 500, "<BR> takes no attributes, found \"x\""},
      {"<WAIT time=\"a\">", 378, 500, "<WAIT> time: expected a whole number, found \"a\""},
      {"<WAIT size=1>", 497, 500,
       "<WAIT> takes no attribute \"size\"; it takes time (the milliseconds, as <WAIT time=800>)"},
      {"<SPACE x=1>", 517, 500, "<SPACE> takes no attribute \"x\"; it takes size (the pixels, as <SPACE size=8>)"},
      {"<FONT x=1>", 573, 500,
       "<FONT> takes no attribute \"x\"; it takes color, shadow, rim, size, bold, italic, strike, under, "
       "face, style, effect, speed, interval and sound"},
      {"<FONT color=1>", 360, 500, "<FONT> color: expected a colour (a colour word, #RRGGBB or RGB(r, g, b)), found 1"},
      {"<FONT bold=1>", 432, 500, "<FONT> bold: expected true or false, found 1"},
      {"<FONT face=1>", 335, 500, "<FONT> face: expected a text in double quotes, found 1"},
      {"<FONT sound=1>", 342, 500, "<FONT> sound: expected a file name in double quotes, found 1"},
      {"<FONT size=-1>", 442, 500, "<FONT> size: expected a number that is not negative, found -1"},
      {"<FONT size=-5%>", 456, 500, "<FONT> size: expected a percent that is not negative, found -5.0%"},
      {"<FONT size=1.5>", 472, 500, "<FONT> size: expected a whole number or a percent (as 50%), found 1.5"},
      {"<FONT style=\"none\">", 565, 500, "<FONT> style: \"none\" is no style of TextStyle.def"},
      {"</FONT x=1>", 584, 500, "</FONT> takes no attributes, found \"x\""},
      {"<TYPE x=1>", 612, 400, "<TYPE> takes no attribute \"x\"; it takes style, speed, interval and sound"},
      {"</TYPE x=1>", 630, 400, "</TYPE> takes no attributes, found \"x\""},
      {"<B x=1>", 637, 500, "<B> takes no attributes, found \"x\""},
      {"</B x=1>", 651, 500, "</B> takes no attributes, found \"x\""},
      {"<I x=1>", 658, 500, "<I> takes no attributes, found \"x\""},
      {"</I x=1>", 672, 500, "</I> takes no attributes, found \"x\""},
      {"<U x=1>", 679, 500, "<U> takes no attributes, found \"x\""},
      {"</U x=1>", 693, 500, "</U> takes no attributes, found \"x\""},
      {"<S x=1>", 700, 500, "<S> takes no attributes, found \"x\""},
      {"</S x=1>", 714, 500, "</S> takes no attributes, found \"x\""},
      {"<RUBY x=1>", 731, 500, "<RUBY> takes no attribute \"x\"; it takes text (the ruby text)"},
      {"</RUBY x=1>", 742, 500, "</RUBY> takes no attributes, found \"x\""},
      {"<IMG x=1>", 760, 500, "<IMG> takes no attribute \"x\"; it takes src (the picture file)"},
      {"<SOUND x=1>", 784, 500, "<SOUND> takes no attribute \"x\"; it takes src (the sound file)"},
      {"<BOLD>", 796, 500,
       "\"<BOLD>\" is no tag of the text markup (its tags: WAIT, SPACE, BR, FONT, TYPE, B, I, U, S, RUBY, "
       "IMG, SOUND, and closing tags as </FONT>); \"&<\" writes the character \"<\""},
      {"<b>", 796, 500,
       "\"<b>\" is no tag of the text markup (its tags: WAIT, SPACE, BR, FONT, TYPE, B, I, U, S, RUBY, IMG, "
       "SOUND, and closing tags as </FONT>); \"&<\" writes the character \"<\""},
      {"(a<b)", 185, 400, "the text of a ruby \"(...)\" cannot hold \"<\" (\"&<\" writes the character)"},
      {"(a.b)", 185, 400, "the text of a ruby \"(...)\" cannot hold \".\" (\"&.\" writes the character)"},
      {"(", 201, 400,
       "\"(\" opens a ruby \"(BASE/RUBY)\" or \"(RUBY)\" with nothing in it (\"&(\" writes the character \"(\")"},
      {"()", 201, 400,
       "\"(\" opens a ruby \"(BASE/RUBY)\" or \"(RUBY)\" with nothing in it (\"&(\" writes the character \"(\")"},
      {"a(b)", 239, 400,
       "the ruby \"(b)\" follows no double-byte characters to stand over (\"(BASE/RUBY)\" names its base; "
       "\"&(\" writes the character \"(\")"},
      {"(a&(/b)", 276, 400, "the base of a ruby \"(...)\" cannot hold \"(\""},
      {"(&<a/b<)", 276, 400, "the base of a ruby \"(...)\" cannot hold \"<\""},
      {"(a/b/c)", 308, 400, "the ruby text of a ruby \"(...)\" cannot hold \"/\" (\"&/\" writes the character)"},
      {"(a/b,)", 308, 400, "the ruby text of a ruby \"(...)\" cannot hold \",\" (\"&,\" writes the character)"},
      {"(a/)", 324, 400, "the ruby \"(a/\" is not finished: expected \"(BASE/RUBY)\", a ruby text and \")\""},
      {"(ab", 324, 400, "the ruby \"(ab\" is not finished: expected \"(BASE/RUBY)\", a ruby text and \")\""},
      {"(ab/", 324, 400, "the ruby \"(ab/\" is not finished: expected \"(BASE/RUBY)\", a ruby text and \")\""},
  };
  for (const auto& c : cases) {
    settings.version = c.version;
    ExpectError(c.markup, c.line, c.detail);
  }
}

TEST_F(TextMarkupTest, FacesMustBeDefinedOnceDefinitionsAreLoaded) {
  // As long as the definitions are not loaded, any face name is accepted. Once they are, an
  // unknown name is a fault, while "G" passes because it has just been entered in the table.
  EXPECT_EQ(Parse("<FONT face=\"Any\">a"), "FFaF");
  GetFontDefinitionTable().loaded = true;
  GetFontDefinitionTable().definitions["G"] = CFontDefinition();
  EXPECT_EQ(Parse("<FONT face=\"G\">a"), "FFaF");
  ExpectError("<FONT face=\"Any\">a", 556, "<FONT> face: \"Any\" is no face of Font.def");
}

TEST_F(TextMarkupTest, WriterEscapesOnlyTheOpeningBracketAndTheAmpersand) {
  settings.version = 400;
  // Holds every mark that the parser would otherwise act on at version 400, together with both
  // widths of space.
  const std::string original = "a<b>&c,d.e(f)g/h \x81\x40\x8A\xBF";
  Parse(EscapeMarkup(original));
  // The round trip through EscapeMarkup has to return exactly the same characters, so each mark in
  // the text must come back as a character and not as a wait, a tag or a ruby.
  EXPECT_EQ(Describe(elements), "F" + original);
  // Only "<" and "&" are escaped.
  EXPECT_EQ(WriteMarkup(elements, true), "a&<b>&&c,d.e(f)g/h \x81\x40\x8A\xBF");
  // Without the second argument's formatting, the writer leaves out the single-byte and the
  // double-byte space; further down it leaves out the break as well.
  EXPECT_EQ(WriteMarkup(elements, false), "a&<b>&&c,d.e(f)g/h\x8A\xBF");
  // The first 8 bytes are "a&<b>&&c". The cut comes just before the comma, which the writer leaves
  // unescaped and the parser would read as a wait.
  Parse(WriteMarkup(elements, true).substr(0, 8));
  EXPECT_EQ(Describe(elements), "Fa<b>&c");
  // The doubled backslash in the quoted value reads as one, and the writer puts the path's
  // separator out as "/", which needs no escaping.
  Parse("<RUBY text='r'>x</RUBY><BR>y<IMG src=\"p\\\\q.png\">");
  EXPECT_EQ(WriteMarkup(elements, true), "<RUBY text='r'>x</RUBY><BR>y<IMG src=\"p/q.png\">");
  EXPECT_EQ(WriteMarkup(elements, false), "<RUBY text='r'>x</RUBY>y<IMG src=\"p/q.png\">");
}

TEST_F(TextMarkupTest, LogBracketsWrapThePlainText) {
  // The byte pairs are Shift_JIS brackets: 3 and 4 are the corner brackets, 5 and 6 the full-width
  // round and square ones. Style 2 only puts a full-width space in front. Styles 7 and 8 write
  // their quotes with "&", so the parser takes them as characters. The values 0, 1 and 9 leave the
  // text as it is. The sample "t" is no hex digit, so it cannot be drawn into the escape before
  // it.
  const struct {
    int32_t bracket;
    const char* wrapped;
  } cases[] = {
      {1, "t"}, {2, "\x81\x40t"}, {3, "\x81\x75t\x81\x76"}, {4, "\x81\x77t\x81\x78"},
      {5, "\x81\x69t\x81\x6A"}, {6, "\x81\x6Dt\x81\x6E"}, {7, " &'t&'"}, {8, " &\"t&\""}, {9, "t"}, {0, "t"},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapLogBracket("t", c.bracket), c.wrapped) << c.bracket;
}

}  // namespace
}  // namespace kvq
