/*
 * Calls RunKvqrun within the test process on small game folders and checks its exit code, its
 * error text and the files it leaves behind. The fixture provides System.dat and Ti.dat; tests add
 * scripts, settings or input, pack them, run, and then read back pictures, user data or sound.
 * Times given to the runner are milliseconds on a virtual clock. The tests expect 0 for a finished
 * run, 2 for a command line or folder that is refused, and 3 for a fatal error box. An archive
 * that is replaced needs ClearPackIndexCaches before it is read again.
 */
#include "tests/support/source_paths.h"
#include "tools/kvqrun/kvqrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "game/state/play_data.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "platform/sjis_utf8.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/shared_value.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// Holds what most checks look at: the exit code and the error text, where boxes appear as "box:"
// lines. Run drops the standard output, so a test that needs it calls RunKvqrun itself.
struct KvqrunResult {
  int code;
  std::string err;
};

// A game folder whose System archive declares one shared variable, and whose title script
// shows nothing but the screen's white root.
class KvqrunTest : public testing::Test {
 protected:
  // Both archives are made afresh for each test in its own temporary folder. A test calls Declare
  // or Title again to replace one of them before it runs.
  void SetUp() override {
    Declare("share int $Seen = 0;");
    Title("page Main { }\n");
  }
  void Title(const std::string& script) {
    // The script is written in UTF-8 here and stored as Shift_JIS with CR LF, the form in which
    // the packing tool stores text.
    const std::string text = TextToShiftJis(script, "title_long.txt");
    // The file name is given twice on purpose: an archive reads only under the name it was built
    // for, so both must agree.
    m_folder.WriteFile("game/Ti.dat", BuildPackArchive(kPackFormatV5, "Ti.dat",
                                                       {{"title_long.txt", test::Bytes(text.begin(), text.end())}}));
    ClearPackIndexCaches();
  }
  void Declare(const std::string& text) {
    // The text is stored byte for byte without conversion, so a declaration with Japanese text
    // would need TextToShiftJis first. The two callers pass plain ASCII.
    m_folder.WriteFile("game/System.dat", BuildPackArchive(kPackFormatV5, "System.dat",
                                                           {{"Data.def", test::Bytes(text.begin(), text.end())}}));
    ClearPackIndexCaches();
  }
  std::string Path(const std::string& relative) const { return m_folder.GetPath() + relative; }
  // Takes the arguments by value because the game folder is put in front of them; callers give
  // only the options. A test of another folder, or of no folder, has to call RunKvqrun directly.
  KvqrunResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), Path("game"));
    std::ostringstream err;
    std::ostringstream out;
    const int code = RunKvqrun(args, out, err);
    // Tests often rewrite archives between two runs in one process, so nothing read in this run
    // may be left for the next.
    ClearPackIndexCaches();
    return {code, err.str()};
  }

  CTempGameFolder m_folder;
};

TEST_F(KvqrunTest, RunsTheGameSystemOnTheFolderAndWritesShotsAndItsUserData) {
  // One event for each line: the time in milliseconds, the kind and its values. The line starting
  // with # is a comment. The events lie between 100 and 170, well within the 600 ms of the run.
  m_folder.WriteFile("input.txt", "# a click and a key\n100 click 400 300\n120 key RETURN\n150 wheel -2\n"
                                  "160 rclick 10 20\n170 move 5 5\n");
  // The later shot is given first, so the order of the options must not matter. Time 0 asks for
  // the very first picture.
  const KvqrunResult result = Run({"--ms", "600", "--input", Path("input.txt"), "--shot", "250:" + Path("a.png"),
                             "--shot", "0:" + Path("first.png")});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.err.find("box:"), std::string::npos) << result.err;
  for (const char* name : {"a.png", "first.png"}) {
    const std::vector<uint8_t> bytes = m_folder.ReadFile(name);
    CImage32 shot;
    ASSERT_EQ(DecodePng(shot, ByteSpan(bytes.data(), bytes.size())), kPngOk) << name;
    EXPECT_EQ(shot.GetWidth(), 800);
    EXPECT_EQ(shot.GetHeight(), 600);
    // The mask drops the alpha byte, so only the colour of the middle pixel is compared.
    EXPECT_EQ(shot.GetPixel(400, 300) & 0xFFFFFFu, 0xFFFFFFu) << "the first screen's empty root is white";
  }
  // The fixture made no UserData folder, so both files come from this run.
  EXPECT_TRUE(m_folder.Exists("game/UserData/Config.ini"));
  EXPECT_TRUE(m_folder.Exists("game/UserData/Share.dat"));
}

// The value of a key in the written Config.ini.
int ConfigValue(const std::vector<uint8_t>& file, const std::string& key) {
  // Looks for the key right after a line feed, so that it is not found in the middle of a line; a
  // key on the first line is therefore not found. From "\r\nWidth = 640\r\n" the part after the
  // equals sign is " 640\r\n", and stoi skips the space and stops at the CR. An absent key fails
  // the test and gives 0.
  const std::string text(file.begin(), file.end());
  const size_t at = text.find("\n" + key);
  EXPECT_NE(at, std::string::npos) << key;
  if (at == std::string::npos) return 0;
  return std::stoi(text.substr(text.find('=', at) + 1));
}

TEST_F(KvqrunTest, TheWindowTakesItsSizeFromConfigIniAndAStoredPlaceIsPulledOntoTheScreen) {
  // The place is off the headless screen both ways. With a width of 640 on a screen of 1024 the
  // left edge may be at most 384, so 5000 must come down to that range and -50 must rise to 0.
  m_folder.WriteFile("game/UserData/Config.ini", "PosX = 5000\r\nPosY = -50\r\nWidth = 640\r\nHeight = 480\r\n");
  const KvqrunResult result = Run({"--ms", "100"});
  ASSERT_EQ(result.code, 0) << result.err;
  const std::vector<uint8_t> config = m_folder.ReadFile("game/UserData/Config.ini");
  EXPECT_EQ(ConfigValue(config, "Width"), 640);
  EXPECT_EQ(ConfigValue(config, "Height"), 480);
  const int x = ConfigValue(config, "PosX");
  EXPECT_GE(x, 0);
  EXPECT_LE(x, 1024 - 640) << "the window ends at the headless screen's right edge";
  EXPECT_EQ(ConfigValue(config, "PosY"), 0);
}

