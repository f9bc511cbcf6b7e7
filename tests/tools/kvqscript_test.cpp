/*
 * Runs the script checker with argument lists, as a shell would give them, and compares its exit
 * code, output and error text with what is expected. Before each test a fixture writes a small
 * game into a temporary folder: a valid script with its include, a broken script and the shared
 * variables. Tests check or dump these, or write further scripts beside them, and pass full paths.
 * Exit code 0 means the script compiled, even with a warning, 1 that it was refused or could not
 * be read, and 2 that the command line was wrong.
 */
#include "tests/support/tool_commands.h"
#include "tools/kvqscript/kvqscript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

using Result = test::ToolRun;

using test::Kvqscript;

// googletest makes a new fixture object for each test, so a script written by one test is not
// there for the next, and tests may reuse file names such as include.txt.
class KvqscriptTest : public testing::Test {
 protected:
  // The folder mirrors a game: scripts under game/script, definitions under game/System. The
  // expected texts below quote names, values and line numbers from these four files, so a changed
  // line here needs the same change there.
  void SetUp() override {
    // Puts the less usual things in one valid script: Japanese text in a comment and in a
    // variable's name, an include, and a member whose start value needs $visits from Data.def. It
    // therefore passes only when --game is given.
    m_folder.WriteFile("game/script/title.txt",
                       "// タイトル画面\n#include \"parts/menu.txt\"\nint $seen = $visits + 1;\n"
                       "motion Main(int $t = 500) {\n  string $名前 = \"はい\";\n}\n");
    m_folder.WriteFile("game/script/parts/menu.txt", "class Menu {\n  method Menu() { }\n}\n");
    m_folder.WriteFile("game/script/broken.txt", "int $a;\nmotion Start() {\n  float $f = 1;\n}\n");
    // Read through --game. $visits = 3 is what makes $seen = $visits + 1 come out as 4 in the
    // dump.
    m_folder.WriteFile("game/System/Data.def", "share int $visits = 3;\nplay string $name = \"\";\n");
  }
  // Joins without adding a separator, so the folder's path has to end in one. The result is also
  // the form in which messages name a file when no --game is given.
  std::string Path(const std::string& relative) const { return m_folder.GetPath() + relative; }

  CTempGameFolder m_folder;
};

// Success has to be silent on both streams, so that any text from a check means something; the
// same file is then dumped to show what it compiled to.
TEST_F(KvqscriptTest, ValidFileChecksQuietlyAndDumps) {
  const Result check = Kvqscript({"check", Path("game/script/title.txt"), "--game", Path("game")});
  EXPECT_EQ(check.code, 0) << check.err;
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(check.err, "");

  const Result dump = Kvqscript({"dump", Path("game/script/title.txt"), "--game", Path("game")});
  // An ASSERT, since comparing the listing of a dump that failed would only add noise to the real
  // error.
  ASSERT_EQ(dump.code, 0) << dump.err;
  // The whole listing is compared, so order counts: the script's own member and motion come first,
  // and the class from the include follows, though the #include stands above them. $seen is
  // already worked out as 3 + 1 = 4. In Main the pushes and pops pair up in reverse, scope inside
  // frame, while the empty method Menu has the frame pair alone.
  EXPECT_EQ(dump.out,
            "version 500\n"
            "  member int $seen = 4\n"
            "  motion Main(int $t = 500)\n"
            "    0: kind 24 type 30022 push frame\n"
            "    1: kind 24 type 30022 push scope 1\n"
            "    2: kind 24 type 30023 local string $名前 = \"はい\"\n"
            "    3: kind 24 type 30022 pop scopes 1\n"
            "    4: kind 24 type 30022 pop frame\n"
            "class Menu\n"
            "  method Menu()\n"
            "    0: kind 24 type 30022 push frame\n"
            "    1: kind 24 type 30022 pop frame\n");
}

