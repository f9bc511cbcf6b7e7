/*
 * Runs whole game applications in a temporary game folder with a headless window and checks the
 * boxes shown, the files left and how the run ends. Each test gives RunGameApplication a factory
 * for an application whose MakeGameSystem brings in the behaviour to test: a function that may
 * throw, or a system that calls back from its frame pacing. Counts come back through references to
 * the test's own locals, so those must outlive the run.
 */
#include "engine/game_application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/game_system.h"
#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "engine/engine_system.h"
#include "platform/file_calls.h"
#include "platform/window.h"
#include "resources/menus.h"
#include "tests/support/headless_window.h"
#include "tests/support/kill_loop.h"
#include "tests/support/manual_clock.h"
#include "tests/support/some_game_data.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

using test::WriteSomeGameData;

// A game application whose game system fails in a chosen way.
class CFailingApplication : public CGameApplication {
 public:
  explicit CFailingApplication(std::function<void()> fail) : m_fail(std::move(fail)) {}

 protected:
  // An exception leaves from here, before any game system exists. A function that returns instead
  // of throwing gives null; the test of folders without archives passes one, only to count calls.
  std::unique_ptr<CGameSystem> MakeGameSystem() override {
    m_fail();
    return nullptr;
  }

 private:
  std::function<void()> m_fail;
};

struct GuardCase {
  const char* name;
  std::function<void()> fail;
  const char* caption;  // empty: no box
  const char* text;     // empty: the exception's own text is not checked
};

// The program file could not be found and the player gave none: the program
// ends with code 1 and no further box.
TEST(GameApplicationGuard, AProgramExitEndsTheRunWithItsCode) {
  CTempGameFolder folder;
  // Without game data the start is refused with a box and a result other than 0, so the run would
  // not get as far as the throwing function.
  WriteSomeGameData(folder);
  CHeadlessWindowScope window;
  EXPECT_EQ(RunGameApplication([] { return std::make_unique<CFailingApplication>([] { throw CProgramExit(1); }); }), 1);
  EXPECT_TRUE(window.Backend().GetMessageBoxes().empty());
}

TEST(GameApplicationGuard, EveryFailureOfTheGameSystemGetsItsOwnBoxAndTheProgramEndsNormally) {
  // Several of these share base classes, so a general handler reached too early would give a wrong
  // caption: std::length_error is also a std::logic_error, yet its row expects 冗長エラー and not
  // 不明なエラー. The script and memory rows expect a fixed message in place of the exception's own
  // text. The last row leaves the text unchecked, as what() of std::bad_cast differs between
  // standard libraries.
  const GuardCase cases[] = {
      {"internal", [] { throw CException_Internal("x"); }, "", ""},
      {"script", [] { throw CException_Script("x"); }, "Pavane - 予期せぬスクリプトエラー", "スクリプトの実行に失敗しました"},
      {"io", [] { throw CException_IO("disk"); }, "Pavane - 予期せぬ入出力エラー", "disk"},
      {"other", [] { throw CException_Operate("op"); }, "Pavane - 予期せぬシステムエラー", "op"},
      {"memory", [] { throw std::bad_alloc(); }, "Pavane - メモリエラー", "メモリの確保に失敗しました"},
      {"length", [] { throw std::length_error("l"); }, "Pavane - ロジックエラー(冗長エラー)", "l"},
      {"range", [] { throw std::out_of_range("o"); }, "Pavane - ロジックエラー(範囲外参照)", "o"},
      {"argument", [] { throw std::invalid_argument("a"); }, "Pavane - ロジックエラー(無効な引数)", "a"},
      {"domain", [] { throw std::domain_error("d"); }, "Pavane - ロジックエラー(ドメインエラー)", "d"},
      {"logic", [] { throw std::logic_error("g"); }, "Pavane - ロジックエラー(不明なエラー)", "g"},
      {"range error", [] { throw std::range_error("r"); }, "Pavane - ランタイムエラー(範囲エラー)", "r"},
      {"overflow", [] { throw std::overflow_error("v"); }, "Pavane - ランタイムエラー(オーバーフロー)", "v"},
      {"underflow", [] { throw std::underflow_error("u"); }, "Pavane - ランタイムエラー(アンダーフロー)", "u"},
      {"runtime", [] { throw std::runtime_error("t"); }, "Pavane - ランタイムエラー(不明なエラー)", "t"},
      {"unexpected", [] { throw std::bad_cast(); }, "Pavane - 予測不可能な例外エラー", ""},
  };
  for (const GuardCase& c : cases) {
    CTempGameFolder folder;
    WriteSomeGameData(folder);
    CHeadlessWindowScope window;
    ResetErrorBoxFlags();
    RunGameApplication([&c] { return std::make_unique<CFailingApplication>(c.fail); });
    const auto& boxes = window.Backend().GetMessageBoxes();
    if (std::string(c.caption).empty()) {
      EXPECT_TRUE(boxes.empty()) << c.name;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0].caption, c.caption) << c.name;
      if (*c.text) {
        EXPECT_EQ(boxes[0].text, c.text) << c.name;
      }
    }
    EXPECT_TRUE(folder.Exists("UserData/Config.ini")) << c.name << ": the settings are written at the end";
  }
  ResetErrorBoxFlags();
}

