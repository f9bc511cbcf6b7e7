/*
 * Checks how the configuration moves between its text file, its record of values and the listeners
 * of the main window. Many tests put text into a temporary game folder with WriteConfig, call Read
 * and ask the getters; others call Write and compare the bytes that come back through
 * ReadConfigFile. Reading a file or taking over a record also sets the kernel switches, which the
 * whole process shares, so the fixture copies them beforehand and restores them in TearDown. The
 * notice tests add a headless window and record which changes are announced, with what value and
 * in what order.
 */
#include "engine/system_config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/application.h"
#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "graphics/kernel_path.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "tests/support/config_notices.h"
#include "tests/support/headless_window.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/write_limit.h"

namespace kvq {
namespace {

using Bytes = std::vector<uint8_t>;

// Ends the last line with CR LF too, and turns an empty string into a blank line, so the result
// can be compared with a written file byte for byte.
std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The file of the default configuration, as Windows' text mode wrote it.
const std::vector<std::string> kDefaultLines = {
    "// System Config",
    "PosX\t\t\t= -10000",
    "PosY\t\t\t= -10000",
    "Width\t\t\t= 800",
    "Height\t\t\t= 600",
    "IsSyncReflesh\t\t= false",
    "IsCancelScreenSave\t= true",
    "IsCancelSleep\t\t= true",
    "IsCancelMonitorOff\t= true",
    "IsDiagnosis\t\t= true",
    "IsAutoPause\t\t= true",
    "IsAutoMute\t\t= false",
    "BaseFPS\t\t\t= 60",
    "IsValidExitDialog\t= true",
    "IsUseMMX\t\t= true",
    "IsUseSSE\t\t= true",
    "IsReadyable\t\t= true",
    "IsSyncable\t\t= true",
    "IsHideCursor\t\t= false",
    "IsLockWindowSize\t= true",
    "",
    "// Graphic Config",
    "IsAntiText\t\t= true",
    "IsPlayMovie\t\t= true",
    "",
    "// Sound Config",
    "IsUseSound\t\t= true",
    "IsNoiseCut\t\t= true",
    "IsPlaySE\t\t= true",
    "IsPlayVoice\t\t= true",
    "IsPlaySystem\t\t= true",
    "IsPlayBGM\t\t= true",
    "SEVolume\t\t= 100",
    "VoiceVolume\t\t= 100",
    "SystemVolume\t\t= 100",
    "BGMVolume\t\t= 100",
    "",
    "// Screen Config",
    "ScreenIsFull\t\t= false",
    "ScreenDepth\t\t= 0",
    "ScreenWidth\t\t= 800",
    "ScreenHeight\t\t= 600",
};

// Every value away from its default, in full screen at 24 bits.
const std::vector<std::string> kChangedLines = {
    "// System Config",
    "PosX\t\t\t= 12",
    "PosY\t\t\t= -3",
    "Width\t\t\t= 1024",
    "Height\t\t\t= 768",
    "IsSyncReflesh\t\t= true",
    "IsCancelScreenSave\t= false",
    "IsCancelSleep\t\t= false",
    "IsCancelMonitorOff\t= false",
    "IsDiagnosis\t\t= false",
    "IsAutoPause\t\t= false",
    "IsAutoMute\t\t= true",
    "BaseFPS\t\t\t= 30",
    "IsValidExitDialog\t= false",
    "IsUseMMX\t\t= false",
    "IsUseSSE\t\t= false",
    "IsReadyable\t\t= false",
    "IsSyncable\t\t= false",
    "IsHideCursor\t\t= true",
    "IsLockWindowSize\t= false",
    "",
    "// Graphic Config",
    "IsAntiText\t\t= false",
    "IsPlayMovie\t\t= false",
    "",
    "// Sound Config",
    "IsUseSound\t\t= false",
    "IsNoiseCut\t\t= false",
    "IsPlaySE\t\t= false",
    "IsPlayVoice\t\t= false",
    "IsPlaySystem\t\t= false",
    "IsPlayBGM\t\t= false",
    "SEVolume\t\t= 1",
    "VoiceVolume\t\t= 2",
    "SystemVolume\t\t= 3",
    "BGMVolume\t\t= 4",
    "",
    "// Screen Config",
    "ScreenIsFull\t\t= true",
    "ScreenDepth\t\t= 24",
    "ScreenWidth\t\t= 800",
    "ScreenHeight\t\t= 600",
};

const CFilePath kConfigPath("UserData/Config.ini");

// A game folder with UserData; the kernels' switches are put back after each case.
class SystemConfigTest : public testing::Test {
 protected:
  void SetUp() override {
    // Writing this file makes the UserData folder exist. Write doesn't create a missing folder: it
    // fails with a save error, as the NoFolder test shows.
    m_folder.WriteFile("UserData/.keep", "");
    ResetErrorBoxFlags();
  }
  void TearDown() override {
    GetKernelSwitches() = m_switches;
    ResetErrorBoxFlags();
  }

