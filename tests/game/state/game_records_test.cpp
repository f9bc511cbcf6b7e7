#include "game/state/game_records.h"

#include <gtest/gtest.h>

#include "game/state/game_config.h"
#include "game/state/key_map.h"
#include "game/state/play_data.h"

namespace kvq {
namespace {

// A further run of the game in the same process finds the records as a new process would, so
// that a key map or settings file missing from its user data leaves the defaults, not the last run's.
TEST(GameRecordsTest, AResetPutsEveryRecordBackAsANewRunFindsIt) {
  const CKeyMap defaults;
  KeyMap()[CKeyMap::kSlotRightButton] = defaults[CKeyMap::kSlotRightButton] + 1;
  GameConfig().SetUseEffect(!CGameConfig().IsUseEffect());
  SystemData().GetInts()[1] = 7;
  LivePlayData().GetInts()[2] = 8;
  CheckpointPlayData().GetInts()[3] = 9;

  ResetGameRecords();

  EXPECT_EQ(KeyMap()[CKeyMap::kSlotRightButton], defaults[CKeyMap::kSlotRightButton]);
  EXPECT_EQ(GameConfig().IsUseEffect(), CGameConfig().IsUseEffect());
  EXPECT_EQ(SystemData().GetInts()[1], 0);
  EXPECT_FALSE(SystemData().IsChanged());
  EXPECT_EQ(LivePlayData().GetInts()[2], 0);
  EXPECT_EQ(CheckpointPlayData().GetInts()[3], 0);
}

}  // namespace
}  // namespace kvq
