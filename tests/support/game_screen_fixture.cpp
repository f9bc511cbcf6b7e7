/*
 * Sets up and drives a screen stack for tests. The constructor resets state that outlives a single
 * test and prepares the folder; a test then writes its archives, opens a screen and moves it on
 * with frames and clicks, and reads the outcome from the play and system integers. TearDown shuts
 * the stack down before the destructor resets the records again.
 */
#include "tests/support/game_screen_fixture.h"

#include "foundation/error_box.h"
#include "foundation/pack_archive.h"
#include "game/screens/play_screen.h"
#include "game/screens/scenario_flow_screen.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/key_map.h"
#include "game/state/play_data.h"
#include "platform/win_types.h"
#include "script/compiler/shared_class_cache.h"
#include "tests/support/fixture_bytes.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq::test {

namespace {

// Called from both constructor and destructor, so a test neither inherits these process-wide
// records from the one before nor leaves its own to the next.
void ClearRecords() {
  SystemData().Clear();
  LivePlayData().Clear();
  CheckpointPlayData().Clear();
  GameConfig().Apply(GameConfigData());
  KeyMap().SetDefaults();
  SetPlayAutoMode(false, 1.0f);
  CScenarioFlowScreen::SetMoviesFailed(false);
}

}  // namespace

GameScreenFixture::GameScreenFixture() {
  ClearRecords();
  GetSharedClassCache().DropUnheld();
  ResetErrorBoxFlags();
  // Writing an empty file is enough to make the UserData folder exist.
  m_folder.WriteFile("UserData/.keep", std::string());
}

GameScreenFixture::~GameScreenFixture() { ClearRecords(); }

// The test framework calls this before the destructor, so the screens go while the window, the
// folder and the records they may use are still there.
void GameScreenFixture::TearDown() { m_stack.Shutdown(); }

void GameScreenFixture::WriteArchive(const std::string& archive, const std::map<std::string, std::string>& files) {
  std::vector<CPackInputFile> entries;
  for (const auto& [name, text] : files) {
    const std::string converted = TextToShiftJis(text, name);
    entries.push_back({name, Bytes(converted.begin(), converted.end())});
  }
  m_folder.WriteFile(archive + ".dat", BuildPackArchive(kPackFormatV5, archive + ".dat", entries));
  // A test may write the same archive twice; an index cached from the earlier one would no longer
  // fit the new file.
  ClearPackIndexCaches();
}

// Each pass is one update of the same length, so 30 frames of 17 ms move the stack on by 510 ms.
void GameScreenFixture::Frames(int count, uint32_t ms) {
  for (int i = 0; i < count; ++i) m_stack.Update(ms);
}

// The move comes first so that the pointer is already at the point when the button goes down. No
// update runs between the three messages.
void GameScreenFixture::Click(int x, int y) {
  m_stack.OnMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  m_stack.OnMessage(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  m_stack.OnMessage(nullptr, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

int32_t GameScreenFixture::Play(int index) const { return LivePlayData().GetInts()[static_cast<size_t>(index)]; }

int32_t GameScreenFixture::System(int index) const { return SystemData().GetInts()[static_cast<size_t>(index)]; }

}  // namespace kvq::test
