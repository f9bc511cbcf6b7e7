// Knobset end to end through the scripted dialog: which files it reads, what
// the pages do to the settings, and the three files it writes on OK, byte for
// byte against files written by hand from their formats.
#include "settings_tool/settings_tool.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/system_config.h"
#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/single_instance.h"
#include "game/state/game_config.h"
#include "game/state/key_map.h"
#include "graphics/kernel_path.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/headless_dialogs.h"
#include "tests/support/kill_loop.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

using test::Bytes;
using Lines = std::vector<std::string>;
// A key of a settings file and the value text that a case expects or writes.
using Values = std::map<std::string, std::string>;
using Codes = std::map<int, int32_t>;

// UserData/Config.ini with every default, as the game writes it.
const Lines kConfigLines = {
    "// System Config",       "PosX\t\t\t= -10000",      "PosY\t\t\t= -10000",       "Width\t\t\t= 800",
    "Height\t\t\t= 600",      "IsSyncReflesh\t\t= false", "IsCancelScreenSave\t= true", "IsCancelSleep\t\t= true",
    "IsCancelMonitorOff\t= true", "IsDiagnosis\t\t= true", "IsAutoPause\t\t= true",    "IsAutoMute\t\t= false",
    "BaseFPS\t\t\t= 60",      "IsValidExitDialog\t= true", "IsUseMMX\t\t= true",        "IsUseSSE\t\t= true",
    "IsReadyable\t\t= true",  "IsSyncable\t\t= true",     "IsHideCursor\t\t= false",   "IsLockWindowSize\t= true",
    "",                       "// Graphic Config",        "IsAntiText\t\t= true",      "IsPlayMovie\t\t= true",
    "",                       "// Sound Config",          "IsUseSound\t\t= true",      "IsNoiseCut\t\t= true",
    "IsPlaySE\t\t= true",     "IsPlayVoice\t\t= true",    "IsPlaySystem\t\t= true",    "IsPlayBGM\t\t= true",
    "SEVolume\t\t= 100",      "VoiceVolume\t\t= 100",     "SystemVolume\t\t= 100",     "BGMVolume\t\t= 100",
    "",                       "// Screen Config",         "ScreenIsFull\t\t= false",   "ScreenDepth\t\t= 0",
    "ScreenWidth\t\t= 800",   "ScreenHeight\t\t= 600",
};

// UserData/KXConfig.ini with every default.
const Lines kGameConfigLines = {
    "// Game Config",          "IsUseEffect\t\t= true",      "",
    "// Extra Config",         "GameSpeed\t\t= 1.00",        "SkipWait\t\t= 1000",
    "IsSaveAuto\t\t= false",   "IsValidShortSkip\t= false",  "IsHideControl\t\t= false",
    "",                        "// Caution",                 "IsCautionSave\t\t= true",
    "IsCautionLoad\t\t= true", "IsCautionOverwrite\t= true", "IsCautionDelete\t\t= true",
    "IsCautionEndGame\t= true", "IsCautionGoTitle\t= true",  "IsCautionGoGallery\t= true",
    "IsCautionQuickLoad\t= true", "IsCautionReturn\t\t= true", "IsCautionRestart\t= true",
    "IsCautionBefore\t\t= true", "IsCautionPlayScene\t= true", "IsCautionPlaySerial\t= true",
    "",
};

// The key map's default codes, slot by slot.
const std::vector<int32_t> kDefaultCodes = {2, 1, 11, 9, 8, 2, 2, 4, 11, 1, 1, 9, 9, 10, 11,
                                            3, 9, 9,  14, 13, 16, 15, 19, 20, 21, 18, 17, 1, 1, 1};

// The lines with the values of some keys replaced, joined with CR LF.
std::string FileText(const Lines& lines, const Values& values) {
  // The key is the text before the first tab. Comment lines and empty lines have no tab, so the
  // whole line is looked up, is not found and is kept. For a replaced key everything up to and
  // including "= " stays, so SEVolume with 70 keeps its two tabs. A name in the values that
  // matches no line is silently ignored, so a misspelt key leaves the default in place. The last
  // line gets a CR LF too.
  std::string text;
  for (const std::string& line : lines) {
    const std::string key = line.substr(0, line.find('\t'));
    const auto value = values.find(key);
    text += (value == values.end() ? line : line.substr(0, line.find("= ") + 2) + value->second) + "\r\n";
  }
  return text;
}