  void WriteConfig(const std::string& text) const { m_folder.WriteFile("UserData/Config.ini", text); }
  std::string ReadConfigFile() const {
    const Bytes bytes = m_folder.ReadFile("UserData/Config.ini");
    return std::string(bytes.begin(), bytes.end());
  }

  CTempGameFolder m_folder;
  // A copy, declared before m_config so that it is taken before this test's configuration can
  // touch the switches.
  KernelSwitches m_switches = GetKernelSwitches();
  CSystemConfig m_config;
};

TEST_F(SystemConfigTest, DefaultsAreWrittenAsTheCrLfFile) {
  EXPECT_EQ(m_config.Write(kConfigPath), 0);
  EXPECT_EQ(ReadConfigFile(), JoinCrLf(kDefaultLines));
}

TEST_F(SystemConfigTest, WrittenReadAndWrittenAgainIsByteIdentical) {
  // kChangedLines comes second because the block after the loop reads the file the loop leaves
  // behind. It is also the stricter list: a changed value that Read missed would come back from
  // Write as its default and spoil the comparison.
  for (const auto* lines : {&kDefaultLines, &kChangedLines}) {
    const std::string fixture = JoinCrLf(*lines);
    WriteConfig(fixture);
    CSystemConfig config;
    ASSERT_EQ(config.Read(kConfigPath), 0);
    ASSERT_EQ(config.Write(kConfigPath), 0);
    EXPECT_EQ(ReadConfigFile(), fixture);
  }
  // The changed file reached every field and both switches.
  const SystemConfigValues values = [] {
    CSystemConfig config;
    config.Read(kConfigPath);
    return config.GetValues();
  }();
  EXPECT_EQ(values.PosX, 12);
  EXPECT_EQ(values.PosY, -3);
  EXPECT_EQ(values.BaseFPS, 30);
  EXPECT_EQ(values.ScreenKind, kScreenFull800x24);
  EXPECT_FALSE(values.IsUseMMX);
  EXPECT_FALSE(GetKernelSwitches().IsUseSSE);
  EXPECT_EQ(values.SystemVolume, 3);
  EXPECT_EQ(values.BGMVolume, 4);
}

TEST_F(SystemConfigTest, AMissingFileGivesTheDefaultsAndAnEmptyOneReads) {
  // A value other than the default is read first; otherwise the 60 below could also be a value
  // that was never touched.
  WriteConfig("BaseFPS = 30\r\n");
  ASSERT_EQ(m_config.Read(kConfigPath), 0);
  EXPECT_EQ(m_config.GetBaseFPS(), 30);
  EXPECT_EQ(m_config.Read(CFilePath("UserData/None.ini")), 1);
  EXPECT_EQ(m_config.GetBaseFPS(), 60) << "the defaults, whatever was read before";
  EXPECT_EQ(m_config.GetPosX(), kWindowPositionUnset);
  WriteConfig("");
  EXPECT_EQ(m_config.Read(kConfigPath), 0);
  EXPECT_EQ(m_config.GetScreenKind(), kScreenWindow800);
  EXPECT_EQ(m_config.GetSEVolume(), 100);
}

struct RangeCase {
  const char* line;
  std::function<int32_t(const CSystemConfig&)> get;
  int32_t expected;
};

// Every key with a range, read below, inside and above it.
TEST_F(SystemConfigTest, ReadingClampsEachKeyToItsRange) {
  auto width = [](const CSystemConfig& c) { return c.GetWidth(); };
  auto height = [](const CSystemConfig& c) { return c.GetHeight(); };
  auto fps = [](const CSystemConfig& c) { return c.GetBaseFPS(); };
  auto se = [](const CSystemConfig& c) { return c.GetSEVolume(); };
  auto voice = [](const CSystemConfig& c) { return c.GetVoiceVolume(); };
  auto bgm = [](const CSystemConfig& c) { return c.GetBGMVolume(); };
  auto system = [](const CSystemConfig& c) { return c.GetSystemVolume(); };
  auto posX = [](const CSystemConfig& c) { return c.GetPosX(); };
  auto posY = [](const CSystemConfig& c) { return c.GetPosY(); };
  // Sizes read from the file are held to 0..65535 and volumes to 0..100, where the nearest end is
  // taken. BaseFPS works differently: 20 becomes 60, not 15, because a rate outside the accepted
  // ones falls back to the default. Positions pass unchanged. The lower end for sizes is 0 here,
  // while SetWidth and SetValues raise it to 1.
  const RangeCase cases[] = {
      {"Width = -1", width, 0},          {"Width = 640", width, 640},        {"Width = 70000", width, 65535},
      {"Height = -9", height, 0},        {"Height = 480", height, 480},      {"Height = 65536", height, 65535},
      {"BaseFPS = 0", fps, 60},          {"BaseFPS = 15", fps, 15},          {"BaseFPS = 20", fps, 60},
      {"BaseFPS = 45", fps, 45},         {"BaseFPS = 61", fps, 60},          {"BaseFPS = -30", fps, 60},
      {"SEVolume = -5", se, 0},          {"SEVolume = 55", se, 55},          {"SEVolume = 250", se, 100},
      {"VoiceVolume = -1", voice, 0},    {"VoiceVolume = 101", voice, 100},  {"BGMVolume = -100", bgm, 0},
      {"BGMVolume = 99", bgm, 99},       {"BGMVolume = 2147483647", bgm, 100},
      {"SystemVolume = -2147483648", system, 0}, {"SystemVolume = 1000", system, 100},
      {"PosX = -20000", posX, -20000},   {"PosY = 99999", posY, 99999},
  };
  for (const RangeCase& c : cases) {
    WriteConfig(std::string(c.line) + "\r\n");
    ASSERT_EQ(m_config.Read(kConfigPath), 0);
    EXPECT_EQ(c.get(m_config), c.expected) << c.line;
  }
}

TEST_F(SystemConfigTest, TheScreenLinesNameTheKind) {
  // Full screen without a depth means 16 bits, and combinations outside the known kinds, such as
  // depth 8 or 1024 x 768, fall back to the 800 window. Several keys may share one line. m_config
  // is reused, and the fourth case expects a window right after a full-screen one, so a reading
  // mustn't carry over the screen lines of the one before.
  const std::pair<const char*, int32_t> cases[] = {
      {"ScreenIsFull = true ScreenDepth = 24", kScreenFull800x24},
      {"ScreenIsFull = true ScreenDepth = 8", kScreenWindow800},
      {"ScreenIsFull = true", kScreenFull800x16},
      {"ScreenWidth = 640 ScreenHeight = 480", kScreenWindow640},
      {"ScreenWidth = 640 ScreenHeight = 480 ScreenIsFull = true ScreenDepth = 32", kScreenFull640x32},
      {"ScreenWidth = 1024 ScreenHeight = 768 ScreenIsFull = true", kScreenWindow800},
      {"ScreenIsFull = yes ScreenDepth = 32", kScreenWindow800},
  };
  for (const auto& [text, kind] : cases) {
    WriteConfig(text);
    ASSERT_EQ(m_config.Read(kConfigPath), 0);
    EXPECT_EQ(m_config.GetScreenKind(), kind) << text;
  }
}

TEST_F(SystemConfigTest, ReadingStopsAtALineWithoutEqualsAndSkipsUnknownKeys) {
  // The order of the lines matters: basefps = 15 follows BaseFPS = 30 and would overwrite it if
  // case were ignored, and the line with the unknown key must be passed over for IsHideCursor to
  // arrive. SEVolume 50 has no equals sign, so reading ends there and BGMVolume = 10 is never
  // taken, though Read still answers 0.
  WriteConfig(
      "/* a block\r\n comment */ BaseFPS = 30 // a line comment\r\n"
      "Unknown = what ever = 5\r\n"
      "IsAutoMute = TRUE\r\n"
      "IsHideCursor = true\r\n"
      "basefps = 15\r\n"
      "SEVolume 50\r\n"
      "BGMVolume = 10\r\n");
  ASSERT_EQ(m_config.Read(kConfigPath), 0);
  EXPECT_EQ(m_config.GetBaseFPS(), 30) << "keys are case-sensitive";
  EXPECT_FALSE(m_config.IsAutoMute()) << "only the word true is true";
  EXPECT_TRUE(m_config.IsHideCursor());
  EXPECT_EQ(m_config.GetSEVolume(), 100);
  EXPECT_EQ(m_config.GetBGMVolume(), 100) << "the keys after the broken line keep their defaults";
}

// A file saved by an editor that ends its lines with LF alone reads like the CR LF file.
TEST_F(SystemConfigTest, LinesEndedByLineFeedAloneReadEveryKey) {
  // The comment line in the middle matters: if a // comment ended at CR LF alone, the LF file
  // would lose SEVolume and IsHideCursor in it.
  for (const char* lineEnd : {"\r\n", "\n"}) {
    WriteConfig(std::string("BaseFPS = 30") + lineEnd + "// a comment" + lineEnd + "SEVolume = 40" + lineEnd +
                "IsHideCursor = true" + lineEnd);
    ASSERT_EQ(m_config.Read(kConfigPath), 0);
    EXPECT_EQ(m_config.GetBaseFPS(), 30) << lineEnd;
    EXPECT_EQ(m_config.GetSEVolume(), 40) << lineEnd;
    EXPECT_TRUE(m_config.IsHideCursor()) << lineEnd;
  }
}

TEST_F(SystemConfigTest, ScreenKindsAreWrittenAsTheirScreenLines) {
  struct KindCase {
    int32_t kind;
    const char* lines;
  };
  const KindCase cases[] = {
      {kScreenFull800x16, "ScreenIsFull\t\t= true\r\nScreenDepth\t\t= 16\r\nScreenWidth\t\t= 800\r\nScreenHeight\t\t= 600\r\n"},
      {kScreenFull800x32, "ScreenIsFull\t\t= true\r\nScreenDepth\t\t= 32\r\nScreenWidth\t\t= 800\r\nScreenHeight\t\t= 600\r\n"},
      {kScreenWindow640, "ScreenIsFull\t\t= false\r\nScreenDepth\t\t= 0\r\nScreenWidth\t\t= 640\r\nScreenHeight\t\t= 480\r\n"},
      {kScreenFull640x24, "ScreenIsFull\t\t= true\r\nScreenDepth\t\t= 24\r\nScreenWidth\t\t= 640\r\nScreenHeight\t\t= 480\r\n"},
  };
  for (const KindCase& c : cases) {
    m_config.SetScreenKindNow(c.kind);
    ASSERT_EQ(m_config.Write(kConfigPath), 0);
    const std::string text = ReadConfigFile();
    EXPECT_EQ(text.substr(text.find("ScreenIsFull")), c.lines) << c.kind;
    CSystemConfig reread;
    ASSERT_EQ(reread.Read(kConfigPath), 0);
    EXPECT_EQ(reread.GetScreenKind(), c.kind) << "every kind reads back as itself";
  }
}

TEST_F(SystemConfigTest, AnUnknownScreenKindEndsTheProgramBeforeTheFileIsTouched) {
  WriteConfig("old");
  // Kinds for which Write has no screen lines. The error has to come before the file is changed,
  // so the old text must still be there each time.
  for (const int32_t kind : {0, 9, -1}) {
    m_config.SetScreenKindNow(kind);
    ExpectInternalError([&] { m_config.Write(kConfigPath); }, 20405, 414);
    EXPECT_EQ(ReadConfigFile(), "old");
  }
}

// A full disk at any byte of the file: the writer stops, shows the save-error
// box, answers 1 and the old file stays byte for byte.
TEST_F(SystemConfigTest, AFailedWriteLeavesTheOldFileUntouched) {
  // The old content differs from the new one from the second line on, so even a partly written
  // file would show.
  const std::string old = JoinCrLf(kChangedLines);
  const int64_t size = static_cast<int64_t>(JoinCrLf(kDefaultLines).size());
  // The writer fails with nothing written, after one byte, right after the first line (16
  // characters and CR LF make 18), halfway, and one byte short of the end.
  for (const int64_t limit : {int64_t{0}, int64_t{1}, int64_t{18}, size / 2, size - 1}) {
    WriteConfig(old);
    CRecordedMessageBoxes boxes(IDNO);
    CSystemConfig config;
    {
      // The inner block lifts the limit before the test goes on to read and rewrite the file
      // itself.
      CWriteLimit writes(limit);
      EXPECT_EQ(config.Write(kConfigPath), 1) << limit;
    }
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << limit;
    EXPECT_NE(boxes.GetBoxes()[0].caption.find("Save Error"), std::string::npos);
    // The last number tells the failures apart: 358 for a write that stops, 354 in the next test
    // for a file that can't be created.
    EXPECT_NE(boxes.GetBoxes()[0].text.find("20405-358"), std::string::npos) << boxes.GetBoxes()[0].text;
    EXPECT_EQ(ReadConfigFile(), old) << limit;
  }
  {
    CWriteLimit writes(size);
    EXPECT_EQ(m_config.Write(kConfigPath), 0) << "exactly enough room";
  }
  EXPECT_EQ(ReadConfigFile(), JoinCrLf(kDefaultLines));
}

TEST_F(SystemConfigTest, AFileThatCannotBeCreatedShowsTheSaveErrorBox) {
  CRecordedMessageBoxes boxes(IDNO);
  EXPECT_EQ(m_config.Write(CFilePath("NoFolder/Config.ini")), 1);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("20405-354"), std::string::npos);
}

TEST_F(SystemConfigTest, CheckRangesBringsTheRecordIntoRangeAndWritingChecksFirst) {
  // Values are brought into range in two steps. SetValues raises Width 0 to 1 and lets BaseFPS 50
  // pass, since it lies within 1..60. Write then checks more strictly and changes m_config itself,
  // which is why the getter gives 60 afterwards.
  SystemConfigValues values = m_config.GetValues();
  values.ReservedReal = 5000.0f;
  values.Width = 0;
  values.BaseFPS = 50;
  m_config.SetValues(values);
  EXPECT_EQ(m_config.GetWidth(), 1) << "taking a record over clamps the size to 1..65535";
  EXPECT_EQ(m_config.GetBaseFPS(), 50) << "only clamped to 1..60 when taken over";
  ASSERT_EQ(m_config.Write(kConfigPath), 0);
  EXPECT_EQ(m_config.GetBaseFPS(), 60) << "writing brings it to one of 15, 30, 45, 60";
  EXPECT_EQ(m_config.GetValues().ReservedReal, 0.0f) << "the reserved real is not taken over";

  SystemConfigValues record = m_config.GetValues();
  record.ReservedReal = 2.5f;
  SetSystemConfigDefaults(record);
  EXPECT_EQ(record.ReservedReal, 2.5f) << "the defaults leave the reserved real alone";
}

TEST(SystemConfigVolumeTest, VolumesFromRealsAreClampedBeforeTheyAreRounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Converting a double outside the range of int32_t is undefined in C++, so the clamp has to come
  // first: 2147483648.0 is one more than the type holds and must give 100. Halves go up (49.5
  // gives 50), and NaN, which compares neither too large nor too small, gives 0.
  const std::pair<double, int32_t> cases[] = {
      {49.5, 50}, {49.4, 49}, {150.0, 100}, {-3.0, 0}, {100.4, 100}, {-0.4, 0},
      {1e300, 100}, {-1e300, 0}, {inf, 100}, {-inf, 0}, {nan, 0}, {2147483648.0, 100},
  };
  for (const auto& [percent, volume] : cases) EXPECT_EQ(VolumeFromPercent(percent), volume) << percent;
}

// Adds the window that notices need; without a main window the setters store their value and
// announce nothing, as the last test shows.
class SystemConfigNoticeTest : public SystemConfigTest {
 protected:
  using Notices = std::vector<std::pair<int32_t, LPARAM>>;

