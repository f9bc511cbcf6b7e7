/*
 * Checks that one holder at a time gets a named lock, how a program path becomes a lock name, and
 * where the lock files go. The fixture points XDG_RUNTIME_DIR at a temporary folder before each of
 * its tests and puts the old value back afterwards. Create answers true when another holder
 * already has the name, so false means the lock was gained. The last test stands apart and asks
 * the real system for its memory and version.
 */
#include "foundation/single_instance.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/system_info.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// Lock files go to a fresh runtime folder while a test runs.
class SingleInstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, because the setenv below may make the pointer from getenv invalid. An unset
    // variable is kept as an empty string, which TearDown turns back into unset.
    m_previous = previous != nullptr ? previous : "";
    setenv("XDG_RUNTIME_DIR", m_folder.GetPath().c_str(), 1);
  }
  void TearDown() override {
    if (m_previous.empty()) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", m_previous.c_str(), 1);
    }
  }

  CTempGameFolder m_folder;
  std::string m_previous;
};

TEST_F(SingleInstanceTest, LockNamesFollowThePlusRuleAndAreHashedWhenTooLong) {
  EXPECT_EQ(MakeInstanceLockName("/home/user/Games/Story/Pavane"), "+home+user+Games+Story+Pavane.lock");
  EXPECT_EQ(MakeInstanceLockName("/ゲーム/Play"), "+ゲーム+Play.lock");
  const std::string deep = "/" + std::string(300, 'd') + "/Pavane";
  const std::string hashed = MakeInstanceLockName(deep);
  // The path of 308 bytes shrinks to a name of 41, well under the 255 bytes Linux file systems
  // commonly allow.
  EXPECT_EQ(hashed.size(), 4 + 32 + 5u);
  EXPECT_EQ(hashed, MakeInstanceLockName(deep)) << "stable";
  EXPECT_NE(hashed, MakeInstanceLockName(deep + "2"));
}

TEST_F(SingleInstanceTest, OnlyTheFirstHolderOfANameRuns) {
  CNamedMutex first;
  EXPECT_FALSE(first.Create("game.lock"));
  EXPECT_TRUE(std::filesystem::exists(m_folder.GetPath() + "game.lock"));
  {
    CNamedMutex second;
    EXPECT_TRUE(second.Create("game.lock")) << "already held";
    CNamedMutex other;
    EXPECT_FALSE(other.Create("other.lock")) << "other programs run side by side";
  }
  // Taking a new name gives up the old one, though the object lives on.
  first.Create("renamed.lock");
  CNamedMutex third;
  EXPECT_FALSE(third.Create("game.lock")) << "released when its holder moved on";
}

TEST_F(SingleInstanceTest, TheProgramPathNamesTheGuard) {
  CSingleInstance first("QD47_GAME", true);
  EXPECT_TRUE(first.IsFirstInstance());
  // Both guards live in one process, so the lock has to tell holders apart, not just processes.
  CSingleInstance second("QD47_GAME", true);
  EXPECT_FALSE(second.IsFirstInstance());
}

TEST_F(SingleInstanceTest, ALinkAtTheLockNameIsNotFollowed) {
  const std::string target = m_folder.GetPath() + "victim";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // lock is tried.
  std::ofstream(target) << "keep";
  ASSERT_EQ(symlink(target.c_str(), (m_folder.GetPath() + "game.lock").c_str()), 0);
  CNamedMutex mutex;
  EXPECT_FALSE(mutex.Create("game.lock"));
  std::string content;
  std::ifstream(target) >> content;
  EXPECT_EQ(content, "keep");
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderLocksGoToTheCacheFolder) {
  unsetenv("XDG_RUNTIME_DIR");
  setenv("XDG_CACHE_HOME", (m_folder.GetPath() + "cache").c_str(), 1);
  EXPECT_EQ(CNamedMutex::GetLockFolder(), m_folder.GetPath() + "cache");
  CNamedMutex mutex;
  EXPECT_FALSE(mutex.Create("game.lock"));
  EXPECT_TRUE(std::filesystem::exists(m_folder.GetPath() + "cache/game.lock"));
  // TearDown restores only XDG_RUNTIME_DIR, so this variable is cleared here.
  unsetenv("XDG_CACHE_HOME");
}

TEST(SystemInfoTest, HonestLinuxAnswers) {
  CMemoryStatus memory;
  ASSERT_TRUE(GetMemoryStatus(memory));
  EXPECT_GT(memory.totalPhysical, 0u);
  EXPECT_LE(memory.availablePhysical, memory.totalPhysical);
  EXPECT_EQ(GetOsName().rfind("Linux ", 0), 0u);
  int major = 0, minor = 0, build = 0, platform = 0;
  std::string servicePack;
  GetOsVersionInfo(major, minor, build, platform, servicePack);
  EXPECT_GE(major, 3);
  EXPECT_EQ(platform, kOsPlatformLinux);
  EXPECT_NE(GetOsName().find(std::to_string(major) + "." + std::to_string(minor)), std::string::npos);
}

}  // namespace
}  // namespace kvq
