/*
 * Ties the reading and writing of the shared records to the number of game screens alive, and
 * offers each instruction to the scenario language before the script screen. Both constructors go
 * through Join, which reads the records while the count is still zero; the destructor writes them
 * when the count returns to zero.
 */
#include "game/screens/game_screen.h"

#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "game/scenario/scenario_instructions.h"
#include "game/scenario/script_loader.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/key_map.h"
#include "game/state/play_data.h"

namespace kvq {

namespace {

constexpr int kGameScreenFile = 30004;
constexpr int kLineSystemData = 274;
constexpr int kLineGameConfig = 276;
constexpr int kLineKeyMap = 279;

int& LiveCount() {
  static int count = 0;
  return count;
}

void ReportSaveError(int line, int result, const CFilePath& path) {
  if (result != 0) ShowSaveError(kGameScreenFile, line, static_cast<uint32_t>(result), path);
}

}  // namespace

CGameScreen::CGameScreen(const CFilePath& scriptPath) : CScriptScreen(scriptPath, "Main") { Join(); }

// A copy joins too, because its destructor lowers the count like any other.
CGameScreen::CGameScreen(const CGameScreen& other) : CScriptScreen(other) { Join(); }

void CGameScreen::Join() {
  // Loading also clears both play data, so a screen that takes over from the last one must be
  // built before the old one is destroyed, or the live play data is lost.
  if (LiveCount() == 0) LoadSharedSettings();
  ++LiveCount();
}

CGameScreen::~CGameScreen() {
  if (--LiveCount() == 0) SaveSharedSettings();
}

int CGameScreen::GetLiveCount() { return LiveCount(); }

void CGameScreen::LoadSharedSettings() {
  // A file that is missing or damaged leaves its record as it was: the results are not needed.
  const CFilePath systemConfig("UserData\\Config.ini");
  // The fallback is only ever read: saving goes to GameConfigPath().
  GameConfig().Read(FileExists(GameConfigPath()) ? GameConfigPath() : systemConfig);
  KeyMap().Read(KeyMapPath());
  SystemData().Read(SystemDataPath());
  LivePlayData().Clear();
  CheckpointPlayData().Clear();
}

void CGameScreen::SaveSharedSettings() {
  // Each write runs whatever the one before it returned.
  ReportSaveError(kLineSystemData, SystemData().Write(SystemDataPath()), SystemDataPath());
  ReportSaveError(kLineGameConfig, GameConfig().Write(GameConfigPath()), GameConfigPath());
  ReportSaveError(kLineKeyMap, KeyMap().Write(KeyMapPath()), KeyMapPath());
}

void CGameScreen::Execute(const std::string& target, CInstruction& instruction) {
  if (!RunScenarioInstruction(*this, instruction)) CScriptScreen::Execute(target, instruction);
}

const CScriptMethod& CGameScreen::FindMethod(const CFilePath& scriptPath, const std::string& name) {
  RegisterScenarioClass(GetRegistry(), scriptPath);
  return CScriptScreen::FindMethod(scriptPath, name);
}

}  // namespace kvq