// "KeyMap__", version 100 and the 30 codes, little-endian.
Bytes KeyMapBytes(const Codes& changed) {
  // The file is 132 bytes long: 8 of text, 4 of version and 30 codes of 4 bytes. The map names
  // just the slots that differ from the defaults.
  Bytes bytes;
  test::AppendText(bytes, "KeyMap__");
  test::AppendU32(bytes, 100);
  for (int slot = 0; slot < 30; ++slot) {
    const auto code = changed.find(slot);
    test::AppendU32(bytes, static_cast<uint32_t>(code == changed.end() ? kDefaultCodes[slot] : code->second));
  }
  return bytes;
}

// Files are compared as text so that a failed check prints readable lines instead of a row of byte
// values.
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class SettingsTool : public testing::Test {
 protected:
  // The switches are shared by the whole process, so they are cleared before a test runs;
  // otherwise an earlier test could change what this one sees.
  SettingsTool() { GetKernelSwitches() = KernelSwitches{}; }
  ~SettingsTool() override {
    // The error box style and the loose-files setting also belong to the process and not to the
    // fixture. They are put back here, while the folder, dialogs and boxes still exist.
    SetErrorBoxStyle(GameErrorBoxStyle());
    SetLooseFilesOnly(false);
  }

  // Each run starts on the first tab (the dialog reopens on the tab it closed on)
  // and works without a step on a control that is not there.
  void Run(std::vector<std::string> steps) {
    steps.insert(steps.begin(), "tab 0");
    // Errors are counted before and after, so that just those of this run make it fail. The
    // message with the last error is evaluated only when the counts differ, which keeps back()
    // from being called on an empty list.
    const size_t errors = dialogs.Backend().GetErrors().size();
    dialogs.Backend().AddScript(std::move(steps));
    RunSettingsTool();
    EXPECT_EQ(dialogs.Backend().GetErrors().size(), errors) << dialogs.Backend().GetErrors().back();
  }

  // Takes the differences from the defaults, not whole files: three empty maps stand for three
  // files of pure default values. It reads from the fixture's folder.
  void ExpectFiles(const Values& config, const Values& gameConfig, const Codes& codes, const std::string& name) {
    EXPECT_EQ(AsText(folder.ReadFile("UserData/Config.ini")), (FileText(kConfigLines, config))) << name;
    EXPECT_EQ(AsText(folder.ReadFile("UserData/KXConfig.ini")), (FileText(kGameConfigLines, gameConfig))) << name;
    EXPECT_EQ(folder.ReadFile("UserData/KXKeyMap.dat"), KeyMapBytes(codes)) << name;
  }

  // Members are destroyed in reverse order, so the folder outlives the dialogs and the recorded
  // boxes.
  CTempGameFolder folder;
  CHeadlessDialogScope dialogs;
  CRecordedMessageBoxes boxes;
};

// One opening of the tool: the files it finds, what the player does, the files it leaves.
struct CToolCase {
  const char* name;
  // Without a value the file is not written before the tool starts, which is not the same as an
  // empty file. The same holds for the next two fields.
  std::optional<std::string> config;
  std::optional<std::string> gameConfig;
  std::optional<Bytes> keyMap;
  std::vector<std::string> steps;
  // The three expected results list just what differs from the defaults, so a setting read from a
  // file and kept has to be named here again.
  Values writtenConfig;
  Values writtenGameConfig;
  Codes writtenCodes;
};