// A game system that counts its shared-data saves and acts between its frames.
class CPacedGameSystem : public CGameSystem {
 public:
  CPacedGameSystem(std::function<void(int pass)> onPace, int& saves) : m_onPace(std::move(onPace)), m_saves(saves) {}

 protected:
  // Counts before the call, so the first pass is 1. The base version is not called: the callback
  // takes its place between frames.
  void PaceFrame() override { m_onPace(++m_passes); }
  // Counts the call and still does the real save, so a test can check both the number of saves and
  // the file they leave.
  void SaveSharedData() override {
    ++m_saves;
    CGameSystem::SaveSharedData();
  }

 private:
  std::function<void(int pass)> m_onPace;
  int& m_saves;
  int m_passes = 0;
};

class CPacedGameApplication : public CGameApplication {
 public:
  CPacedGameApplication(std::function<void(int pass)> onPace, int& saves, int& terminates)
      : m_onPace(std::move(onPace)), m_saves(saves), m_terminates(terminates) {}

 protected:
  std::unique_ptr<CGameSystem> MakeGameSystem() override {
    return std::make_unique<CPacedGameSystem>(m_onPace, m_saves);
  }
  int Terminate() override {
    ++m_terminates;
    return CGameApplication::Terminate();
  }

 private:
  std::function<void(int pass)> m_onPace;
  int& m_saves;
  int& m_terminates;
};

// The callback drives the run by pass number: a menu command at pass 2, the state of the settings
// item and the session's end at pass 4. RequestExit at pass 20 only keeps the test from running
// for ever if the session's end is ignored; passes would then reach 20 and fail the limit of 8.
TEST(GameSystemMessages, TheSettingsItemIsGrayedAndTheSessionsEndSavesEverythingOnce) {
  CTempGameFolder folder;
  CManualClock clock(0);  // the start-up check's pauses pass at once
  WriteSomeGameData(folder);
  CHeadlessWindowScope window;
  ResetErrorBoxFlags();
  // EnableMenuItem returns -1 for an item that does not exist, so the check at the end fails both
  // when pass 4 is not reached and when the item is missing.
  int settingsState = -1;
  int passes = 0;
  int saves = 0;
  int terminates = 0;
  RunGameApplication([&] {
    return std::make_unique<CPacedGameApplication>(
        [&](int pass) {
      passes = pass;
      if (pass == 2) window.Backend().ChooseMenuCommand(0);
      if (pass == 4) {
        const HMENU menu = GetMenu(GetMainWindowHandle());
        // The return value is the state from before the call, so the MF_GRAYED passed here does
        // not decide the result.
        settingsState = EnableMenuItem(menu, kMenuSettings, MF_GRAYED);
        window.Backend().InjectMessage(WM_ENDSESSION, 1, 0);
      }
      if (pass == 20) RequestExit();
        },
        saves, terminates);
  });
  EXPECT_EQ(settingsState, static_cast<int>(MF_GRAYED)) << "without a settings sheet the item is grayed";
  EXPECT_LT(passes, 8) << "the session's end ended the game";
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(terminates, 1);
  EXPECT_TRUE(folder.Exists("UserData/Share.dat"));
  EXPECT_TRUE(folder.Exists("UserData/Config.ini"));
  EXPECT_TRUE(window.Backend().GetMessageBoxes().empty());
}

// When UserData cannot be made the player hears of it once: the saves that fail because of it
// (the settings at the end, the shared data) show no further box.
TEST(GameApplicationStart, AUserDataFolderThatCannotBeMadeIsToldOnceAndSilencesTheSaveBoxes) {
  CTempGameFolder folder;
  CManualClock clock(0);
  WriteSomeGameData(folder);
  // A plain file with this name keeps a folder of the same name from being made, whatever rights
  // the user has.
  folder.WriteFile("UserData", std::string("a file where the folder should be"));
  CHeadlessWindowScope window;
  ResetErrorBoxFlags();
  int saves = 0;
  int terminates = 0;
  RunGameApplication([&] {
    return std::make_unique<CPacedGameApplication>([](int pass) { if (pass == 3) RequestExit(); }, saves, terminates);
  });
  EXPECT_EQ(terminates, 1);
  const auto& boxes = window.Backend().GetMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Pavane");
  EXPECT_EQ(boxes[0].text.rfind("UserDataフォルダを作成できません", 0), 0u) << boxes[0].text;
  ResetErrorBoxFlags();
}

