#pragma once

#include <cstdint>

namespace kvq {

class CFilePath;

// The setting ids that WM_ENGINE_CONFIG_CHANGED carries in wParam.
enum ConfigSettingId : int32_t {
  kConfigBaseFPS = 1000,
  kConfigIsNoiseCut = 1001,
  kConfigIsSyncReflesh = 1002,
  kConfigIsCancelScreenSave = 1003,
  kConfigIsCancelSleep = 1004,
  kConfigIsCancelMonitorOff = 1005,
  kConfigIsDiagnosis = 1006,
  kConfigIsAutoPause = 1007,
  kConfigIsAutoMute = 1008,
  kConfigIsValidExitDialog = 1009,
  kConfigIsUseMMX = 1010,
  kConfigIsUseSSE = 1011,
  kConfigIsReadyable = 1012,
  kConfigIsSyncable = 1013,
  kConfigIsHideCursor = 1014,
  kConfigIsLockWindowSize = 1015,
  kConfigScreenKind = 1016,
  kConfigIsAntiText = 1017,
  kConfigIsPlayMovie = 1018,
  kConfigIsUseSound = 1019,
  kConfigIsPlaySE = 1020,
  kConfigIsPlayVoice = 1021,
  kConfigIsPlayBGM = 1022,
  kConfigIsPlaySystem = 1023,
  kConfigSEVolume = 1024,
  kConfigVoiceVolume = 1025,
  kConfigBGMVolume = 1026,
  kConfigSystemVolume = 1027,
};

// Screen modes: windows and full screens at 640 x 480 and 800 x 600.
enum ScreenKindCode : int32_t {
  kScreenWindow640 = 1,
  kScreenWindow800 = 2,
  kScreenFull640x16 = 3,
  kScreenFull640x24 = 4,
  kScreenFull640x32 = 5,
  kScreenFull800x16 = 6,
  kScreenFull800x24 = 7,
  kScreenFull800x32 = 8,
};

// -10000 in either coordinate leaves the window where the system puts it.
constexpr int32_t kWindowPositionUnset = -10000;

// The whole system configuration, copied between the live configuration and
// the settings pages.
struct SystemConfigValues {
  int32_t PosX;
  int32_t PosY;
  int32_t Width;
  int32_t Height;
  float ReservedReal;  // travels with the record; nothing uses it
  int32_t BaseFPS;
  bool IsSyncReflesh;
  bool IsCancelScreenSave;
  bool IsCancelSleep;
  bool IsCancelMonitorOff;
  bool IsDiagnosis;
  bool IsAutoPause;
  bool IsAutoMute;
  bool IsValidExitDialog;
  bool IsUseMMX;  // the live values are the pixel kernels' switches
  bool IsUseSSE;
  bool IsReadyable;
  bool IsSyncable;
  bool IsHideCursor;
  bool IsLockWindowSize;
  bool IsAntiText;
  bool IsPlayMovie;
  int32_t ScreenKind;
  bool IsUseSound;
  bool IsNoiseCut;
  bool IsPlaySE;
  bool IsPlayVoice;
  bool IsPlayBGM;
  bool IsPlaySystem;
  int32_t SEVolume;
  int32_t VoiceVolume;
  int32_t BGMVolume;
  int32_t SystemVolume;
};

// The defaults of every field but the reserved real, which keeps its value.
void SetSystemConfigDefaults(SystemConfigValues& values);

// A volume in percent from a script's real: clamped to 0..100 as a real
// first (NaN counts as 0), then rounded.
int32_t VolumeFromPercent(double percent);

// The system configuration of the run: the record, its file
// UserData/Config.ini, and the change notice WM_ENGINE_CONFIG_CHANGED that
// goes to the main window (when there is one) for every setting that changes.
class CSystemConfig {
 public:
  CSystemConfig();
  CSystemConfig(const CSystemConfig&) = delete;
  CSystemConfig& operator=(const CSystemConfig&) = delete;
  virtual ~CSystemConfig() = default;

