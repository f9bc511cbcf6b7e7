/*
 * Runs the machine check on a headless window and compares the lines it collects, the time it
 * takes and the state it leaves behind. The fixture first sets a memory status and a configuration
 * that raise no warning; a test then changes one condition and runs the check through RunCheck,
 * inside the main loop of a small application. Texts picks the resulting lines of one kind. The
 * memory override, CPU mask, configuration and SoundEnabled belong to the whole process, so the
 * destructor puts them back.
 */
#include "engine/startup_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/diagnosis_report.h"
#include "engine/system_config.h"
#include "foundation/application.h"
#include "foundation/clock.h"
#include "foundation/cpu_info.h"
#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "graphics/direct_draw_display.h"
#include "platform/sjis_utf8.h"
#include "platform/system_info.h"
#include "sound/sound_probe.h"
#include "tests/support/headless_sound.h"
#include "tests/support/headless_window.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// The 64-bit type matters: 4096 * kMegabyte is 4294967296, one more than 32 bits can hold.
constexpr uint64_t kMegabyte = 1024 * 1024;
// Seven checks of 100 ms each, on a machine that gives no cause for a longer pause.
constexpr uint32_t kPlainRunMs = 700;

// Runs its body as the main loop of an application on the headless window, with a display.
class CBodyApplication : public CApplication {
 public:
  explicit CBodyApplication(std::function<void()> body) : m_body(std::move(body)) {}

 protected:
  void MainLoop() override {
    CDirectDrawDisplay display(800, 600);
    m_body();
  }

 private:
  std::function<void()> m_body;
};

// A check whose screen can be filled with lines of the test's choice.
class CLineCheck : public CStartupCheck {
 public:
  using CStartupCheck::AddLine;
  using CStartupCheck::CreatePicture;
};

std::vector<std::string> Texts(const CStartupCheck& check, int kind) {
  std::vector<std::string> texts;
  for (const CStartupCheck::CLine& line : check.GetLines()) {
    // Lines are stored in Shift-JIS, while the expected strings are compared as UTF-8; the order
    // of the lines is kept.
    if (line.kind == kind) texts.push_back(SjisToUtf8(line.text));
  }
  return texts;
}

class StartupCheck : public ::testing::Test {
 protected:
  // The members are constructed before this body runs, so check already exists when the overrides
  // are set; it has to read the memory figures later, in Run.
  StartupCheck() {
    OverrideMemoryStatusForTest(CMemoryStatus{4096 * kMegabyte, 2048 * kMegabyte});
    Configure([](SystemConfigValues&) {});
  }
  ~StartupCheck() override {
    OverrideMemoryStatusForTest(std::nullopt);
    CCpuInfo::SetFeatureMaskForTest(0);
    Configure([](SystemConfigValues&) {});
    SoundEnabled = false;
  }

  static void Configure(const std::function<void(SystemConfigValues&)>& change) {
    // Starts from the defaults on each call, so a change made by an earlier call doesn't survive.
    // The braces zero the record first because SetSystemConfigDefaults leaves ReservedReal as it
    // is.
    SystemConfigValues values{};
    SetSystemConfigDefaults(values);
    change(values);
    GetSystemConfig().SetValues(values);
  }

  // Runs the whole check in the main window; the time it took on the program's clock.
  static uint32_t RunCheck(CStartupCheck& one) {
    uint32_t elapsed = 0;
    CBodyApplication application([&] {
      const uint32_t start = GetMilliseconds();
      one.Run();
      elapsed = GetMilliseconds() - start;
    });
    application.Run();
    return elapsed;
  }

  CTempGameFolder folder;
  CHeadlessWindowScope window;
  CHeadlessSound sound;
  CStartupCheck check;
};

