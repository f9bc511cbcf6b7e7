// What a refused scenario line says under its box: the command, the argument by
// its name, what it takes and the token found, for every argument kind, the
// punctuation and every block; and the warnings that are right: nodes created
// twice only on one path, unknown words with the nearest command word.
#include "foundation/nearest_word.h"
#include "game/scenario/scenario_refusals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scenario_compile.h"

namespace kvq {
namespace {

// Both members point at string literals, which live as long as the program, so gtest can copy the
// cases freely. A text put together at run time would need std::string, as in WarningCase below.
struct DetailCase {
  const char* statements;  // the second line of the file, inside page Main
  // The message without its position; the test puts "main.txt:2: " in front. It is compared in
  // full, so rewording a message in the compiler means rewording it here.
  const char* detail;
};

// Empty on purpose: it ties the parameter type to the one test body, and the four groups of cases
// below all run through it.
class ScenarioRefusalDetail : public testing::TestWithParam<DetailCase> {};

// Runs once per case. gtest names the runs by group and index, so inserting a case renumbers those
// after it; the statements streamed into both checks identify a failure better than the number
// does.
TEST_P(ScenarioRefusalDetail, NamesWhatWasRefused) {
  // A reference into the parameter that gtest holds for the whole run, so nothing is copied.
  const DetailCase& c = GetParam();
  // The helper compiles the statements inside page Main and hands back the failure it got. A case
  // whose statements compile therefore has no place in this list; such cases belong to the
  // warnings further down.
  const test::CScenarioFailure failure = test::CompilePageFailure(c.statements);
  // Every refusal of a statement has the same caption, whatever the detail says; an include that
  // cannot be read gets another one, as a later test shows.
  EXPECT_EQ(failure.caption, "Sintax Error") << c.statements;
  // The std::string makes the concatenation possible, since two C strings cannot be added. For
  // "Wait 10;" the whole text starts with "main.txt:2: Wait: expected".
  EXPECT_EQ(failure.detail, "main.txt:2: " + std::string(c.detail)) << c.statements;
}

// The found part shows one token, not the rest of the line: "#500" is reported as "#" because sign
// and number are separate tokens, while "10px" after a minus is a single one. A quoted token is
// announced as "the text", which tells "BGM1" in quotes from the bare word. Path messages count
// points: a Bezier path takes 3n + 1, so three points fall between one curve (4) and the next
// possible length (7), and a Hermite path takes pairs from 4 up. DecSine is near enough to DecSin
// for a suggestion; EaseIn is near nothing.
INSTANTIATE_TEST_SUITE_P(ArgumentKinds, ScenarioRefusalDetail,
                         testing::Values(DetailCase{"Wait(soon);",
                                                    "Wait argument TIME: expected an integer, found \"soon\""},
                                         DetailCase{"CreateBalloon(\"b\", 0, 0, 0, 9, 9, \"Cloud\", none, \"hi\");",
                                                    "CreateBalloon argument SEED: expected an integer or the word "
                                                    "invalid, found \"none\""},
                                         DetailCase{"Opaque(\"n\", 10, #500, true);",
                                                    "Opaque argument ALPHA: expected an integer, or \"@\" and "
                                                    "an integer, found \"#\""},
                                         DetailCase{"Opaque(\"n\", 10, @x, true);",
                                                    "Opaque argument ALPHA: expected an integer after \"@\", "
                                                    "found \"x\""},
                                         DetailCase{"AddText(\"n\", hello);",
                                                    "AddText argument TEXT: expected a text in double quotes, "
                                                    "found \"hello\""},
                                         DetailCase{"shift \"Next\";",
                                                    "shift argument PAGE: expected a name (letters, digits and "
                                                    "\"_\", unquoted), found the text \"Next\""},
                                         DetailCase{"PlaySound(se/a.ogg);",
                                                    "PlaySound argument FILE: expected a file path in double "
                                                    "quotes on one line, found \"se\""},
                                         DetailCase{"SetHitable(\"n\", yes);",
                                                    "SetHitable argument FLAG: expected true or false, found \"yes\""},
                                         DetailCase{"Move(\"n\", 10, left, 0, true);",
                                                    "Move argument X: expected a number (pixels, or with px or "
                                                    "%), \"@\" or \"#\" and a number, or a "
                                                    "placement word (intact, out_left, in_left, on_left, "
                                                    "center, in_right, on_right, out_right), found "
                                                    "\"left\""},
                                         DetailCase{"Move(\"n\", 10, 0, center, true);",
                                                    "Move argument Y: expected a number (pixels, or with px or "
                                                    "%), \"@\" or \"#\" and a number, or a "
                                                    "placement word (intact, out_top, in_top, on_top, middle, "
                                                    "in_bottom, on_bottom, out_bottom), found "
                                                    "\"center\""},
                                         DetailCase{"Move(\"n\", 10, @x, 0, true);",
                                                    "Move argument X: expected a number after \"@\", found \"x\""},
                                         DetailCase{"Move(\"n\", 10, -10px, 0, true);",
                                                    "Move argument X: expected digits after \"-\" (a unit after "
                                                    "a signed number needs a blank: -10 px), "
                                                    "found \"10px\""},
                                         DetailCase{"CreateColor(\"c\", 0, 0, 0, 8, 8, bleu);",
                                                    "CreateColor argument COLOUR: expected a colour word (clear, "
                                                    "black, gray, silver, white, red, lime, "
                                                    "blue, yellow, aqua, fuchsia, maroon, green, navy, olive, teal, "
                                                    "purple), \"#\" with 3, 4, 6 or 8 "
                                                    "hexadecimal digits, RGB(r,g,b) or RGBA(r,g,b,a), found \"bleu\""},
                                         DetailCase{"CreateColor(\"c\", 0, 0, 0, 8, 8, #4E708G);",
                                                    "CreateColor argument COLOUR: \"#4E708G\" is no colour: "
                                                    "\"#\" takes 3, 4, 6 or 8 hexadecimal digits"},
                                         DetailCase{"CreateColor(\"c\", 0, 0, 0, 8, 8, #12345);",
                                                    "CreateColor argument COLOUR: \"#12345\" is no colour: "
                                                    "\"#\" takes 3, 4, 6 or 8 hexadecimal digits"},
                                         DetailCase{"CreateColor(\"c\", 0, 0, 0, 8, 8, RGB(1, 2 3));",
                                                    "CreateColor argument COLOUR: expected \",\" after the "
                                                    "green of RGB, found \"3\""},
                                         DetailCase{"CreateColor(\"c\", 0, 0, 0, 8, 8, RGBA(1, 2, 3, 300));",
                                                    "CreateColor argument COLOUR: the alpha of RGBA is 300, not "
                                                    "0 to 255"},
                                         DetailCase{"Operate(@1 = );", "Operate expression \"@1 = );\" was refused"},
                                         DetailCase{"MoveEx(\"n\", 10, 0, 0, true, EaseIn);",
                                                    "MoveEx argument CURVE: expected one of the 11 curves "
                                                    "(Linear, AccSin, DecSin, AccSig, DecSig, Acc2, "
                                                    "Acc3, Acc4, Dec2, Dec3, Dec4), found \"EaseIn\""},
                                         DetailCase{"MoveEx(\"n\", 10, 0, 0, true, DecSine);",
                                                    "MoveEx argument CURVE: expected one of the 11 curves "
                                                    "(Linear, AccSin, DecSin, AccSig, DecSig, Acc2, "
                                                    "Acc3, Acc4, Dec2, Dec3, Dec4) (did you mean DecSin?), "
                                                    "found \"DecSine\""},
                                         DetailCase{"SoundPlay(\"BGM1\", \"a.ogg\");",
                                                    "SoundPlay argument CH: expected a sound channel (BGM, SE "
                                                    "or VOICE with its number, BGM_All, SE_All, "
                                                    "VOICE_All or All), found the text \"BGM1\""},
                                         DetailCase{"BezierMove(\"n\", 10, (0, 0) {1, 1} {2, 2}, true);",
                                                    "BezierMove argument PATH: the path has 3 points; it takes "
                                                    "(x,y) anchors with two {x,y} controls "
                                                    "between each two: 4, 7, 10... points"},
                                         DetailCase{"BezierMove(\"n\", 10, (0, 0) {1 1}, true);",
                                                    "BezierMove argument PATH: expected \",\" between the x and "
                                                    "the y of point 2, found \"1\""},
                                         DetailCase{"HermiteMove(\"n\", 10, (0, 0) {1, 1} (2, 2), true);",
                                                    "HermiteMove argument PATH: the path has 3 points; it takes "
                                                    "(x,y) points each with its {x,y} "
                                                    "tangent: 4, 6, 8... points"}));

// These arguments are well-formed texts whose word is not in the command's list. Long lists are
// given by their size: the 92 is part of the expected text, so it has to follow the number of
// balloon shapes. A suggestion stands between the list and the found word when a listed word is
// near: Clowd is one letter from Cloud and Vivid one from Vivide, while Glow and Lighten get none.
// The SetSampling message carries no suggestion, even for Bilinear, which lacks one letter of
// BieLinear. The reserved word scene_shift is refused before any argument is looked at.
INSTANTIATE_TEST_SUITE_P(CommandWords, ScenarioRefusalDetail,
                         testing::Values(DetailCase{"CreateBalloon(\"b\", 0, 0, 0, 9, 9, \"Clowd\", invalid, \"hi\");",
                                                    "CreateBalloon argument SHAPE: expected one of the 92 balloon "
                                                    "shape names (did you mean Cloud?), "
                                                    "found \"Clowd\""},
                                         DetailCase{"CreateBalloonEx(\"b\", 0, 0, 0, 9, 9, \"Cloud\", invalid, "
                                                    "\"hi\", \"Glow\", white, black);",
                                                    "CreateBalloonEx argument EFFECT: expected None, Vivide, "
                                                    "Fade or Shadow, found \"Glow\""},
                                         DetailCase{"CreateBalloonEx(\"b\", 0, 0, 0, 9, 9, \"Cloud\", invalid, "
                                                    "\"hi\", \"Vivid\", white, black);",
                                                    "CreateBalloonEx argument EFFECT: expected None, Vivide, "
                                                    "Fade or Shadow (did you mean Vivide?), found \"Vivid\""},
                                         DetailCase{"CreateColorEx(\"c\", 0, 0, 0, 8, 8, red, \"Lighten\");",
                                                    "CreateColorEx argument BLEND: expected Normal, Add, Sub, "
                                                    "Multiply, Screen or Overlay, found "
                                                    "\"Lighten\""},
                                         DetailCase{"SetSampling(\"n\", \"Bilinear\");",
                                                    "SetSampling argument MODE: expected Nearest or BieLinear, "
                                                    "found \"Bilinear\""},
                                         DetailCase{"scene_shift;",
                                                    "scene_shift: the word is reserved and is no command"}));

// The wording depends on the token found where a comma was due. In SetChip with "0 0" another
// value follows, so only the comma before Y is missing. With one value too few the token is ")",
// so the message names the missing argument H as well. One value too many is reported at the comma
// after the last argument, and Draw, which takes none, has its own wording. A missing semicolon is
// charged to the statement before it: Wait is named and Draw is merely the token found. An
// unclosed quote swallows the rest of the line, as the found text shows.
INSTANTIATE_TEST_SUITE_P(
    Punctuation, ScenarioRefusalDetail,
    testing::Values(DetailCase{"Wait 10;", "Wait: expected \"(\" to open the argument list, found \"10\""},
                    DetailCase{"SetChip(\"n\", 0 0, 1, 1);",
                               "SetChip: expected \",\" before the argument Y, found \"0\""},
                    DetailCase{"SetChip(\"n\", 0, 0, 1);",
                               "SetChip: expected \",\" and the argument H (one argument "
                               "too few), found \")\""},
                    DetailCase{"Wait(10, 20);", "Wait: expected \")\" after the last argument TIME, found \",\""},
                    DetailCase{"Draw(1);",
                               "Draw: expected \")\" (the command takes no "
                               "argument), found \"1\""},
                    DetailCase{"Wait(10) Draw();", "Wait: expected \";\" to end the statement, found \"Draw\""},
                    DetailCase{"far_call \"b.txt\" Main;",
                               "far_call: expected \",\" before the argument PAGE, found "
                               "\"Main\""},
                    DetailCase{"CreateText(\"t\", 0, 0, 0, 9, 9, \"a);",
                               "CreateText argument TEXT: expected a text in double "
                               "quotes, found a quote that is not closed: "
                               "\"a);"}));

// Errors in the frame of a block start with the word of the block, while an error inside it starts
// with the command: in the skipable case Wait is named, because its semicolon is missing before
// the brace. The for case has two parts instead of three, so the parser meets ")" where the second
// semicolon should be. In the do case the statement is complete, and "until" stands where while is
// required. A select is also checked for sense: it needs at least one case, and a label may be
// used once, so the second "case A" is refused although its syntax is right.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ScenarioRefusalDetail,
    testing::Values(
        DetailCase{"if @1 == 1 Draw();", "if: expected \"(\" before the condition, found \"@\""},
        DetailCase{"while (@1 < 3 Draw();", "while: expected \")\" after the condition, found \"Draw\""},
        DetailCase{"for (@1 = 0; @1 < 3) Draw();", "for: expected \";\" after the condition of the for, found \")\""},
        DetailCase{"do Draw(); until (@1);",
                   "do: expected while after the statement of the do, found "
                   "\"until\""},
        DetailCase{"select ( case A: Draw(); }", "select: expected \"{\" after select, found \"(\""},
        DetailCase{"select { A: Draw(); }",
                   "select: expected case or the \"}\" that closes the select, "
                   "found \"A\""},
        DetailCase{"select { case A Draw(); }", "select: expected \":\" after the case label, found \"Draw\""},
        DetailCase{"select { case A: Draw(); case A: Draw(); }", "select: this select has a case \"A\" already"},
        DetailCase{"select { }", "select: the select has no case"},
        DetailCase{"skipable { Wait(10) }", "Wait: expected \";\" to end the statement, found \"}\""}));

}  // namespace
}  // namespace kvq