TEST_F(KvqrunTest, ADamagedShareDatAsksToResetAndTheRunGoesOnWithTheDeclaredValues) {
  // Seven bytes are too few for a usable file. The box that follows is not fatal, so the run still
  // ends with 0, and at the end the file is replaced by one with the declared values.
  const std::vector<uint8_t> damaged = {'P', 'A', 'V', 0, 1, 2, 3};
  m_folder.WriteFile("game/UserData/Share.dat", damaged);
  const KvqrunResult result = Run({"--ms", "100"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_NE(result.err.find("box: Pavane: 共有データを読み込めません"), std::string::npos) << result.err;
  EXPECT_NE(m_folder.ReadFile("game/UserData/Share.dat"), damaged) << "written again at the end";
}

TEST_F(KvqrunTest, ShotsAfterTheEndAreReportedAndNotWritten) {
  // The shot is due at 5000 ms but the run ends at 100. That is only reported: the exit code stays
  // 0.
  const KvqrunResult result = Run({"--ms", "100", "--shot", "5000:" + Path("late.png")});
  EXPECT_EQ(result.code, 0);
  EXPECT_NE(result.err.find("late.png not written"), std::string::npos) << result.err;
  EXPECT_FALSE(m_folder.Exists("late.png"));
}

// The run ends after the frame that reaches --ms; a shot whose time falls inside that last
// frame takes its picture (at 60 frames a second the last frame starts at 983 ms of 1000).
TEST_F(KvqrunTest, ShotsInsideTheLastFrameAreWritten) {
  // Counted from 0, frame 59 starts at 59 * 1000 / 60 = 983 ms and reaches 1000. Both 995 and 1000
  // belong to it, so the second shot also covers the exact end of the run.
  const KvqrunResult result = Run({"--ms", "1000", "--shot", "995:" + Path("inside.png"), "--shot",
                             "1000:" + Path("end.png")});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.err.find("not written"), std::string::npos) << result.err;
  EXPECT_TRUE(m_folder.Exists("inside.png"));
  EXPECT_TRUE(m_folder.Exists("end.png"));
}

// Output paths are checked before the run: nothing runs, nothing is written into the game.
TEST_F(KvqrunTest, AnOutputPathThatCannotBeWrittenEndsWithCode2BeforeTheRun) {
  // Writing this file gives the table both things it needs: a folder where a file is expected, and
  // a file where a folder is expected.
  m_folder.WriteFile("out/keep.txt", std::string("a folder"));
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--shot", "100:" + Path("no-such-folder/a.png")}, "cannot write"},
      {{"--shot", "100:" + Path("out")}, "is a folder"},
      {{"--audio", Path("out")}, "is a folder"},
      {{"--audio", Path("no-such-folder/a.wav")}, "cannot write"},
      {{"--user-data", Path("out/keep.txt")}, "cannot make the folder"},
  };
  for (const auto& [args, expected] : cases) {
    const KvqrunResult result = Run(args);
    EXPECT_EQ(result.code, 2) << args[1];
    EXPECT_NE(result.err.find(expected), std::string::npos) << result.err;
    // A run creates UserData in the game folder, so its absence shows that the check came first.
    // The next line makes sure that the check itself did not create the parent folder of the
    // refused path.
    EXPECT_FALSE(m_folder.Exists("game/UserData")) << args[1];
    EXPECT_FALSE(m_folder.Exists("no-such-folder")) << args[1];
  }
}

// A folder without archives is no game: a box names it, the exit code is 2 and the folder stays empty.
TEST_F(KvqrunTest, AFolderWithoutGameDataIsABoxAndCode2AndStaysEmpty) {
  m_folder.WriteFile("empty/readme.txt", std::string("no game here"));
  std::ostringstream out, err;
  // Called directly because Run would put the prepared game folder first.
  const int code = RunKvqrun({Path("empty"), "--ms", "100", "--shot", "50:" + Path("a.png")}, out, err);
  EXPECT_EQ(code, 2);
  // The box gives the folder with a closing slash although the argument had none.
  EXPECT_NE(err.str().find("box: Pavane: ゲームデータが見つかりません\n" + Path("empty/")), std::string::npos)
      << err.str();
  EXPECT_EQ(err.str().find("not written"), std::string::npos) << "nothing ran, so no shot is missed";
  EXPECT_FALSE(m_folder.Exists("empty/UserData"));
  EXPECT_FALSE(m_folder.Exists("a.png"));
}

// --user-data keeps the player's files in another folder (made when missing), read from there
// and written back there; the game folder gets none.
TEST_F(KvqrunTest, UserDataCanLiveOutsideTheGameFolder) {
  // The option names the folder that contains UserData, not UserData itself. The width of 640
  // differs from the 800 of a run without settings, so finding it again shows that the file was
  // read from here.
  m_folder.WriteFile("state/UserData/Config.ini", "Width = 640\r\nHeight = 480\r\n");
  KvqrunResult result = Run({"--ms", "100", "--user-data", Path("state")});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(ConfigValue(m_folder.ReadFile("state/UserData/Config.ini"), "Width"), 640);
  EXPECT_TRUE(m_folder.Exists("state/UserData/Share.dat"));
  EXPECT_FALSE(m_folder.Exists("game/UserData"));
  // Neither of the two folder levels exists yet, so both have to be made.
  result = Run({"--ms", "100", "--user-data", Path("fresh/deeper")});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_TRUE(m_folder.Exists("fresh/deeper/UserData/Config.ini"));
  EXPECT_FALSE(m_folder.Exists("game/UserData"));
}

