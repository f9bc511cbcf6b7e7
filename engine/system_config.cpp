/*
 * Holds the engine's settings in one record, reads and writes them as key = value text, and tells
 * the main window when a setter changes anything but the window placement. Two tables drive this:
 * kConfigKeys ties file keys to storage for Read and Write, and kConfigNotices ties fields to
 * message ids and limits for SetValues. The MMX and SSE flags live in the kernel switches, so the
 * record's own copies of them stay at their defaults and GetValues fills in the live ones. The
 * screen kind is one number in memory but four lines in the file, converted on the way in and out.
 */
#include "engine/system_config.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/config_text.h"
#include "foundation/application.h"
#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/shift_jis.h"
#include "foundation/text_reader.h"
#include "graphics/kernel_path.h"
#include "platform/file_calls.h"
#include "platform/window.h"

namespace kvq {
namespace {

constexpr int kSystemConfigFile = 20405;
constexpr int kLineCannotCreate = 354;
constexpr int kLineWriteFailed = 358;
constexpr int kLineBadScreenKind = 414;

constexpr int32_t kMaxWindowSize = 65535;
constexpr int32_t kMaxFps = 60;
constexpr int32_t kMaxVolume = 100;
constexpr float kMaxReservedReal = 1000.0f;
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// The four screen lines of the file, which together name the screen kind.
struct ScreenLines {
  // Lines missing from the file keep these values. With none of the four present the result is
  // kScreenWindow800; with only ScreenIsFull set to true it is kScreenFull800x16.
  bool ScreenIsFull = false;
  int32_t ScreenDepth = 16;
  int32_t ScreenWidth = 800;
  int32_t ScreenHeight = 600;
};

// Where the file's values live: the record, the kernels' switches, the screen lines.
struct ConfigPlaces {
  // These are references, so the objects must outlive this struct. Read points them at the live
  // record and switches, Write at copies.
  SystemConfigValues& values;
  KernelSwitches& switches;
  ScreenLines& screen;
};

// Each instance of these templates is a plain function with one field built in. That gives fields
// of three different structs the same pointer type, so that one constant table can list them all.
template <bool SystemConfigValues::*Field>
bool* RecordFlag(ConfigPlaces& places) { return &(places.values.*Field); }
template <int32_t SystemConfigValues::*Field>
int32_t* RecordNumber(ConfigPlaces& places) { return &(places.values.*Field); }
template <bool KernelSwitches::*Field>
bool* SwitchFlag(ConfigPlaces& places) { return &(places.switches.*Field); }
template <bool ScreenLines::*Field>
bool* ScreenFlag(ConfigPlaces& places) { return &(places.screen.*Field); }
template <int32_t ScreenLines::*Field>
int32_t* ScreenNumber(ConfigPlaces& places) { return &(places.screen.*Field); }

// One key of the file: a switch (flag) or an integer (number).
struct ConfigKey {
  const char* section;  // the comment line that opens a section before this key, or null
  const char* key;
  // Exactly one of the two is set in each entry. Read and Write test flag and otherwise call
  // number, so an entry with neither would call a null pointer.
  bool* (*flag)(ConfigPlaces&);
  int32_t* (*number)(ConfigPlaces&);
};

using V = SystemConfigValues;

// Every key in the order the file is written; the reader looks keys up here too.
constexpr ConfigKey kConfigKeys[] = {
    {"// System Config", "PosX", nullptr, RecordNumber<&V::PosX>},
    {nullptr, "PosY", nullptr, RecordNumber<&V::PosY>},
    {nullptr, "Width", nullptr, RecordNumber<&V::Width>},
    {nullptr, "Height", nullptr, RecordNumber<&V::Height>},
    {nullptr, "IsSyncReflesh", RecordFlag<&V::IsSyncReflesh>, nullptr},
    {nullptr, "IsCancelScreenSave", RecordFlag<&V::IsCancelScreenSave>, nullptr},
    {nullptr, "IsCancelSleep", RecordFlag<&V::IsCancelSleep>, nullptr},
    {nullptr, "IsCancelMonitorOff", RecordFlag<&V::IsCancelMonitorOff>, nullptr},
    {nullptr, "IsDiagnosis", RecordFlag<&V::IsDiagnosis>, nullptr},
    {nullptr, "IsAutoPause", RecordFlag<&V::IsAutoPause>, nullptr},
    {nullptr, "IsAutoMute", RecordFlag<&V::IsAutoMute>, nullptr},
    {nullptr, "BaseFPS", nullptr, RecordNumber<&V::BaseFPS>},
    {nullptr, "IsValidExitDialog", RecordFlag<&V::IsValidExitDialog>, nullptr},
    {nullptr, "IsUseMMX", SwitchFlag<&KernelSwitches::IsUseMMX>, nullptr},
    {nullptr, "IsUseSSE", SwitchFlag<&KernelSwitches::IsUseSSE>, nullptr},
    {nullptr, "IsReadyable", RecordFlag<&V::IsReadyable>, nullptr},
    {nullptr, "IsSyncable", RecordFlag<&V::IsSyncable>, nullptr},
    {nullptr, "IsHideCursor", RecordFlag<&V::IsHideCursor>, nullptr},
    {nullptr, "IsLockWindowSize", RecordFlag<&V::IsLockWindowSize>, nullptr},
    {"// Graphic Config", "IsAntiText", RecordFlag<&V::IsAntiText>, nullptr},
    {nullptr, "IsPlayMovie", RecordFlag<&V::IsPlayMovie>, nullptr},
    {"// Sound Config", "IsUseSound", RecordFlag<&V::IsUseSound>, nullptr},
    {nullptr, "IsNoiseCut", RecordFlag<&V::IsNoiseCut>, nullptr},
    {nullptr, "IsPlaySE", RecordFlag<&V::IsPlaySE>, nullptr},
    {nullptr, "IsPlayVoice", RecordFlag<&V::IsPlayVoice>, nullptr},
    {nullptr, "IsPlaySystem", RecordFlag<&V::IsPlaySystem>, nullptr},
    {nullptr, "IsPlayBGM", RecordFlag<&V::IsPlayBGM>, nullptr},
    {nullptr, "SEVolume", nullptr, RecordNumber<&V::SEVolume>},
    {nullptr, "VoiceVolume", nullptr, RecordNumber<&V::VoiceVolume>},
    {nullptr, "SystemVolume", nullptr, RecordNumber<&V::SystemVolume>},
    {nullptr, "BGMVolume", nullptr, RecordNumber<&V::BGMVolume>},
    {"// Screen Config", "ScreenIsFull", ScreenFlag<&ScreenLines::ScreenIsFull>, nullptr},
    {nullptr, "ScreenDepth", nullptr, ScreenNumber<&ScreenLines::ScreenDepth>},
    {nullptr, "ScreenWidth", nullptr, ScreenNumber<&ScreenLines::ScreenWidth>},
    {nullptr, "ScreenHeight", nullptr, ScreenNumber<&ScreenLines::ScreenHeight>},
};

// Keys must match exactly, upper and lower case included. Null tells Read to skip the line.
const ConfigKey* FindConfigKey(const std::string& key) {
  for (const ConfigKey& entry : kConfigKeys)
    if (key == entry.key) return &entry;
  return nullptr;
}

// One setting that SetValues takes over: a switch or a number, with its notice.
struct ConfigNotice {
  int32_t id;
  // One of flag and number is set and the other is null. SetValues tests number first, then
  // kernelSwitch, and treats the rest as plain flags in the record.
  bool V::*flag;
  int32_t V::*number;
  int32_t low;
  int32_t high;
  // True sends the notice with PostMessage, so that SetValues goes on before the window handles
  // it; false waits for the window.
  bool posted;
  bool KernelSwitches::*kernelSwitch;  // the live place of a switch kept outside the record
};

constexpr ConfigNotice Flag(int32_t id, bool V::*field) { return {id, field, nullptr, 0, 0, false, nullptr}; }
constexpr ConfigNotice Switch(int32_t id, bool V::*field, bool KernelSwitches::*live) {
  return {id, field, nullptr, 0, 0, false, live};
}
// Both limits are inclusive. The screen kind passes the whole int32_t range, so clamping leaves it
// as it is, and it is the one entry that asks for a posted notice.
constexpr ConfigNotice Number(int32_t id, int32_t V::*field, int32_t low, int32_t high, bool posted = false) {
  return {id, nullptr, field, low, high, posted, nullptr};
}

// SetValues' order after the window placement.
constexpr ConfigNotice kConfigNotices[] = {
    Number(kConfigBaseFPS, &V::BaseFPS, 1, kMaxFps),
    Flag(kConfigIsSyncReflesh, &V::IsSyncReflesh),
    Flag(kConfigIsCancelScreenSave, &V::IsCancelScreenSave),
    Flag(kConfigIsCancelSleep, &V::IsCancelSleep),
    Flag(kConfigIsCancelMonitorOff, &V::IsCancelMonitorOff),
    Flag(kConfigIsDiagnosis, &V::IsDiagnosis),
    Flag(kConfigIsAutoPause, &V::IsAutoPause),
    Flag(kConfigIsAutoMute, &V::IsAutoMute),
    Flag(kConfigIsValidExitDialog, &V::IsValidExitDialog),
    Flag(kConfigIsPlayMovie, &V::IsPlayMovie),
    Flag(kConfigIsHideCursor, &V::IsHideCursor),
    Flag(kConfigIsLockWindowSize, &V::IsLockWindowSize),
    Switch(kConfigIsUseMMX, &V::IsUseMMX, &KernelSwitches::IsUseMMX),
    Switch(kConfigIsUseSSE, &V::IsUseSSE, &KernelSwitches::IsUseSSE),
    Flag(kConfigIsReadyable, &V::IsReadyable),
    Flag(kConfigIsSyncable, &V::IsSyncable),
    Flag(kConfigIsAntiText, &V::IsAntiText),
    Number(kConfigScreenKind, &V::ScreenKind, kIntMin, kIntMax, true),
    Flag(kConfigIsUseSound, &V::IsUseSound),
    Flag(kConfigIsNoiseCut, &V::IsNoiseCut),
    Flag(kConfigIsPlaySE, &V::IsPlaySE),
    Flag(kConfigIsPlayVoice, &V::IsPlayVoice),
    Flag(kConfigIsPlayBGM, &V::IsPlayBGM),
    Flag(kConfigIsPlaySystem, &V::IsPlaySystem),
    Number(kConfigSEVolume, &V::SEVolume, 0, kMaxVolume),
    Number(kConfigVoiceVolume, &V::VoiceVolume, 0, kMaxVolume),
    Number(kConfigBGMVolume, &V::BGMVolume, 0, kMaxVolume),
    Number(kConfigSystemVolume, &V::SystemVolume, 0, kMaxVolume),
};

// The kind that the four screen lines name; 2 for anything unknown.
int32_t ScreenKindFromLines(const ScreenLines& screen) {
  // The 16-bit full-screen kind of the size found. The 24-bit and 32-bit kinds must follow it
  // directly in the enumeration, because the depth is added as 1 or 2: 640 x 480 at 32 bits gives
  // kScreenFull640x16 + 2.
  int32_t firstFull;
  int32_t window;
  if (screen.ScreenWidth == 800 && screen.ScreenHeight == 600) {
    firstFull = kScreenFull800x16;
    window = kScreenWindow800;
  } else if (screen.ScreenWidth == 640 && screen.ScreenHeight == 480) {
    firstFull = kScreenFull640x16;
    window = kScreenWindow640;
  } else {
    return kScreenWindow800;
  }
  // A window ignores the depth line, which is written as 0 for the windowed kinds.
  if (!screen.ScreenIsFull) return window;
  switch (screen.ScreenDepth) {
    case 16: return firstFull;
    case 24: return firstFull + 1;
    case 32: return firstFull + 2;
    // An unknown depth falls back to the 800 x 600 window even if the size was 640 x 480.
    default: return kScreenWindow800;
  }
}

// The screen lines of a kind. The 640 x 480 kinds are written with their own
// size, so that they read back as the same kind.
ScreenLines ScreenLinesFromKind(int32_t kind) {
  ScreenLines screen;
  // Each size is taken as an unbroken run of kinds from 16 to 32 bits, the same order that
  // ScreenKindFromLines builds on.
  const bool small = kind >= kScreenFull640x16 && kind <= kScreenFull640x32;
  const bool large = kind >= kScreenFull800x16 && kind <= kScreenFull800x32;
  if (kind == kScreenWindow640 || kind == kScreenWindow800) {
    screen.ScreenIsFull = false;
    screen.ScreenDepth = 0;
  } else if (small || large) {
    screen.ScreenIsFull = true;
    // The place within the run gives the depth: the first kind is 16, the second 16 + 8 * 1 = 24,
    // the third 16 + 8 * 2 = 32.
    screen.ScreenDepth = 16 + 8 * (kind - (small ? kScreenFull640x16 : kScreenFull800x16));
  } else {
    // The screen kind setters store what they are given, so a kind outside the enumeration is
    // first caught here, when the settings are written.
    RaiseFatalInternalError(kSystemConfigFile, kLineBadScreenKind);
  }
  const bool window640 = kind == kScreenWindow640 || small;
  screen.ScreenWidth = window640 ? 640 : 800;
  screen.ScreenHeight = window640 ? 480 : 600;
  return screen;
}

// Writes every line; false at the first write that fails, after which nothing more is written.
bool WriteConfigLines(CFileStream& file, ConfigPlaces& places) {
  bool first = true;
  for (const ConfigKey& entry : kConfigKeys) {
    if (entry.section != nullptr) {
      // A blank line separates the sections; the first has none, so the file does not begin with
      // an empty line.
      if (file.WriteText(std::string(first ? "" : "\n") + entry.section + "\n") != 0) return false;
      first = false;
    }
    const int code = entry.flag != nullptr ? WriteConfigBool(file, entry.key, *entry.flag(places))
                                           : WriteConfigInt(file, entry.key, *entry.number(places));
    if (code != 0) return false;
  }
  return true;
}

}  // namespace

void SetSystemConfigDefaults(SystemConfigValues& values) {
  // The assignment below replaces the whole record, so this value is carried across it. It has no
  // key in the file either, which means that Read keeps it, apart from the clamping in
  // CheckRanges.
  const float reserved = values.ReservedReal;
  // Starting from a fresh record gives a definite value to any field that the list below does not
  // name.
  values = SystemConfigValues{};
  values.ReservedReal = reserved;
  // CheckRanges and the position setters do not clamp positions, so this marker passes through
  // them unchanged.
  values.PosX = kWindowPositionUnset;
  values.PosY = kWindowPositionUnset;
  values.Width = 800;
  values.Height = 600;
  values.BaseFPS = 60;
  values.IsSyncReflesh = false;
  values.IsCancelScreenSave = true;
  values.IsCancelSleep = true;
  values.IsCancelMonitorOff = true;
  values.IsDiagnosis = true;
  values.IsAutoPause = true;
  values.IsAutoMute = false;
  values.IsValidExitDialog = true;
  values.IsUseMMX = true;
  values.IsUseSSE = true;
  values.IsReadyable = true;
  values.IsSyncable = true;
  values.IsHideCursor = false;
  values.IsLockWindowSize = true;
  values.IsAntiText = true;
  values.IsPlayMovie = true;
  values.ScreenKind = kScreenWindow800;
  values.IsUseSound = true;
  values.IsNoiseCut = true;
  values.IsPlaySE = true;
  values.IsPlayVoice = true;
  values.IsPlayBGM = true;
  values.IsPlaySystem = true;
  values.SEVolume = kMaxVolume;
  values.VoiceVolume = kMaxVolume;
  values.BGMVolume = kMaxVolume;
  values.SystemVolume = kMaxVolume;
}

int32_t VolumeFromPercent(double percent) {
  // Comparisons with NaN are false, so clamp would hand it on to the rounding; it counts as
  // silence instead.
  if (std::isnan(percent)) return 0;
  // Clamping before rounding keeps the result within 0 to 100: -5 gives 0 and 130 gives 100.
  return RoundToInt(std::clamp(percent, 0.0, static_cast<double>(kMaxVolume)));
}

CSystemConfig::CSystemConfig() { SetSystemConfigDefaults(m_values); }

// Corrects the record in place and sends no notices. Read runs it on what the file gave and Write
// before saving, so a Write can change settings in memory too.
void CSystemConfig::CheckRanges() {
  m_values.ReservedReal = std::clamp(m_values.ReservedReal, 0.0f, kMaxReservedReal);
  m_values.Width = std::clamp(m_values.Width, 0, kMaxWindowSize);
  m_values.Height = std::clamp(m_values.Height, 0, kMaxWindowSize);
  m_values.BaseFPS = std::clamp(m_values.BaseFPS, 1, kMaxFps);
  for (int32_t V::*volume : {&V::SEVolume, &V::BGMVolume, &V::VoiceVolume, &V::SystemVolume})
    m_values.*volume = std::clamp(m_values.*volume, 0, kMaxVolume);
  const int32_t fps = m_values.BaseFPS;
  // Any rate but these four becomes 60, not the nearest one: 20 and 50 both give 60. SetValues
  // only clamps to 1 to 60, so a 20 set there stays in use until the next Write.
  if (fps != 15 && fps != 30 && fps != 45 && fps != 60) m_values.BaseFPS = 60;
}

SystemConfigValues CSystemConfig::GetValues() const {
  SystemConfigValues values = m_values;
  values.IsUseMMX = GetKernelSwitches().IsUseMMX;
  values.IsUseSSE = GetKernelSwitches().IsUseSSE;
  return values;
}

void CSystemConfig::SetValues(const SystemConfigValues& values) {
  SetPosX(values.PosX);
  SetPosY(values.PosY);
  SetWidth(values.Width);
  SetHeight(values.Height);
  // Sent notices are handled before the loop goes on, so a handler that reads the settings sees
  // the earlier entries new and the later ones still old. The order of the table is therefore
  // visible outside.
  for (const ConfigNotice& notice : kConfigNotices) {
    if (notice.number != nullptr) {
      ChangeNumber(notice.number, std::clamp(values.*notice.number, notice.low, notice.high), notice.id,
                   notice.posted);
    } else if (notice.kernelSwitch != nullptr) {
      // ChangeFlag compares and stores in the record, so a kernel switch needs its own comparison,
      // store and notice here.
      bool& live = GetKernelSwitches().*notice.kernelSwitch;
      if (live == values.*notice.flag) continue;
      live = values.*notice.flag;
      NotifyChanged(notice.id, live ? 1 : 0);
    } else {
      ChangeFlag(notice.flag, values.*notice.flag, notice.id);
    }
  }
}

int CSystemConfig::Read(const CFilePath& path) {
  // Defaults come first, so a file that cannot be loaded, or a key that it lacks, leaves the
  // default in place. The kernel switches are not part of this reset and change only if the file
  // names them.
  SetSystemConfigDefaults(m_values);
  CFileStream file;
  if (file.Load(path, true) != 0) return 1;
  // The loop below expects = to come back as an operator token, so the operators are set up before
  // any token is read.
  InitDefaultOperators();
  CTextReader reader(WithCrLfLineBreaks(reinterpret_cast<const char*>(file.GetData()), file.GetSize()), true);
  ScreenLines screen;
  ConfigPlaces places{m_values, GetKernelSwitches(), screen};
  std::string key;
  std::string equals;
  while (reader.NextToken(key) != kReadEndOfText) {
    // A key without = after it ends the reading but is no error: what was read so far is kept, the
    // rest stays as it was, and the result is still 0.
    if (reader.NextToken(equals) != kTokenOperator || equals != "=") break;
    const ConfigKey* entry = FindConfigKey(key);
    if (entry == nullptr) {
      // An unknown key loses the rest of its line, as if that were a comment, so a file with extra
      // keys still loads.
      reader.SkipLineComment();
    } else if (entry->flag != nullptr) {
      *entry->flag(places) = ReadConfigBool(reader);
    } else {
      *entry->number(places) = ReadConfigInt(reader);
    }
  }
  // The kind can be worked out only after the loop, since its four lines may come in any order or
  // be missing.
  m_values.ScreenKind = ScreenKindFromLines(screen);
  CheckRanges();
  return 0;
}

int CSystemConfig::Write(const CFilePath& path) {
  CheckRanges();
  // Everything is taken before the file is made, so nothing can fail half-way through it.
  SystemConfigValues values = m_values;
  KernelSwitches switches = GetKernelSwitches();
  ScreenLines screen = ScreenLinesFromKind(m_values.ScreenKind);
  ConfigPlaces places{values, switches, screen};

  CFileStream file;
  const int code = file.Open(path, "wt", true);
  if (code != 0) {
    ShowSaveError(kSystemConfigFile, kLineCannotCreate, static_cast<uint32_t>(code), path);
    return 1;
  }
  // A failed write leaves the stream refusing to rename: Close throws the temporary away.
  const bool written = WriteConfigLines(file, places);
  // Taken before Close, which may replace the system's last error. It is reported when a line
  // failed to write; if only Close failed, the error is fetched afresh.
  const uint32_t systemError = GetLastSystemError();
  // Close stands first in the condition so that it runs even after a failed write; with the
  // operands swapped, || would skip it.
  if (file.Close() != 0 || !written) {
    ShowSaveError(kSystemConfigFile, kLineWriteFailed, written ? GetLastSystemError() : systemError, path);
    return 1;
  }
  return 0;
}

void CSystemConfig::SetPosX(int32_t x) { m_values.PosX = x; }
void CSystemConfig::SetPosY(int32_t y) { m_values.PosY = y; }
// The lower limit is 1 here, and for the height too, whereas CheckRanges lets a 0 from the file
// stand.
void CSystemConfig::SetWidth(int32_t width) { m_values.Width = std::clamp(width, 1, kMaxWindowSize); }
void CSystemConfig::SetHeight(int32_t height) { m_values.Height = std::clamp(height, 1, kMaxWindowSize); }
// The notice is posted, so the caller goes on before the window reacts. SetScreenKindNow returns
// only after the window has handled it. Setting the kind already stored sends nothing in either
// case.
void CSystemConfig::SetScreenKind(int32_t kind) { ChangeNumber(&V::ScreenKind, kind, kConfigScreenKind, true); }
void CSystemConfig::SetScreenKindNow(int32_t kind) { ChangeNumber(&V::ScreenKind, kind, kConfigScreenKind, false); }

// As in the other volume setters, clamping comes before the comparison: 120 over a stored 100 is
// no change and sends no notice.
void CSystemConfig::SetSEVolume(int32_t volume) {
  ChangeNumber(&V::SEVolume, std::clamp(volume, 0, kMaxVolume), kConfigSEVolume, false);
}
void CSystemConfig::SetVoiceVolume(int32_t volume) {
  ChangeNumber(&V::VoiceVolume, std::clamp(volume, 0, kMaxVolume), kConfigVoiceVolume, false);
}
void CSystemConfig::SetBGMVolume(int32_t volume) {
  ChangeNumber(&V::BGMVolume, std::clamp(volume, 0, kMaxVolume), kConfigBGMVolume, false);
}
void CSystemConfig::SetSystemVolume(int32_t volume) {
  ChangeNumber(&V::SystemVolume, std::clamp(volume, 0, kMaxVolume), kConfigSystemVolume, false);
}
void CSystemConfig::SetPlaySE(bool play) { ChangeFlag(&V::IsPlaySE, play, kConfigIsPlaySE); }
void CSystemConfig::SetPlayBGM(bool play) { ChangeFlag(&V::IsPlayBGM, play, kConfigIsPlayBGM); }
void CSystemConfig::SetPlaySystem(bool play) { ChangeFlag(&V::IsPlaySystem, play, kConfigIsPlaySystem); }

// Carries the setting's id and its new value, and returns once the window has handled them. While
// there is no main window the change is kept and the notice dropped.
void CSystemConfig::NotifyChanged(int32_t id, int32_t value) {
  if (HWND window = GetMainWindowHandle())
    SendMessage(window, WM_ENGINE_CONFIG_CHANGED, static_cast<WPARAM>(id), static_cast<LPARAM>(value));
}

// The message holds the value as it was when posted, so by the time the window handles it the
// setting may have changed again.
void CSystemConfig::PostChanged(int32_t id, int32_t value) {
  if (HWND window = GetMainWindowHandle())
    PostMessage(window, WM_ENGINE_CONFIG_CHANGED, static_cast<WPARAM>(id), static_cast<LPARAM>(value));
}

// The new value is stored before the notice goes out, so a handler that reads the settings sees
// it. An equal value returns early, which also stops a handler that sets the same value again from
// starting an endless round of notices.
void CSystemConfig::ChangeNumber(int32_t V::*field, int32_t value, int32_t id, bool post) {
  if (m_values.*field == value) return;
  m_values.*field = value;
  if (post) {
    PostChanged(id, value);
  } else {
    NotifyChanged(id, value);
  }
}

// Works like ChangeNumber, but always waits for the window; the switch travels as 1 or 0.
void CSystemConfig::ChangeFlag(bool V::*field, bool value, int32_t id) {
  if (m_values.*field == value) return;
  m_values.*field = value;
  NotifyChanged(id, value ? 1 : 0);
}

CSystemConfig& GetSystemConfig() {
  // Built on the first call and shared by all callers. It holds the defaults until Read is called.
  static CSystemConfig config;
  return config;
}

const CFilePath& SystemConfigPath() {
  // A relative path, made on first use and kept, so the returned reference stays valid between
  // calls.
  static const CFilePath path("UserData/Config.ini");
  return path;
}

}  // namespace kvq
