/*
 * Examines the processor, memory, system, graphics, sound and settings, and lists the results on a
 * picture that is copied to the main window. Run makes the picture, registers for window messages,
 * calls the checks in a fixed order, then unregisters and drops the picture. The checks add lines
 * through AddLine, which stores each one and has Redraw paint the list again, scrolled so that the
 * newest lines fit. Pause keeps messages flowing between findings, so a repaint request reaches
 * OnMessage and gets the same picture.
 */
#include "engine/startup_check.h"

#include <algorithm>
#include <cstdio>

#include "engine/system_config.h"
#include "foundation/application.h"
#include "foundation/clock.h"
#include "foundation/cpu_info.h"
#include "foundation/error_box.h"
#include "foundation/main_window.h"
#include "foundation/shift_jis.h"
#include "graphics/direct_draw_display.h"
#include "graphics/image32.h"
#include "platform/drive_info.h"
#include "platform/sdl_sound_output.h"
#include "platform/sjis_utf8.h"
#include "platform/system_info.h"
#include "platform/system_path.h"
#include "platform/window.h"
#include "sound/direct_show_movie_backend.h"
#include "sound/mixer_volume.h"
#include "sound/movie_core.h"
#include "sound/sound_device.h"
#include "sound/sound_probe.h"
#include "text/font_face.h"

namespace kvq {
namespace {

constexpr int kStartupCheckFile = 20585;
constexpr int kLineBadKind = 545;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kLineHeight = 18;
constexpr int kHeadingGap = 8;
// The pauses pump the window's messages this often.
constexpr uint32_t kPumpSliceMs = 50;
constexpr uint32_t kCheckPauseMs = 100;
constexpr uint64_t kMegabyte = 1024 * 1024;
constexpr uint32_t kLowVolumePercent = 5;
constexpr int kLongPathCharacters = 128;

// How one kind of line is drawn: its colour and its left edge. COLORREF keeps red in the lowest
// byte, so 0x4040FF is a light red and 0x80FFFF a light yellow.
struct CLineLook {
  uint32_t color;  // COLORREF
  int x;
};

// Heading, text, error, warning.
constexpr CLineLook kLooks[] = {{0xFFFFFF, 4}, {0xFFFFFF, 24}, {0x4040FF, 24}, {0x80FFFF, 24}};

int LineHeight(int kind) { return kind == CStartupCheck::kHeading ? kLineHeight + kHeadingGap : kLineHeight; }

std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8); }

// The features among SSE2, SSE, MMX, 3DNow! and E3DNow!, in this order, joined by ",".
std::string FeatureList() {
  const struct {
    bool present;
    const char* name;
  } features[] = {{CCpuInfo::HasSse2(), "SSE2"},
                  {CCpuInfo::HasSse(), "SSE"},
                  {CCpuInfo::HasMmx(), "MMX"},
                  {CCpuInfo::Has3DNow(), "3DNow!"},
                  {CCpuInfo::Has3DNowExt(), "E3DNow!"}};
  std::string list;
  for (const auto& feature : features) {
    if (!feature.present) continue;
    if (!list.empty()) list += ",";
    list += feature.name;
  }
  return list;
}

}  // namespace

std::string GetDirectXVersionText() { return GetSoundLibraryVersion() + ", FFmpeg " + GetMediaLibraryVersion(); }

CStartupCheck::CStartupCheck() = default;

// Run unregisters at its end, so this covers a Run left early by an exception: the listener list
// must not keep a pointer to a destroyed object.
CStartupCheck::~CStartupCheck() { RemoveMessageListener(this); }

void CStartupCheck::AddLine(int kind, const std::string& text) {
  m_lines.push_back(CLine{kind, text});
  Redraw();
}

void CStartupCheck::Redraw() {
  int sum = 0;
  m_firstShown = 0;
  // Adds up heights from the newest line backwards; the line that passes 600 pixels and all before
  // it are hidden. With text lines alone, 33 take 594 pixels and fit, while a 34th makes 612, so
  // drawing starts at index 1.
  for (size_t i = m_lines.size(); i-- > 0;) {
    sum += LineHeight(m_lines[i].kind);
    if (sum > kHeight) {
      m_firstShown = i + 1;
      break;
    }
  }
  // Without a picture, before Run or after it, the lines and the scroll position are still kept up
  // to date.
  if (!m_picture) return;
  m_picture->Fill(0, nullptr);
  int y = 0;
  for (size_t i = m_firstShown; i < m_lines.size(); ++i) {
    const CLine& line = m_lines[i];
    // The kind indexes kLooks below, so a value outside 1 to 4 would read beyond the table.
    if (line.kind < kHeading || line.kind > kWarning) {
      RaiseFatalInternalError(kStartupCheckFile, kLineBadKind);
    }
    if (line.kind == kHeading) y += kHeadingGap;
    const CLineLook& look = kLooks[line.kind - kHeading];
    CFontFace face(500);
    face.SetText(line.text);
    face.SetColor(look.color);
    face.DrawText(*m_picture, look.x, y);
    y += kLineHeight;
  }
  Show();
}