TEST_F(KvqrunTest, AFatalBoxIsPrintedAndEndsWithCode3) {
  // Replaces the valid declaration from SetUp by one without a value after the equals sign, which
  // stops the game with a fatal box.
  Declare("share int $Seen = ;");
  const KvqrunResult result = Run({"--ms", "200"});
  EXPECT_EQ(result.code, 3) << result.err;
  EXPECT_NE(result.err.find("box: Pavane"), std::string::npos) << result.err;
}

// Takes the game folder with its closing slash and names the variable without the $ that scripts
// write. It looks at what the finished run left in the folder, so it has to come after Run.
int SeenAfterRun(const std::string& gameDir) { return test::SharedIntAfterRun(gameDir, "Seen"); }

TEST_F(KvqrunTest, AScriptRunsItsMainMotionOnTheVirtualClockInPlaceOfTheFirstScreen) {
  // The motion sets 1 at once and 2 after a wait of 1000 ms. A run of 500 ms therefore leaves 1,
  // and a run of 1500 ms leaves 2.
  const std::string text = TextToShiftJis("motion Main() { operate $Seen = 1; wait 1000; operate $Seen = 2; }\n", "test.txt");
  m_folder.WriteFile("game/sc.dat", BuildPackArchive(kPackFormatV5, "sc.dat", {{"test.txt", test::Bytes(text.begin(), text.end())}}));
  ClearPackIndexCaches();
  KvqrunResult result = Run({"--script", "sc/test.txt", "--ms", "500"});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(SeenAfterRun(Path("game/")), 1) << "half way through the wait";
  // The same script again in the same process: a new game system with new shared variables.
  result = Run({"--script", "sc/test.txt", "--ms", "1500", "--shot", "1200:" + Path("s.png")});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(SeenAfterRun(Path("game/")), 2);
  EXPECT_TRUE(m_folder.Exists("s.png"));

  result = Run({"--script", "sc/missing.txt", "--ms", "100"});
  EXPECT_EQ(result.code, 3) << "a script the archives lack is a fatal box";
  EXPECT_NE(result.err.find("box: Pavane"), std::string::npos) << result.err;
}

// Under each box a game maker reads where the mistake is and what it is; one mistake, one box.
TEST_F(KvqrunTest, BoxesAreFollowedByTheirDetail) {
  const std::string wrong = TextToShiftJis("motion Main() {\n  Move(to=\"a\", x=1;\n}\n", "wrong.txt");
  const std::string noMain = TextToShiftJis("motion Start() { }\n", "nomain.txt");
  const std::string image = TextToShiftJis("motion Main() {\n  CreateImage(name=\"p\", image=\"cg/none.png\");\n}\n", "image.txt");
  const std::string kind = TextToShiftJis("motion Main() {\n  int $n = \"two\";\n}\n", "kind.txt");
  const std::string zero = TextToShiftJis("motion Main() {\n  int $z = 0;\n  int $n = 5 / $z;\n}\n", "zero.txt");
  const std::string channel = TextToShiftJis("motion Main() {\n  SoundStop(to=\"SE0, BGM\");\n}\n", "channel.txt");
  const std::string effect = TextToShiftJis(
      "motion Main() {\n  command $weather = @Snowy();\n  CreateEffect(name=\"e\", effect=$weather);\n}\n", "effect.txt");
  // All scripts go into one call, since every write of sc.dat replaces the whole archive.
  m_folder.WriteFile("game/sc.dat", BuildPackArchive(kPackFormatV5, "sc.dat",
                                                     {{"wrong.txt", test::Bytes(wrong.begin(), wrong.end())},
                                                      {"image.txt", test::Bytes(image.begin(), image.end())},
                                                      {"kind.txt", test::Bytes(kind.begin(), kind.end())},
                                                      {"zero.txt", test::Bytes(zero.begin(), zero.end())},
                                                      {"channel.txt", test::Bytes(channel.begin(), channel.end())},
                                                      {"effect.txt", test::Bytes(effect.begin(), effect.end())},
                                                      {"nomain.txt", test::Bytes(noMain.begin(), noMain.end())}}));
  ClearPackIndexCaches();
  const KvqrunResult syntax = Run({"--script", "sc/wrong.txt", "--ms", "100"});
  EXPECT_EQ(syntax.code, 3);
  EXPECT_NE(syntax.err.find("box: Pavane - Sintax Error: "), std::string::npos) << syntax.err;
  EXPECT_NE(syntax.err.find("\ndetail: sc/wrong.txt:2: expected \",\" or \")\" after the argument \"x\" of \"Move\", "
                            "found \";\"\n"),
            std::string::npos)
      << syntax.err;
  // The first and the last "box:" are the same place, so there is exactly one box; the check above
  // has already shown that there is at least one.
  EXPECT_EQ(syntax.err.find("box:"), syntax.err.rfind("box:")) << syntax.err;

  // An expression names what does not fit, as kvqscript does.
  const KvqrunResult typed = Run({"--script", "sc/kind.txt", "--ms", "100"});
  EXPECT_EQ(typed.code, 3);
  EXPECT_NE(typed.err.find("\ndetail: sc/kind.txt:2: \"$n\" is declared an int and cannot start as a string\n"),
            std::string::npos)
      << typed.err;

  // A division by zero while the script runs: the box stays as it is, the detail says why.
  const KvqrunResult divided = Run({"--script", "sc/zero.txt", "--ms", "100"});
  EXPECT_NE(divided.err.find("box: Pavane - 予期せぬシステムエラー: \ndetail: a division by zero\n"),
            std::string::npos)
      << divided.err;

  // A channel list that the compiler takes but the channels refuse when the command runs (with
  // sound: without it the channels take nothing): the detail names the channel.
  const KvqrunResult stopped = Run({"--script", "sc/channel.txt", "--ms", "100", "--audio", Path("out.wav")});
  EXPECT_EQ(stopped.code, 3);
  EXPECT_NE(stopped.err.find("box: Pavane - Internal Error: "), std::string::npos) << stopped.err;
  EXPECT_NE(stopped.err.find("Code: QD47PX-1.0-20527-443 "), std::string::npos) << stopped.err;
  EXPECT_NE(stopped.err.find("\ndetail: \"BGM\" is no channel: a channel is BGM, SE, VOICE or SYSTEM with its number, "
                             "without a leading 0 (BGM0, SE12), and *, BGM*, SE*, VOICE* and SYSTEM* are every channel "
                             "of all or of a group\n"),
            std::string::npos)
      << stopped.err;

  // A command with a variable argument is compiled again when it runs: its refusal still names its line.
  const KvqrunResult weather = Run({"--script", "sc/effect.txt", "--ms", "100"});
  EXPECT_EQ(weather.code, 3);
  EXPECT_NE(weather.err.find("Code: QD47PX-1.0-20508-1339 "), std::string::npos) << weather.err;
  EXPECT_NE(weather.err.find("\ndetail: sc/effect.txt:3: \"Snowy\" is no effect: one of the 17 effect names (Snow, "
                             "Rain, Tunnel, ...) (did you mean Snow?)\n"),
            std::string::npos)
      << weather.err;
  EXPECT_EQ(weather.err.find("box:"), weather.err.rfind("box:")) << weather.err;

  // A script that compiles but has no motion Main: the box names what is missing.
  const KvqrunResult started = Run({"--script", "sc/nomain.txt", "--ms", "100"});
  EXPECT_EQ(started.code, 3);
  EXPECT_NE(started.err.find("\ndetail: the script \"sc/nomain.txt\" has no motion \"Main\" to run; its motions: Start\n"),
            std::string::npos)
      << started.err;

  // The image is given as cg/none.png and the script lies in sc, so the path looked for becomes
  // sc/cg/none.png.
  const KvqrunResult missing = Run({"--script", "sc/image.txt", "--ms", "100"});
  EXPECT_NE(missing.err.find("box: Pavane - Load Error: "), std::string::npos) << missing.err;
  // The picture is read once the node starts, after its line has run: the detail still names that line.
  // The path was taken from the script's folder: no archive lies in a folder within a folder.
  EXPECT_NE(missing.err.find("\ndetail: sc/image.txt:2: cannot read \"sc/cg/none.png\": its folder \"sc/cg\" lies "
                             "within another folder, where no archive is: each folder at the top of the game's folder "
                             "is an archive of its own (cg/ is cg.dat), and a path is taken from the folder of its "
                             "script unless #base_path names another\n"),
            std::string::npos)
      << missing.err;
}