// In the steps, "press 1" is OK, "press 2" is Cancel and "press 3" restores the defaults; other
// numbers name the control that is moved, checked or chosen from. One control can set more than
// one value: bar 1214 sets both SEVolume and SystemVolume, and entry 7 of list 1212 sets
// ScreenIsFull and a ScreenDepth of 24.
TEST_F(SettingsTool, OkWritesTheThreeFilesAsThePagesLeftThem) {
  const Bytes defaultKeyMap = KeyMapBytes({});
  // 60 bytes hold the 12 bytes of the header and 12 of the 30 codes. The header is whole, so the
  // tool has to notice the missing codes and fall back to the defaults for the entire map.
  const Bytes cutKeyMap(defaultKeyMap.begin(), defaultKeyMap.begin() + 60);
  // Bars count in steps: position 25 of 1295 is a GameSpeed of 2.50, and position 12 of 1297 a
  // SkipWait of 1200. A value past a bar's end, such as 32.00 or 7300, must survive OK when that
  // bar was not moved. A screen of 640 x 480 comes back as the default 800 x 600. Game keys found
  // in Config.ini move to KXConfig.ini, and the rewritten Config.ini no longer has them.
  const CToolCase cases[] = {
      {"first run: the folder is made, the defaults written", {}, {}, {}, {"press 1"}, {}, {}, {}},
      {"basic page: volumes, mode, effects",
       {},
       {},
       {},
       {"slide 1215 40", "slide 1214 70", "choose 1212 data 7", "check 1213", "press 1"},
       {{"BGMVolume", "40"}, {"SEVolume", "70"}, {"SystemVolume", "70"}, {"ScreenIsFull", "true"},
        {"ScreenDepth", "24"}},
       {{"IsUseEffect", "false"}},
       {}},
      {"a bar of the extended page takes only its own value",
       FileText(kConfigLines, {{"BaseFPS", "45"}}),
       FileText(kGameConfigLines, {{"GameSpeed", "32.00"}, {"SkipWait", "7300"}}),
       {},
       {"tab 1", "slide 1210 2", "press 1"},
       {{"BaseFPS", "30"}},
       {{"GameSpeed", "32.00"}, {"SkipWait", "7300"}},
       {}},
      {"speed and skip wait bars",
       {},
       FileText(kGameConfigLines, {{"SkipWait", "7350"}}),
       {},
       {"tab 1", "slide 1295 25", "slide 1297 12", "press 1"},
       {},
       {{"GameSpeed", "2.50"}, {"SkipWait", "1200"}},
       {}},
      {"extended page switches of both records",
       {},
       {},
       {},
       {"tab 1", "check 1287", "check 1288", "check 1294", "check 1299", "check 1293", "check 1276", "check 1289",
        "check 1275", "press 1"},
       {{"IsHideCursor", "true"}, {"IsPlayMovie", "false"}},
       {{"IsHideControl", "true"}, {"IsSaveAuto", "true"}, {"IsValidShortSkip", "true"},
        {"IsCautionGoGallery", "false"}, {"IsCautionPlaySerial", "false"}, {"IsCautionEndGame", "false"}},
       {}},
      {"control page: chosen functions, unlisted codes kept",
       {},
       {},
       KeyMapBytes({{2, 7}, {29, 99}, {5, 9}}),
       {"tab 2", "choose 1113 data 18", "choose 1092 data 21", "choose 1114 data 1", "press 1"},
       {},
       {},
       {{0, 18}, {2, 7}, {27, 21}, {29, 99}, {5, 9}, {6, 1}}},
      {"defaults keep the screen mode and reset Enter",
       FileText(kConfigLines, {{"SEVolume", "10"}, {"ScreenIsFull", "true"}, {"ScreenDepth", "32"}}),
       FileText(kGameConfigLines, {{"IsUseEffect", "false"}}),
       KeyMapBytes({{5, 9}, {0, 3}}),
       {"press 3", "press 1"},
       {{"ScreenIsFull", "true"}, {"ScreenDepth", "32"}},
       {},
       {}},
      {"a 640 x 480 window is kept as the window the list offers",
       FileText(kConfigLines, {{"ScreenWidth", "640"}, {"ScreenHeight", "480"}}),
       {},
       {},
       {"press 1"},
       {},
       {},
       {}},
      {"a 640 x 480 full screen as well, after the list was left alone",
       FileText(kConfigLines, {{"ScreenIsFull", "true"}, {"ScreenDepth", "24"}, {"ScreenWidth", "640"},
                               {"ScreenHeight", "480"}}),
       {},
       {},
       {"slide 1215 5", "press 1"},
       {{"BGMVolume", "5"}},
       {},
       {}},
      {"game keys from Config.ini when KXConfig.ini is missing",
       FileText(kConfigLines, {}) + "GameSpeed\t\t= 2.25\r\nIsHideControl\t\t= true\r\n",
       {},
       {},
       {"press 1"},
       {},
       {{"GameSpeed", "2.25"}, {"IsHideControl", "true"}},
       {}},
      {"a cut key map is read as the defaults", {}, {}, cutKeyMap, {"tab 2", "choose 1111 data 10", "press 1"}, {},
       {}, {{2, 10}}},
  };
  for (const CToolCase& c : cases) {
    // A new folder per case keeps the files written by one case from being read by the next. It is
    // the one the tool works in while it exists, which is why the checks below read from it and do
    // not use ExpectFiles.
    CTempGameFolder caseFolder;
    if (c.config) caseFolder.WriteFile("UserData/Config.ini", *c.config);
    if (c.gameConfig) caseFolder.WriteFile("UserData/KXConfig.ini", *c.gameConfig);
    if (c.keyMap) caseFolder.WriteFile("UserData/KXKeyMap.dat", *c.keyMap);
    // The constructor of the fixture runs once for the whole table, so the switches have to be
    // cleared again before each case.
    GetKernelSwitches() = KernelSwitches{};
    Run(c.steps);
    // Missing files, a cut key map and codes the list does not offer are all handled without a
    // message to the player.
    EXPECT_TRUE(boxes.GetBoxes().empty()) << c.name;
    EXPECT_EQ(AsText(caseFolder.ReadFile("UserData/Config.ini")), (FileText(kConfigLines, c.writtenConfig))) << c.name;
    EXPECT_EQ(AsText(caseFolder.ReadFile("UserData/KXConfig.ini")), (FileText(kGameConfigLines, c.writtenGameConfig)))
        << c.name;
    EXPECT_EQ(caseFolder.ReadFile("UserData/KXKeyMap.dat"), KeyMapBytes(c.writtenCodes)) << c.name;
  }
}