namespace kvq {
namespace {

// An include is resolved while compiling, so a missing file stops the compile in the same way as a
// refused statement but under another caption. The position is that of the include line in the
// file that asked, not a place in the file that is missing.
TEST(ScenarioRefusalDetails, AnIncludeThatCannotBeReadNamesItsFileAndTheLineThatAskedForIt) {
  const test::CScenarioFailure failure =
      test::CompileScenarioFailure({{"main.txt", "page Main { Draw(); }\n#include \"gone.txt\"\n"}});
  // Tells a file that could not be read from one that was read and refused, which has the caption
  // used in the tests above.
  EXPECT_EQ(failure.caption, "Load Error");
  // Both names are needed: main.txt is the file to correct and gone.txt the one to supply. The
  // number 2 is the include's own line.
  EXPECT_EQ(failure.detail, "main.txt:2: cannot read the scenario file \"gone.txt\"");
}

// Uses std::string and a vector where DetailCase has C strings, because many cases are put
// together with kBalloonA and one compile can give several warnings.
struct WarningCase {
  std::string statements;  // from the second line of the file, inside page Main
  std::vector<std::string> warnings;
};

// Shared by all the groups of warning cases below, each of which covers one kind of check. A case
// still gets every check, so its list must also hold warnings that belong to another group.
class ScenarioWarnings : public testing::TestWithParam<WarningCase> {};

// The selects of these cases are over nodes the file does not make.
const char* const kSelectA =
    "2: select waits for a click on \"A\", which no line of this file makes: unless another file made it, the story "
    "waits for ever";
const char* const kSelectB =
    "2: select waits for a click on \"B\", which no line of this file makes: unless another file made it, the story "
    "waits for ever";

const std::string kBalloonA = "CreateBalloon(\"a\", 0, 0, 0, 200, 80, \"Cloud\", 3, \"Hi\");";

// Checks both directions at once. A warning that is missing fails, and so does one too many, which
// is why many cases expect an empty list: they guard against false alarms in scripts that are
// right.
TEST_P(ScenarioWarnings, FireOnlyWhereTheyAreRight) {
  // Refers to the case that gtest keeps for the run; the strings in it are not copied.
  const WarningCase& c = GetParam();
  EXPECT_EQ(test::CompileScenarioWarnings({{"main.txt", "page Main {\n" + c.statements + "\n}\n"}}),
            c.warnings)
      << c.statements;
}

INSTANTIATE_TEST_SUITE_P(CreatedAgain, ScenarioWarnings,
                         testing::Values(WarningCase{"CreateNode(\"a\", 0, 0, 0); CreateNode(\"a\", 0, 0, 0);",
                                                     {"2: error: the node \"a\" exists already (made at main.txt:2): "
                                                      "Delete it before making a node of that name again"}},
                                         WarningCase{"CreateNode(\"a\", 0, 0, 0); Delete(\"b,a\"); "
                                                     "CreateNode(\"a\", 0, 0, 0);",
                                                     {}},
                                         WarningCase{"CreateNode(\"p\", 0, 0, 0); CreateNode(\"p/c\", 0, 0, 0); "
                                                     "Delete(\"p\");\n"
                                                     "CreateNode(\"p\", 0, 0, 0); CreateNode(\"p/c\", 0, 0, 0);",
                                                     {}},
                                         WarningCase{"CreateNode(\"p/c\", 0, 0, 0); Delete(\"p/c2\"); "
                                                     "CreateNode(\"p/c\", 0, 0, 0);",
                                                     {"2: error: the node \"p/c\" exists already (made at main.txt:2): "
                                                      "Delete it before making a node of that name again",
                                                      "2: CreateNode makes \"p/c\" in \"p\", which no line of this file "
                                                      "makes: unless another file made it and left it, the game stops here",
                                                      "2: CreateNode makes \"p/c\" in \"p\", which no line of this file "
                                                      "makes: unless another file made it and left it, the game stops here"}},
                                         // A called page may delete what this one made: only a warning.
                                         WarningCase{"CreateNode(\"a\", 0, 0, 0);\ncall Other;\n"
                                                     "CreateNode(\"a\", 0, 0, 0);\n}\npage Other {",
                                                     {"4: \"a\" is created again without Delete"}},
                                         WarningCase{"CreateNode(\"a\", 0, 0, 0);\nshift Gone;",
                                                     {"3: error: the scenario \"main.txt\" has no page \"Gone\" to run; "
                                                      "its pages: Main"}},
                                         // An exiting balloon deletes itself when its fade ends; a plain
                                         // node ignores the word and stays.
                                         WarningCase{kBalloonA + "\nRequest(\"a\", \"Exit\"); "
                                                     "WaitAction(\"a\");\n" + kBalloonA,
                                                     {}},
                                         // Without the wait it may still be there: the warning names the wait.
                                         WarningCase{kBalloonA + "\nRequest(\"a\", \"Exit\");\n" + kBalloonA,
                                                     {"4: \"a\" is created again while it may still be leaving after "
                                                      "Request \"Exit\": WaitAction(\"a\") first"}},
                                         // The balloon made again is not the one that was leaving: a wait
                                         // for it deletes nothing.
                                         WarningCase{kBalloonA + "\nRequest(\"a\", \"Exit\");\n" + kBalloonA +
                                                         "\nWaitAction(\"a\");\n" + kBalloonA,
                                                     {"4: \"a\" is created again while it may still be leaving after "
                                                      "Request \"Exit\": WaitAction(\"a\") first",
                                                      "6: error: the node \"a\" exists already (made at main.txt:4): "
                                                      "Delete it before making a node of that name again"}},
                                         WarningCase{"CreateNode(\"a\", 0, 0, 0);\nRequest(\"a\", \"Exit\"); "
                                                     "WaitAction(\"a\");\nCreateNode(\"a\", 0, 0, 0);",
                                                     {"4: error: the node \"a\" exists already (made at main.txt:2): "
                                                      "Delete it before making a node of that name again",
                                                      "3: Request \"Exit\" does nothing to \"a\", made by CreateNode: it "
                                                      "takes no commands"}},
                                         WarningCase{"CreateNode(\"a\", 0, 0, 0);\nWaitAction(\"a\");\n"
                                                     "CreateNode(\"a\", 0, 0, 0);",
                                                     {"4: error: the node \"a\" exists already (made at main.txt:2): "
                                                      "Delete it before making a node of that name again"}},
                                         WarningCase{"CreateNode(\"a\", 0, 0, 0); Delete(\"*\"); "
                                                     "CreateNode(\"a\", 0, 0, 0);",
                                                     {}},
                                         WarningCase{"if (@1 == 1) CreateNode(\"a\", 0, 0, 0); else "
                                                     "CreateNode(\"a\", 0, 0, 0);",
                                                     {}},
                                         WarningCase{"if (@1 == 1) { CreateNode(\"a\", 0, 0, 0); } else { "
                                                     "CreateNode(\"b\", 0, 0, 0); }\n"
                                                     "CreateNode(\"b\", 0, 0, 0);",
                                                     {"3: \"b\" is created again without Delete"}},
                                         WarningCase{"CreateNode(\"a\", 0, 0, 0);\nif (@1 == 1) "
                                                     "Delete(\"a\");\nCreateNode(\"a\", 0, 0, 0);",
                                                     {"4: \"a\" is created again without Delete"}},
                                         WarningCase{"select { case A: CreateNode(\"a\", 0, 0, 0); case B: "
                                                     "CreateNode(\"a\", 0, 0, 0);\n"
                                                     "case C: { CreateNode(\"a\", 0, 0, 0); CreateNode(\"a\", "
                                                     "0, 0, 0); } }",
                                                     {"3: \"a\" is created again without Delete", kSelectA, kSelectB,
                                                      "3: select waits for a click on \"C\", which no line of this "
                                                      "file makes: unless another file made it, the story waits for ever"}},
                                         WarningCase{"select { case A: CreateNode(\"a\", 0, 0, 0); case B: "
                                                     "Draw(); }\nCreateNode(\"a\", 0, 0, 0);",
                                                     {"3: \"a\" is created again without Delete", kSelectA, kSelectB}}));

// A Request is checked against the command table of the node that a line of the file makes
// under its name, wherever the line is; a node of a class may have a method of any name.
const char* const kBalloonWords =
    "it takes Exit, Show, Enter, Erase, TapEnter, ExpandEnter, BoundEnter, ShockEnter, Soft, UnSoft, "
    "OnSelect_UnFocus, KillFocus, UnZoom, OnSelect_Focus, SetFocus, Zoom, OnSelect_Select, Select, Vanish, "
    "OnSelect_UnSelect, Unselect or Drop";
INSTANTIATE_TEST_SUITE_P(
    RequestWords, ScenarioWarnings,
    testing::Values(
        WarningCase{kBalloonA + "\nRequest(\"a\", \"Exitt\");",
                    {"3: Request \"Exitt\" does nothing to \"a\", made by CreateBalloon: " + std::string(kBalloonWords) +
                     " (did you mean Exit?)"}},
        WarningCase{kBalloonA + "\nRequest(\"a\", \"Soft\"); Request(\"a\", \"OnSelect_Focus\"); Request(\"a\", \"Drop\");",
                    {}},
        WarningCase{"Request(\"a\", \"#Lock\");\n}\npage Later {\n" + kBalloonA,
                    {"2: Request \"#Lock\" does nothing to \"a\", made by CreateBalloon: " + std::string(kBalloonWords)}},
        WarningCase{"CreateText(\"t\", 0, 0, 0, 200, 40, \"Hi\");\nRequest(\"t\", \"Next\"); "
                    "Request(\"t\", \"TypeOut\");",
                    {"3: Request \"Next\" does nothing to \"t\", made by CreateText: it takes Erase, Typing or "
                     "TypeOut"}},
        WarningCase{"CreateDynamicText(\"d\", 0, 0, 0, 200, 40);\nRequest(\"d\", \"Next\"); "
                    "Request(\"d\", \"Typeout\");",
                    {"3: Request \"Typeout\" does nothing to \"d\", made by CreateDynamicText: it takes Erase, "
                     "Typing, TypeOut or Next (did you mean TypeOut?)"}},
        WarningCase{"CreateImage(\"i\", 0, 0, 0, \"cg/room.png\");\nRequest(\"i\", \"Show\");",
                    {"3: Request \"Show\" does nothing to \"i\", made by CreateImage: it takes no commands"}},
        WarningCase{"CreateClass(\"c\", 0, 0, 0, \"Card\");\nRequest(\"c\", \"Anything\");\n}\nclass Card {\n"
                    "method Main { Draw(); }",
                    {}},
        // Only that no line makes the node: its words are not known.
        WarningCase{"Request(\"elsewhere\", \"Exitt\");",
                    {"2: Request names \"elsewhere\", which no line of this file makes: unless another file made it, "
                     "the line does nothing"}},
        // Two kinds under one name: the checker cannot tell which one the line reaches.
        WarningCase{"if (@1 == 1) " + kBalloonA + " else CreateNode(\"a\", 0, 0, 0);\nRequest(\"a\", \"Exit\");",
                    {}}));

// A draw effect is checked against the node that a line of the file makes under its name.
INSTANTIATE_TEST_SUITE_P(
    DrawEffects, ScenarioWarnings,
    testing::Values(
        WarningCase{"CreateWindow(\"w\", 0, 0, 0, 100, 100, true);\nDrawEffectEx(\"w\", 500, \"Wave\", 0, 1000, Acc2);",
                    {"3: the draw effect does nothing to \"w\", made by CreateWindow: only pictures, colours, texts and "
                     "balloons take one; its children take it with \"w/*\""}},
        WarningCase{"CreateNode(\"g\", 0, 0, 0); CreateImage(\"g/i\", 0, 0, 0, \"a.png\"); CreateText(\"t\", 0, 0, 0, 9, 9, "
                    "\"x\");\n" + kBalloonA + " CreateMask(\"m\", 0, 0, 0, \"a.png\", true);\n"
                    "DrawEffect(\"g/*\", 500, \"Wave\", 0, 1000); DrawEffect(\"g/i\", 500, \"Wave\", 0, 1000); "
                    "DrawEffect(\"t\", 500, \"Wave\", 0, 1000); DrawEffect(\"a\", 500, \"Wave\", 0, 1000); "
                    "DrawEffect(\"m\", 500, \"Wave\", 0, 1000); DrawEffect(\"elsewhere\", 500, \"Wave\", 0, 1000);",
                    {"4: DrawEffect names \"elsewhere\", which no line of this file makes: unless another file made "
                     "it, the line does nothing"}}));

// An unknown word is not refused: the compile goes on and the statement is dropped, so the warning
// is the only sign of a typing error. Suggestions look at how the word is used. Both wait and Wait
// are commands, and the same slip gives wait for "wiat 500;" and Wait for "Wiat(500);". A
// difference in case alone is enough to make a word unknown, as waitaction shows, but it does not
// keep the right word from being found. Flash is near no command, so its warning ends without a
// suggestion.
INSTANTIATE_TEST_SUITE_P(UnknownWords, ScenarioWarnings,
                         testing::Values(WarningCase{"WaitActon(\"a\");",
                                                     {"2: unknown command word WaitActon compiles to nothing "
                                                      "(did you mean WaitAction?)"}},
                                         // Without parentheses the word is a statement word's.
                                         WarningCase{"wiat 500;",
                                                     {"2: unknown command word wiat compiles to nothing "
                                                      "(did you mean wait?)"}},
                                         WarningCase{"Wiat(500);",
                                                     {"2: unknown command word Wiat compiles to nothing "
                                                      "(did you mean Wait?)"}},
                                         WarningCase{"waitaction(\"a\");",
                                                     {"2: unknown command word waitaction compiles to nothing "
                                                      "(did you mean WaitAction?)"}},
                                         WarningCase{"Mvoe(\"a\", 1, 0, 0, true);",
                                                     {"2: unknown command word Mvoe compiles to nothing (did "
                                                      "you mean Move?)"}},
                                         WarningCase{"Flash(\"a\");",
                                                     {"2: unknown command word Flash compiles to nothing"}}));

// A node is made under its parent: one that the page surely deleted stops the game; one that no
// line of the file makes, unless another file made it and left it.
const char* const kSkyUnmade =
    "2: CreateColor makes \"Sky/Star\" in \"Sky\", which no line of this file makes: unless another file made it "
    "and left it, the game stops here";
// Three outcomes again. If the page surely deleted the parent, making the child is an error that
// gives the line of the Delete. If no line of the file makes the parent, it is a warning, since
// another file may have made it. If the parent may exist, nothing is said: a line that makes it
// further down is enough, and so is a Delete of it, a branch or a called page that makes it again.
// The error names the parent by its last part: for "Sky/Star/Dot" it is "Star". "B/Face/Dot"
// passes because "B" is made here, though "B/Face" is not.
INSTANTIATE_TEST_SUITE_P(
    Parents, ScenarioWarnings,
    testing::Values(WarningCase{"CreateColor(\"Sky/Star\", 0, 0, 0, 8, 8, white);", {kSkyUnmade}},
                    WarningCase{"CreateColor(\"Sky/Star\", 0, 0, 0, 8, 8, white);\nCreateNode(\"Sky\", 0, 0, 0);", {}},
                    // A chapter that deletes the parent knows an earlier one made it.
                    WarningCase{"CreateColor(\"Sky/Star\", 0, 0, 0, 8, 8, white);\nDelete(\"Sky\");", {}},
                    WarningCase{"CreateNode(\"Sky\", 0, 0, 0);\nDelete(\"Sky\");\n"
                                "CreateColor(\"Sky/Star\", 0, 0, 0, 8, 8, white);",
                                {"4: error: a node cannot be made at \"Sky/Star\": its parent \"Sky\" does not exist "
                                 "(deleted at main.txt:3)"}},
                    WarningCase{"CreateNode(\"Sky\", 0, 0, 0); CreateNode(\"Sky/Star\", 0, 0, 0);\n"
                                "Delete(\"Sky/Star\");\nCreateColor(\"Sky/Star/Dot\", 0, 0, 0, 8, 8, white);",
                                {"4: error: a node cannot be made at \"Sky/Star/Dot\": its parent \"Star\" does not "
                                 "exist (deleted at main.txt:3)"}},
                    // A branch or a called page may make it again.
                    WarningCase{"CreateNode(\"Sky\", 0, 0, 0);\nDelete(\"Sky\");\nif (@1 == 1) CreateNode(\"Sky\", 0, 0, 0);\n"
                                "CreateColor(\"Sky/Star\", 0, 0, 0, 8, 8, white);",
                                {}},
                    WarningCase{"CreateNode(\"Sky\", 0, 0, 0);\nif (@1 == 1) Delete(\"Sky\");\n"
                                "CreateColor(\"Sky/Star\", 0, 0, 0, 8, 8, white);",
                                {}},
                    WarningCase{"CreateNode(\"Sky\", 0, 0, 0);\nDelete(\"Sky\");\ncall Other;\n"
                                "CreateColor(\"Sky/Star\", 0, 0, 0, 8, 8, white);\n}\npage Other {\n"
                                "CreateNode(\"Sky\", 0, 0, 0);",
                                {}},
                    // Below a node that the file makes, its class or kind may have made the rest.
                    WarningCase{"CreateClass(\"B\", 0, 0, 0, \"b.txt\");\nCreateColor(\"B/Face/Dot\", 0, 0, 0, 8, 8, white);",
                                {}}));

// A command on a node that no line of the file makes does nothing, unless another file made it.
INSTANTIATE_TEST_SUITE_P(
    NamedNodes, ScenarioWarnings,
    testing::Values(WarningCase{"AddText(\"Nobody\", \"hi\");\nWaitAction(\"Nobody\");",
                                {"2: AddText names \"Nobody\", which no line of this file makes: unless another file "
                                 "made it, the line does nothing",
                                 "3: WaitAction names \"Nobody\", which no line of this file makes: unless another file "
                                 "made it, the line does nothing"}},
                    WarningCase{"Move(\"A,B\", 10, 0, 0, false);\nCreateNode(\"B\", 0, 0, 0);",
                                {"2: Move names \"A\", which no line of this file makes: unless another file made it, "
                                 "the line does nothing"}},
                    WarningCase{"Opaque(\"Old\", 10, 0, true);\nDelete(\"Old\");", {}},
                    WarningCase{"Request(\"*\", \"Exit\"); Opaque(\".\", 10, 0, false); Zoom(\"../Up\", 1, 500, false);",
                                {}},
                    WarningCase{"CreateClass(\"B\", 0, 0, 0, \"b.txt\");\nRequest(\"B/Label\", \"Erase\");", {}},
                    WarningCase{"SetChip(\"Late\", 0, 0, 8, 8);\n}\npage Other {\nCreateImage(\"Late\", 0, 0, 0, "
                                "\"a.png\");",
                                {}}));

// "=" in a condition assigns: the condition sets the variable and reads the value set.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ScenarioWarnings,
    testing::Values(WarningCase{"if (@20 = 1) Draw();",
                                {"2: the condition \"@20 = 1\" assigns with \"=\": it sets the variable and reads the "
                                 "value set (to compare, write \"==\")"}},
                    WarningCase{"while ($1=0) Draw();\ndo Draw(); while (@1 == 2 || (@3 = 4));",
                                {"2: the condition \"$1=0\" assigns with \"=\": it sets the variable and reads the "
                                 "value set (to compare, write \"==\")",
                                 "3: the condition \"@1 == 2 || (@3 = 4)\" assigns with \"=\": it sets the variable and "
                                 "reads the value set (to compare, write \"==\")"}},
                    WarningCase{"for (@2 = 0; @2 = 3; @2 += 1) Draw();",
                                {"2: the condition \"@2 = 3\" assigns with \"=\": it sets the variable and reads the "
                                 "value set (to compare, write \"==\")"}},
                    WarningCase{"if (@1 == 1 && @2 >= 1 || @3 != 0 || @4 <= 2 || @5 < 1 || @6 > 1) Operate(@7 = 1);\n"
                                "for (@2 = 0; @2 < 3; @2 += 1) Operate(@1 -= 1);",
                                {}}));

// A sound command's file that no decoder takes by its name stops the game with a Sound Error.
INSTANTIATE_TEST_SUITE_P(
    SoundFiles, ScenarioWarnings,
    testing::Values(WarningCase{"PlayMusic(\"cg/room.png\");",
                                {"2: error: PlayMusic argument FILE: \"cg/room.png\" is no sound: the game plays .wav, "
                                 ".ogg and .avi files and .txt loop lists, and stops with a Sound Error on any other"}},
                    WarningCase{"SoundPlayEx(SE1, \"se/a\", 1000, 0, 1000, false);",
                                {"2: error: SoundPlayEx argument FILE: \"se/a\" is no sound: the game plays .wav, .ogg "
                                 "and .avi files and .txt loop lists, and stops with a Sound Error on any other"}},
                    WarningCase{"SoundLoad(SE1, \"se/a.WAV\"); SoundPlay(SE2, \"se/b.ogg\"); PlaySound(\"v/c.avi\");\n"
                                "SoundContinue(BGM0, \"bgm/loop.txt\");",
                                {}}));

// Pins down how far a typed word may be from a candidate before the suggestion would be a guess.
// The limit grows with length, because two changes in a word of four letters can turn it into
// almost anything.
TEST(ScenarioNearestWord, TakesOneEditForShortWordsAndTwoForLonger) {
  // Holds pairs in which one word begins another, Move with MoveEx and Wait with WaitKey, so the
  // nearest one has to win and not just any similar one.
  const std::vector<std::string> words = {"Move", "MoveEx", "Wait", "WaitKey", "CreateBalloon"};
  // Swapping two neighbouring letters has to count as one edit: counted as two replacements, it
  // would be over the limit for a word this short.
  EXPECT_EQ(NearestWord("Mvoe", words), "Move");
  // Three of the four letters differ from Move, so no candidate is in reach, and the answer is an
  // empty string rather than the least bad word.
  EXPECT_EQ(NearestWord("Mxyz", words), "");
  // Two letters are missing, the e after Creat and one l, which is the most that a longer word may
  // be off.
  EXPECT_EQ(NearestWord("CreatBaloon", words), "CreateBalloon");
  // The shared beginning does not help: CreateBox has 9 letters and CreateBalloon 13, so at least
  // four edits lie between them.
  EXPECT_EQ(NearestWord("CreateBox", words), "");
  // Case is ignored when measuring: three letters differ from Wait in case alone, which would be
  // too many as edits. The answer has the candidate's own spelling, not the typed one.
  EXPECT_EQ(NearestWord("WAIT", words), "Wait");
  // The shortest candidates have four letters, so an empty word is at least four edits from each
  // of them.
  EXPECT_EQ(NearestWord("", words), "");
}

// A word that no candidate is near suggests those it begins, when they are few.
TEST(ScenarioNearestWord, SuggestsTheNearestOrTheFewThatTheWordBegins) {
  // Two words share a beginning and one stands alone, which separates the two ways to a
  // suggestion: a small distance and a common beginning.
  std::vector<std::string> words = {"CircleTop", "CircleCenter", "Mosaic"};
  // Adds nine words from FanTopWide to FanOutWide. They exist to exceed the number of words that a
  // suggestion is willing to list.
  for (const char* fan : {"Top", "Bottom", "Left", "Right", "Center", "Up", "Down", "In", "Out"}) {
    // The std::string starts the chain, as a literal and a const char* cannot be added.
    words.push_back(std::string("Fan") + fan + "Wide");
  }
  // Found by distance: one swap of neighbours away from Mosaic. The result starts with a blank and
  // has its own brackets, so a message can append it as it is.
  EXPECT_EQ(DidYouMean("Mosiac", words), " (did you mean Mosaic?)");
  // Found by beginning, as circle is three letters short of even the nearer word. Case is ignored
  // here too, and both words are listed in the order of the vector, joined with "or".
  EXPECT_EQ(DidYouMean("circle", words), " (did you mean CircleTop or CircleCenter?)");
  // One more letter rules out CircleCenter, so a single word is left and no "or" appears.
  EXPECT_EQ(DidYouMean("CircleT", words), " (did you mean CircleTop?)");
  // Fan begins all nine added words. Beyond the limit the list is dropped whole and not cut to its
  // first few.
  EXPECT_EQ(DidYouMean("Fan", words), "") << "nine are too many to list";
  // Circle words do begin with these two letters, so without a minimum length this would give the
  // same pair as "circle" above.
  EXPECT_EQ(DidYouMean("Ci", words), "") << "too short to begin anything";
  // Neither near a word nor the beginning of one. The empty result leaves the message it is
  // appended to unchanged, which is how a warning such as the one for Flash ends without a
  // suggestion.
  EXPECT_EQ(DidYouMean("Wave", words), "");
}

}  // namespace
}  // namespace kvq