// A scenario started as an engine script, and a motion written as a page is: the detail says what
// the engine script expected. An include the archives lack is named with where it was looked for,
// as kvqscript --game names it.
TEST_F(KvqrunTest, AScenarioOrAPageGivenAsAnEngineScriptIsToldSo) {
  const std::string scenario =
      TextToShiftJis("// chapter three\n#base_path \"..\"\npage Main {\n  Draw();\n}\n", "ch3.txt");
  const std::string motion = TextToShiftJis("motion Main {\n  page x;\n}\n", "motion.txt");
  const std::string include = TextToShiftJis("#include \"parts/none.txt\"\nmotion Main() { }\n", "include.txt");
  m_folder.WriteFile("game/sc.dat", BuildPackArchive(kPackFormatV5, "sc.dat",
                                                     {{"ch3.txt", test::Bytes(scenario.begin(), scenario.end())},
                                                      {"motion.txt", test::Bytes(motion.begin(), motion.end())},
                                                      {"include.txt", test::Bytes(include.begin(), include.end())}}));
  ClearPackIndexCaches();
  const KvqrunResult page = Run({"--script", "sc/ch3.txt", "--ms", "100"});
  EXPECT_EQ(page.code, 3);
  EXPECT_NE(page.err.find("Code: QD47PX-1.0-20503-6 "), std::string::npos) << page.err;
  EXPECT_NE(page.err.find("\ndetail: sc/ch3.txt:3: \"page\" begins a page of a scenario, not a part of an engine "
                          "script: the top of an engine script holds motion, unpass motion, class, struct, function, "
                          "declarations of variables and # directives\n"),
            std::string::npos)
      << page.err;
  const KvqrunResult parameters = Run({"--script", "sc/motion.txt", "--ms", "100"});
  EXPECT_EQ(parameters.code, 3);
  EXPECT_NE(parameters.err.find("Code: QD47PX-1.0-20506-7 "), std::string::npos) << parameters.err;
  EXPECT_NE(parameters.err.find("\ndetail: sc/motion.txt:1: expected \"(\" and the parameters after the name (\"()\" "
                                "where there are none), found \"{\"\n"),
            std::string::npos)
      << parameters.err;
  const KvqrunResult included = Run({"--script", "sc/include.txt", "--ms", "100"});
  EXPECT_EQ(included.code, 3);
  EXPECT_NE(included.err.find("\ndetail: sc/include.txt:1: cannot read \"sc/parts/none.txt\": its folder \"sc/parts\" "
                              "lies within another folder, where no archive is: each folder at the top of the game's "
                              "folder is an archive of its own (cg/ is cg.dat), and a path is taken from the folder of "
                              "its script unless #base_path names another\n"),
            std::string::npos)
      << included.err;
  // Here the script itself cannot be read, so the detail has no script line to name and gives the
  // archive and the possible reasons instead.
  const KvqrunResult missing = Run({"--script", "sc/none.txt", "--ms", "100"});
  EXPECT_NE(missing.err.find("\ndetail: cannot read \"sc/none.txt\" from the archive \"sc.dat\" (it is missing, or the "
                             "archive is missing or damaged)\n"),
            std::string::npos)
      << missing.err;
}