// Errors go to the error stream alone. The box must stand at its very start (find gives 0), and
// the detail line comes somewhere after it.
TEST_F(KvqscriptTest, InvalidFilePrintsItsBoxAndWhere) {
  const Result check = Kvqscript({"check", Path("game/script/broken.txt")});
  EXPECT_EQ(check.code, 1);
  EXPECT_EQ(check.out, "");
  // One box: the file's own report of the mistake would only repeat it.
  EXPECT_EQ(check.err.find("Pavane - Sintax Error\nスクリプト解析中に不正な処理を行いました"), 0u) << check.err;
  EXPECT_EQ(check.err.find("Script Error"), std::string::npos) << check.err;
  EXPECT_NE(check.err.find("Code: QD47PX-1.0-20512-"), std::string::npos);
  // The leading line break in the searched text makes sure that the detail begins a line of its
  // own and is not part of the box's text.
  EXPECT_NE(check.err.find("\ndetail: " + Path("game/script/broken.txt") + ":3"), std::string::npos) << check.err;

  // Without the game's shared variables the valid file names an unknown variable.
  EXPECT_EQ(Kvqscript({"check", Path("game/script/title.txt")}).code, 1);
}

TEST_F(KvqscriptTest, ScriptsCallTheSystemFunctionsOfAScreen) {
  // Covers functions with and without arguments, and results stored as int, string and bool. A
  // result of another type than its variable would be refused, as the type.txt case below shows
  // for a plain value.
  m_folder.WriteFile("game/script/system.txt",
                     "motion Main() {\n  int $x = GetMouseX() + GetDecorW(\"Menu/Box\");\n"
                     "  string $mode = GetConfig_ScreenMode();\n  bool $full = IsValidScreenMode(\"Full32\");\n}\n");
  const Result check = Kvqscript({"check", Path("game/script/system.txt")});
  EXPECT_EQ(check.code, 0) << check.err;
  EXPECT_EQ(check.err, "");

  // Any channel number, and the groups, are channels; a channel list is read as the channels read it.
  m_folder.WriteFile("game/script/channels.txt",
                     "motion Main() {\n  SoundStop(to=\"BGM99, SE*, VOICE3,*\");\n  SoundPause(to=\"SYSTEM1\");\n}\n");
  // The list "BGM99, SE*, VOICE3,*" mixes single channels with groups, and has a space after some
  // commas and none after the last, so both spellings have to be split alike.
  const Result channels = Kvqscript({"check", Path("game/script/channels.txt")});
  EXPECT_EQ(channels.code, 0) << channels.err;
  EXPECT_EQ(channels.err, "");

  m_folder.WriteFile("game/script/wrong.txt", "motion Main() {\n  float $x = GetDecorX(3);\n}\n");
  EXPECT_EQ(Kvqscript({"check", Path("game/script/wrong.txt")}).code, 1) << "a number is no node path";
}

