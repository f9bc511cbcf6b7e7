// kvqscript --game: scripts checked against a game's own data, whether the game is a folder of
// sources or the archives packed from them; and the words that need no game data refused
// without one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/tool_commands.h"

namespace kvq {
namespace {

using Result = test::ToolRun;
using test::Kvqpack;
using test::Kvqscript;

// Runs kvqscript check on small scripts and compares its exit code and error text with and without
// --game. The fixture writes a tiny game into a temporary folder before each test: definition
// files, two placeholder media files, and scripts that are mostly wrong in one known way. The
// tests then point --game at that source folder, at archives packed from it, or leave it out, so
// the same script can be seen to pass, warn or fail depending on what the tool can look up. The
// demo test stands apart from the fixture and checks the demo's own scripts in place.
class KvqscriptGameTest : public testing::Test {
 protected:
  // The expected messages below quote line numbers of these scripts, so adding or removing a line
  // in one shifts them. The definitions matter too: Talk is the only text style and Gothic the
  // only face, which is what makes Shout and Mincho wrong.
  void SetUp() override {
    m_folder.WriteFile("game/System/TextStyle.def", "style Talk { size = 20, color = white }\n");
    m_folder.WriteFile("game/System/Font.def", "\"Gothic\", \"System\", \"G\"\n");
    m_folder.WriteFile("game/cg/room.png", "not read: only its presence counts");
    m_folder.WriteFile("game/se/chime.ogg", "not read");
    // An engine script and a scenario: a picture the game holds, one it lacks, a known style.
    m_folder.WriteFile("game/sc/good.txt",
                       "motion Main() {\n"
                       "  CreateImage(name=\"bg\", image=\"../cg/room.png\");\n"
                       "  CreateText(name=\"t\", text=\"<FONT face=\\\"Gothic\\\">hi\", style=\"Talk\");\n"
                       "}\n");
    m_folder.WriteFile("game/sc/missing.txt",
                       "motion Main() {\n"
                       "  CreateImage(name=\"bg\", image=\"../cg/room.png\");\n"
                       "  CreateImage(name=\"gone\", image=\"../cg/gone.png\");\n"
                       "}\n");
    m_folder.WriteFile("game/sc/style.txt", "motion Main() {\n  CreateText(name=\"t\", text=\"hi\", style=\"Shout\");\n}\n");
    m_folder.WriteFile("game/sc/face.txt",
                       "motion Main() {\n  CreateBalloon(name=\"b\", text=\"<FONT face=\\\"Mincho\\\">hi\");\n}\n");
    m_folder.WriteFile("game/sc/shape.txt", "motion Main() {\n  CreateBalloon(name=\"b\", shape=\"Blob\");\n}\n");
    m_folder.WriteFile("game/sc/story.txt",
                       "#base_path \"..\"\n"
                       "page Main {\n"
                       "  CreateImage(\"bg\", 0, 0, 0, \"cg/room.png\");\n"
                       "  PlaySound(\"se/chime.ogg\");\n"
                       "  CreateImage(\"gone\", 0, 0, 0, \"cg/gone.png\");\n"
                       "  PlayMusic(\"bgm/none.ogg\");\n"
                       "  CreateStandardButton(\"b\", 1, 0, 0, \"\", \"cg/room.png\", \"cg/room.png\", \"cg/room.png\", "
                       "\"cg/room.png\", \"\", \"Go\");\n"
                       "}\n");
  }
  // Plain concatenation: the folder's path has to end in a separator already, and relative must
  // not start with one.
  std::string Path(const std::string& relative) const { return m_folder.GetPath() + relative; }