  // Brings the record into range without notices: the reserved real to
  // 0..1000, the size to 0..65535, the volumes to 0..100, BaseFPS to 15, 30,
  // 45 or 60 (60 for any other value).
  void CheckRanges();
  // The record with IsUseMMX and IsUseSSE from the kernels' switches.
  SystemConfigValues GetValues() const;
  // Takes over a whole record (the settings dialog's result), noticing each
  // change; the screen kind's notice is posted, the others are sent.
  void SetValues(const SystemConfigValues& values);

  // 0, or 1 when the file cannot be loaded (the record then holds the defaults).
  int Read(const CFilePath& path);
  // 0 when written; 1 after the save-error box when the file cannot be
  // created or a write fails, the old file then left untouched.
  int Write(const CFilePath& path);

  int32_t GetPosX() const { return m_values.PosX; }
  int32_t GetPosY() const { return m_values.PosY; }
  int32_t GetWidth() const { return m_values.Width; }
  int32_t GetHeight() const { return m_values.Height; }
  int32_t GetBaseFPS() const { return m_values.BaseFPS; }
  int32_t GetScreenKind() const { return m_values.ScreenKind; }
  int32_t GetSEVolume() const { return m_values.SEVolume; }
  int32_t GetVoiceVolume() const { return m_values.VoiceVolume; }
  int32_t GetBGMVolume() const { return m_values.BGMVolume; }
  int32_t GetSystemVolume() const { return m_values.SystemVolume; }
  bool IsSyncReflesh() const { return m_values.IsSyncReflesh; }
  bool IsCancelScreenSave() const { return m_values.IsCancelScreenSave; }
  bool IsCancelSleep() const { return m_values.IsCancelSleep; }
  bool IsCancelMonitorOff() const { return m_values.IsCancelMonitorOff; }
  bool IsDiagnosis() const { return m_values.IsDiagnosis; }
  bool IsAutoPause() const { return m_values.IsAutoPause; }
  bool IsAutoMute() const { return m_values.IsAutoMute; }
  bool IsValidExitDialog() const { return m_values.IsValidExitDialog; }
  bool IsReadyable() const { return m_values.IsReadyable; }
  bool IsSyncable() const { return m_values.IsSyncable; }
  bool IsHideCursor() const { return m_values.IsHideCursor; }
  bool IsLockWindowSize() const { return m_values.IsLockWindowSize; }
  bool IsAntiText() const { return m_values.IsAntiText; }
  bool IsPlayMovie() const { return m_values.IsPlayMovie; }
  bool IsUseSound() const { return m_values.IsUseSound; }
  bool IsNoiseCut() const { return m_values.IsNoiseCut; }
  bool IsPlaySE() const { return m_values.IsPlaySE; }
  bool IsPlayVoice() const { return m_values.IsPlayVoice; }
  bool IsPlayBGM() const { return m_values.IsPlayBGM; }
  bool IsPlaySystem() const { return m_values.IsPlaySystem; }

  void SetPosX(int32_t x);
  void SetPosY(int32_t y);
  // Clamped to 1..65535.
  void SetWidth(int32_t width);
  void SetHeight(int32_t height);
  // The mode switch runs from the message loop after the caller returns.
  void SetScreenKind(int32_t kind);
  // The mode switch has run when this returns.
  void SetScreenKindNow(int32_t kind);
  // Clamped to 0..100.
  void SetSEVolume(int32_t volume);
  void SetVoiceVolume(int32_t volume);
  void SetBGMVolume(int32_t volume);
  void SetSystemVolume(int32_t volume);
  void SetPlaySE(bool play);
  void SetPlayBGM(bool play);
  void SetPlaySystem(bool play);

  // WM_ENGINE_CONFIG_CHANGED to the main window: sent (the listeners have run
  // when it returns) or posted. Nothing happens without a main window.
  static void NotifyChanged(int32_t id, int32_t value);
  static void PostChanged(int32_t id, int32_t value);

 private:
  // Stores a changed value and notices it; an unchanged one is left alone.
  void ChangeNumber(int32_t SystemConfigValues::*field, int32_t value, int32_t id, bool post);
  void ChangeFlag(bool SystemConfigValues::*field, bool value, int32_t id);

  SystemConfigValues m_values{};
};

// The program's one system configuration.
CSystemConfig& GetSystemConfig();

// Where the system configuration is kept: UserData/Config.ini.
const CFilePath& SystemConfigPath();

}  // namespace kvq
