// Scenario and flow-file mistakes as kvqrun shows them while the demo is played: the box, and
// under it the file, the line and what was refused, as kvqscript prints them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/pack_archive.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqrun/kvqrun.h"

namespace kvq {
namespace {

namespace fs = std::filesystem;

class ScenarioErrorsRunTest : public testing::Test {
 protected:
  // The demo with one file of it replaced, packed as the game packs it; kvqrun clicks START and
  // answers what it printed to stderr. Sound plays into a capture, so that sound commands run.
  std::string PlayWith(const std::string& file, const std::string& text) {
    fs::remove_all(Path("demo"));
    fs::remove_all(Path("game"));
    fs::copy(test::DemoDir(), Path("demo"), fs::copy_options::recursive);
    m_folder.WriteFile("demo/" + file, text);
    PackGame(Path("demo"), Path("game"), CPackFolderOptions());
    ClearPackIndexCaches();
    m_folder.WriteFile("input.txt", "2000 click 400 320\n");
    std::ostringstream out, err;
    m_code = RunKvqrun({Path("game"), "--ms", "3000", "--input", Path("input.txt"), "--audio", Path("out.wav")}, out,
                       err);
    ClearPackIndexCaches();
    // The box was answered to go on, which silences load errors for the rest of the process.
    ResetErrorBoxFlags();
    return err.str();
  }
  std::string Path(const std::string& relative) const { return m_folder.GetPath() + relative; }

  CTempGameFolder m_folder;
  int m_code = 0;
};

TEST_F(ScenarioErrorsRunTest, AScenarioMistakeNamesItsLineAndWhat) {
  const std::string err = PlayWith("sc/ch1.txt", "page Main {\n  CreateColor(\"c\", 0, 0, 0, 8, 8, bleu);\n}\n");
  EXPECT_EQ(m_code, 3) << err;
  EXPECT_NE(err.find("box: Pavane - Sintax Error: "), std::string::npos) << err;
  EXPECT_NE(err.find("\ndetail: sc/ch1.txt:2: CreateColor argument COLOUR: expected a colour word"), std::string::npos)
      << err;
  EXPECT_NE(err.find("found \"bleu\"\n"), std::string::npos) << err;
}

TEST_F(ScenarioErrorsRunTest, AFlowFileMistakeNamesItsLineAndWhat) {
  const std::string err = PlayWith("System/Scene.txt", "scene {\n  [prologue] KVQ(\"../sc/ch1.txt\")\n}\n");
  EXPECT_EQ(m_code, 3) << err;
  EXPECT_NE(err.find("box: Pavane - Sintax Error: "), std::string::npos) << err;
  EXPECT_NE(err.find("\ndetail: system/scene.txt:3: KVQ: expected \";\" to end the statement, found \"}\"\n"),
            std::string::npos)
      << err;
}

// A picture or a sound that the archives do not hold shows its load-error box while the story
// runs, as before, and the detail line under it names the chapter line that asked for it, in a
// block too.
TEST_F(ScenarioErrorsRunTest, AMissingPictureOrSoundNamesTheLineThatAskedForIt) {
  struct Case {
    const char* body;
    const char* code;
    const char* detail;
  };
  const Case cases[] = {
      {"  Wait(10);\n  CreateImage(\"Gone\", 0, 0, 0, \"cg/missing.png\");\n", "Code: QD47PX-1.0-20058-110 [00000000]",
       "detail: sc/ch1.txt:4: cannot read \"cg/missing.png\" from the archive \"cg.dat\""},
      {"  Wait(10);\n  PlayMusic(\"bgm/missing.ogg\");\n", "Code: QD47PX-1.0-10128-147 [000001F4]",
       "detail: sc/ch1.txt:4: cannot read \"bgm/missing.ogg\" from the archive \"bgm.dat\""},
      {"  if (@10 == 0) {\n    Wait(10);\n    SoundPlay(SE0, \"se/missing.ogg\");\n  }\n",
       "Code: QD47PX-1.0-10128-147 [000001F4]",
       "detail: sc/ch1.txt:5: cannot read \"se/missing.ogg\" from the archive \"se.dat\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string err = PlayWith("sc/ch1.txt", std::string("#base_path \"..\"\npage Main {\n") + c.body + "}\n");
    EXPECT_NE(err.find("box: Pavane - Load Error: "), std::string::npos) << err;
    EXPECT_NE(err.find(c.code), std::string::npos) << err;
    EXPECT_NE(err.find(std::string("\n") + c.detail + " (it is missing"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace kvq