void CStartupCheck::Show() const {
  CApplication* application = GetCurrentApplication();
  if (!m_picture || application == nullptr || application->GetMainWindow().GetHandle() == nullptr) return;
  const CPixelView view{m_picture->GetPixels(), kWidth, kHeight, m_picture->GetStride()};
  application->GetMainWindow().BlitToWindow(0, 0, kWidth, kHeight, view, 0, 0);
}

// The picture doubles as the sign that the check is running: without it a paint message gets 0,
// like any other message.
int CStartupCheck::OnMessage(HWND, UINT message, WPARAM, LPARAM) {
  if (message != WM_PAINT || !m_picture) return 0;
  Show();
  return 1;
}

// Sleeps in slices of at most 50 ms and pumps before each, so 120 ms becomes 50, 50 and 20. Only
// the sleeping is counted, so slow message handlers make the pause longer; zero returns without
// pumping.
void CStartupCheck::Pause(uint32_t milliseconds) {
  while (milliseconds > 0) {
    PumpWaitingMessages();
    const uint32_t slice = std::min(milliseconds, kPumpSliceMs);
    SleepMilliseconds(slice);
    milliseconds -= slice;
  }
}

void CStartupCheck::CreatePicture() {
  m_picture = std::make_unique<CImage32>();
  m_picture->CreateFilled(kWidth, kHeight, 0);
}

bool CStartupCheck::Run() {
  // The picture must exist before the first heading is added, or Redraw would have nothing to draw
  // on.
  CreatePicture();
  AddMessageListener(this, 1);
  AddHeading("Please Wait ...");
  CheckProcessor();
  CheckMemory();
  CheckSystem();
  CheckDirectX();
  CheckGraphics();
  if (GetSystemConfig().IsUseSound()) {
    CheckSound();
  } else {
    // CheckSound sets this flag from the device; with sound switched off the device is not tried
    // and the flag is cleared here.
    SoundEnabled = false;
  }
  CheckOtherSettings();
  // A first shown line other than 0 means that older lines have scrolled off, so the full screen
  // stays up one second longer.
  if (m_firstShown != 0) Pause(1000);
  RemoveMessageListener(this);
  m_picture.reset();
  return true;
}

void CStartupCheck::WarnAndAdvise(const char* warning, const char* advice, uint32_t pauseMs) {
  AddWarning(Sjis(warning));
  AddText(Sjis(advice));
  Pause(pauseMs);
}

void CStartupCheck::CheckProcessor() {
  AddHeading("[CPU]");
  if (!IsCpuidSupported()) {
    WarnAndAdvise("CPUの情報を取得できません。古いCPUの可能性があります", "システムが正常に動作しない可能性があります", 1000);
  } else {
    if (!CCpuInfo::HasMmx()) {
      AddWarning(Sjis("MMXがサポートされていません"));
      AddWarning(Sjis("プログラムの動作が著しく遅くなる可能性があります"));
      Pause(1000);
    }
    const std::string features = FeatureList();
    const std::string vendor = CCpuInfo::GetVendorName();
    // With SSE2, SSE and MMX present the vendor name is followed by (SSE2,SSE,MMX); with no
    // feature it stands alone, without empty brackets.
    AddText(features.empty() ? vendor : vendor + " (" + features + ")");
  }
  Pause(kCheckPauseMs);
}

void CStartupCheck::CheckMemory() {
  AddHeading("[Memoy]");
  CMemoryStatus memory;
  GetMemoryStatus(memory);
  // The division rounds down: 67,000,000 bytes are just short of 64 x 1,048,576 = 67,108,864, so
  // they count as 63 MB and bring the warning below.
  const uint64_t total = memory.totalPhysical / kMegabyte;
  const uint64_t available = memory.availablePhysical / kMegabyte;
  char line[64];
  std::snprintf(line, sizeof line, "Total %4llu MB", static_cast<unsigned long long>(total));
  AddText(line);
  if (total < 64) {
    WarnAndAdvise("搭載メモリが少なすぎます", "最低64MB以上のメモリが必要です", 1000);
  }
  std::snprintf(line, sizeof line, "Free  %4llu MB", static_cast<unsigned long long>(available));
  AddText(line);
  if (available < 32) {
    WarnAndAdvise("空きメモリが少なすぎます", "快適に動作させるには32MB以上の空きメモリが必要です", 1000);
  }
  Pause(kCheckPauseMs);
}

// Every system this program is built for is supported: there is nothing to warn about.
void CStartupCheck::CheckSystem() {
  AddHeading("[OS]");
  AddText(Utf8ToSjis(GetOsName()));
  Pause(kCheckPauseMs);
}

// The sound and media libraries are part of the program, so they are always there.
void CStartupCheck::CheckDirectX() {
  AddHeading("[DirectX]");
  AddText(GetDirectXVersionText());
  Pause(kCheckPauseMs);
}