// A script mistake and a node that cannot start name their line and what is wrong; the nodes
// start after the line that made them has run, and still name it.
TEST_F(KvqrunTest, EachScriptMistakeNamesItsLineAndWhat) {
  // One faulty script with what its run must print. The code is any piece of text expected in the
  // error output: a number from the code line in most rows, the box's title in the movie rows. The
  // detail is given without its "detail: " prefix and line end, which the loop adds.
  struct Case {
    const char* name;
    const char* body;
    const char* code;
    std::string detail;
  };
  const Case cases[] = {
      {"constructor.txt", "class Box {\n  method Box() {\n    Enter(to=\"x\", time=0);\n  }\n}\nmotion Main() { }\n",
       "20510-4",
       "sc/constructor.txt:3: \"Enter\" cannot be given in a class's constructor, whose only commands are the Create "
       "commands, SoundLoad and Trace; it is given in motions and methods"},
      {"pitch.txt", "motion Main() {\n  CreateNode(name=\"n\");\n  Move(to=\"n\", time=100, pitch=0, x=10);\n}\n",
       "10216-56",
       "sc/pitch.txt:3: the argument \"pitch\" of \"Move\": 0 is below 1: the time passes in whole steps of at least 1 "
       "ms"},
      {"quote.txt", "motion Main() {\n  string $s = 'a';\n}\n", "20521-12",
       "sc/quote.txt:2: 'a' is no literal: single quotes do not make a string here, write it in double quotes, \"a\""},
      {"number.txt", "motion Main() {\n  CreateNumber(name=\"n\", image=\"\", value=5);\n  Enter(to=\"n\", time=0);\n}\n",
       "20079-346",
       "sc/number.txt:2: the number node \"n\" has no digits to show: its image is empty (a strip of ten equal cells 0 "
       "to 9)"},
      {"frame.txt", "motion Main() {\n  CreateFrame(name=\"f\", image=\"\");\n  Enter(to=\"f\", time=0);\n}\n",
       "20058-74", "sc/frame.txt:2: the node \"f\" has no picture to show: its image is empty"},
      {"copy.txt", "motion Main() {\n  CreateCopy(name=\"c\", target=\"nothing\");\n  Enter(to=\"c\", time=0);\n}\n",
       "20031-53",
       "sc/copy.txt:2: the copy \"c\" draws the node \"nothing\", which does not exist when the copy starts (target is a "
       "path from the object's node)"},
      {"movie.txt", "motion Main() {\n  CreateMovie(name=\"m\", movie=\"\");\n  Enter(to=\"m\", time=0);\n}\n",
       "予期せぬシステムエラー", "sc/movie.txt:2: the movie node \"m\" cannot play: no movie file is given"},
      {"gone.txt", "motion Main() {\n  CreateMovie(name=\"m\", movie=\"mv/gone.avi\");\n  Enter(to=\"m\", time=0);\n}\n",
       "予期せぬシステムエラー",
       "sc/gone.txt:2: the movie node \"m\" cannot play: the game's folder has no file \"sc/mv/gone.avi\" (a movie is a "
       "loose file there, not in an archive)"},
  };
  std::vector<CPackInputFile> files;
  // The first pass only collects the scripts, so the archive is built once and the second pass
  // runs them one after another.
  for (const Case& c : cases) {
    const std::string text = TextToShiftJis(c.body, c.name);
    files.push_back({c.name, test::Bytes(text.begin(), text.end())});
  }
  m_folder.WriteFile("game/sc.dat", BuildPackArchive(kPackFormatV5, "sc.dat", files));
  ClearPackIndexCaches();
  for (const Case& c : cases) {
    // Adds the script's name to every failure below, since the checks are the same for all rows.
    SCOPED_TRACE(c.name);
    const KvqrunResult result = Run({"--script", std::string("sc/") + c.name, "--ms", "200"});
    EXPECT_EQ(result.code, 3) << result.err;
    EXPECT_NE(result.err.find(c.code), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\ndetail: " + c.detail + "\n"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("box:"), result.err.rfind("box:")) << "one mistake, one box\n" << result.err;
  }
}

// Every run seeds the generator anew; the random table the blend operators fill once per
// process, at the first drawing, must not take its values in one run and not in the next.
TEST_F(KvqrunTest, RunsInOneProcessDrawTheSameRain) {
  // The line enters 100 ms before the rain is created, so something has been drawn by the time the
  // rain takes its random numbers. That is the order in which a table filled only in the first run
  // would change the second picture.
  const std::string text =
      TextToShiftJis("motion Main() { CreateLine(name=\"l\", x=300); CreateNode(name=\"l/a\"); CreateNode(name=\"l/b\", x=50);"
                     " Enter(to=\"l,l/*\"); wait 100;"
                     " CreateEffect(name=\"rain\", effect=@Rain(), w=200, h=150); Enter(to=\"rain\"); }\n",
                     "rain.txt");
  m_folder.WriteFile("game/sc.dat",
                     BuildPackArchive(kPackFormatV5, "sc.dat", {{"rain.txt", test::Bytes(text.begin(), text.end())}}));
  ClearPackIndexCaches();
  std::vector<uint8_t> shots[2];
  for (int run = 0; run < 2; ++run) {
    // Each run writes its own file, so the second cannot stand in for the first.
    const std::string name = "rain" + std::to_string(run) + ".png";
    const KvqrunResult result = Run({"--script", "sc/rain.txt", "--ms", "600", "--shot", "500:" + Path(name)});
    ASSERT_EQ(result.code, 0) << result.err;
    shots[run] = m_folder.ReadFile(name);
  }
  CImage32 first;
  ASSERT_EQ(DecodePng(first, ByteSpan(shots[0].data(), shots[0].size())), kPngOk);
  // Counts the pixels that are not white in the 200 x 150 area of the effect. Without this check
  // two pictures with no rain at all would also be equal. The line node is placed at x = 300,
  // outside the counted area.
  int drops = 0;
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) drops += (first.GetPixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
  }
  EXPECT_GT(drops, 0) << "the rain falls over the white root";
  // Compares the whole PNG files, so a single different pixel is enough to fail.
  EXPECT_EQ(shots[0], shots[1]);
}