TEST_F(StartupCheck, AWorkingMachinePassesWithinTwoSecondsWithoutAWarning) {
  // Set to false so that the expectation further down proves the run itself turned sound on.
  SoundEnabled = false;
  EXPECT_LE(RunCheck(check), 2000u);
  EXPECT_EQ(Texts(check, CStartupCheck::kHeading),
            (std::vector<std::string>{"Please Wait ...", "[CPU]", "[Memoy]", "[OS]", "[DirectX]", "[Graphics]",
                                      "[Sound]", ""}));
  EXPECT_TRUE(Texts(check, CStartupCheck::kWarning).empty());
  EXPECT_TRUE(Texts(check, CStartupCheck::kError).empty());
  const std::vector<std::string> texts = Texts(check, CStartupCheck::kText);
  for (const char* expected : {"Total 4096 MB", "Free  2048 MB", "DirectShow OK", "OK"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
  EXPECT_TRUE(SoundEnabled);
  EXPECT_TRUE(window.Backend().GetMessageBoxes().empty());
  // The last screen stays in the window: its first heading is white at the left.
  const std::vector<uint32_t>& shown = window.Backend().GetClientPicture();
  // Looks for one white pixel in rows 8 to 25 and columns 4 to 59; the mask drops the top byte, so
  // only the three colour bytes count.
  const int width = window.Backend().GetPictureWidth();
  bool white = false;
  for (int y = 8; y < 26; ++y) {
    for (int x = 4; x < 60; ++x) white = white || (shown[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFFu) == 0xFFFFFFu;
  }
  EXPECT_TRUE(white);
}

struct FindingCase {
  const char* name;
  std::function<void()> setUp;
  std::vector<std::string> warnings;
  uint32_t extraMs;      // the pauses the findings add
  const char* lastText;  // the last line of the check, when it matters
};

TEST_F(StartupCheck, EachFindingShowsItsWarningsAndPausesForThem) {
  // The memory cases mark the limits: 64 MB in total with 32 MB free passes, while 63 MB in total
  // or 31 MB free gives a warning. A bit in the CPU mask hides that feature, so 0 hides none.
  const FindingCase cases[] = {
      {"no MMX", [] { CCpuInfo::SetFeatureMaskForTest(CCpuInfo::kMmx); },
       {"MMXがサポートされていません", "プログラムの動作が著しく遅くなる可能性があります"}, 1000, nullptr},
      {"63 MB", [] { OverrideMemoryStatusForTest(CMemoryStatus{63 * kMegabyte, 40 * kMegabyte}); },
       {"搭載メモリが少なすぎます"}, 1000, nullptr},
      {"64 MB", [] { OverrideMemoryStatusForTest(CMemoryStatus{64 * kMegabyte, 32 * kMegabyte}); }, {}, 0, nullptr},
      {"31 MB free", [] { OverrideMemoryStatusForTest(CMemoryStatus{64 * kMegabyte, 31 * kMegabyte}); },
       {"空きメモリが少なすぎます"}, 1000, nullptr},
      {"MMX switched off", [] { Configure([](SystemConfigValues& v) { v.IsUseMMX = false; }); },
       {"設定でMMXの使用が無効になっています", "パフォーマンスが著しく低下する可能性があります"}, 3000, nullptr},
      {"full screen", [] { Configure([](SystemConfigValues& v) { v.ScreenKind = kScreenFull800x32; }); }, {}, 0,
       "フルスクリーンに切り替えます"},
  };
  for (const FindingCase& c : cases) {
    c.setUp();
    // A new check for each case, so its lines come from this run alone.
    CStartupCheck one;
    const uint32_t elapsed = RunCheck(one);
    EXPECT_EQ(Texts(one, CStartupCheck::kWarning), c.warnings) << c.name;
    EXPECT_EQ(elapsed, kPlainRunMs + c.extraMs) << c.name;
    if (c.lastText) {
      EXPECT_EQ(SjisToUtf8(one.GetLines().back().text), c.lastText) << c.name;
    }
    // Undone before the next case: a mask left from "no MMX" would add its two warnings to the
    // cases that follow.
    OverrideMemoryStatusForTest(CMemoryStatus{4096 * kMegabyte, 2048 * kMegabyte});
    CCpuInfo::SetFeatureMaskForTest(0);
    Configure([](SystemConfigValues&) {});
  }
}

TEST_F(StartupCheck, SoundSwitchedOffInTheSettingsSkipsTheSoundCheckAndSaysSoLast) {
  Configure([](SystemConfigValues& v) { v.IsUseSound = false; });
  // True beforehand, so finding false afterwards shows that the run switched it off.
  SoundEnabled = true;
  EXPECT_EQ(RunCheck(check), 600u + 3000u) << "six checks, and the pause after the warnings";
  const std::vector<std::string> headings = Texts(check, CStartupCheck::kHeading);
  EXPECT_EQ(std::find(headings.begin(), headings.end(), "[Sound]"), headings.end());
  EXPECT_FALSE(SoundEnabled);
  const auto& lines = check.GetLines();
  // Stops the test here if there are fewer lines, since size() - 2 is unsigned and would wrap
  // round.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(SjisToUtf8(lines[lines.size() - 2].text), "設定でサウンドが無効になっています");
  EXPECT_EQ(SjisToUtf8(lines.back().text), "サウンドは一切再生されません");
}

// 18 pixels a line and 26 a heading: the lines that no longer fit in 600 scroll off the top.
TEST_F(StartupCheck, LinesThatDoNotFitScrollOffTheTop) {
  CLineCheck lines;
  lines.CreatePicture();
  lines.AddHeading("head");
  for (int i = 0; i < 31; ++i) lines.AddText("line " + std::to_string(i));
  EXPECT_EQ(lines.GetFirstShownLine(), 0u) << "26 + 31 x 18 = 584 fits";
  lines.AddText("one more");
  EXPECT_EQ(lines.GetFirstShownLine(), 1u) << "602 does not: the heading goes";
  // One heading, 32 texts and these 8 make 41 lines. 33 x 18 = 594 fits in 600 and 34 would need
  // 612, so the first shown index is 41 - 33 = 8.
  for (int i = 0; i < 8; ++i) lines.AddText("more");
  EXPECT_EQ(lines.GetFirstShownLine(), 8u) << "41 lines: the last 33 show";
}

TEST_F(StartupCheck, ALineOfAnUnknownKindIsAnImpossibleState) {
  CLineCheck lines;
  lines.CreatePicture();
  ExpectInternalError([&] { lines.AddLine(5, "x"); }, 20585, 545);
}

TEST_F(StartupCheck, AReportThatCannotBeWrittenShowsTheSaveErrorAndTheProgramGoesOn) {
  // A plain file takes the name of the folder, so UserData/Info.txt can't be created below it.
  folder.WriteFile("UserData", std::string("a file where the folder should be"));
  ResetErrorBoxFlags();
  WriteDiagnosisReport(check, CFilePath("UserData/Info.txt"));
  const auto& boxes = window.Backend().GetMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].caption.find("Save Error"), std::string::npos) << boxes[0].caption;
  EXPECT_NE(boxes[0].text.find("QD47PX-1.0-20585-570"), std::string::npos) << boxes[0].text;
  ResetErrorBoxFlags();
}

}  // namespace
}  // namespace kvq
