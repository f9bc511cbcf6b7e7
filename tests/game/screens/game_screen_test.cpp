// The game screens' shared records: read when the first game screen is made, written when the
// last one goes, never in between; a scenario instruction runs on the screen whatever it aims at.
#include "game/screens/game_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/scenario/scenario_instructions.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "tests/support/game_screen_fixture.h"

namespace kvq {
namespace {

using GameScreenTest = test::GameScreenFixture;

TEST_F(GameScreenTest, TheFirstScreenReadsTheSettingsFromConfigIniWhenKXConfigIsMissingAndTheLastWritesThem) {
  // KXConfig.ini is left out on purpose, so the speed of 4.0 can come from Config.ini alone.
  m_folder.WriteFile("UserData/Config.ini", "GameSpeed\t= 4.0\r\n");
  CSystemData stored;
  stored.GetInts()[7] = 3;
  ASSERT_EQ(stored.Write(SystemDataPath()), 0);
  // A value left over in the live play data; the first screen has to clear it to 0.
  LivePlayData().GetInts()[1] = 5;
  {
    // The inner braces matter: with round brackets the line would declare a function and make no
    // screen.
    CGameScreen first{CFilePath()};
    EXPECT_EQ(CGameScreen::GetLiveCount(), 1);
    EXPECT_FLOAT_EQ(GameConfig().GetGameSpeed(), 4.0f);
    EXPECT_EQ(System(7), 3);
    EXPECT_EQ(Play(1), 0) << "the play data starts cleared";
    // Changed in memory only, while the file still holds 3. Thus 8 inside the second screen proves
    // that it did not read the file again, and 3 after it is gone proves that it did not write.
    SystemData().GetInts()[7] = 8;
    {
      CGameScreen second{CFilePath()};
      EXPECT_FLOAT_EQ(GameConfig().GetGameSpeed(), 4.0f);
      EXPECT_EQ(System(7), 8) << "not read again";
    }
    EXPECT_FALSE(m_folder.Exists("UserData/KXConfig.ini")) << "a screen that is not the last writes nothing";
    CSystemData onDisk;
    ASSERT_EQ(onDisk.Read(SystemDataPath()), 0);
    EXPECT_EQ(onDisk.GetInts()[7], 3);
  }
  EXPECT_EQ(CGameScreen::GetLiveCount(), 0);
  // The first screen was the last one alive; leaving its scope wrote the settings, the key map and
  // the system data.
  const std::vector<uint8_t> written = m_folder.ReadFile("UserData/KXConfig.ini");
  EXPECT_NE(std::string(written.begin(), written.end()).find("GameSpeed"), std::string::npos);
  EXPECT_TRUE(m_folder.Exists("UserData/KXKeyMap.dat"));
  CSystemData onDisk;
  ASSERT_EQ(onDisk.Read(SystemDataPath()), 0);
  EXPECT_EQ(onDisk.GetInts()[7], 8);
}

TEST_F(GameScreenTest, AScenarioInstructionRunsOnTheScreenWhateverItsTarget) {
  CGameScreen screen{CFilePath()};
  CScenarioOperateInstruction operate("@4 = 6");
  // No node of that name was added to the screen, yet the operation takes effect.
  screen.Execute("SomeNode", operate);
  EXPECT_EQ(Play(4), 6);
  EXPECT_EQ(screen.GetScriptVersion(), 100);
  EXPECT_EQ(screen.GetKind(), 6);
}

}  // namespace
}  // namespace kvq