// Each common mistake gives one box and a detail line that names the file (as the command line
// gave it), the line and what was refused.
TEST_F(KvqscriptTest, EachMistakeGivesOneBoxAndADetailLine) {
  const struct {
    // Becomes the name of the script written under game/script, and must be the name that the
    // detail text starts with.
    const char* file;
    const char* text;
    // Begins with "detail: " and the bare file name; the loop puts the folder in between. A text
    // that ends in a line break pins the end of the message, while one without it, as for
    // argument.txt, leaves the rest open. It is a std::string because the include case builds in a
    // path known only at run time.
    std::string detail;
  } cases[] = {
      {"paren.txt", "motion Main() {\n  Move(to=\"a\", x=1;\n}\n",
       "detail: paren.txt:2: expected \",\" or \")\" after the argument \"x\" of \"Move\", found \";\"\n"},
      {"color.txt", "motion Main() {\n\n  CreateColor(name=\"c\", color=#GG0000);\n}\n",
       "detail: color.txt:3: the argument \"color\" of \"CreateColor\": \"#GG0000\" is no color: \"#\" takes 3, 4, 6 or 8 "
       "hexadecimal digits\n"},
      {"command.txt", "motion Main() {\n  Frobnicate(x=1);\n}\n",
       "detail: command.txt:2: \"Frobnicate\" is no command here (unknown, or not given in this kind of block)\n"},
      {"argument.txt", "motion Main() {\n  Move(to=\"a\", tme=1);\n}\n",
       "detail: argument.txt:2: \"Move\" takes no argument \"tme\"; it takes "},
      {"kind.txt", "motion Main() {\n  Move(to=\"a\", time=\"long\");\n}\n",
       "detail: kind.txt:2: the argument \"time\" of \"Move\": expected an int, not a string\n"},
      {"size.txt", "motion Main() {\n  CreateWindow(name=\"w\");\n}\n",
       "detail: size.txt:2: the argument \"w\" is missing or not an int\n"},
      {"include.txt", "#include \"parts/none.txt\"\nmotion Main() { }\n",
       "detail: include.txt:1: cannot read the script \"" + Path("game/script/parts/none.txt") + "\"\n"},
      {"semicolon.txt", "int $a = 1\nmotion Main() { }\n",
       "detail: semicolon.txt:2: expected \";\" after the declaration of \"$a\"\n"},
      {"comment.txt", "motion Main() {\n  int $n = 1;\n  /* later\n}\n",
       "detail: comment.txt:5: expected the \"}\" that closes the \"{\" of line 1 (the \"/*\" of line 3 is never "
       "closed), found the end of the file\n"},
      {"type.txt", "motion Main() {\n  int $n = \"two\";\n}\n",
       "detail: type.txt:2: \"$n\" is declared an int and cannot start as a string\n"},
      {"member.txt", "float $f = 1;\nmotion Main() { }\n",
       "detail: member.txt:1: \"$f\" is declared a float and cannot start as an int\n"},
      {"twice.txt", "motion Main() {\n  int $n = 1;\n  int $n = 2;\n}\n",
       "detail: twice.txt:3: \"$n\" is declared already\n"},
      {"undeclared.txt", "motion Main() {\n  int $n = $count + 1;\n}\n",
       "detail: undeclared.txt:2: the expression was not understood: ($count+1): \"$count\" is not declared\n"},
      {"zero.txt", "motion Main() {\n  int $n = 5 / 0;\n}\n",
       "detail: zero.txt:2: the expression was not understood: (5/0): a division by zero\n"},
      {"page.txt", "// chapter three\n#base_path \"..\"\npage Main {\n  Draw();\n}\n",
       "detail: page.txt:3: \"page\" begins a page of a scenario, not a part of an engine script: the top of an engine "
       "script holds motion, unpass motion, class, struct, function, declarations of variables and # directives\n"},
      {"motion.txt", "motion Main {\n  page x;\n}\n",
       "detail: motion.txt:1: expected \"(\" and the parameters after the name (\"()\" where there are none), found "
       "\"{\"\n"},
      {"mixed.txt", "motion Main() {\n  int $n = 1 + \"a\";\n}\n",
       "detail: mixed.txt:2: the expression was not understood: (1+\"a\"): an int and a string do not go together\n"},
      {"channel.txt", "motion Main() {\n  SoundStop(to=\"SE0, BGM\");\n}\n",
       "detail: channel.txt:2: the argument \"to\" of \"SoundStop\": \"BGM\" is no channel: a channel is BGM, SE, VOICE or "
       "SYSTEM with its number, without a leading 0 (BGM0, SE12), and *, BGM*, SE*, VOICE* and SYSTEM* are every "
       "channel of all or of a group\n"},
      {"group.txt", "motion Main() {\n  SoundStop(to=\"SE_ALL\");\n}\n",
       "detail: group.txt:2: the argument \"to\" of \"SoundStop\": \"SE_ALL\" is no channel: a channel is BGM, SE, VOICE "
       "or SYSTEM with its number, without a leading 0 (BGM0, SE12), and *, BGM*, SE*, VOICE* and SYSTEM* are every "
       "channel of all or of a group\n"},
      {"single.txt", "motion Main() {\n  SoundLoad(channel=\"SE*\", sound=\"a.ogg\");\n}\n",
       "detail: single.txt:2: the argument \"channel\" of \"SoundLoad\": \"SE*\" is no channel: a channel is BGM, SE, "
       "VOICE or SYSTEM with its number, without a leading 0 (BGM0, SE12); this argument takes one channel alone\n"},
      {"listed.txt", "motion Main() {\n  SoundVolume(to=\"BGM01\", volume=50%);\n}\n",
       "detail: listed.txt:2: the argument \"to\" of \"SoundVolume\": \"BGM01\" is no channel: "},
      {"effect.txt", "motion Main() {\n  Transform(to=\"a\", time=500, effect=\"Circle\");\n}\n",
       "detail: effect.txt:2: \"Circle\" is no transition: one of the 79 transition names (LinearUp, CircleCenter, ...) "
       "(did you mean CircleTop, CircleBottom, CircleLeft, CircleRight or CircleCenter?)\n"},
      {"constructor.txt", "class Box {\n  method Box() {\n    Enter(to=\"x\", time=0);\n  }\n}\n",
       "detail: constructor.txt:3: \"Enter\" cannot be given in a class's constructor, whose only commands are the "
       "Create commands, SoundLoad and Trace; it is given in motions and methods\n"},
      {"function.txt", "function int F() {\n  wait 10;\n  return 1;\n}\n",
       "detail: function.txt:2: \"wait\" cannot be given in a function; it is given in motions and methods\n"},
      {"pitch.txt", "motion Main() {\n  Move(to=\"n\", time=100, pitch=0, x=10);\n}\n",
       "detail: pitch.txt:2: the argument \"pitch\" of \"Move\": 0 is below 1: the time passes in whole steps of at "
       "least 1 ms\n"},
      {"quote.txt", "motion Main() {\n  string $s = 'a';\n}\n",
       "detail: quote.txt:2: 'a' is no literal: single quotes do not make a string here, write it in double quotes, "
       "\"a\"\n"},
      {"curve.txt", "motion Main() {\n  CreateColor(name=\"c\");\n  Move(to=\"c\", time=100, step=\"DecSine\");\n}\n",
       "detail: curve.txt:3: the argument \"step\" of \"Move\": \"DecSine\" is no curve name: one of the 21 curves (Linear, "
       "AccSin, ...) (did you mean DecSin?)\n"},
      {"bounce.txt", "motion Main() {\n  Move(to=\"c\", time=100, step=\"Bouncy\");\n}\n",
       "detail: bounce.txt:2: the argument \"step\" of \"Move\": \"Bouncy\" is no curve name: one of the 21 curves (Linear, "
       "AccSin, ...)\n"},
      {"snowy.txt", "motion Main() {\n  CreateEffect(name=\"e\", w=10, h=10, effect=@Snowy());\n}\n",
       "detail: snowy.txt:2: \"Snowy\" is no effect: one of the 17 effect names (Snow, Rain, Tunnel, ...) (did you mean "
       "Snow?)\n"},
      {"bubble.txt", "motion Main() {\n  CreateEffect(name=\"e\", effect=@bubble());\n}\n",
       "detail: bubble.txt:2: \"bubble\" is no effect: one of the 17 effect names (Snow, Rain, Tunnel, ...) (did you mean "
       "Bubble?)\n"},
  };
  for (const auto& c : cases) {
    // The cases share the same EXPECT lines, so a failure would not tell which script it came from
    // without this trace.
    SCOPED_TRACE(c.file);
    m_folder.WriteFile(std::string("game/script/") + c.file, c.text);
    const Result check = Kvqscript({"check", Path(std::string("game/script/") + c.file)});
    EXPECT_EQ(check.code, 1);
    // Cuts the text after its first space and puts the folder in front of the file name. "detail:
    // paren.txt:2: expected ..." has that space at index 7, so the part from index 8,
    // "paren.txt:2: expected ...", is appended to "detail: " and the path of game/script/.
    EXPECT_NE(check.err.find("detail: " + Path("game/script/") + c.detail.substr(c.detail.find(' ') + 1)),
              std::string::npos)
        << check.err;
    size_t boxes = 0;
    // Counts the boxes by the code line in them. Each search starts one past the last hit;
    // starting at the hit itself would find it again without end.
    for (size_t at = check.err.find("Code: QD47PX"); at != std::string::npos; at = check.err.find("Code: QD47PX", at + 1)) {
      ++boxes;
    }
    // Exactly one: none would mean a detail without its box, and two that the same mistake was
    // reported twice.
    EXPECT_EQ(boxes, 1u) << check.err;
  }
}