TEST_F(SettingsTool, ThePagesShowTheFilesValues) {
  folder.WriteFile("UserData/Config.ini", FileText(kConfigLines, {{"SEVolume", "30"}, {"BaseFPS", "15"}}));
  folder.WriteFile("UserData/KXConfig.ini", FileText(kGameConfigLines, {{"GameSpeed", "32.00"}, {"SkipWait", "7300"}}));
  folder.WriteFile("UserData/KXKeyMap.dat", KeyMapBytes({{2, 12}}));
  // No button is pressed, so the dialog just ends with its script, and its windows can be looked
  // at as the files filled them.
  Run({"tab 2"});
  const std::vector<CDialogWindow>& windows = dialogs.Backend().GetLastWindows();
  // This has to stop the test when it fails, since the windows are reached by index below: 0 is
  // the dialog itself and 1 to 4 are the pages behind tabs 0 to 3.
  ASSERT_EQ(windows.size(), 5u);
  EXPECT_EQ(windows[0].GetCaption(), "Pavane - Lantern Tales - 設定ツール");
  const CDialogWindow& basic = windows[1];
  EXPECT_EQ(basic.Find(1214)->position, 30);
  EXPECT_EQ(basic.Find(1216)->text, "30%");
  EXPECT_EQ(basic.Find(1212)->entries.size(), 4u) << "every mode, with no display to ask";
  const CDialogWindow& extended = windows[2];
  // Position 1 stands for 15 frames per second and position 2 for 30, so the bar holds a step
  // number while the text beside it shows the value.
  EXPECT_EQ(extended.Find(1210)->position, 1);
  EXPECT_EQ(extended.Find(1211)->text, "15FPS");
  EXPECT_EQ(extended.Find(1295)->position, 160) << "32.0 lies past the bar's end";
  EXPECT_EQ(extended.Find(1296)->text, "32.0\x94\x7b");
  // 7300 would be position 73 at 100 per step, but the bar stops at 50. The text still shows the
  // real 7.3, so the value must be kept apart from the bar's position.
  EXPECT_EQ(extended.Find(1297)->position, 50);
  EXPECT_EQ(extended.Find(1298)->text, "7.3\x95\x62");
  const CDialogWindow& control = windows[3];
  EXPECT_EQ(control.Find(1113)->selected, 1) << "決定";
  // A code without an entry selects nothing. The same control can still set that slot when the
  // player chooses from it.
  EXPECT_EQ(control.Find(1111)->selected, -1) << "code 12 is not listed";
  EXPECT_EQ(control.Find(1111)->entries.size(), 19u);
  Run({});
  EXPECT_EQ(dialogs.Backend().GetLastWindows()[0].Find(1076)->selected, 0);
  // The scripts are added directly here because Run puts "tab 0" in front, which would hide the
  // tab the dialog reopens on. The first run leaves on tab 3 and the second, with no steps, has to
  // start there.
  dialogs.Backend().AddScript({"tab 3"});
  RunSettingsTool();
  dialogs.Backend().AddScript({});
  RunSettingsTool();
  EXPECT_EQ(dialogs.Backend().GetLastWindows()[0].Find(1076)->selected, 3) << "reopened on the last tab shown";
  EXPECT_TRUE(dialogs.Backend().GetLastWindows()[4].IsVisible());
}

