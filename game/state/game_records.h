#pragma once

namespace kvq {

class CFilePath;
class CGameConfig;
class CKeyMap;
class CPlayData;
class CSystemData;

// The game's records for the whole run, each made (cleared, or with its
// defaults) on first use: the play data the scenario runs on, its copy taken
// when the current flow entry began (what every save writes), the system data
// ($N), the game settings and the key map.
CSystemData& SystemData();
CPlayData& LivePlayData();
CPlayData& CheckpointPlayData();
CGameConfig& GameConfig();
CKeyMap& KeyMap();
// Puts every record back as a new run of the game finds it, for a further run of the game in
// the same process (the game reads its files over these, and a missing file keeps them).
void ResetGameRecords();

// The game settings' file, UserData/KXConfig.ini, and the key map's, UserData/KXKeyMap.dat.
CFilePath GameConfigPath();
CFilePath KeyMapPath();

// Where the system data lives: UserData/System.dat beside the program.
CFilePath SystemDataPath();
// Writes the system data when a $N changed since it was last read or written,
// so that a crash loses no unlock: after each change, at each screen change
// and at each checkpoint. 0, or the writer's code (the data then still counts
// as changed and the next call tries again).
int SaveSystemDataIfChanged();

}  // namespace kvq
