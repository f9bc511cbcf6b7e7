// A program killed while it writes UserData/Config.ini or UserData/Share.dat
// must leave a file that loads: the old one or the new one, never a cut one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/shared_data.h"
#include "engine/system_config.h"
#include "engine/variable_definitions.h"
#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "tests/support/kill_loop.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// Passing round % 4 to WriteAndKill gives each of its four values ten of these rounds.
constexpr int kRounds = 40;

class KillSafetyTest : public testing::Test {
 protected:
  // The archive must be on disk before the definitions load from it, and the index caches are
  // cleared in between so that an archive indexed by an earlier test is not used.
  void SetUp() override {
    m_folder.WriteFile("UserData/.keep", "");
    const std::string text = "share int $Count = 0; share string $Note = \"\";";
    m_folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat",
                                                      {{"Data.def", std::vector<uint8_t>(text.begin(), text.end())}}));
    ClearPackIndexCaches();
    m_definitions.Load(CFilePath("System/Data.def"));
    ResetErrorBoxFlags();
  }

  CTempGameFolder m_folder;
  CVariableDefinitions m_definitions;
  CRecordedMessageBoxes m_boxes;
};

TEST_F(KillSafetyTest, AKilledConfigurationWriteLeavesAFileThatLoads) {
  const CFilePath path("UserData/Config.ini");
  for (int round = 0; round < kRounds; ++round) {
    // Both values come from the same n, so the position predicts the volume: n = 250 stores
    // position 250 and volume 48. The remainder keeps the volume within 0 to 100.
    ASSERT_TRUE(WriteAndKill(round % 4, [&](int n) {
      CSystemConfig config;
      config.SetSEVolume(n % 101);
      config.SetPosX(n);
      config.Write(path);
    })) << "round " << round;
    if (!m_folder.Exists("UserData/Config.ini")) {
      ASSERT_EQ(round % 4, 0) << "only a kill before the first file was finished leaves none";
      continue;
    }
    CSystemConfig config;
    ASSERT_EQ(config.Read(path), 0) << "round " << round;
    const std::vector<uint8_t> killed = m_folder.ReadFile("UserData/Config.ini");
    // A successful Read alone would not prove the file whole, as a cut file might still parse.
    // Writing the values out again and comparing the bytes shows that nothing was lost.
    ASSERT_EQ(config.Write(CFilePath("UserData/Again.ini")), 0);
    EXPECT_EQ(m_folder.ReadFile("UserData/Again.ini"), killed) << "round " << round << ": a whole file";
    EXPECT_EQ(config.GetSEVolume(), config.GetPosX() % 101) << "round " << round << ": from one write";
  }
}

TEST_F(KillSafetyTest, AKilledSharedDataWriteLeavesAFileThatLoads) {
  const CFilePath path("UserData/Share.dat");
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_TRUE(WriteAndKill(round % 4, [&](int n) {
      CSharedData data(m_definitions);
      data.GetCurrent().Find("Count")->GetValue() = MakeIntVariant(n);
      // The note's length is tied to the counter, so n = 3005 stores 3005 with five letters.
      // Lengths from 0 to 2999 also make the size of the file vary between writes.
      data.GetCurrent().Find("Note")->GetValue() = MakeStringVariant(std::string(static_cast<size_t>(n % 3000), 'n'));
      data.Write(path);
    })) << "round " << round;
    if (!m_folder.Exists("UserData/Share.dat")) {
      ASSERT_EQ(round % 4, 0) << "only a kill before the first file was finished leaves none";
      continue;
    }
    CSharedData data(m_definitions);
    ASSERT_EQ(data.Read(path), CSharedData::kReadOk) << "round " << round;
    // The counter read back tells how long the note must be; a mixture of two writes would
    // normally break that match.
    const int32_t count = data.GetCurrent().Find("Count")->GetValue().GetInt();
    EXPECT_EQ(data.GetCurrent().Find("Note")->GetValue().GetString().size(), static_cast<size_t>(count % 3000))
        << "round " << round << ": from one write";
  }
}

}  // namespace
}  // namespace kvq
