/*
 * Owns the single instances of the game's records as function-local statics, which makes them
 * independent of the initialization order between source files. Resetting refills the same
 * objects, so references taken earlier stay valid.
 */
#include "game/state/game_records.h"

#include "foundation/file_path.h"
#include "game/state/game_config.h"
#include "game/state/key_map.h"
#include "game/state/play_data.h"

namespace kvq {

CSystemData& SystemData() {
  static CSystemData data;
  return data;
}

CPlayData& LivePlayData() {
  static CPlayData data;
  return data;
}

CPlayData& CheckpointPlayData() {
  static CPlayData data;
  return data;
}

CGameConfig& GameConfig() {
  static CGameConfig config;
  return config;
}

CKeyMap& KeyMap() {
  static CKeyMap map;
  return map;
}

void ResetGameRecords() {
  SystemData().Clear();
  LivePlayData().Clear();
  CheckpointPlayData().Clear();
  GameConfig() = CGameConfig();
  KeyMap() = CKeyMap();
}

CFilePath GameConfigPath() { return CFilePath("UserData\\KXConfig.ini"); }

CFilePath KeyMapPath() { return CFilePath("UserData\\KXKeyMap.dat"); }

CFilePath SystemDataPath() { return CFilePath("UserData\\System.dat"); }

int SaveSystemDataIfChanged() {
  CSystemData& data = SystemData();
  // Unchanged data also gives 0, so a result of 0 does not prove that a file was written.
  return data.IsChanged() ? data.Write(SystemDataPath()) : 0;
}

}  // namespace kvq