// The title's scenario script runs on the virtual clock; the system data it changed is written.
TEST_F(KvqrunTest, AGameStartsOnItsTitleScript) {
  // The assignment is due after 100 ms and the run lasts 300, so it has been carried out before
  // the system data is written at the end. No --script is given: the page starts because it is the
  // title.
  Title("page Main { wait 100; Operate($3 = 7); }\n");
  const KvqrunResult result = Run({"--ms", "300"});
  ASSERT_EQ(result.code, 0) << result.err;
  // The file is decoded with the engine's own class, and $3 is looked up as element 3 of its
  // integers.
  CSystemData data;
  ASSERT_EQ(data.ReadFileBytes(m_folder.ReadFile("game/UserData/System.dat")), CSystemData::kReadOk);
  EXPECT_EQ(data.GetInts()[3], 7);
}

// Buttons a script screen creates react as a player sees them: lit under the mouse, focused by
// Tab, answering a click with their events.
TEST_F(KvqrunTest, ButtonsOnAScriptScreenLightUnderTheMouseTakeTheFocusByTabAndAnswerClicks) {
  // The two colours that the pictures are checked for later. The colours for the pressed and the
  // disabled state differ from both, so a button left in one of those states fails the comparison.
  const uint32_t kNormal = 0xFF203040u;
  const uint32_t kFocus = 0xFFE0C020u;
  std::vector<CPackInputFile> pictures;
  // The first element is spelled as std::pair because the loop deduces the element type of the
  // list from it; bare braces have no type of their own.
  for (const auto& [name, colour] : {std::pair{"n.png", kNormal}, {"f.png", kFocus}, {"d.png", 0xFF802020u},
                                     {"i.png", 0xFF808080u}}) {
    CImage32 picture;
    // At 60 x 40 pixels button a covers x 100 to 159 and y 100 to 139, and button b the same
    // columns from y 300 to 339. The points clicked and sampled below rely on this.
    picture.CreateFilled(60, 40, colour);
    std::vector<uint8_t> png;
    ASSERT_EQ(EncodePng(&picture, png), kPngOk);
    pictures.push_back({name, png});
  }
  m_folder.WriteFile("game/cg.dat", BuildPackArchive(kPackFormatV5, "cg.dat", pictures));
  // Each focus adds 1 to $Seen and each click 100, so the sum tells both counts apart. The
  // pictures are reached through ../cg because the script lies in sc, and the long wait keeps the
  // buttons on the screen until the run ends.
  const std::string text = TextToShiftJis(
      "class Btn {\n"
      "  method OnButton_Focus() { operate $Seen = $Seen + 1; }\n"
      "  method OnButton_Up() { operate $Seen = $Seen + 100; }\n"
      "}\n"
      "motion Main() {\n"
      "  CreateButtonEx(name=\"a\", class=@Btn(), tab=1, x=100, y=100, normal=\"../cg/n.png\",\n"
      "                 focus=\"../cg/f.png\", down=\"../cg/d.png\", invalid=\"../cg/i.png\");\n"
      "  CreateButtonEx(name=\"b\", class=@Btn(), tab=2, x=100, y=300, normal=\"../cg/n.png\",\n"
      "                 focus=\"../cg/f.png\", down=\"../cg/d.png\", invalid=\"../cg/i.png\");\n"
      "  Enter(to=\"a\");\n"
      "  Enter(to=\"b\");\n"
      "  wait 100000;\n"
      "}\n",
      "menu.txt");
  m_folder.WriteFile("game/sc.dat", BuildPackArchive(kPackFormatV5, "sc.dat", {{"menu.txt", test::Bytes(text.begin(), text.end())}}));
  // At 300 the mouse comes over button a, at 700 it clicks there, and at 1000 it leaves both
  // buttons. The keys at 1200 and 1300 then move the focus to a and on to b.
  m_folder.WriteFile("input.txt", "300 move 120 120\n700 click 120 120\n1000 move 700 550\n1200 key TAB\n1300 key TAB\n");
  // The same points of the picture in a window, in full screen (the picture scaled to the
  // headless 1024 x 768 screen) and in a larger window.
  for (const char* config : {"", "ScreenIsFull = true\r\nScreenDepth = 32\r\n",
                             "Width = 1000\r\nHeight = 750\r\nIsLockWindowSize = false\r\n"}) {
    SCOPED_TRACE(config);
    // The former pass left its settings and its $Seen here. Without removing them the counter
    // would go on from 103 and the window would keep the other configuration.
    std::filesystem::remove_all(Path("game/UserData"));
    // The first pass writes no file and so runs with the default settings.
    if (config[0] != '\0') m_folder.WriteFile("game/UserData/Config.ini", config);
    ClearPackIndexCaches();
    // The shots fall between the events: 250 is before the mouse arrives, 600 is while it rests on
    // button a, and 1500 is after both Tab keys.
    const KvqrunResult result = Run({"--script", "sc/menu.txt", "--ms", "1600", "--input", Path("input.txt"),
                                     "--shot", "250:" + Path("still.png"), "--shot", "600:" + Path("hover.png"),
                                     "--shot", "1500:" + Path("tab.png")});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err.find("box:"), std::string::npos) << result.err;
    // The colours expected for button a, the upper one, and button b below it.
    struct Shot {
      const char* name;
      uint32_t upper;
      uint32_t lower;
    };
    for (const Shot& shot : {Shot{"still.png", kNormal, kNormal}, Shot{"hover.png", kFocus, kNormal},
                             Shot{"tab.png", kNormal, kFocus}}) {
      const std::vector<uint8_t> bytes = m_folder.ReadFile(shot.name);
      CImage32 picture;
      ASSERT_EQ(DecodePng(picture, ByteSpan(bytes.data(), bytes.size())), kPngOk) << shot.name;
      // Both points lie inside the buttons, and setting the alpha byte makes the pixel comparable
      // with the opaque colours above. The coordinates stay the same in all three configurations
      // because the picture keeps its size whatever the window does.
      EXPECT_EQ(picture.GetPixel(130, 120) | 0xFF000000u, shot.upper) << shot.name;
      EXPECT_EQ(picture.GetPixel(130, 320) | 0xFF000000u, shot.lower) << shot.name;
    }
    // Focus under the mouse, a click, then Tab to the first button and on to the second.
    EXPECT_EQ(SeenAfterRun(Path("game/")), 1 + 100 + 1 + 1);
  }
}