// A write killed before its rename leaves its temporary in UserData: the next start removes
// those of processes that are gone, and leaves every other file, a running process's
// temporaries among them.
TEST(GameApplicationStart, TheTemporariesOfKilledWritesAreRemovedAtTheStart) {
  CTempGameFolder folder;
  WriteSomeGameData(folder);
  const std::string userData = folder.GetPath() + "/UserData";
  std::filesystem::create_directories(userData);
  const auto names = [&] {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(userData)) found.insert(entry.path().filename());
    return found;
  };
  // The first function runs until it is killed: it writes the replacement for Save01.dat, flushes
  // and sleeps without end, so the rename is never reached. The second gives the moment to kill,
  // once the folder holds one name, the writer's temporary.
  ASSERT_TRUE(RunAndKillWhenReady(
      [&] {
        CReplacingFile save;
        if (!save.OpenSystemPath(userData + "/Save01.dat", "wb")) return;
        std::fputs("a complete save", save.GetFile());
        save.Flush();
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
      },
      [&] { return names().size() == 1; }, 0));
  // Taken while the folder holds nothing else, so the test learns the temporary's name without
  // knowing the writer's process number.
  const std::set<std::string> killed = names();
  // Apart from the finished Save01.dat, these names come close to a temporary's form but miss it:
  // .notes.tmp has no numbers, .1234.0.tmp has no file name before them, 12x and x are not
  // numbers, one name lacks the leading dot and one goes on after .tmp.
  const std::vector<std::string> others = {"Save01.dat", ".notes.tmp", ".1234.0.tmp", ".Save01.dat.12x.0.tmp",
                                           ".Save01.dat.1.x.tmp", "Save01.dat.1.0.tmp", ".Save01.dat.1.0.tmp.bak"};
  for (const std::string& name : others) folder.WriteFile("UserData/" + name, std::string("not ours to remove"));
  // Held open by this process, which is alive during the run, so its temporary must survive the
  // clean-up. It stays open until the names are read again.
  CReplacingFile running;
  ASSERT_TRUE(running.OpenSystemPath(userData + "/Save02.dat", "wb"));
  const std::set<std::string> before = names();

  CHeadlessWindowScope window;
  ResetErrorBoxFlags();
  int saves = 0;
  int terminates = 0;
  RunGameApplication([&] {
    return std::make_unique<CPacedGameApplication>([](int pass) { if (pass == 1) RequestExit(); }, saves, terminates);
  });
  const std::set<std::string> after = names();
  for (const std::string& name : killed) EXPECT_EQ(after.count(name), 0u) << name << " was left";
  // Looks only for losses, since the run may add files of its own to UserData, such as the
  // settings.
  for (const std::string& name : before) {
    if (killed.count(name) == 0) {
      EXPECT_EQ(after.count(name), 1u) << name << " was removed";
    }
  }
}

// A folder with no archive (empty, or with other files only) holds no game: a box names the
// folder, the game does not start, and nothing is written into the folder.
TEST(GameApplicationStart, AFolderWithoutArchivesIsRefusedWithABoxAndLeftAsItWas) {
  for (const bool withOtherFiles : {false, true}) {
    CTempGameFolder folder;
    if (withOtherFiles) {
      folder.WriteFile("readme.txt", std::string("not a game"));
      folder.WriteFile("cg/title.png", std::string("loose"));
    }
    CHeadlessWindowScope window;
    ResetErrorBoxFlags();
    int games = 0;
    // This function counts and does not throw, so games stays 0 only if MakeGameSystem was not
    // called at all.
    const int result = RunGameApplication([&] { return std::make_unique<CFailingApplication>([&] { ++games; }); });
    EXPECT_NE(result, 0) << withOtherFiles;
    EXPECT_EQ(games, 0) << "the game system was not made";
    const auto& boxes = window.Backend().GetMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Pavane");
    const std::string& text = boxes[0].text;
    EXPECT_EQ(text.rfind("ゲームデータが見つかりません", 0), 0u) << text;
    EXPECT_NE(text.find(folder.GetPath()), std::string::npos) << text;
    EXPECT_FALSE(folder.Exists("UserData"));
  }
  ResetErrorBoxFlags();
}

}  // namespace
}  // namespace kvq