  // Runs body with the main window listening and returns what it heard during the body.
  Notices Run(const std::function<void()>& body) { return RecordConfigNotices(body); }

  CHeadlessWindowScope m_window;
};

TEST_F(SystemConfigNoticeTest, SettersClampStoreAndNoticeOnlyChanges) {
  // SEVolume shows the clamp at work: it starts at 100, 250 is clamped to 100 and announces
  // nothing, and -4 is stored as 0 and announced as 0. Width, height and the X position change too
  // but don't appear in the expected list, because their setters send no notice.
  const Notices sent = Run([&] {
    m_config.SetSEVolume(250);
    m_config.SetSEVolume(100);  // unchanged now: no notice
    m_config.SetSEVolume(-4);
    m_config.SetVoiceVolume(70);
    m_config.SetBGMVolume(1000);  // already 100
    m_config.SetSystemVolume(5);
    m_config.SetPlaySE(false);
    m_config.SetPlayBGM(true);  // already true
    m_config.SetPlaySystem(false);
    m_config.SetWidth(-1);
    m_config.SetHeight(70000);
    m_config.SetPosX(5);
    m_config.SetScreenKindNow(kScreenFull800x32);
  });
  EXPECT_EQ(sent, (Notices{{kConfigSEVolume, 0},
                           {kConfigVoiceVolume, 70},
                           {kConfigSystemVolume, 5},
                           {kConfigIsPlaySE, 0},
                           {kConfigIsPlaySystem, 0},
                           {kConfigScreenKind, kScreenFull800x32}}));
  EXPECT_EQ(m_config.GetSEVolume(), 0);
  EXPECT_EQ(m_config.GetWidth(), 1);
  EXPECT_EQ(m_config.GetHeight(), 65535);
  EXPECT_EQ(m_config.GetPosX(), 5);
}

TEST_F(SystemConfigNoticeTest, TheScreenKindIsPostedSoItsSwitchRunsAfterTheCaller) {
  Notices beforePump;
  const Notices all = Run([&] {
    // A second recorder that listens just until SetScreenKind has returned. Its notices are copied
    // and it is removed before the pump, so whatever reached it was sent directly; the recorder
    // around the body then receives the posted notice.
    CConfigNoticeRecorder early;
    AddMessageListener(&early, 1);
    m_config.SetScreenKind(kScreenFull800x16);
    beforePump = early.notices;
    RemoveMessageListener(&early);
    PumpWaitingMessages();
  });
  EXPECT_TRUE(beforePump.empty());
  EXPECT_EQ(all, (Notices{{kConfigScreenKind, kScreenFull800x16}}));
}

TEST_F(SystemConfigNoticeTest, TakingOverARecordNoticesEachChangeInOrder) {
  const Notices onlyPosY = Run([&] {
    SystemConfigValues values = m_config.GetValues();
    values.PosY = 40;
    m_config.SetValues(values);
  });
  EXPECT_TRUE(onlyPosY.empty());
  EXPECT_EQ(m_config.GetPosY(), 40);

  // A record copied from the current values and changed in one field gives one notice. The step
  // also leaves IsPlayBGM false, which is why the next one, flipping the flags, expects 1 for it.
  const Notices bgm = Run([&] {
    SystemConfigValues values = m_config.GetValues();
    values.IsPlayBGM = false;
    m_config.SetValues(values);
  });
  EXPECT_EQ(bgm, (Notices{{kConfigIsPlayBGM, 0}}));

  const Notices everything = Run([&] {
    SystemConfigValues values = m_config.GetValues();
    // Clamped to 1 when taken over, so the notice below says 1 and not 0.
    values.BaseFPS = 0;
    // Pointers to members let one loop flip the flags; a flag added to the record has to be named
    // here and in the expected list to be covered.
    for (bool SystemConfigValues::*flag :
         {&SystemConfigValues::IsSyncReflesh, &SystemConfigValues::IsCancelScreenSave,
          &SystemConfigValues::IsCancelSleep, &SystemConfigValues::IsCancelMonitorOff,
          &SystemConfigValues::IsDiagnosis, &SystemConfigValues::IsAutoPause, &SystemConfigValues::IsAutoMute,
          &SystemConfigValues::IsValidExitDialog, &SystemConfigValues::IsPlayMovie, &SystemConfigValues::IsHideCursor,
          &SystemConfigValues::IsLockWindowSize, &SystemConfigValues::IsUseMMX, &SystemConfigValues::IsUseSSE,
          &SystemConfigValues::IsReadyable, &SystemConfigValues::IsSyncable, &SystemConfigValues::IsAntiText,
          &SystemConfigValues::IsUseSound, &SystemConfigValues::IsNoiseCut, &SystemConfigValues::IsPlaySE,
          &SystemConfigValues::IsPlayVoice, &SystemConfigValues::IsPlayBGM, &SystemConfigValues::IsPlaySystem})
      values.*flag = !(values.*flag);
    values.ScreenKind = kScreenFull800x24;
    values.SEVolume = -1;
    values.VoiceVolume = 101;
    values.BGMVolume = 50;
    values.SystemVolume = 0;
    m_config.SetValues(values);
    PumpWaitingMessages();  // the screen kind's notice was posted
  });
  // The order is that in which SetValues announces changes, not that of the assignments above. The
  // screen kind was set before the volumes, yet comes last because its notice is posted and
  // arrives with the pump.
  const Notices expected = {
      {kConfigBaseFPS, 1},           {kConfigIsSyncReflesh, 1},     {kConfigIsCancelScreenSave, 0},
      {kConfigIsCancelSleep, 0},      {kConfigIsCancelMonitorOff, 0}, {kConfigIsDiagnosis, 0},
      {kConfigIsAutoPause, 0},        {kConfigIsAutoMute, 1},        {kConfigIsValidExitDialog, 0},
      {kConfigIsPlayMovie, 0},        {kConfigIsHideCursor, 1},      {kConfigIsLockWindowSize, 0},
      {kConfigIsUseMMX, 0},           {kConfigIsUseSSE, 0},          {kConfigIsReadyable, 0},
      {kConfigIsSyncable, 0},         {kConfigIsAntiText, 0},        {kConfigIsUseSound, 0},
      {kConfigIsNoiseCut, 0},         {kConfigIsPlaySE, 0},          {kConfigIsPlayVoice, 0},
      {kConfigIsPlayBGM, 1},          {kConfigIsPlaySystem, 0},      {kConfigSEVolume, 0},
      {kConfigBGMVolume, 50},         {kConfigSystemVolume, 0},      {kConfigScreenKind, kScreenFull800x24},
  };
  EXPECT_EQ(everything, expected) << "voice stays at 100 after its clamp: no notice";
  EXPECT_FALSE(GetKernelSwitches().IsUseMMX) << "the switches take the record's values";
  EXPECT_FALSE(GetKernelSwitches().IsUseSSE);
}

TEST_F(SystemConfigTest, WithoutAMainWindowNothingIsNoticed) {
  // The window scope is there, but no application has opened a main window in it. SetScreenKind
  // would otherwise post its notice, so the empty queue shows that nothing was left waiting.
  CHeadlessWindowScope window;
  m_config.SetSEVolume(3);
  m_config.SetScreenKind(kScreenFull800x32);
  EXPECT_EQ(m_config.GetSEVolume(), 3);
  EXPECT_EQ(GetMessageQueue().GetCount(), 0u);
}

}  // namespace
}  // namespace kvq
