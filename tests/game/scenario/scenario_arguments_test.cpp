// The positional argument kinds of scenario commands, each a table of texts and the value read
// or the "Sintax Error" line (source 30001) that the text stops at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/easing.h"
#include "foundation/text_reader.h"
#include "game/scenario/scenario_arguments.h"
#include "game/scenario/script_loader.h"
#include "script/compiler/script_method.h"
#include "script/runtime/statement_instructions.h"
#include "script/values/script_type.h"
#include "tests/support/scenario_compile.h"

namespace kvq {
namespace {

using test::CatchScenarioFailure;

// Reads the argument list of the text (LF line breaks) into the places; the failure line, or 0.
int ReadList(const std::string& text, std::initializer_list<CScenarioArgument> arguments) {
  std::string sjis;
  // A line break inside a quoted argument therefore arrives as CR LF, which the text case below
  // expects to find in its value.
  for (char c : text) sjis += c == '\n' ? std::string("\r\n") : std::string(1, c);
  CScriptLoader loader;
  CTextReader reader(sjis, true);
  // The reader needs the operators before the first read, as the list is made of parentheses,
  // commas and signs.
  reader.SetOperators(InitDefaultOperators());
  // Each argument refers to a variable of the caller, so the values read are found there after the
  // call.
  const test::CScenarioFailure failure = CatchScenarioFailure([&] { ReadScenarioArguments(loader, reader, arguments); });
  // Without a box there is no caption or file code to compare, and the line returned is 0, which
  // the tables use for success.
  if (failure.boxes > 0) {
    EXPECT_EQ(failure.caption, "Sintax Error") << text;
    EXPECT_EQ(failure.fileCode, 30001) << text;
  }
  return failure.line;
}

struct IntCase {
  const char* text;
  // Compared only when line is 0; in a refused case it is a filler.
  int32_t value;
  int line;
};

// "5px" is one word whose leading digits count, but after a separate sign a whole integer is
// required, so "-10px" stops at 631. The smallest value is included because its digits alone,
// 2147483648, do not fit a signed 32-bit integer before the sign is applied. The last row shows
// the list's own punctuation: a missing argument, "(" or ";" each has its own line.
TEST(ScenarioArguments, IntegersTakeASeparateSignAndTheLeadingDigitsOfAWord) {
  const IntCase cases[] = {
      {"(5);", 5, 0},       {"(-3);", -3, 0},    {"(- 3);", -3, 0},       {"(+7);", 7, 0},
      {"(007);", 7, 0},     {"(5px);", 5, 0},    {"(-2147483648);", INT32_MIN, 0},
      {"(-x);", 0, 631},    {"(-10px);", 0, 631}, {"(x);", 0, 621},        {"(\"5\");", 0, 621},
      {"(", 0, 618},        {"5);", 0, 539},     {"(5)", 0, 533},         {"(5) x", 0, 533},
  };
  for (const IntCase& c : cases) {
    int32_t value = 0;
    EXPECT_EQ(ReadList(c.text, {{ArgInteger, "A", value}}), c.line) << c.text;
    if (c.line == 0) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(ScenarioArguments, ListsCountTheirArguments) {
  // With two arguments expected, 526 means that the list closed too early, 527 that something
  // other than a comma stood between them, and 604 that more followed the last one. The sum 1 + 2
  // = 3 shows that both values were stored.
  const IntCase cases[] = {{"(1, 2);", 3, 0}, {"(1 2);", 0, 527}, {"(1);", 0, 526}, {"(1, 2, 3);", 0, 604},
                           {"(1; 2);", 0, 527}};
  for (const IntCase& c : cases) {
    int32_t a = 0, b = 0;
    EXPECT_EQ(ReadList(c.text, {{ArgInteger, "A", a}, {ArgInteger, "A", b}}), c.line) << c.text;
    if (c.line == 0) {
      EXPECT_EQ(a + b, c.value);
    }
  }
  // An empty list still needs its parentheses and ";", but blanks between them do not matter.
  EXPECT_EQ(ReadList("( ) ;", {}), 0);
  EXPECT_EQ(ReadList("(1);", {}), 604);
}

TEST(ScenarioArguments, IntegersOrInvalidAndMarkedIntegers) {
  CIntegerOrInvalid optional;
  EXPECT_EQ(ReadList("(-4);", {{ArgIntegerOrInvalid, "A", optional}}), 0);
  EXPECT_TRUE(optional.valid);
  EXPECT_EQ(optional.value, -4);
  // The variable is still valid from the read above, so this also shows that the word clears the
  // flag.
  EXPECT_EQ(ReadList("(invalid);", {{ArgIntegerOrInvalid, "A", optional}}), 0);
  EXPECT_FALSE(optional.valid);
  EXPECT_EQ(ReadList("(none);", {{ArgIntegerOrInvalid, "A", optional}}), 983);

  CMarkedInteger marked;
  EXPECT_EQ(ReadList("(@ -500);", {{ArgMarkedInteger, "A", marked}}), 0);
  EXPECT_TRUE(marked.marked);
  EXPECT_EQ(marked.value, -500);
  // As with the flag above, marked is left true by the earlier read and must be cleared by an
  // integer without "@".
  EXPECT_EQ(ReadList("(90);", {{ArgMarkedInteger, "A", marked}}), 0);
  EXPECT_FALSE(marked.marked);
  EXPECT_EQ(ReadList("(@x);", {{ArgMarkedInteger, "A", marked}}), 1005);
  // A bad value has a different line with the mark (1005) and without it (1012).
  EXPECT_EQ(ReadList("(x);", {{ArgMarkedInteger, "A", marked}}), 1012);
}

struct TextCase {
  const char* text;
  ScenarioArgumentKind kind;
  const char* value;
  int line;
};

// A channel is read as a name and a number. "_All" becomes "*", a missing or unreadable number
// becomes 0, and leading zeros disappear, so BGM, BGM00 and BGMX all give BGM0. A number too large
// for 32 bits is held at 2147483647. Quotes matter as well: ArgText demands them, while words and
// channels refuse them.
TEST(ScenarioArguments, TextsWordsBooleansAndChannels) {
  const TextCase cases[] = {
      {"(\"two\nlines\tand \\\"quotes\\\"\");", ArgText, "two\r\nlines\tand \"quotes\"", 0},
      {"(word);", ArgText, "", 641},
      {"(Main_2);", ArgWord, "Main_2", 0},
      {"(\"Main\");", ArgWord, "", 657},
      {"(BGM_All);", ArgSoundChannel, "BGM*", 0},
      {"(SE_All);", ArgSoundChannel, "SE*", 0},
      {"(VOICE_All);", ArgSoundChannel, "VOICE*", 0},
      {"(All);", ArgSoundChannel, "*", 0},
      {"(BGM);", ArgSoundChannel, "BGM0", 0},
      {"(BGM00);", ArgSoundChannel, "BGM0", 0},
      {"(BGM12);", ArgSoundChannel, "BGM12", 0},
      {"(BGMX);", ArgSoundChannel, "BGM0", 0},
      {"(SE3);", ArgSoundChannel, "SE3", 0},
      {"(VOICE007);", ArgSoundChannel, "VOICE7", 0},
      {"(BGM99999999999);", ArgSoundChannel, "BGM2147483647", 0},
      {"(Music);", ArgSoundChannel, "", 1290},
      {"(\"BGM\");", ArgSoundChannel, "", 1290},
  };
  for (const TextCase& c : cases) {
    std::string value;
    EXPECT_EQ(ReadList(c.text, {{c.kind, "A", value}}), c.line) << c.text;
    if (c.line == 0) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  bool flag = false;
  EXPECT_EQ(ReadList("(true);", {{ArgBoolean, "A", flag}}), 0);
  EXPECT_TRUE(flag);
  EXPECT_EQ(ReadList("(false);", {{ArgBoolean, "A", flag}}), 0);
  EXPECT_FALSE(flag);
  // The words are case-sensitive, and numbers do not stand in for them.
  EXPECT_EQ(ReadList("(TRUE);", {{ArgBoolean, "A", flag}}), 666);
  EXPECT_EQ(ReadList("(1);", {{ArgBoolean, "A", flag}}), 666);
}

// A position's value as text: the pixels, the percent or the placement.
std::string ValueText(const CVariant& value) {
  switch (value.GetKind()) {
    case kKindInt: return std::to_string(value.GetInt());
    // A percentage is held as a double; the cast drops the fraction so that it compares with the
    // plain "-10" of the table.
    case kKindPercent: return std::to_string(static_cast<int>(value.GetDouble()));
    default: return value.GetString();
  }
}

struct PositionCase {
  const char* text;
  // Whether "@" and "#" stood before the value. They are reported separately from it and may occur
  // together, as in "#@-3%".
  bool at;
  bool hash;
  int kind;  // 2 int, 4 percent, 6 string
  const char* value;
  int line;
};

// A unit may touch the number or stand apart, but a signed number needs the gap before px: "-10
// px" reads as -10, while "-10px" is refused like any signed word. A lone "#" is accepted and
// gives 0. Placement words are stored in another spelling, out_left as OutLeft, and each axis has
// its own set, so middle fails for x and center fails for y.
TEST(ScenarioArguments, PositionsWithMarksUnitsAndPlacementWords) {
  const PositionCase xCases[] = {
      {"(10);", false, false, 2, "10", 0},          {"(10px);", false, false, 2, "10", 0},
      {"(10 px);", false, false, 2, "10", 0},       {"(-10 px);", false, false, 2, "-10", 0},
      {"(-10%);", false, false, 4, "-10", 0},       {"(50 %);", false, false, 4, "50", 0},
      {"(@ 5);", true, false, 2, "5", 0},           {"(#400);", false, true, 2, "400", 0},
      {"(#@-3%);", true, true, 4, "-3", 0},         {"(center);", false, false, 6, "Center", 0},
      {"(out_left);", false, false, 6, "OutLeft", 0}, {"(on_right);", false, false, 6, "OnRight", 0},
      {"(intact);", false, false, 6, "Intact", 0},  {"(middle);", false, false, 0, "", 810},
      {"(-10px);", false, false, 0, "", 631},       {"(@x);", false, false, 0, "", 709},
      {"(#@x);", false, false, 0, "", 767},         {"(#);", false, true, 2, "0", 0},
      {"(# center);", false, false, 0, "", 604},
  };
  for (const PositionCase& c : xCases) {
    CScenarioPosition x;
    EXPECT_EQ(ReadList(c.text, {{ArgPositionX, "A", x}}), c.line) << c.text;
    // After a refusal the position holds nothing to compare.
    if (c.line != 0) continue;
    EXPECT_EQ(x.at, c.at) << c.text;
    EXPECT_EQ(x.hash, c.hash) << c.text;
    EXPECT_EQ(x.value.GetKind(), c.kind) << c.text;
    EXPECT_EQ(ValueText(x.value), c.value) << c.text;
  }
  const PositionCase yCases[] = {
      {"(middle);", false, false, 6, "Middle", 0}, {"(out_bottom);", false, false, 6, "OutBottom", 0},
      {"(in_top);", false, false, 6, "InTop", 0},  {"(center);", false, false, 0, "", 955},
      {"(@x);", false, false, 0, "", 854},         {"(#@x);", false, false, 0, "", 912},
  };
  for (const PositionCase& c : yCases) {
    CScenarioPosition y;
    EXPECT_EQ(ReadList(c.text, {{ArgPositionY, "A", y}}), c.line) << c.text;
    if (c.line == 0) {
      EXPECT_EQ(ValueText(y.value), c.value) << c.text;
    }
  }
  // A "#" before a placement word leaves the word for the separator test.
  CScenarioPosition x, y;
  // The same leftover word gives 604 in "(# center)" above, where no argument was due. Here a
  // second one is, so the missing comma is reported first.
  EXPECT_EQ(ReadList("(#center, 1);", {{ArgPositionX, "A", x}, {ArgPositionY, "A", y}}), 527);
}

struct ColorCase {
  const char* text;
  // Alpha is in the highest byte, then red, green and blue.
  uint32_t color;
  int line;
};

// In hex, alpha is written last but stored first: #FF000080 becomes 80FF0000. In the short forms a
// digit fills only the upper half of its byte, so #fff gives F0F0F0 and #8f0c gives red 80, green
// F0, blue 00 and alpha C0. Three or six digits, and RGB, give full alpha. Other lengths are
// refused, as are channels outside 0 to 255.
TEST(ScenarioArguments, ColoursByWordHexAndChannels) {
  const ColorCase cases[] = {
      {"(clear);", 0x00000000u, 0},           {"(teal);", 0xFF008080u, 0},
      {"(fuchsia);", 0xFFFF00FFu, 0},         {"(#FF0000);", 0xFFFF0000u, 0},
      {"(#F00);", 0xFFF00000u, 0},            {"(#fff);", 0xFFF0F0F0u, 0},
      {"(#8f0c);", 0xC080F000u, 0},           {"(#FF000080);", 0x80FF0000u, 0},
      {"(#00000001);", 0x01000000u, 0},       {"(RGB(1, 2, 3));", 0xFF010203u, 0},
      {"(RGBA(255,0,0,128));", 0x80FF0000u, 0}, {"(Red);", 0, 1219},
      {"(#\"fff\");", 0, 1069},               {"(#ffg);", 0, 1077},
      {"(#ff);", 0, 1165},                    {"(#fffff);", 0, 1165},
      {"(RGB(256,0,0));", 0, 1184},           {"(RGB(0,0,-1));", 0, 1186},
      {"(RGB 1);", 0, 1173},                  {"(RGB(1;", 0, 1176},
      {"(RGB(1,2,3,4));", 0, 1182},           {"(RGBA(1,2,3,4;", 0, 1207},
      {"(RGBA(0,0,0,300));", 0, 1212},
  };
  for (const ColorCase& c : cases) {
    uint32_t color = 0;
    EXPECT_EQ(ReadList(c.text, {{ArgColor, "A", color}}), c.line) << c.text;
    if (c.line == 0) {
      EXPECT_EQ(color, c.color) << c.text;
    }
  }
}

TEST(ScenarioArguments, TheElevenCurvesByName) {
  const struct {
    const char* name;
    // At 0.25 the power curves give different values: Acc2 is 0.25 squared, 0.0625, and Dec2 is 1
    // minus 0.75 squared, 0.4375. The sine and sigmoid curves are compared with the functions
    // themselves.
    double atQuarter;
  } curves[] = {{"Linear", 0.25},
                {"AccSin", EaseAccSin(0.25)},
                {"DecSin", EaseDecSin(0.25)},
                {"AccSig", EaseAccSig(0.25)},
                {"DecSig", EaseDecSig(0.25)},
                {"Acc2", 0.0625},
                {"Acc3", 0.015625},
                {"Acc4", 0.00390625},
                {"Dec2", 1 - 0.5625},
                {"Dec3", 1 - 0.421875},
                {"Dec4", 1 - 0.31640625}};
  for (const auto& curve : curves) {
    EasingFunction function = nullptr;
    EXPECT_EQ(ReadList(std::string("(") + curve.name + ");", {{ArgCurve, "A", function}}), 0) << curve.name;
    // This holds for Linear as well: the name gives a real function, not a null pointer.
    ASSERT_NE(function, nullptr) << curve.name;
    EXPECT_DOUBLE_EQ(function(0.25), curve.atQuarter) << curve.name;
  }
  // Powers stop at 4, combined curves have no name here, and the case of the letters counts.
  for (const char* refused : {"Acc5", "Dec5", "AccDec2", "DecAcc2", "linear"}) {
    EasingFunction function = nullptr;
    EXPECT_EQ(ReadList(std::string("(") + refused + ");", {{ArgCurve, "A", function}}), 1032) << refused;
  }
}

struct PathCase {
  const char* text;
  // Compared only for accepted Bezier paths; in the refused rows with a complete syntax it tells
  // how many points the text holds.
  size_t points;
  int line;
};

// A Bezier path is a start point plus three more for each segment, so 4, 7 and 10 points pass.
// Three points are too few (1339), and 5 or 6 leave a segment unfinished (1340). The other
// refusals are punctuation, with separate lines for the first and the second brace pair.
TEST(ScenarioArguments, BezierAndHermitePathsCountTheirPoints) {
  const PathCase bezier[] = {
      {"((0,0){1,1}{2,2}(3,3));", 4, 0},
      {"((0,0){1,1}{2,2}(3,3){4,4}{5,5}(6,6));", 7, 0},
      {"((0,0){1,1}{2,2}(3,3){4,4}{5,5}(6,6){7,7}{8,8}(9,9));", 10, 0},
      {"((0,0){1,1}{2,2}(3,3){4,4});", 5, 1340},
      {"((0,0){1,1}{2,2}(3,3){4,4}{5,5});", 6, 1340},
      {"((0,0){1,1}(3,3));", 3, 1339},
      {"((0 0){1,1}{2,2}(3,3));", 0, 1308},
      {"((0,0];", 0, 1311},
      {"((0,0){1 1}{2,2}(3,3));", 0, 1320},
      {"((0,0){1,1){2,2}(3,3));", 0, 1323},
      {"((0,0){1,1}{2 2}(3,3));", 0, 1332},
      {"((0,0){1,1}{2,2)(3,3));", 0, 1335},
  };
  for (const PathCase& c : bezier) {
    std::vector<CIntPoint> points;
    EXPECT_EQ(ReadList(c.text, {{ArgBezierPath, "A", points}}), c.line) << c.text;
    if (c.line == 0) {
      EXPECT_EQ(points.size(), c.points) << c.text;
    }
  }
  // A Hermite path alternates a point in parentheses with one in braces, and both go into one list
  // in the order written, negative numbers included.
  std::vector<CIntPoint> points;
  ASSERT_EQ(ReadList("((1,-2){3,4}(5,6){-7,8});", {{ArgHermitePath, "A", points}}), 0);
  const int32_t expected[][2] = {{1, -2}, {3, 4}, {5, 6}, {-7, 8}};
  ASSERT_EQ(points.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(points[i].x, expected[i][0]);
    EXPECT_EQ(points[i].y, expected[i][1]);
  }
  // Two points are too few (1376), and five leave the last without its partner (1377). The vector
  // still holds the four points read above, yet the two-point path is refused for its own length.
  const PathCase hermite[] = {
      {"((1,2){3,4});", 2, 1376},    {"((1,2){3,4}(5,6){7,8}(9,9));", 5, 1377}, {"((1 2){3,4});", 0, 1357},
      {"((1,2};", 0, 1360},          {"((1,2){3 4});", 0, 1369},               {"((1,2){3,4));", 0, 1372},
  };
  for (const PathCase& c : hermite) {
    EXPECT_EQ(ReadList(c.text, {{ArgHermitePath, "A", points}}), c.line) << c.text;
  }
}

// The base path applies only from its line onwards, so page Main still resolves against the
// script's folder sc, and page Other against sc\pictures. Inside quotes a doubled backslash stands
// for one, while a single one is dropped and its letter kept: e\f.txt becomes ef.txt. A forward
// slash ends up as a backslash.
TEST(ScenarioArguments, FilePathsJoinTheBasePathAndTakeBackslashesAsEscapes) {
  const auto compiled = test::CompileScenario(
      {{"sc/main.txt",
        "page Main {\n far_call \"a/b.txt\", P;\n}\n#base_path \"pictures\"\npage Other {\n far_call \"c\\\\d.txt\", "
        "Q;\n far_call \"e\\f.txt\", R;\n}\n"}},
      "sc/main.txt");
  const auto script = [&](const char* page, int index) {
    const auto& entry = *compiled->GetMembers().GetMethod(page)->GetCodeEntry(index);
    // The cast to a reference throws if the entry is another kind of instruction, so a wrong index
    // cannot pass unnoticed.
    return dynamic_cast<const CFarCallInstruction&>(entry.GetInstruction()).GetScript().GetRelativePath();
  };
  EXPECT_EQ(script("Main", 0), "sc\\a\\b.txt");
  EXPECT_EQ(script("Other", 0), "sc\\pictures\\c\\d.txt");
  EXPECT_EQ(script("Other", 1), "sc\\pictures\\ef.txt");
}

}  // namespace
}  // namespace kvq