// In a game, an include the game cannot read is told as the game tells it: here its path leads to
// a folder within a folder, which no archive is.
TEST_F(KvqscriptTest, AnIncludeTheGameCannotReadIsToldAsTheGameTellsIt) {
  // The same script as the include.txt case of the table above; what differs is --game. The first
  // test includes parts/menu.txt from this same folder with --game and passes, so it is the
  // missing none.txt that brings up this message.
  m_folder.WriteFile("game/script/include.txt", "#include \"parts/none.txt\"\nmotion Main() { }\n");
  const Result check = Kvqscript({"check", Path("game/script/include.txt"), "--game", Path("game")});
  EXPECT_EQ(check.code, 1);
  // With --game the names are told from the game's folder, script/include.txt, and not as the full
  // path given on the command line.
  EXPECT_NE(check.err.find("\ndetail: script/include.txt:1: cannot read \"script/parts/none.txt\": its folder "
                           "\"script/parts\" lies within another folder, where no archive is: each folder at the top "
                           "of the game's folder is an archive of its own (cg/ is cg.dat), and a path is taken from "
                           "the folder of its script unless #base_path names another\n"),
            std::string::npos)
      << check.err;
}

// A scenario checked as an engine script is refused at its first page; the checker says which
// check to use. A script that merely fails says nothing of scenarios.
TEST_F(KvqscriptTest, AScenarioCheckedAsAnEngineScriptIsToldToUseTheScenarioCheck) {
  // The comment and the #base_path line come before the page, yet the message calls page the first
  // word: neither of them counts as one.
  m_folder.WriteFile("game/sc/ch3.txt", "// chapter three\n#base_path \"..\"\npage Main {\n  Draw();\n}\n");
  const Result check = Kvqscript({"check", Path("game/sc/ch3.txt")});
  EXPECT_EQ(check.code, 1);
  // The advice has to be the last thing printed, after the box and its detail, and it repeats the
  // path so that the command can be copied as it stands.
  EXPECT_TRUE(check.err.ends_with("kvqscript: " + Path("game/sc/ch3.txt") +
                                  " reads as a scenario (its first word is page): check it with kvqscript check "
                                  "--scenario " + Path("game/sc/ch3.txt") + "\n"))
      << check.err;
  // Following the advice must work: the very same file passes as a scenario.
  EXPECT_EQ(Kvqscript({"check", "--scenario", Path("game/sc/ch3.txt")}).code, 0);
  EXPECT_EQ(Kvqscript({"check", Path("game/script/broken.txt")}).err.find("reads as a scenario"), std::string::npos);
}

