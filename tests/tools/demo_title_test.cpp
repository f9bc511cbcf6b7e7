// The demo game's title screen as a player meets it: the demo packed as scripts/pack-demo packs
// it, run by kvqrun with mouse input, its shots compared with golden pictures reviewed by eye.
// With KVQ_UPDATE_GOLDEN=1 the test writes the golden pictures anew instead of comparing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/golden_picture.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqrun/kvqrun.h"

namespace kvq {
namespace {

// Where the title script puts its menu buttons and the settings panel's (each 160 x 44).
constexpr const char* kSettingsButton = "400 438";
constexpr const char* kEndButton = "400 494";
constexpr const char* kSofterButton = "310 282";
constexpr const char* kBackButton = "400 372";

class DemoTitleTest : public testing::Test {
 protected:
  void SetUp() override {
    PackGame(KVQ_DEMO_DIR, Path("game"), CPackFolderOptions());
    ClearPackIndexCaches();
  }
  std::string Path(const std::string& relative) const { return m_folder.GetPath() + relative; }
  // Runs the demo for ms with the input lines; returns kvqrun's code and keeps what it printed.
  int Run(uint32_t ms, const std::string& input, const std::vector<std::string>& shots) {
    m_folder.WriteFile("input.txt", input);
    std::vector<std::string> args = {Path("game"), "--ms", std::to_string(ms), "--input", Path("input.txt")};
    for (const std::string& shot : shots) args.insert(args.end(), {"--shot", shot});
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunKvqrun(args, out, err);
    ClearPackIndexCaches();
    m_err = err.str();
    return code;
  }
  // The shot the run wrote under the name, compared with the golden picture of that name.
  void CheckShot(const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(m_folder.Exists(name)) << m_err;
    const std::vector<uint8_t> bytes = m_folder.ReadFile(name);
    CImage32 shot;
    ASSERT_EQ(DecodePng(shot, ByteSpan(bytes.data(), bytes.size())), kPngOk);
    test::CheckGoldenPicture(shot, std::string(KVQ_GOLDEN_DIR) + "/" + name);
  }

  CTempGameFolder m_folder;
  std::string m_err;
};

// title_fade_in: 700 ms in, the title picture half way from black; no menu yet.
// title_menu_hover: the menu, START disabled (grey), SETTINGS lit under the mouse.
// title_settings: SETTINGS chose the settings panel over the title, the menu gone; SOFTER,
// pressed twice, lit under the mouse and the music's bar at 80%.
TEST_F(DemoTitleTest, TheTitleFadesInItsButtonsLightUpAndSettingsOpensThePanel) {
  const std::string input = std::string("1900 move ") + kSettingsButton + "\n2300 click " + kSettingsButton +
                            "\n2900 click " + kSofterButton + "\n3100 click " + kSofterButton + "\n";
  ASSERT_EQ(Run(4000, input,
                {"700:" + Path("title_fade_in.png"), "2200:" + Path("title_menu_hover.png"),
                 "3800:" + Path("title_settings.png")}),
            0)
      << m_err;
  EXPECT_EQ(m_err.find("box:"), std::string::npos) << m_err;
  for (const char* name : {"title_fade_in.png", "title_menu_hover.png", "title_settings.png"}) CheckShot(name);
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the title's golden pictures";
}

// title_keys: the same by keys: Tab lit SETTINGS, Return opened the panel, Tab lit SOFTER,
// Return pressed it (the bar at 90%), the right arrow lit LOUDER, the button its key_right names.
TEST_F(DemoTitleTest, KeysMoveTheFocusAndPressTheFocusedButton) {
  const std::string input = "2000 key TAB\n2200 key RETURN\n2700 key TAB\n2900 key RETURN\n3100 key RIGHT\n";
  ASSERT_EQ(Run(4000, input, {"3800:" + Path("title_keys.png")}), 0) << m_err;
  EXPECT_EQ(m_err.find("box:"), std::string::npos) << m_err;
  CheckShot("title_keys.png");
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the title's golden pictures";
}

// title_quit: 150 ms after END, the menu and the title fading out to black (END, pressed, fades
// its three stacked pictures at once and so stays brighter). The game then ends
// by itself, long before the run's time is up.
TEST_F(DemoTitleTest, BackLeavesThePanelAndEndEndsTheGame) {
  const std::string input = std::string("2300 click ") + kSettingsButton + "\n2900 click " + kBackButton +
                            "\n3500 click " + kEndButton + "\n";
  ASSERT_EQ(Run(20000, input, {"3650:" + Path("title_quit.png"), "6000:" + Path("late.png")}), 0) << m_err;
  EXPECT_EQ(m_err.find("box:"), std::string::npos) << m_err;
  EXPECT_NE(m_err.find("the run ended before 6000 ms; " + Path("late.png") + " not written"), std::string::npos)
      << m_err;
  CheckShot("title_quit.png");
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the title's golden pictures";
}

}  // namespace
}  // namespace kvq