  // GoogleTest builds a new fixture object for each test, so files that one test adds, such as
  // talk.txt or words.txt, go into that test's own folder object.
  CTempGameFolder m_folder;
};

TEST_F(KvqscriptGameTest, ScriptsAreCheckedAgainstTheSourceFolders) {
  const std::string game = Path("game");
  const Result good = Kvqscript({"check", Path("game/sc/good.txt"), "--game", game});
  EXPECT_EQ(good.code, 0) << good.err;
  EXPECT_EQ(good.err, "");

  // A missing file is a warning: the script itself is sound.
  const Result missing = Kvqscript({"check", Path("game/sc/missing.txt"), "--game", game});
  EXPECT_EQ(missing.code, 0);
  EXPECT_EQ(missing.err, "warning: sc/missing.txt:3: the game holds no \"cg/gone.png\"\n");

  // Unlike a missing file, an unknown style or shape is an error with exit code 1. The detail is
  // searched for within the output, so other text around it does not matter.
  const struct {
    const char* file;
    const char* detail;
  } kRefused[] = {
      {"style.txt", "detail: sc/style.txt:2: \"Shout\" is no text style\n"},
      {"shape.txt", "detail: sc/shape.txt:2: \"Blob\" is no balloon shape\n"},
  };
  for (const auto& c : kRefused) {
    const Result check = Kvqscript({"check", Path(std::string("game/sc/") + c.file), "--game", game});
    EXPECT_EQ(check.code, 1) << c.file;
    EXPECT_NE(check.err.find(c.detail), std::string::npos) << check.err;
  }
  // Font.def names the faces the game accepts.
  const Result face = Kvqscript({"check", Path("game/sc/face.txt"), "--game", game});
  EXPECT_EQ(face.code, 1) << face.err;

  const Result story = Kvqscript({"check", "--scenario", Path("game/sc/story.txt"), "--game", game});
  EXPECT_EQ(story.code, 0) << story.err;
  EXPECT_EQ(story.err,
            "warning: sc/story.txt:5: the game holds no \"cg/gone.png\"\n"
            "warning: sc/story.txt:6: the game holds no \"bgm/none.ogg\"\n");
  // The scenario's texts are parsed as the game parses them when they start.
  m_folder.WriteFile("game/sc/talk.txt",
                     "page Main {\n  CreateText(\"t\", 1, 0, 0, 200, 40, \"<FONT style='Talk'>ok</FONT>\");\n}\n"
                     "page Other {\n  CreateBalloon(\"b\", 1, 0, 0, 200, 90, \"Cloud\", 1, \"<FONT style='Shout'>no\");\n}\n");
  const Result talk = Kvqscript({"check", "--scenario", Path("game/sc/talk.txt"), "--game", game});
  EXPECT_EQ(talk.code, 1);
  EXPECT_NE(talk.err.find("detail: sc/talk.txt:5: <FONT> style: \"Shout\" is no style of TextStyle.def\n"), std::string::npos)
      << "the line that makes it\n"
      << talk.err;
  EXPECT_EQ(Kvqscript({"check", "--scenario", Path("game/sc/talk.txt")}).code, 0) << "without the game's styles";
  // Dump lists the code only.
  EXPECT_EQ(Kvqscript({"dump", "--scenario", Path("game/sc/story.txt"), "--game", game}).err, "");
}

TEST(KvqscriptDemoGame, TheDemosScriptsCheckAgainstTheDemo) {
  const std::string demo = test::DemoDir();
  for (const char* file : {"sc/ch1.txt", "sc/ch2_night.txt", "sc/ch2_evening.txt", "mn/Menu.txt", "Ti/title_long.txt",
                           "Ti/title_short.txt", "System/Gallery.txt"}) {
    const Result check = Kvqscript({"check", "--scenario", demo + "/" + file, "--game", demo});
    EXPECT_EQ(check.code, 0) << file << "\n" << check.err;
    EXPECT_EQ(check.err, "") << file;
  }
  // These are engine scripts, so they are checked without --scenario.
  for (const char* file : {"sc/balloons.txt", "sc/text.txt", "sc/dyntext.txt", "sc/nodes.txt"}) {
    const Result check = Kvqscript({"check", demo + "/" + file, "--game", demo});
    EXPECT_EQ(check.code, 0) << file << "\n" << check.err;
    EXPECT_EQ(check.err, "") << file;
  }
  // The crate's model is drawn when the demo is packed: the source folders do not hold it.
  EXPECT_EQ(Kvqscript({"check", demo + "/sc/scene3d.txt", "--game", demo}).err,
            "warning: sc/scene3d.txt:43: the game holds no \"md/crate.lwo\"\n");
}

TEST_F(KvqscriptGameTest, ScriptsAreCheckedAgainstThePackedGame) {
  std::filesystem::create_directories(Path("packed"));
  // The sc folder is deliberately not packed: the scripts are still read from game/sc, while
  // styles, faces and media have to come from the archives. Each archive is named after its
  // folder, so cg/room.png is looked for through cg.dat.
  for (const char* folder : {"System", "cg", "se"}) {
    const Result pack = Kvqpack({"pack", Path(std::string("game/") + folder), Path(std::string("packed/") + folder + ".dat")});
    // An assertion rather than an expectation, because the checks below mean nothing without the
    // archives.
    ASSERT_EQ(pack.code, 0) << pack.err;
  }
  const std::string game = Path("packed");
  EXPECT_EQ(Kvqscript({"check", Path("game/sc/good.txt"), "--game", game}).err, "");
  // The same text as with the source folders, including the sc/ prefix, although the packed game
  // has no sc.
  EXPECT_EQ(Kvqscript({"check", Path("game/sc/missing.txt"), "--game", game}).err,
            "warning: sc/missing.txt:3: the game holds no \"cg/gone.png\"\n");
  EXPECT_EQ(Kvqscript({"check", Path("game/sc/style.txt"), "--game", game}).code, 1);
  EXPECT_EQ(Kvqscript({"check", "--scenario", Path("game/sc/story.txt"), "--game", game}).err,
            "warning: sc/story.txt:5: the game holds no \"cg/gone.png\"\n"
            "warning: sc/story.txt:6: the game holds no \"bgm/none.ogg\"\n");
}

TEST_F(KvqscriptGameTest, WithoutTheGameOnlyItsOwnWordsAreLeftUnchecked) {
  // Styles, faces and files are the game's to decide; shapes, markup and the other words are not.
  for (const char* file : {"style.txt", "face.txt", "missing.txt"}) {
    // With --game, style.txt and face.txt fail and missing.txt warns; here the same three must
    // pass silently.
    const Result check = Kvqscript({"check", Path(std::string("game/sc/") + file)});
    EXPECT_EQ(check.code, 0) << file << "\n" << check.err;
    EXPECT_EQ(check.err, "") << file;
  }
  const Result shape = Kvqscript({"check", Path("game/sc/shape.txt")});
  EXPECT_EQ(shape.code, 1);
  // Without a game folder to be relative to, the script is named by its file name alone, shape.txt
  // instead of sc/shape.txt.
  EXPECT_NE(shape.err.find("detail: shape.txt:2: \"Blob\" is no balloon shape\n"), std::string::npos) << shape.err;
  // Each detail is a fragment to search for: some pin only the place, one only the wording, and
  // the markup cases the full message.
  const struct {
    const char* text;
    const char* detail;
  } kWords[] = {
      {"CreateColor(name=\"c\", blend=\"Glow\");", "detail: words.txt:2: "},
      {"Move(to=\"c\", time=100, x=0, y=0, step=\"Bouncy\");", "\"Bouncy\" is no curve name"},
      {"CreateEffect(name=\"e\", effect=\"Hail\");", "detail: words.txt:2: "},
      // Markup is read as the game reads it, but for the style and face names.
      {"CreateText(name=\"t\", text=\"<FONT style=\\\"Nope\\\"><WAIT 800>hi\", style=\"Nope\");",
       "detail: words.txt:2: <WAIT>: expected an attribute name or \">\", found \"800\"; <WAIT> takes time (the "
       "milliseconds, as <WAIT time=800>)\n"},
      {"CreateBalloon(name=\"b\", shape=\"Cloud\", text=\"<FONT face=\\\"Any\\\" colour=red>hi\");",
       "detail: words.txt:2: <FONT> takes no attribute \"colour\"; it takes color, shadow, rim, size, bold, italic, "
       "strike, under, face, style, effect, speed, interval and sound\n"},
  };
  for (const auto& c : kWords) {
    m_folder.WriteFile("game/sc/words.txt", std::string("motion Main() {\n  ") + c.text + "\n}\n");
    const Result check = Kvqscript({"check", Path("game/sc/words.txt")});
    EXPECT_EQ(check.code, 1) << c.text;
    EXPECT_NE(check.err.find(c.detail), std::string::npos) << c.text << "\n" << check.err;
  }
}

}  // namespace
}  // namespace kvq