TEST_F(KvqrunTest, CommandLinesAndInputItCannotTakeEndWithCode2) {
  // Each file holds a single wrong line: an unknown key, an unknown kind, a click and a press
  // without Y, and a type followed only by blanks.
  m_folder.WriteFile("bad_key.txt", "10 key NOSUCHKEY\n");
  m_folder.WriteFile("bad_kind.txt", "10 jump 1 2\n");
  m_folder.WriteFile("bad_args.txt", "10 click 1\n");
  m_folder.WriteFile("bad_type.txt", "10 type   \n");
  m_folder.WriteFile("bad_press.txt", "10 press 1\n");
  // Each row pairs the arguments with a piece of the message that must name the culprit. The dates
  // fail for different reasons: month 13, a blank where the T belongs, and a character after the
  // minutes.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--ms", "ten"}, "--ms"},
      {{"--shot", "100"}, "--shot"},
      {{"--input", Path("bad_key.txt")}, "NOSUCHKEY\" (key names: BACK CONTROL DELETE"},
      {{"--input", Path("bad_kind.txt")}, "jump"},
      {{"--input", Path("bad_args.txt")}, "X Y"},
      {{"--input", Path("bad_type.txt")}, "type takes its text"},
      {{"--input", Path("bad_press.txt")}, "press takes X Y"},
      {{"--date", "2026-13-01T10:00"}, "--date takes YYYY-MM-DDTHH:MM"},
      {{"--date", "2026-12-24 10:00"}, "--date"},
      {{"--date", "2026-12-24T10:00x"}, "--date"},
      {{"--input", Path("missing.txt")}, "cannot read"},
      {{"--frobnicate"}, "--frobnicate"},
  };
  for (const auto& [args, expected] : cases) {
    const KvqrunResult result = Run(args);
    EXPECT_EQ(result.code, 2) << args[0];
    EXPECT_NE(result.err.find(expected), std::string::npos) << result.err;
  }
  // These calls pass their arguments as they are, because Run would always supply an existing
  // folder. Both errors must leave the standard output empty, which is checked before --help fills
  // it.
  std::ostringstream out, err;
  EXPECT_EQ(RunKvqrun({Path("no-such-folder")}, out, err), 2);
  EXPECT_EQ(RunKvqrun({}, out, err), 2);
  EXPECT_TRUE(out.str().empty());
  // Help is no error: it needs no game folder, ends with 0 and goes to the standard output.
  EXPECT_EQ(RunKvqrun({"--help"}, out, err), 0);
  // Samples of the help text, covering options, input events, key names and exit codes. Rewording
  // one of these parts means changing it here as well.
  for (const char* part : {"--audio OUT.wav", "--user-data DIR", "--date YYYY-MM-DDTHH:MM", "(default 10000)",
                           "MS key NAME", "MS wheel N", "MS press X Y", "MS release X Y",
                           "RETURN", "F1 to F24", "Exit codes", "3  a fatal error box"}) {
    EXPECT_NE(out.str().find(part), std::string::npos) << part << " in:\n" << out.str();
  }
}

}  // namespace
}  // namespace kvq

namespace kvq {
namespace {

// Reads four bytes, lowest first, as WAV headers store numbers: 44 AC 00 00 in hex gives 44100.
// The top byte is cast before the shift because a value of 0x80 or more, moved up 24 bits as an
// int, would reach the sign bit. The caller makes sure that at + 3 is inside the data.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

// The demo as scripts/pack-demo packs it, run for five seconds: its first screen plays the title
// music, which the captured sound holds at a clear level from start to end.
TEST_F(KvqrunTest, AudioCapturesTheDemoTitleMusic) {
  // Fills the fixture's game folder from the demo's source folder with the packer's default
  // options, so this test runs the demo's title and not the empty page.
  PackGame(test::DemoDir(), Path("game"), CPackFolderOptions());
  ClearPackIndexCaches();
  const KvqrunResult result = Run({"--ms", "5000", "--audio", Path("a.wav")});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.err.find("box:"), std::string::npos) << result.err;
  const std::vector<uint8_t> wav = m_folder.ReadFile("a.wav");
  // Everything below reads at fixed places in the 44-byte header, so a shorter file has to stop
  // the test here.
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  // The RIFF length leaves out the 8 bytes of its own tag and length field, while the data length
  // at 40 leaves out the whole header.
  EXPECT_EQ(U32At(wav, 4), wav.size() - 8);
  EXPECT_EQ(wav[22], 2) << "stereo";
  EXPECT_EQ(U32At(wav, 24), 44100u) << "the device's rate";
  EXPECT_EQ(wav[34], 16) << "16-bit";
  EXPECT_EQ(U32At(wav, 40), wav.size() - 44);
  // A frame is one 16-bit sample for each of the two channels, 4 bytes. Five seconds need at least
  // 220500 frames.
  const size_t frames = (wav.size() - 44) / 4;
  EXPECT_GE(frames, 5u * 44100) << "the whole run";
  // The root mean square level of a range of frames in decibels, where 0 is full scale. Both
  // channels are taken together, hence the factor 2. The range must not be empty, because its
  // length is the divisor. The tiny addend keeps the logarithm finite: pure silence gives -240.
  auto dbfs = [&](size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from * 2; i < to * 2; ++i) {
      // Joins the low and the high byte and casts to int16_t to get the sign back; as a plain int,
      // the bytes FF FF would be 65535 instead of -1.
      const auto sample = static_cast<int16_t>(wav[44 + 2 * i] | wav[45 + 2 * i] << 8);
      sum += double(sample) * sample;
    }
    return 20 * std::log10(std::sqrt(sum / double((to - from) * 2)) / 32768.0 + 1e-12);
  };
  // -30 dB is a mean level of about 1036 out of 32768, far above silence.
  EXPECT_GT(dbfs(0, frames), -30.0);
  EXPECT_GT(dbfs(frames - 44100, frames), -30.0) << "the last second still plays";
}

