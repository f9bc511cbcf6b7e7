/*
 * Arguments of motion commands are read here, along with the small text formats that some of them
 * carry. A test compiler handles one command, X, through a table of arguments; the fixture puts a
 * test's text into a motion, compiles it from memory and keeps either what the handler read and
 * the size of the code, or the boxes of the failure. The ArgumentSyntax tests call the compiler's
 * parsers and checks directly, with no script file around them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/easing.h"
#include "foundation/exception.h"
#include "foundation/text_reader.h"
#include "platform/sjis_utf8.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_compiler.h"
#include "script/values/command_value.h"
#include "tests/script/values/value_builders.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/memory_script_loader.h"
#include "tests/support/recorded_message_boxes.h"

namespace kvq {
namespace {

using namespace test;

// This code goes with errors in the form of an argument list, such as a trailing comma. The next
// one goes with names, lists and values that are refused for their content.
constexpr int kArgumentCode = 20506;
constexpr int kDeclarationCode = 20512;

// What the command X read of its arguments.
struct CRead {
  int calls = 0;
  int32_t time = 0;
  float alpha = 0;
  EasingFunction curve = nullptr;
  int32_t blend = 0;
  CFilePath file;
  // Starts at a value that neither sampling name gives, so a stored 0 for "Nearest" can be told
  // from an argument that was not read.
  uint8_t sampling = 9;
  CVariant any = MakeIntVariant(0);
  std::string name;
  std::string channels;
};

// A compiler whose motions know one command, X, whose handler reads every kind of argument.
class CReadingCompiler : public CScriptCompiler {
 public:
  CReadingCompiler(CObjectScope* owner, int32_t version) : CScriptCompiler(owner, nullptr, version) {}

  int DispatchMotionCommand(const CArgumentList& arguments, CScriptMethod& method) override {
    // Other commands keep their usual handlers.
    if (arguments.GetName() != "X") return CScriptCompiler::DispatchMotionCommand(arguments, method);
    ++read.calls;
    // Each row ties an argument's name to the member that receives it. The member's type selects
    // the conversion, and the third entry, where given, narrows it: alpha takes a percent and not
    // just a number. A name without a row, such as "tme", is a syntax error.
    GetArguments(arguments, {{"time", read.time},
                             {"alpha", read.alpha, kParamPercent},
                             {"curve", read.curve},
                             {"blend", read.blend, kParamBlendMode},
                             {"file", read.file},
                             {"sampling", read.sampling},
                             {"any", read.any},
                             {"name", read.name, kParamObjectName},
                             {"channels", read.channels, kParamSoundChannelList}});
    return 0;
  }

  CRead read;
};

class CommandArgumentTest : public testing::Test {
 protected:
  // Compiles "motion M(int $t = 5, string $s = "") { <body> }" in script folder sc.
  bool Compile(const std::string& body, int32_t version = 0) {
    CMemoryScriptLoader loader;
    // The parameters give the body one int and one string variable to pass as arguments.
    loader.Add("sc/main.txt", "motion M(int $t = 5, string $s = \"\") { " + body + " }");
    CReadingCompiler compiler(nullptr, version);
    compiler.SetFileLoader(&loader);
    CScriptClass compiled;
    CRecordedMessageBoxes boxes;
    try {
      compiler.Compile(CFilePath("sc\\main.txt"), compiled);
    } catch (const CException_Internal&) {
      // The boxes are copied out here because the recorder ends with this function.
      m_boxes = boxes.GetBoxes();
      return false;
    }
    m_read = compiler.read;
    m_code = compiled.GetMembers().GetMethod("M")->GetCodeSize();
    return true;
  }
  // Joins caption and text so that a search covers both; without a box it gives an empty string.
  std::string FirstBox() const { return m_boxes.empty() ? std::string() : m_boxes[0].caption + m_boxes[0].text; }

  CRead m_read;
  int32_t m_code = 0;
  std::vector<CRecordedMessageBoxes::Box> m_boxes;
};

TEST_F(CommandArgumentTest, ValuesAreReadByRequestCode) {
  ASSERT_TRUE(Compile("X(time=500, alpha=50%, curve=\"AccDec3\", sampling=\"BieLinear\", any={1, 2}, "
                      "name=\"Menu/Sub/N\", channels=\"BGM, SE*, *, BGM01\");"));
  EXPECT_EQ(m_read.time, 500);
  // A percent arrives as 50, not as the fraction 0.5.
  EXPECT_FLOAT_EQ(m_read.alpha, 50.0f);
  // The digit at the end of the curve's name selects the power: "AccDec3" gives EaseAccDecN<3>.
  EXPECT_EQ(m_read.curve, &EaseAccDecN<3>);
  EXPECT_EQ(m_read.sampling, 1);
  EXPECT_TRUE(m_read.any.Equals(Vector({Int(1), Int(2)})));
  EXPECT_EQ(m_read.name, "Menu/Sub/N");
  // Every Compile builds a new compiler, so nothing read by the call before carries over into this
  // one.
  ASSERT_TRUE(Compile("X(curve=\"Linear\", sampling=\"Nearest\", time=1, time=2);"));
  EXPECT_EQ(m_read.curve, &EaseLinear);
  EXPECT_EQ(m_read.sampling, 0);
  EXPECT_EQ(m_read.time, 2) << "a name given twice is read twice, in order";
  ASSERT_TRUE(Compile("X();"));
  EXPECT_EQ(m_read.time, 0) << "an argument not given keeps its default";
}

TEST_F(CommandArgumentTest, FilePathsStartFromTheScriptsFolder) {
  // The backslash is escaped twice, for C++ and for the script: the script holds a\\b.png in its
  // quotes, which means a\b.png, and the folder sc goes in front.
  ASSERT_TRUE(Compile("X(file=\"a\\\\b.png\");"));
  EXPECT_EQ(m_read.file.GetRelativePath(), "sc\\a\\b.png");
  // The two dots cancel the script's folder, so the path starts at the root again.
  ASSERT_TRUE(Compile("X(file=\"..\\\\up.png\");"));
  EXPECT_EQ(m_read.file.GetRelativePath(), "up.png");
  // An empty name stays empty and does not turn into the folder sc.
  ASSERT_TRUE(Compile("X(file=\"\");"));
  EXPECT_EQ(m_read.file.GetRawPath(), "");
}

// Below version 500 three blend modes stand for their older variants.
TEST_F(CommandArgumentTest, BlendModesFollowTheOwnersVersion) {
  // The rows lie on both sides of version 500: "Dodge" gives 13 at 100 and 12 at 500, while
  // "Multiply" gives 4 at both.
  const struct {
    const char* name;
    int32_t version;
    int32_t expected;
  } cases[] = {{"Dodge", 0, 13}, {"Dodge", 100, 13}, {"Dodge", 500, 12}, {"Burn", 100, 16},
               {"Difference", 100, 22}, {"Difference", 500, 21}, {"Multiply", 100, 4}, {"Multiply", 500, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.version));
    ASSERT_TRUE(Compile(std::string("X(blend=\"") + c.name + "\");", c.version));
    EXPECT_EQ(m_read.blend, c.expected);
  }
  // An unknown blend mode ends in an internal error, unlike an unknown curve or sampling name,
  // which is a syntax error.
  EXPECT_FALSE(Compile("X(blend=\"Glow\");"));
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].caption, "Pavane - Internal Error");
}

TEST_F(CommandArgumentTest, RefusedArguments) {
  // Among these are a real number for an int, a plain number for a percent, names in the wrong
  // case and a list with an empty entry. The last body passes a string variable for an int: its
  // type is checked although its value is not yet known.
  for (const char* body : {"X(tme=1);", "X(time=1.5);", "X(alpha=50);", "X(curve=\"accdec3\");",
                           "X(sampling=\"Bilinear\");", "X(time={1});", "X(name=\"Tab*\");", "X(name=\"\");",
                           "X(channels=\"SE 1\");", "X(channels=\"BGM,,SE\");", "X(time=$s);"}) {
    SCOPED_TRACE(body);
    EXPECT_FALSE(Compile(body));
    EXPECT_NE(FirstBox().find("Sintax Error"), std::string::npos) << FirstBox();
    // The reader's and the file's own reports of the failure would only repeat it.
    EXPECT_EQ(m_boxes.size(), 1u);
  }
}

// With a variable argument the handler only checks types at compile time, and the command is
// compiled again when it runs.
TEST_F(CommandArgumentTest, VariableArgumentsAreCheckedAndDeferred) {
  ASSERT_TRUE(Compile("X(time=$t, alpha=25%);"));
  EXPECT_EQ(m_read.calls, 1);
  // $t has the default 5, so a 0 here shows that the default was not taken for the value.
  EXPECT_EQ(m_read.time, 0) << "nothing is stored for a variable argument";
  EXPECT_FLOAT_EQ(m_read.alpha, 25.0f) << "constant arguments are still read";
  EXPECT_EQ(m_code, 3) << "push frame, deferred command, pop frame";
}

TEST(ArgumentSyntax, ObjectAndChannelNames) {
  CScriptCompiler compiler(nullptr, nullptr, 0);
  // The checks throw on a refused name, so returning at all is what passes here.
  for (const char* name : {"Menu/Sub/N", "a.b", "x_1"}) compiler.CheckObjectName(name);
  // The check gets Shift-JIS bytes, so the literal is converted first.
  compiler.CheckObjectName(Utf8ToSjis("ボタン"));
  // A list of object names may be empty, may have empty entries and may use the star, which a
  // single object name may not.
  for (const char* list : {"", "Tab*, Menu/*", "a,,b"}) compiler.CheckNameList(list);
  for (const char* channel : {"BGM0", "SE1", "VOICE12", "SYSTEM3"}) compiler.CheckChannelName(channel);
  // A channel list also takes a kind without a number, a star and "BGM01", all of which are
  // refused as the name of a single channel below.
  compiler.CheckChannelList("BGM, BGM01, SE*, *");
  for (const char* name : {"", "a b", "Tab*", "a,b"}) {
    SCOPED_TRACE(name);
    ExpectSyntaxError([&] { compiler.CheckObjectName(name); }, kDeclarationCode);
  }
  for (const char* channel : {"BGM", "BGM01", "BGM*", "SE 1", "MUSIC1", "SE1a"}) {
    SCOPED_TRACE(channel);
    ExpectSyntaxError([&] { compiler.CheckChannelName(channel); }, kDeclarationCode);
  }
  for (const char* list : {"SE 1", "BGM,,SE", "MUSIC"}) {
    SCOPED_TRACE(list);
    ExpectSyntaxError([&] { compiler.CheckChannelList(list); }, kDeclarationCode);
  }
}

TEST(ArgumentSyntax, IntOrInvalid) {
  CScriptCompiler compiler(nullptr, nullptr, 0);
  bool valid = false;
  int32_t value = -1;
  compiler.ReadIntOrInvalid(Int(5), valid, value);
  EXPECT_TRUE(valid);
  EXPECT_EQ(value, 5);
  compiler.ReadIntOrInvalid(String("Invalid"), valid, value);
  EXPECT_FALSE(valid);
  // The word "Invalid" also sets the number to 0, so the 5 of the call before does not remain. Its
  // case has to match, as the next check shows.
  EXPECT_EQ(value, 0);
  ExpectSyntaxError([&] { compiler.ReadIntOrInvalid(String("invalid"), valid, value); }, kDeclarationCode);
  ExpectSyntaxError([&] { compiler.ReadIntOrInvalid(Float(1.5), valid, value); }, kDeclarationCode);
}

TEST(ArgumentSyntax, CallsFoldConstantArguments) {
  CScriptCompiler compiler(nullptr, nullptr, 0);
  // The command's name is passed apart from the text, which starts at the opening parenthesis. The
  // reader needs its operators before the call is parsed, as the arguments contain sums.
  const auto parse = [&compiler](const std::string& text, bool& allConstant) {
    CTextReader reader(text, true);
    reader.SetOperators(InitDefaultOperators());
    CCommandExpression command;
    compiler.ParseCall(reader, "A", command, &allConstant);
    return command;
  };
  bool allConstant = false;
  const CCommandExpression folded = parse("(x=1+2, x=3, s=\"a\" + \"b\")", allConstant);
  EXPECT_TRUE(allConstant);
  // Both arguments named x are kept, each as an item of its own.
  ASSERT_EQ(folded.GetCount(), 3);
  EXPECT_EQ(folded.GetItem(0).GetExpression()->GetRoot()->GetKind(), kExprConstant);
  // 1+2 has become the constant 3 while parsing.
  EXPECT_EQ(folded.GetItem(0).GetExpression()->GetRoot()->ToText(), "3");
  EXPECT_EQ(folded.GetItem(2).GetExpression()->GetRoot()->ToText(), "\"ab\"");
  EXPECT_EQ(parse("()", allConstant).GetCount(), 0);
  ExpectSyntaxError([&] { parse("(x=1,)", allConstant); }, kArgumentCode);
  // A semicolon cannot stand in for the closing parenthesis.
  ExpectSyntaxError([&] { parse("(x=1;", allConstant); }, kArgumentCode);
}

TEST(ArgumentSyntax, PaddingsAndPointLists) {
  CScriptCompiler compiler(nullptr, nullptr, 0);
  int32_t a = -1, b = -1, c = -1, d = -1;
  // Of a pair, the first number fills the first two targets and the second number the last two:
  // "4,8" gives 4, 4, 8, 8.
  compiler.ParseIntPairOrQuad("4,8", a, b, c, d);
  EXPECT_EQ(std::vector<int32_t>({a, b, c, d}), std::vector<int32_t>({4, 4, 8, 8}));
  compiler.ParseIntPairOrQuad("1, 2, -3, 4 ", a, b, c, d);
  EXPECT_EQ(std::vector<int32_t>({a, b, c, d}), std::vector<int32_t>({1, 2, -3, 4}));
  // Empty text writes four zeros over the values of the call before.
  compiler.ParseIntPairOrQuad("", a, b, c, d);
  EXPECT_EQ(std::vector<int32_t>({a, b, c, d}), std::vector<int32_t>({0, 0, 0, 0}));
  ExpectSyntaxError([&] { compiler.ParseIntPairOrQuad("1,2,3", a, b, c, d); }, kDeclarationCode);
  ExpectSyntaxError([&] { compiler.ParseIntPairOrQuad("1,2,3,4,5", a, b, c, d); }, kDeclarationCode);

  std::vector<CIntPoint> points;
  // Points on the curve stand in parentheses, control points in braces. The first segment takes
  // four points and each further one adds three, {}{}(), so two segments make seven.
  compiler.ParseBezierPoints("(0,0){10,0}{20,0}(30,0)", points);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[2].x, 20);
  compiler.ParseBezierPoints("(0,0){10,0}{20,0}(30,0){40,0}{50,0}(60,-1)", points);
  // Seven and not eleven: the parser replaces what the vector held.
  ASSERT_EQ(points.size(), 7u);
  EXPECT_EQ(points[6].y, -1);
  // Each point is followed by one entry in braces, so two pairs give four entries.
  compiler.ParseHermitePoints("(0,0){1,0}(10,0){1,0}", points);
  EXPECT_EQ(points.size(), 4u);
  // Two points are the fewest this list takes; one alone is refused below.
  compiler.ParseBSplinePoints("(0,0)(1,1)", points);
  EXPECT_EQ(points.size(), 2u);
  const struct {
    // A pointer to the member function lets one table cover all three parsers.
    void (CScriptCompiler::*parse)(const std::string&, std::vector<CIntPoint>&);
    const char* text;
  } refused[] = {{&CScriptCompiler::ParseBezierPoints, "(0,0){10,0}(20,0)"},
                 {&CScriptCompiler::ParseBezierPoints, "(0,0){10,0}{20,0}(30,0){40,0}"},
                 {&CScriptCompiler::ParseHermitePoints, "(0,0){1,0}(10,0)"},
                 {&CScriptCompiler::ParseBSplinePoints, "(0,0)"},
                 {&CScriptCompiler::ParseBSplinePoints, "(0,0)(1 1)"},
                 {&CScriptCompiler::ParseBSplinePoints, "(0,0)(1,1}"}};
  // The refused texts break off within a segment, leave out the last brace entry, give too few
  // points, or lack a comma or the matching bracket.
  for (const auto& r : refused) {
    SCOPED_TRACE(r.text);
    ExpectSyntaxError([&] { (compiler.*r.parse)(r.text, points); }, kDeclarationCode);
  }
}

}  // namespace
}  // namespace kvq
