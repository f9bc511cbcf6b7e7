/*
 * Keeps the game's own settings, reads and writes them as text lines and announces changes to the
 * rest of the program. One table drives all of this: a row's position is the setting's index in
 * notifications and its place in the written file. Numbers are clamped when they are applied, read
 * or written. A new setting therefore needs a row at the right position as well as matching index
 * constants.
 */
#include "game/state/game_config.h"

#include <algorithm>
#include <string>

#include "engine/config_text.h"
#include "engine/system_config.h"
#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/text_reader.h"
#include "foundation/token_source.h"
#include "platform/file_calls.h"

namespace kvq {
namespace {

constexpr int kGameConfigFile = 30046;
constexpr int kLineCannotWrite = 127;

using D = GameConfigData;

// One entry per setting in index order: the file's key, where the value lives
// and the comment line of the group that the setting opens.
struct GameConfigKey {
  const char* key;
  bool D::*flag;  // null for the two numbers
  const char* group;
};

// Rows 0 to 5 are the general settings and rows 6 to 18 the cautions; Apply relies on that split,
// so rows cannot be reordered freely.
constexpr GameConfigKey kKeys[kGameSettingCount] = {
    {"IsUseEffect", &D::IsUseEffect, "// Game Config"},
    {"GameSpeed", nullptr, "// Extra Config"},
    {"SkipWait", nullptr, nullptr},
    {"IsSaveAuto", &D::IsSaveAuto, nullptr},
    {"IsValidShortSkip", &D::IsValidShortSkip, nullptr},
    {"IsHideControl", &D::IsHideControl, nullptr},
    {"IsCautionSave", &D::IsCautionSave, "// Caution"},
    {"IsCautionLoad", &D::IsCautionLoad, nullptr},
    {"IsCautionOverwrite", &D::IsCautionOverwrite, nullptr},
    {"IsCautionDelete", &D::IsCautionDelete, nullptr},
    {"IsCautionEndGame", &D::IsCautionEndGame, nullptr},
    {"IsCautionGoTitle", &D::IsCautionGoTitle, nullptr},
    {"IsCautionGoGallery", &D::IsCautionGoGallery, nullptr},
    {"IsCautionQuickLoad", &D::IsCautionQuickLoad, nullptr},
    {"IsCautionReturn", &D::IsCautionReturn, nullptr},
    {"IsCautionRestart", &D::IsCautionRestart, nullptr},
    {"IsCautionBefore", &D::IsCautionBefore, nullptr},
    {"IsCautionPlayScene", &D::IsCautionPlayScene, nullptr},
    {"IsCautionPlaySerial", &D::IsCautionPlaySerial, nullptr},
};
// These two indexes must point at the rows without a flag. Apply tests them before it uses the
// flag pointer, which is null there.
constexpr int kSpeedIndex = 1;
constexpr int kSkipWaitIndex = 2;

void ClampData(D& data) {
  data.GameSpeed = std::clamp(data.GameSpeed, 0.5f, 32.0f);
  data.SkipWait = std::clamp(data.SkipWait, 0, 10000);
}

// The speed row is recognised by its address, so entry must refer to the element of kKeys itself
// and not to a copy. Any other row without a flag is taken as SkipWait.
void ReadValue(CTextReader& reader, const GameConfigKey& entry, D& data) {
  if (entry.flag != nullptr) {
    data.*entry.flag = ReadConfigBool(reader);
  } else if (&entry == &kKeys[kSpeedIndex]) {
    data.GameSpeed = static_cast<float>(ReadConfigReal(reader));
  } else {
    data.SkipWait = ReadConfigInt(reader);
  }
}

int WriteValue(CFileStream& file, const GameConfigKey& entry, const D& data) {
  if (entry.flag != nullptr) return WriteConfigBool(file, entry.key, data.*entry.flag);
  if (&entry == &kKeys[kSpeedIndex]) return WriteConfigReal(file, entry.key, data.GameSpeed);
  return WriteConfigInt(file, entry.key, data.SkipWait);
}

// Every group ends with an empty line; false at the first write that fails.
bool WriteLines(CFileStream& file, const D& data) {
  for (int i = 0; i < kGameSettingCount; ++i) {
    const GameConfigKey& entry = kKeys[i];
    // Each group but the first puts a line break before its heading, which makes the empty line
    // that ends the group above it.
    if (entry.group != nullptr && file.WriteText(std::string(i == 0 ? "" : "\n") + entry.group + "\n") != 0) {
      return false;
    }
    if (WriteValue(file, entry, data) != 0) return false;
  }
  return file.WriteText("\n") == 0;
}

}  // namespace

void NotifyGameSettingChanged(int32_t index, int32_t value) { CSystemConfig::NotifyChanged(index, value); }

void CGameConfig::SetUseEffect(bool use) {
  // Stored before the notification, so that whoever responds to it reads the new value.
  m_data.IsUseEffect = use;
  NotifyGameSettingChanged(0, use ? 1 : 0);
}

void CGameConfig::Apply(const GameConfigData& data) {
  // Clamped in a copy, so the values stored and the values announced are the same.
  D clamped = data;
  ClampData(clamped);
  for (int i = 0; i < kGameSettingCount; ++i) {
    const GameConfigKey& entry = kKeys[i];
    if (i == kSpeedIndex) {
      m_data.GameSpeed = clamped.GameSpeed;
      // The notification carries a whole number: 1.5 is announced as 1 and 0.5 as 0. The exact
      // speed has to be read from the settings.
      NotifyGameSettingChanged(i, static_cast<int32_t>(clamped.GameSpeed));
    } else if (i == kSkipWaitIndex) {
      m_data.SkipWait = clamped.SkipWait;
      NotifyGameSettingChanged(i, clamped.SkipWait);
    } else if (i < kGameSettingFirstCaution || m_data.*entry.flag != clamped.*entry.flag) {
      m_data.*entry.flag = clamped.*entry.flag;
      NotifyGameSettingChanged(i, clamped.*entry.flag ? 1 : 0);
    }
  }
}

void CGameConfig::Clamp() { ClampData(m_data); }

int CGameConfig::Read(const CFilePath& path) {
  // Reset first, so a key missing from the file gets its default and not the value from an earlier
  // read.
  m_data = GameConfigData{};
  CFileStream file;
  if (file.Load(path, true) != 0) return 1;
  InitDefaultOperators();
  CTextReader reader(WithCrLfLineBreaks(reinterpret_cast<const char*>(file.GetData()), file.GetSize()), true);
  std::string key;
  std::string equals;
  while (reader.NextToken(key) != kReadEndOfText) {
    // A key without "=" ends the reading quietly: settings read so far are kept, the others stay
    // at their defaults, and the result is still 0.
    if (reader.NextToken(equals) != kTokenOperator || equals != "=") break;
    // Keys must match exactly, including case. When a key occurs twice, the later value wins.
    const auto entry = std::find_if(std::begin(kKeys), std::end(kKeys),
                                    [&key](const GameConfigKey& candidate) { return key == candidate.key; });
    if (entry == std::end(kKeys)) {
      // The rest of an unknown key's line is skipped, so its value is not mistaken for the next
      // key.
      reader.SkipLineComment();
    } else {
      ReadValue(reader, *entry, m_data);
    }
  }
  // The file is plain text and may hold any number, so the limits are applied after reading.
  Clamp();
  return 0;
}

int CGameConfig::Write(const CFilePath& path) {
  Clamp();
  CFileStream file;
  const int code = file.Open(path, "wt", true);
  if (code != 0) {
    ShowSaveError(kGameConfigFile, kLineCannotWrite, static_cast<uint32_t>(code), path);
    return 1;
  }
  // A failed write leaves the stream refusing to rename: Close throws the temporary away.
  const bool written = WriteLines(file, m_data);
  // Fetched before Close, whose own system calls could replace the error of the failed write.
  const uint32_t systemError = GetLastSystemError();
  // Close stands first in the test so that it also runs after a failed write. The error shown
  // belongs to whichever step failed first.
  if (file.Close() != 0 || !written) {
    ShowSaveError(kGameConfigFile, kLineCannotWrite, written ? GetLastSystemError() : systemError, path);
    return 1;
  }
  return 0;
}

}  // namespace kvq