TEST_F(KvqrunTest, AudioOfAGameWithoutSoundIsSilenceOfTheRunsLength) {
  const KvqrunResult result = Run({"--ms", "500", "--audio", Path("quiet.wav")});
  ASSERT_EQ(result.code, 0) << result.err;
  const std::vector<uint8_t> wav = m_folder.ReadFile("quiet.wav");
  // 500 ms are 22050 frames at 44100 per second. The upper limit of 26460 frames is 600 ms, which
  // leaves 100 ms for the last frame and buffering but none for a longer start.
  ASSERT_GE(wav.size(), 44u + 4 * 22050);
  EXPECT_TRUE(std::all_of(wav.begin() + 44, wav.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_LE(wav.size(), 44u + 4 * 26460) << "the start-up check's time before the first screen is not captured";
  // No temporary file may remain next to the finished sound.
  EXPECT_FALSE(m_folder.Exists("quiet.wav.tmp"));
}

// The diagnosis report as a player's machine writes it. "{*}" in the template stands for the
// rest of a line that depends on the machine, "{game}" for the game's folder.
const char kReportTemplate[] = R"(==========================================================================================
 コンピュータ診断情報
==========================================================================================

診断日時 : {*}
コンピュータ名 : {*}
※メモリの容量は 1MB = 1024KB として表記しています

==========================================================================================
 ソフトウェア情報
==========================================================================================

■OS

名前           : Linux {*}
バージョン     : {*}
プラットフォーム : 100
ビルド情報     : {*}
Unicode        : ○

■DirectX

Version : SDL {*}

■フォルダ

Windows : 不明
System  : 不明
Temp    : {*}
Current : {*}
Module  : {*}
Base    : {game}

==========================================================================================
 ハードウェア情報
==========================================================================================

■CPU

Vender  : {*}
Version : Family {*}
CPUID   : ○
FPU     : {*}
MMX     : {*}
SSE     : {*}
SSE2    : {*}
3DNow!  : {*}
E3DNow! : {*}

■メモリ

物理メモリ : {*}
空きメモリ : {*}

■ディスク

/ {*}
{game} {*}

■ディスプレイ

CoCreateInstance : ○
Video Memory     : 不明

[DirectDraw HAL Caps]
Hardware Support : ×
3D-HAL Support   : ×
Blt              : ×
Blt Color Fill   : ×
Blt Stretch      : ×
Color Key        : ×
Overlay          : ×

[現在の画面モード]
1024× 768 {*}
[対応画面モード]
 800× 600 16bit(R5G6B5) FPS:{*}
 800× 600 24bit(R8G8B8) FPS:{*}
 800× 600 32bit(R8G8B8) FPS:{*}

■サウンド

[DirectSound Caps]
Accelerate    : ○

[Sound Control Settings]
Master Sound  : 不明
Master Volume : 不明
Wave Sound    : 不明
Wave Volume   : 不明

==========================================================================================
 モジュール情報
==========================================================================================

ModuleName      : {*}
Comments        : 
CompanyName     : 
FileDescription : 
FileVersion     : 
InternalName    : 
LegalCopyright  : 
LegalTrademarks : 
OriginalFilename: 
PrivateBuild    : 
ProductName     : 
ProductVersion  : 
SpecialBuild    : 

==========================================================================================
 フォルダ情報
==========================================================================================

■{game}

- System.dat
- Ti.dat
+ UserData
)";

// Cuts the text at each line end and keeps empty lines. Text that closes with a line end gives no
// extra empty entry. A rest without one is marked, so "a\r\nb" gives "a" and "b (no line end)",
// and a report whose last line is not closed cannot match the template.
std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find(end, from)) != std::string::npos; from = at + end.size()) {
    lines.push_back(text.substr(from, at - from));
  }
  if (from < text.size()) lines.push_back(text.substr(from) + " (no line end)");
  return lines;
}

// Puts the folder in for every {game} first and then compares up to the first {*}; whatever stands
// behind that mark, in the line or in the pattern, is not looked at. "Version : SDL {*}" thus
// accepts any line that begins with "Version : SDL ". A pattern without the mark must match
// completely. The pattern is a copy because it is changed here.
bool MatchesTemplateLine(const std::string& line, std::string pattern, const std::string& game) {
  for (size_t at; (at = pattern.find("{game}")) != std::string::npos;) pattern.replace(at, 6, game);
  const size_t wildcard = pattern.find("{*}");
  if (wildcard == std::string::npos) return line == pattern;
  return line.compare(0, wildcard, pattern, 0, wildcard) == 0 && line.size() >= wildcard;
}

// Compares the report line by line with the template. The folder section there lists System.dat,
// Ti.dat and UserData, which is what the fixture and the run itself leave in the game folder, so
// another archive added in SetUp would need its line in the template too.
TEST_F(KvqrunTest, TheStartUpCheckWritesTheDiagnosisReportWithoutAnyBox) {
  const KvqrunResult result = Run({"--ms", "100"});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.err.find("box:"), std::string::npos) << result.err;
  const std::vector<uint8_t> bytes = m_folder.ReadFile("game/UserData/Info.txt");
  const std::string text(bytes.begin(), bytes.end());
  // The first LF must come directly after the first CR. If the file had neither, the two sides
  // would still differ and the check would fail.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "lines end with CR LF";
  // The report is Shift_JIS with CR LF and the template is UTF-8 with plain LF, so each is split
  // by its own line end and the report is converted first.
  const std::vector<std::string> lines = SplitLines(SjisToUtf8(text), "\r\n");
  const std::vector<std::string> expected = SplitLines(kReportTemplate, "\n");
  // Stops here when the counts differ, since the loop uses one index for both lists and one extra
  // line would make all later ones mismatch. The whole report is printed to show where it went
  // apart.
  ASSERT_EQ(lines.size(), expected.size()) << SjisToUtf8(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(MatchesTemplateLine(lines[i], expected[i], Path("game/"))) << "line " << i + 1 << ": " << lines[i];
  }
}

}  // namespace
}  // namespace kvq