// The display draws in software, so there is no acceleration to miss.
void CStartupCheck::CheckGraphics() {
  AddHeading("[Graphics]");
  // Without a display the size, colour depth and movie lines are left out, and the check goes on
  // with sound.
  if (!HasDirectDraw()) {
    AddError(Sjis("画面の表示機能(DirectDraw)を初期化できませんでした"));
    AddText(Sjis("ディスプレイの設定を確認してください"));
    Pause(3000);
    Pause(kCheckPauseMs);
    return;
  }
  const int depth = GetDesktopColorDepth();
  char line[64];
  std::snprintf(line, sizeof line, "%d x %d (%d bpp)", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                depth);
  AddText(line);
  // Eight bits per pixel give 2^8 = 256 colours, the mode the warning names.
  if (depth == 8) {
    WarnAndAdvise("画面が256色モードになっています", "ハイカラー以上の色数に設定してください", 1000);
  }
  if (CDirectShowProbe().IsAvailable()) {
    AddText("DirectShow OK");
  } else {
    WarnAndAdvise("ムービー再生機能(FFmpeg)が無いか使用できません", "ムービーが再生されない可能性があります", 1000);
  }
  Pause(kCheckPauseMs);
}

void CStartupCheck::CheckSound() {
  AddHeading("[Sound]");
  // The device is held only for this test: a user is added, the start-up result is read, and the
  // hold is given back. The result has to be read before the release.
  AddSoundDeviceUser();
  SoundEnabled = GetSoundDevice()->GetInitResult() == CSoundDevice::kOk;
  ReleaseSoundDevice();
  if (!SoundEnabled) {
    WarnAndAdvise("サウンドデバイスの初期化に失敗しました。サウンドは再生されません", "サウンドカードとドライバの設定を確認してください", 3000);
  } else {
    CheckSoundMixer();
  }
  Pause(kCheckPauseMs);
}

// A reading the system mixer does not give is unknown, never a muted or silent line.
void CStartupCheck::CheckSoundMixer() {
  bool warned = false;
  const auto warnIf = [this, &warned](bool condition, const char* warning) {
    if (!condition) return;
    AddWarning(Sjis(warning));
    warned = true;
  };
  CMixerVolume speakers(1);
  CMixerVolume wave(2);
  uint32_t mute = 0;
  uint32_t volume = 0;
  // The getter's result is tested first, so a failed reading never looks at the value left by the
  // reading before it. For volumes the limit itself passes: 4 percent warns, 5 does not.
  warnIf(speakers.GetMute(mute) && mute != 0, "マスター音量がミュートになっています");
  warnIf(speakers.GetVolumePercent(volume) && volume < kLowVolumePercent, "マスター音量が小さすぎます");
  warnIf(wave.GetMute(mute) && mute != 0, "Wave音量がミュートになっています");
  warnIf(wave.GetVolumePercent(volume) && volume < kLowVolumePercent, "Wave音量が小さすぎます");
  if (!warned) {
    AddText("OK");
    return;
  }
  AddText(Sjis("音楽は再生されますが、聞こえない可能性があります"));
  AddText(Sjis("システムのボリュームコントロールの設定を確認してください"));
  Pause(1000);
}

void CStartupCheck::CheckOtherSettings() {
  // An empty heading leaves a blank band 26 pixels high between the sound results and these lines.
  AddHeading("");
  const CSystemConfig& config = GetSystemConfig();
  bool warned = false;
  const auto warn = [this, &warned](const char* first, const char* second) {
    AddWarning(Sjis(first));
    AddWarning(Sjis(second));
    warned = true;
  };
  if (!config.IsUseSound()) warn("設定でサウンドが無効になっています", "サウンドは一切再生されません");
  const std::string base = GetSystemBaseDirectory();
  CDriveInfo drive;
  if (GetDriveInfo(base, drive) && drive.type == DriveType::kCdRom) {
    warn("CD-ROMやDVD-ROMなどの読取専用ドライブから実行されています", "ゲームのファイルを保存できない可能性があります");
  } else if (drive.type == DriveType::kRemote) {
    warn("ネットワーク上から実行されています", "システムが不安定になったり遅くなる可能性があります");
  }
  // GetValues takes this flag from the live kernel switch, so the warning reflects what the
  // kernels are set to now.
  if (!config.GetValues().IsUseMMX) {
    warn("設定でMMXの使用が無効になっています", "パフォーマンスが著しく低下する可能性があります");
  }
  // The length is counted after conversion to Shift_JIS, and exactly 128 is still accepted. This
  // branch has its own pause and the next one serves the other warnings, so however many there
  // are, the player waits three seconds once.
  if (CountCharacters(Utf8ToSjis(base)) > kLongPathCharacters) {
    AddWarning(Sjis("フォルダのパスが128文字を超えています"));
    AddWarning(Sjis("予期せぬエラーが発生する可能性があります"));
    AddWarning(Sjis("フォルダの階層を浅くしてください"));
    Pause(3000);
  } else if (warned) {
    Pause(3000);
  }
  const int32_t kind = config.GetScreenKind();
  // Any kind other than the two windowed ones is full screen. The line only announces the switch;
  // nothing here changes the mode.
  if (kind != kScreenWindow640 && kind != kScreenWindow800) AddText(Sjis("フルスクリーンに切り替えます"));
  Pause(kCheckPauseMs);
}

}  // namespace kvq
