/*
 * Gathers facts about the computer, the program and its folder into one text and saves it as
 * Shift_JIS. WriteDiagnosisReport opens the file before it gathers anything, so a path that cannot
 * be opened costs no inspection. The section writers then append to a shared CReportText, and the
 * order of their calls is the order of the report. The finished text is converted and written in
 * one step, and a failure to open, write or close is shown with ShowSaveError.
 */
#include "engine/diagnosis_report.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/startup_check.h"
#include "foundation/application.h"
#include "foundation/clock.h"
#include "foundation/cpu_info.h"
#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "graphics/direct_draw_display.h"
#include "platform/drive_info.h"
#include "platform/file_calls.h"
#include "platform/sjis_utf8.h"
#include "platform/system_info.h"
#include "platform/system_path.h"
#include "platform/window.h"
#include "sound/mixer_volume.h"
#include "sound/sound_device.h"

namespace kvq {
namespace {

constexpr int kDiagnosisReportFile = 20585;
constexpr int kLineSaveFailed = 570;
constexpr uint64_t kMegabyte = 1024 * 1024;
// What the report says where the system does not tell.
constexpr const char* kUnknown = "不明";

const char* Mark(bool yes) { return yes ? "○" : "×"; }

// The report's lines in UTF-8, converted to Shift_JIS when written (the text mode ends them with CR LF).
class CReportText {
 public:
  // Called without an argument, it adds an empty line.
  void Line(const std::string& text = "") { m_text += text + "\n"; }
  // The attribute counts the hidden this as argument 1, so the format is argument 2 and its values
  // start at 3. A line is cut after 1,023 bytes here, while Line has no limit.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    Line(buffer);
  }
  void Rule() { Line(std::string(90, '=')); }
  void Section(const std::string& title) {
    Line();
    Rule();
    Line(" " + title);
    Rule();
  }
  void SubSection(const std::string& title) {
    Line();
    Line("■" + title);
    Line();
  }
  const std::string& GetText() const { return m_text; }

