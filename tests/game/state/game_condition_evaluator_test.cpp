// The game's conditions over @N, $N and the effect setting, and the system data written at once
// when a condition changes a $N.
#include "game/state/game_condition_evaluator.h"

#include <gtest/gtest.h>

#include "foundation/file_path.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// Runs condition texts through the evaluator that is bound to the game's own records: @ names
// reach the live play data, $ names the system data, and one call reads the effect setting. These
// records are shared by the process, so the fixture clears them and applies default settings
// before each test. The temporary folder takes the system data file that a changed $ variable
// causes to be written.
class GameStateConditions : public testing::Test {
 protected:
  GameStateConditions() {
    folder.WriteFile("UserData/.keep", "");
    LivePlayData().Clear();
    SystemData().Clear();
    GameConfig().Apply(GameConfigData{});
  }
  ~GameStateConditions() override {
    LivePlayData().Clear();
    SystemData().Clear();
  }

  CTempGameFolder folder;
  CGameConditionEvaluator evaluator;
};

TEST_F(GameStateConditions, NamesReadAndAssignTheGameVariables) {
  LivePlayData().GetInts()[3] = 1;
  LivePlayData().GetInts()[0] = 40;
  LivePlayData().GetInts()[1023] = 9;
  struct Case {
    const char* text;
    int32_t value;
  };
  // A prefix without digits means index 0, so "@" and "@abc" both read 40. A # name reads 0 and an
  // assignment to it gives 0 as well. The setting answers only as a call; without parentheses it
  // is an unknown name. The last case goes 1, then 1 + 1 = 2, and the final @5++ gives 2 but
  // leaves the 3 checked below.
  const Case cases[] = {
      {"@3 == 1 && $0", 0}, {"@1023", 9},  {"@", 40},         {"@abc", 40}, {"#1", 0},
      {"#1 = 2", 0},        {"other", 0},  {"other()", 0},    {"GetConfig_IsUseEffect()", 1},
      {"GetConfig_IsUseEffect", 0},        {"@5 = 1, @5 += @3, @5++", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(evaluator.Evaluate(c.text), c.value) << c.text;
  EXPECT_EQ(LivePlayData().GetInts()[5], 3);
  GameConfig().SetUseEffect(false);
  EXPECT_EQ(evaluator.Evaluate("GetConfig_IsUseEffect()"), 0);
  SystemData().GetInts()[0] = 1;
  EXPECT_EQ(evaluator.Evaluate("@3 == 1 && $0"), 1);
}

TEST_F(GameStateConditions, IndexesPastTheVariablesAreInternalErrors) {
  ExpectInternalError([&] { evaluator.Evaluate("@1024"); }, 30056, 34);
  ExpectInternalError([&] { evaluator.Evaluate("$1024 = 1"); }, 30056, 44);
  // An index too long for an integer must not wrap around to a valid one; it stops at the same
  // line as 1024.
  ExpectInternalError([&] { evaluator.Evaluate("@99999999999999999999"); }, 30056, 34);
  EXPECT_EQ(evaluator.Evaluate("$1023 = 4"), 4);
}

TEST_F(GameStateConditions, AChangedSystemVariableIsWrittenAtOnce) {
  EXPECT_EQ(evaluator.Evaluate("$2 == 0"), 1);
  EXPECT_FALSE(folder.Exists("UserData/System.dat"));  // nothing changed, nothing written
  EXPECT_EQ(evaluator.Evaluate("$2 = 5"), 5);
  ASSERT_TRUE(folder.Exists("UserData/System.dat"));
  // A second record reads the file back, so the 5 comes from the disk and not from memory.
  CSystemData read;
  ASSERT_EQ(read.Read(SystemDataPath()), CSystemData::kReadOk);
  EXPECT_EQ(read.GetInts()[2], 5);
  EXPECT_FALSE(SystemData().IsChanged());
}

}  // namespace
}  // namespace kvq
