// A program killed during a quick save must leave a saved game that loads: the
// old one or the new one, whole, never a cut one.
#include <gtest/gtest.h>

#include <string>

#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "game/state/play_data.h"
#include "tests/support/kill_loop.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

TEST(GameStateQuickSaveKill, AKilledQuickSaveLeavesAGameThatLoads) {
  CTempGameFolder folder;
  folder.WriteFile("UserData/.keep", "");
  ResetErrorBoxFlags();
  const CRecordedMessageBoxes boxes;
  const CFilePath path("UserData\\Play0001.dat");
  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_TRUE(WriteAndKill(round % 4, [&](int n) {
      // Each save tells its own number in @0 and in the length of its history and label.
      CPlayData data;
      data.GetInts()[0] = n;
      for (int i = 0; i < n % 50; ++i) data.PushSnapshot();
      data.SetLabel(std::string(static_cast<size_t>(n % 700), 'l'));
      data.GetThumbnail().CreateFilled(84, 63, static_cast<uint32_t>(n));
      data.Save(path);
    })) << "round " << round;
    if (!folder.Exists("UserData/Play0001.dat")) {
      ASSERT_EQ(round % 4, 0) << "only a kill before the first file was finished leaves none";
      continue;
    }
    CPlayData data;
    ASSERT_TRUE(data.Load(path)) << "round " << round;
    const int n = data.GetInts()[0];
    EXPECT_EQ(data.GetSnapshotCount(), n % 50) << "round " << round << ": from one save";
    EXPECT_EQ(data.GetLabel().size(), static_cast<size_t>(n % 700)) << "round " << round;
    EXPECT_EQ(data.GetThumbnail().GetPixel(83, 62), static_cast<uint32_t>(n)) << "round " << round;
  }
}

}  // namespace
}  // namespace kvq
