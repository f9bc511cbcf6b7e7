#include "platform/process_spawner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// These start harmless system programs (true, sh) for real.
TEST(ProcessSpawnerTest, StartsProgramsFromThePathAndReportsMissingOnes) {
  IProcessSpawner& spawner = GetProcessSpawner();
  EXPECT_TRUE(spawner.Spawn({"true"}, true));
  EXPECT_TRUE(spawner.Spawn({"true"}, false));
  EXPECT_FALSE(spawner.Spawn({"kvq-no-such-program"}, false));
  EXPECT_FALSE(spawner.Spawn({}, false));
  EXPECT_FALSE(spawner.Spawn({""}, false));
}

// The child leaves a marker for every descriptor it was given, so the test
// sees both that the check works (standard output) and that ours stay behind.
TEST(ProcessSpawnerTest, ChildGetsTheArgumentsWholeAndNoneOfOurDescriptors) {
  CTempGameFolder folder;
  const int inherited = open(folder.GetPath().c_str(), O_RDONLY | O_DIRECTORY);  // no close-on-exec
  ASSERT_GE(inherited, 3);
  const std::string script = "for fd in \"$@\"; do if [ -e /proc/self/fd/$fd ]; then : > \"$0/open-$fd\"; fi; done";
  const std::string descriptor = std::to_string(inherited);
  EXPECT_TRUE(GetProcessSpawner().Spawn({"sh", "-c", script, folder.GetPath(), "1", descriptor}, true));
  close(inherited);
  EXPECT_TRUE(folder.Exists("open-1"));
  EXPECT_FALSE(folder.Exists("open-" + descriptor));
}

TEST(ProcessSpawnerTest, TestSpawnerTakesThePlaceOfTheSystemsUntilRemoved) {
  struct : IProcessSpawner {
    bool Spawn(const std::vector<std::string>&, bool) override { return false; }
  } refusing;
  IProcessSpawner* system = &GetProcessSpawner();
  EXPECT_EQ(SetProcessSpawnerForTest(&refusing), nullptr);
  EXPECT_EQ(&GetProcessSpawner(), &refusing);
  EXPECT_EQ(SetProcessSpawnerForTest(nullptr), &refusing);
  EXPECT_EQ(&GetProcessSpawner(), system);
}

}  // namespace
}  // namespace kvq
