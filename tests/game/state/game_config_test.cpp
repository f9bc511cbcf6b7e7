// The game settings: the default KXConfig.ini byte for byte, the free-form reader with its
// clamps, the notices of Apply, and a failed write that leaves the old file whole.
#include "game/state/game_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "tests/support/config_notices.h"
#include "tests/support/headless_window.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/write_limit.h"

namespace kvq {
namespace {

// Exercises the settings record on its way to and from its text file and out to the window as
// notices. Data goes in through Apply or Read and comes out through CopyTo or Write, and a setting
// that the text does not name keeps its default. Read and Write answer 0 for success and 1 for a
// file that is missing or cannot be written whole. The fixture gives each test its own user data
// folder and resets the error box flags around it.
const CFilePath kConfigPath("UserData\\KXConfig.ini");

// The default file as the format lays it out: CR LF, "=" at column 24.
const char kDefaultFile[] =
    "// Game Config\r\n"
    "IsUseEffect\t\t= true\r\n"
    "\r\n"
    "// Extra Config\r\n"
    "GameSpeed\t\t= 1.00\r\n"
    "SkipWait\t\t= 1000\r\n"
    "IsSaveAuto\t\t= false\r\n"
    "IsValidShortSkip\t= false\r\n"
    "IsHideControl\t\t= false\r\n"
    "\r\n"
    "// Caution\r\n"
    "IsCautionSave\t\t= true\r\n"
    "IsCautionLoad\t\t= true\r\n"
    "IsCautionOverwrite\t= true\r\n"
    "IsCautionDelete\t\t= true\r\n"
    "IsCautionEndGame\t= true\r\n"
    "IsCautionGoTitle\t= true\r\n"
    "IsCautionGoGallery\t= true\r\n"
    "IsCautionQuickLoad\t= true\r\n"
    "IsCautionReturn\t\t= true\r\n"
    "IsCautionRestart\t= true\r\n"
    "IsCautionBefore\t\t= true\r\n"
    "IsCautionPlayScene\t= true\r\n"
    "IsCautionPlaySerial\t= true\r\n"
    "\r\n";

class GameStateConfig : public testing::Test {
 protected:
  GameStateConfig() {
    folder.WriteFile("UserData/.keep", "");
    // The flags outlive a single test, so they are reset at both ends and the failed writes below
    // leave no trace in other tests.
    ResetErrorBoxFlags();
  }
  ~GameStateConfig() override { ResetErrorBoxFlags(); }

  // Each call starts from a new CGameConfig, so the result shows the text laid over the defaults
  // and nothing of an earlier case.
  GameConfigData ReadText(const std::string& text) {
    folder.WriteFile("UserData/KXConfig.ini", text);
    CGameConfig config;
    EXPECT_EQ(config.Read(kConfigPath), 0);
    GameConfigData data;
    config.CopyTo(data);
    return data;
  }