TEST_F(SettingsTool, CancelLeavesEveryFileAsItWas) {
  // Both files are damaged on purpose: "maybe" is neither true nor false, and the key map ends one
  // byte into its first code. Reading falls back to other values for such data, but Cancel must
  // not write them, so the damaged bytes have to be there unchanged afterwards.
  const std::string config = "IsDiagnosis = maybe\r\n";
  const Bytes cutKeyMap = {'K', 'e', 'y', 'M', 'a', 'p', '_', '_', 100, 0, 0, 0, 1};
  folder.WriteFile("UserData/Config.ini", config);
  folder.WriteFile("UserData/KXKeyMap.dat", cutKeyMap);
  Run({"check 1213", "tab 2", "choose 1113 data 3", "press 2"});
  EXPECT_EQ(AsText(folder.ReadFile("UserData/Config.ini")), (config));
  EXPECT_EQ(folder.ReadFile("UserData/KXKeyMap.dat"), cutKeyMap);
  // A file that was missing before must not be created by Cancel either.
  EXPECT_FALSE(folder.Exists("UserData/KXConfig.ini"));
  EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(SettingsTool, ADialogThatCannotBeShownWritesNothing) {
  // The dialog fails after the folder has been made and before anything is saved, so one message
  // box and an empty UserData folder are what remains.
  dialogs.Backend().FailNextRun();
  RunSettingsTool();
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "エラー");
  EXPECT_EQ(boxes.GetBoxes()[0].text, "設定ダイアログの生成に失敗しました");
  EXPECT_TRUE(folder.Exists("UserData")) << "made before the files are read";
  EXPECT_FALSE(folder.Exists("UserData/Config.ini") || folder.Exists("UserData/KXConfig.ini") ||
               folder.Exists("UserData/KXKeyMap.dat"));
}

TEST_F(SettingsTool, TheAboutItemShowsItsBoxAndTheDialogGoesOn) {
  // The steps after the menu item show that the dialog still takes input once the box is closed,
  // and that OK saves as usual.
  Run({"menu 2000", "slide 1215 20", "press 1"});
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "バージョン情報");
  EXPECT_EQ(boxes.GetBoxes()[0].type, unsigned(MB_OK | MB_USERICON | MB_SETFOREGROUND)) << "the tool's own icon";
  // Searching backwards from position 0 can match only at the start, so this checks that the text
  // begins with these lines and leaves the rest of it open.
  EXPECT_EQ(boxes.GetBoxes()[0].text.rfind("Pavane - Lantern Tales -\nCommon Edition 設定ツール version 1.0\n\n", 0), 0u);
  ExpectFiles({{"BGMVolume", "20"}}, {}, {}, "after the About box");
}

TEST_F(SettingsTool, AGameSettingsFileThatCannotBeReplacedStopsNeitherOtherFile) {
  // Writing a file below this path makes KXConfig.ini a folder, so the tool cannot put a file of
  // that name in its place.
  folder.WriteFile("UserData/KXConfig.ini/keep", "");
  Run({"slide 1215 20", "press 1"});
  EXPECT_EQ(AsText(folder.ReadFile("UserData/Config.ini")), (FileText(kConfigLines, {{"BGMVolume", "20"}})));
  // The key map has to be written although the settings file failed, so an error in one save must
  // not end the others.
  EXPECT_EQ(folder.ReadFile("UserData/KXKeyMap.dat"), KeyMapBytes({}));
  // The one failed save is reported in two boxes, each with its own code. The search for the first
  // code stops at the opening bracket, so what stands inside it is not checked.
  ASSERT_EQ(boxes.GetBoxes().size(), 2u);
  const std::string title = "Pavane - Lantern Tales -\nCommon Edition 設定ツール - Save Error";
  for (const CRecordedMessageBoxes::Box& box : boxes.GetBoxes()) EXPECT_EQ(box.caption, title);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("Code: QD47PX.C-1.0-4-127 ["), std::string::npos);
  EXPECT_NE(boxes.GetBoxes()[1].text.find("Code: QD47PX.C-1.0-1-65 [00000001]"), std::string::npos);
}

