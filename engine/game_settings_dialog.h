#pragma once

#include "engine/system_config.h"
#include "platform/win_types.h"

namespace kvq {

// The dialog that the game's settings command shows. The game's own settings
// live above the engine, so the dialog takes them back and saves them itself
// when the command asks.
class IGameSettingsDialog {
 public:
  virtual ~IGameSettingsDialog() = default;
  // Runs over a copy of the configuration: IDOK, IDCANCEL, or -1 after an error box.
  virtual int Run(HWND parent, const CSystemConfig& config) = 0;
  // The edited copy of the system configuration.
  virtual const SystemConfigValues& GetSettings() = 0;
  // After OK, once the system configuration took its copy: the game's records take theirs.
  virtual void ApplyGameSettings() = 0;
  // After the system configuration's file is written: the game's own files,
  // each failure with its save-error box.
  virtual void SaveGameSettings() = 0;
};

}  // namespace kvq