  CTempGameFolder folder;
};

TEST_F(GameStateConfig, TheDefaultFileIsTheGamesOwnText) {
  CGameConfig config;
  ASSERT_EQ(config.Write(kConfigPath), 0);
  const std::vector<uint8_t> bytes = folder.ReadFile("UserData/KXConfig.ini");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kDefaultFile);
}

TEST_F(GameStateConfig, AWrittenFileReadsBackTheSameRecord) {
  GameConfigData data;
  // Every field set here differs from its default, so one that is lost in writing or reading shows
  // up in the comparison. The speed is 1.75 because it survives two decimals and is exact as a
  // float, which the equality below needs.
  data.IsUseEffect = false;
  data.GameSpeed = 1.75f;
  data.SkipWait = 250;
  data.IsHideControl = true;
  data.IsCautionBefore = false;
  CGameConfig config;
  config.Apply(data);
  ASSERT_EQ(config.Write(kConfigPath), 0);
  CGameConfig read;
  ASSERT_EQ(read.Read(kConfigPath), 0);
  GameConfigData back;
  read.CopyTo(back);
  EXPECT_EQ(back, data);
}

TEST_F(GameStateConfig, TheReaderIsFreeFormAndClamps) {
  struct Case {
    const char* name;
    const char* text;
    float speed;
    int32_t skip;
    bool useEffect;
    bool hideControl;
  };
  // The speed is held between 0.5 and 32 and the wait between 0 and 10000, so 0.3 becomes 0.5 and
  // 20000 becomes 10000. "2." ends at the lower bound and neither at 2 nor at the default. Only
  // the exact word "true" switches a setting on. A line without "=" stops the reading there: the
  // setting before it stands, and SkipWait behind it keeps its 1000.
  const Case cases[] = {
      {"speed above the range", "GameSpeed = 40", 32.0f, 1000, true, false},
      {"speed below the range", "GameSpeed = 0.3", 0.5f, 1000, true, false},
      {"whole speed", "GameSpeed = 2", 2.0f, 1000, true, false},
      {"point without digits", "GameSpeed = 2.", 0.5f, 1000, true, false},
      {"negative wait", "SkipWait = -5", 1.0f, 0, true, false},
      {"signed wait", "SkipWait = +250", 1.0f, 250, true, false},
      {"wait above the range", "SkipWait = 20000", 1.0f, 10000, true, false},
      {"1 is not true", "IsUseEffect = 1", 1.0f, 1000, false, false},
      {"TRUE is not true", "IsUseEffect = TRUE", 1.0f, 1000, false, false},
      {"any order, last wins", "IsHideControl = true /* c */ SkipWait = 3\r\n// x\r\nSkipWait = 4", 1.0f, 4, true, true},
      {"unknown key skipped", "Unknown = 5 6 7\r\nIsHideControl = true", 1.0f, 1000, true, true},
      {"no = ends reading", "IsHideControl = true\r\nBroken line\r\nSkipWait = 9", 1.0f, 1000, true, true},
      {"lines ended by LF alone", "IsHideControl = true\nSkipWait = 9\n// x\nGameSpeed = 2\n", 2.0f, 9, true, true},
      {"mixed line ends", "IsHideControl = true\r\nSkipWait = 9\nIsUseEffect = false\r\n", 1.0f, 9, false, true},
  };
  for (const Case& c : cases) {
    const GameConfigData data = ReadText(c.text);
    EXPECT_FLOAT_EQ(data.GameSpeed, c.speed) << c.name;
    EXPECT_EQ(data.SkipWait, c.skip) << c.name;
    EXPECT_EQ(data.IsUseEffect, c.useEffect) << c.name;
    EXPECT_EQ(data.IsHideControl, c.hideControl) << c.name;
  }
  CGameConfig missing;
  EXPECT_EQ(missing.Read(CFilePath("UserData\\None.ini")), 1);
}

TEST_F(GameStateConfig, ApplyNotifiesTheFirstSixAlwaysAndCautionsWhenChanged) {
  const CHeadlessWindowScope window;
  CGameConfig config;
  // Applying defaults over defaults changes nothing, yet the first six settings are sent. The
  // numbers follow the order of the keys in the file, from 0 for IsUseEffect to 18 for
  // IsCautionPlaySerial.
  EXPECT_EQ(RecordConfigNotices([&] { config.Apply(GameConfigData{}); }),
            (ConfigNotices{{0, 1}, {1, 1}, {2, 1000}, {3, 0}, {4, 0}, {5, 0}}));
  GameConfigData changed;
  changed.GameSpeed = 1.75f;
  changed.IsCautionLoad = false;
  changed.IsCautionPlaySerial = false;
  // The speed of 1.75 travels in its notice as the whole number 1, so the exact value has to be
  // fetched from the record, as the next check does. Of the cautions only the two that changed, 7
  // and 18, are sent.
  EXPECT_EQ(RecordConfigNotices([&] { config.Apply(changed); }),
            (ConfigNotices{{0, 1}, {1, 1}, {2, 1000}, {3, 0}, {4, 0}, {5, 0}, {7, 0}, {18, 0}}));
  EXPECT_FLOAT_EQ(config.GetGameSpeed(), 1.75f);
  EXPECT_EQ(RecordConfigNotices([&] { config.SetUseEffect(false); }), (ConfigNotices{{0, 0}}));
}

TEST_F(GameStateConfig, AFailedWriteReturnsOneAndKeepsTheOldFile) {
  folder.WriteFile("UserData/KXConfig.ini", "old");
  CGameConfig config;
  // The default text is 512 bytes long, so each of these limits cuts the write off before its end,
  // at the very start or far into the text.
  for (int64_t limit : {0, 10, 200, 400}) {
    CRecordedMessageBoxes boxes;
    const CWriteLimit full(limit);
    EXPECT_EQ(config.Write(kConfigPath), 1) << limit;
    EXPECT_FALSE(boxes.GetBoxes().empty()) << limit;
    const std::vector<uint8_t> bytes = folder.ReadFile("UserData/KXConfig.ini");
    // A file written in place would now hold the first bytes of the new text or nothing at all.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old") << limit;
  }
}

}  // namespace
}  // namespace kvq