 private:
  std::string m_text;
};

// Rounds down: 1,572,864 bytes, one and a half megabytes, gives 1.
unsigned Megabytes(uint64_t bytes) { return static_cast<unsigned>(bytes / kMegabyte); }

void WriteHead(CReportText& report) {
  report.Rule();
  report.Line(" コンピュータ診断情報");
  report.Rule();
  report.Line();
  // The clock is read once, so the date and the time belong to the same moment even around
  // midnight.
  const CLocalTime now = GetLocalTime();
  report.Format("診断日時 : %04d/%02d/%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour, now.minute,
                now.second);
  report.Line("コンピュータ名 : " + GetComputerName());
  report.Line("※メモリの容量は 1MB = 1024KB として表記しています");
}

void WriteSoftware(CReportText& report) {
  report.Section("ソフトウェア情報");
  report.SubSection("OS");
  int major = 0, minor = 0, build = 0, platform = 0;
  std::string servicePack;
  GetOsVersionInfo(major, minor, build, platform, servicePack);
  report.Line("名前           : " + GetOsName());
  // The minor number is padded to two digits: 6, 1 and 7601 are written as 6.01.7601.
  report.Format("バージョン     : %d.%02d.%d", major, minor, build);
  report.Format("プラットフォーム : %d", platform);
  report.Line("ビルド情報     : " + servicePack);
  report.Line(std::string("Unicode        : ") + Mark(true));
  report.SubSection("DirectX");
  report.Line("Version : " + GetDirectXVersionText());
  report.SubSection("フォルダ");
  std::string module;
  int error = 0;
  // A failure adds a message and the error code, and the folder list goes on regardless.
  if (!ReadProgramFileSystemPath(module, error)) {
    report.Line("！GetModuleFileName Error");
    report.Line(std::to_string(error));
  }
  // These two folders are not looked up; their labels stay in the report with the unknown mark.
  report.Line(std::string("Windows : ") + kUnknown);
  report.Line(std::string("System  : ") + kUnknown);
  report.Line("Temp    : " + GetTemporaryDirectory());
  report.Line("Current : " + GetWorkingDirectory());
  report.Line("Module  : " + module);
  report.Line("Base    : " + GetSystemBaseDirectory());
}

void WriteProcessor(CReportText& report) {
  report.SubSection("CPU");
  report.Format("Vender  : %s(%s)", CCpuInfo::GetVendorName().c_str(), CCpuInfo::GetVendorId().c_str());
  uint32_t family = 0, model = 0, stepping = 0;
  CCpuInfo::GetVersion(family, model, stepping);
  report.Format("Version : Family %u Model %u Stepping %u", family, model, stepping);
  // The flags are read while the table is built, and the rows are written in this order. The
  // labels are padded to the same length so that the marks line up.
  const struct {
    const char* label;
    bool present;
  } features[] = {{"CPUID   : ", IsCpuidSupported()}, {"FPU     : ", CCpuInfo::HasFpu()},
                  {"MMX     : ", CCpuInfo::HasMmx()}, {"SSE     : ", CCpuInfo::HasSse()},
                  {"SSE2    : ", CCpuInfo::HasSse2()}, {"3DNow!  : ", CCpuInfo::Has3DNow()},
                  {"E3DNow! : ", CCpuInfo::Has3DNowExt()}};
  for (const auto& feature : features) report.Line(std::string(feature.label) + Mark(feature.present));
}

const char* DriveTypeName(DriveType type) {
  switch (type) {
    case DriveType::kRemovable:
      return "REMOVABLE";
    case DriveType::kFixed:
      return "FIXED";
    case DriveType::kRemote:
      return "REMOTE";
    case DriveType::kCdRom:
      return "CDROM";
    case DriveType::kRamDisk:
      return "RAMDISK";
    // Catches each drive type without a case above, so the report gets a word for it too.
    default:
      return "UNKNOWN";
  }
}

// The system's root and the folder of the game; a path the system cannot examine is left out.
void WriteDisks(CReportText& report) {
  report.SubSection("ディスク");
  std::vector<std::string> roots{"/"};
  // With the game at the root itself, the same drive would be listed twice.
  if (GetSystemBaseDirectory() != "/") roots.push_back(GetSystemBaseDirectory());
  for (const std::string& root : roots) {
    CDriveInfo drive;
    if (!GetDriveInfo(root, drive)) continue;
    // Only a fixed drive is written with its capacity and free space; the other types get just the
    // path and the type.
    if (drive.type == DriveType::kFixed) {
      report.Format("%s %s %uMB(Free:%uMB)", root.c_str(), DriveTypeName(drive.type), Megabytes(drive.totalBytes),
                    Megabytes(drive.freeBytes));
    } else {
      report.Format("%s %s", root.c_str(), DriveTypeName(drive.type));
    }
  }
}

const char* PixelFormatName(int32_t bits) {
  switch (bits) {
    case 8:
      return "indexed";
    case 16:
      return "R5G6B5";
    // Every depth other than 8 and 16 is named this way, 24 and 32 bits alike.
    default:
      return "R8G8B8";
  }
}

// The picture is drawn in software: no drawing operation runs on the display card.
void WriteDisplay(CReportText& report) {
  report.SubSection("ディスプレイ");
  // The display is asked for only when DirectDraw is present, so a null pointer stands for both
  // kinds of absence. It is tested twice below: the capabilities and the mode list each give way
  // to the message, but the current screen mode is written in either case.
  const CDirectDrawDisplay* display = HasDirectDraw() ? GetCurrentDisplay() : nullptr;
  const char* noDisplay = "画面の表示機能(DirectDraw)を使用できません";
  if (display != nullptr) {
    report.Line(std::string("CoCreateInstance : ") + Mark(true));
    report.Line(std::string("Video Memory     : ") + kUnknown);
    report.Line();
    report.Line("[DirectDraw HAL Caps]");
    for (const char* label : {"Hardware Support : ", "3D-HAL Support   : ", "Blt              : ",
                              "Blt Color Fill   : ", "Blt Stretch      : ", "Color Key        : ",
                              "Overlay          : "}) {
      report.Line(std::string(label) + Mark(false));
    }
  } else {
    report.Line(noDisplay);
  }
  report.Line();
  report.Line("[現在の画面モード]");
  // The size and depth come from the system and not from display, which may be null here.
  report.Format("%4d×%4d %2dbit", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                GetDesktopColorDepth());
  if (display == nullptr) {
    report.Line(noDisplay);
    return;
  }
  report.Line("[対応画面モード]");
  std::vector<CDisplayModeDesc> modes;
  display->EnumModes(modes);
  for (const CDisplayModeDesc& mode : modes) {
    // A rate of 0 is taken as not told and written as unknown.
    const std::string rate = mode.refreshRate != 0 ? std::to_string(mode.refreshRate) : kUnknown;
    // A mode of 800 by 600 at 16 bits and 60 Hz gives " 800× 600 16bit(R5G6B5) FPS:60".
    report.Format("%4d×%4d %2dbit(%s) FPS:%s", mode.width, mode.height, mode.bitsPerPixel,
                  PixelFormatName(mode.bitsPerPixel), rate.c_str());
  }
}

// A reading the system mixer does not give is written as unknown.
std::string MixerReading(CMixerVolume& line, bool mute) {
  uint32_t value = 0;
  // The reading tells whether the line is muted, but the report tells whether its sound is on, so
  // a nonzero value becomes OFF.
  if (mute) return line.GetMute(value) ? (value != 0 ? "OFF" : "ON") : kUnknown;
  return line.GetVolumePercent(value) ? std::to_string(value) + "%" : kUnknown;
}

void WriteSound(CReportText& report) {
  report.SubSection("サウンド");
  report.Line("[DirectSound Caps]");
  // The device is asked between taking a use of it and giving that use back. The answer is stored
  // in working, so the line below does not need the device any more. The two calls have to stay
  // paired, or the count of users is left changed by the report.
  AddSoundDeviceUser();
  const bool working = GetSoundDevice()->GetInitResult() == CSoundDevice::kOk;
  ReleaseSoundDevice();
  // The mixer is the program's own, never an emulation beneath a missing driver.
  report.Line(working ? "Accelerate    : ○" : "DirectSoundが使用できません");
  report.Line();
  report.Line("[Sound Control Settings]");
  CMixerVolume speakers(1);
  CMixerVolume wave(2);
  // Each mixer line is read twice, first for its mute switch and then for its volume, and either
  // reading can be unknown on its own.
  report.Line("Master Sound  : " + MixerReading(speakers, true));
  report.Line("Master Volume : " + MixerReading(speakers, false));
  report.Line("Wave Sound    : " + MixerReading(wave, true));
  report.Line("Wave Volume   : " + MixerReading(wave, false));
}

void WriteHardware(CReportText& report) {
  report.Section("ハードウェア情報");
  WriteProcessor(report);
  report.SubSection("メモリ");
  CMemoryStatus memory;
  GetMemoryStatus(memory);
  report.Format("物理メモリ : %uMB", Megabytes(memory.totalPhysical));
  report.Format("空きメモリ : %uMB", Megabytes(memory.availablePhysical));
  WriteDisks(report);
  WriteDisplay(report);
  WriteSound(report);
}

void WriteModule(CReportText& report) {
  report.Section("モジュール情報");
  report.Line();
  std::string module;
  int error = 0;
  // The result is not tested because WriteSoftware makes the same call earlier in the report and
  // writes its error there.
  ReadProgramFileSystemPath(module, error);
  report.Line("ModuleName      : " + module);
  // The first text of a pair is the name passed to GetVersionString, the second the padded label
  // that is printed.
  const char* fields[][2] = {{"Comments", "Comments        : "},         {"CompanyName", "CompanyName     : "},
                             {"FileDescription", "FileDescription : "}, {"FileVersion", "FileVersion     : "},
                             {"InternalName", "InternalName    : "},     {"LegalCopyright", "LegalCopyright  : "},
                             {"LegalTrademarks", "LegalTrademarks : "}, {"OriginalFilename", "OriginalFilename: "},
                             {"PrivateBuild", "PrivateBuild    : "},     {"ProductName", "ProductName     : "},
                             {"ProductVersion", "ProductVersion  : "},   {"SpecialBuild", "SpecialBuild    : "}};
  for (const auto& field : fields) report.Line(field[1] + GetVersionString(module, field[0]));
}

void WriteFolder(CReportText& report) {
  report.Section("フォルダ情報");
  const std::string base = GetSystemBaseDirectory();
  report.SubSection(base);
  std::vector<CDirectoryEntry> entries;
  ListDirectory(base, entries);
  // A folder is marked with a plus and everything else with a minus. Folders are not entered, and
  // the entries keep the order in which ListDirectory gave them.
  for (const CDirectoryEntry& entry : entries) report.Line((entry.isDirectory ? "+ " : "- ") + entry.name);
}

}  // namespace