// Editors on Windows begin UTF-8 files with a byte-order mark; a script that starts nothing is
// most likely a mistake and is warned of, though it compiles.
TEST_F(KvqscriptTest, ByteOrderMarksAreReadAndScriptsThatStartNothingAreWarnedOf) {
  // A hexadecimal escape takes in every hexadecimal digit that follows. "m" is none, so \xBF ends
  // where it should; a script starting with "class" would lose its "c" to the escape and would
  // need the literal split in two.
  m_folder.WriteFile("game/script/bom.txt", "\xEF\xBB\xBFmotion Main() {\n  string $s = \"はい\";\n}\n");
  const Result bom = Kvqscript({"check", Path("game/script/bom.txt")});
  EXPECT_EQ(bom.code, 0);
  EXPECT_EQ(bom.err, "");

  // A comment alone counts as empty.
  m_folder.WriteFile("game/script/empty.txt", "// nothing yet\n");
  const Result empty = Kvqscript({"check", Path("game/script/empty.txt")});
  EXPECT_EQ(empty.code, 0);
  // Compared whole, so an empty script gets this one warning and not the one about a missing Main
  // as well.
  EXPECT_EQ(empty.err, "kvqscript: warning: " + Path("game/script/empty.txt") + " is empty: it declares nothing\n");

  // A motion is declared, so the script is not empty; it merely lacks the name Main.
  m_folder.WriteFile("game/script/start.txt", "motion Start() { }\n");
  const Result start = Kvqscript({"check", Path("game/script/start.txt")});
  EXPECT_EQ(start.code, 0);
  EXPECT_EQ(start.err,
            "kvqscript: warning: " + Path("game/script/start.txt") + " has no motion Main, which a screen runs first\n");
}

// Tells a wrong command line (2) from a right one whose file fails (1). Help is a success and goes
// to the output stream.
TEST_F(KvqscriptTest, CommandLine) {
  const Result help = Kvqscript({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage: kvqscript check FILE"), std::string::npos);
  EXPECT_EQ(Kvqscript({"-h"}).code, 0);
  // No arguments at all, an unknown command and a --game without its folder are each refused.
  // x.txt need not exist for these, as 2 rather than 1 shows that the arguments were judged before
  // the file.
  EXPECT_EQ(Kvqscript({}).code, 2);
  EXPECT_EQ(Kvqscript({"compile", "x.txt"}).code, 2);
  EXPECT_EQ(Kvqscript({"check", "x.txt", "--game"}).code, 2);
  // The command line is in order here and only the file is absent, hence 1.
  const Result missing = Kvqscript({"check", Path("none.txt")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace kvq