TEST_F(SettingsTool, ASecondCopyEndsWithoutShowingTheDialog) {
  const char* previous = std::getenv("XDG_RUNTIME_DIR");
  // The value is copied into a string at once, because the pointer from getenv may no longer be
  // valid after setenv.
  const std::string restore = previous != nullptr ? previous : "";
  // The single-instance check works in the test's own folder, which keeps this test apart from a
  // copy that runs outside it.
  setenv("XDG_RUNTIME_DIR", folder.GetPath().c_str(), 1);
  {
    // The name has to be the one the tool itself uses, or the tool would not notice this first
    // copy. The block ends its life before the tool is started again.
    CSingleInstance first("QD47PX_CONFIG", false);
    ASSERT_TRUE(first.IsFirstInstance());
    EXPECT_EQ(SettingsToolMain(), 0);
    // The return value is 0 whether the dialog was shown or not, so the run count is what shows
    // that the second copy stopped early.
    EXPECT_EQ(dialogs.Backend().GetRunCount(), 0);
  }
  EXPECT_EQ(SettingsToolMain(), 0);
  EXPECT_EQ(dialogs.Backend().GetRunCount(), 1) << "once the first has ended";
  if (restore.empty()) {
    unsetenv("XDG_RUNTIME_DIR");
  } else {
    setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
  }
}

// The tool killed at any point of its writes on OK leaves each of the three
// files whole: the one from before or the one it was writing.
TEST_F(SettingsTool, AKillDuringOkLeavesThreeFilesThatLoad) {
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    // The number changes the values from write to write, so an old file and a new one can be told
    // apart. It is kept below 50, which fits the skip wait bar, and sets BGMVolume to the value,
    // SkipWait to 100 times the value and the code in slot 0 to 1 or 2.
    ASSERT_TRUE(WriteAndKill(round % 3, [this](int n) {
      const int value = n % 50;
 dialogs.Backend().AddScript({"tab 0", "slide 1215 " + std::to_string(value), "tab 1", "slide 1297 " + std::to_string(value),
                                   "tab 2", "choose 1113 data " + std::to_string(value % 2 + 1), "press 1"});
      RunSettingsTool();
    })) << "round " << round;
    SetLooseFilesOnly(false);
    // New objects in each round, so that a value left from the round before cannot stand in for
    // one missing from a file.
    CSystemConfig config;
    CGameConfig game;
    CKeyMap keyMap;
    if (!folder.Exists("UserData/Config.ini")) {
      ASSERT_EQ(round, 0) << "only a kill before the first OK was done leaves no file";
      continue;
    }
    ASSERT_EQ(config.Read(CFilePath("UserData/Config.ini")), 0) << "round " << round;
    // It is not known which write was the last to finish, so the expected file is built from the
    // value found in it. A file cut short or mixed from two writes would still differ from that
    // text.
    const int value = config.GetBGMVolume();
    EXPECT_EQ(AsText(folder.ReadFile("UserData/Config.ini")), (FileText(kConfigLines, {{"BGMVolume", std::to_string(value)}})))
        << "round " << round << ": a whole file";
    // The first rounds may end before the later files have been written once, so a missing one
    // ends the checks of this round without a failure. The files are not compared with each other:
    // a kill between two of them leaves values from different writes.
    if (!folder.Exists("UserData/KXConfig.ini")) continue;
    ASSERT_EQ(game.Read(CFilePath("UserData/KXConfig.ini")), 0) << "round " << round;
    const std::string skipWait = std::to_string(game.GetSkipWait());
    EXPECT_EQ(AsText(folder.ReadFile("UserData/KXConfig.ini")), (FileText(kGameConfigLines, {{"SkipWait", skipWait}})))
        << "round " << round << ": a whole file";
    if (!folder.Exists("UserData/KXKeyMap.dat")) continue;
    ASSERT_EQ(keyMap.Read(CFilePath("UserData/KXKeyMap.dat")), CKeyMap::kReadOk) << "round " << round;
    // The steps change slot 0 alone, so the other 29 codes must be the defaults whichever write
    // the file comes from.
    EXPECT_EQ(folder.ReadFile("UserData/KXKeyMap.dat"), KeyMapBytes({{0, keyMap[0]}})) << "round " << round;
  }
}

}  // namespace
}  // namespace kvq