// Both arguments are ignored and the answer is empty for every field, so the version lines of the
// module section consist of their labels alone.
std::string GetVersionString(const std::string&, const std::string&) { return ""; }

void WriteDiagnosisReport(const CStartupCheck&, const CFilePath& path) {
  CFileStream file;
  const int opened = file.Open(path, "wt", true);
  if (opened != 0) {
    // The code returned by Open is itself the error shown, unlike the failure at the end, which
    // asks the system for its last error.
    ShowSaveError(kDiagnosisReportFile, kLineSaveFailed, static_cast<uint32_t>(opened), path);
    return;
  }
  CReportText report;
  WriteHead(report);
  WriteSoftware(report);
  WriteHardware(report);
  WriteModule(report);
  WriteFolder(report);
  // A report that did not reach the disk is said to be lost, as one that could not be begun.
  if (file.WriteText(Utf8ToSjis(report.GetText())) != 0 || file.Close() != 0) {
    // Reached when the write fails, in which case Close is not called in the condition, or when
    // the write succeeds and Close fails. Closing explicitly matters because buffered text may
    // reach the disk only then, and a destructor could not report the failure. The error is read
    // before any other call can replace it.
    ShowSaveError(kDiagnosisReportFile, kLineSaveFailed, GetLastSystemError(), path);
  }
}

}  // namespace kvq
