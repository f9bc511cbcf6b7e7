#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/frame_time.h"
#include "engine/screen_stack.h"
#include "tests/support/headless_window.h"
#include "tests/support/temp_game_folder.h"

namespace kvq::test {

// A game folder whose archives hold the scripts a test gives, a headless window and a screen
// stack on a clock the test advances. The game's records (play and system data, settings, the
// auto mode) start cleared and are cleared again afterwards; UserData exists.
class GameScreenFixture : public testing::Test {
 protected:
  GameScreenFixture();
  ~GameScreenFixture() override;
  void TearDown() override;

  // Writes the archive ARCHIVE.dat with the files (name in the archive, UTF-8 text), converted
  // as the packer converts text.
  void WriteArchive(const std::string& archive, const std::map<std::string, std::string>& files);
  void Frames(int count, uint32_t ms);
  // A left click at the point of the 800 x 600 picture, as the window hands it to the screens.
  void Click(int x, int y);
  // The stack's top, as the type asked for; null when it is another screen.
  template <typename Screen>
  Screen* Top() const {
    return dynamic_cast<Screen*>(m_stack.GetTop());
  }
  // Starts a screen made from a null background as the only one on the stack and lets its
  // entry run.
  template <typename Screen>
  Screen& Open() {
    auto screen = std::make_unique<Screen>(nullptr);
    Screen& opened = *screen;
    m_stack.Start(std::move(screen));
    Frames(30, 17);
    return opened;
  }
  int32_t Play(int index) const;
  int32_t System(int index) const;

  CHeadlessWindowScope m_window;
  CTempGameFolder m_folder;
  CFrameTime m_frameTime;
  CScreenStack m_stack{m_frameTime};
};

}  // namespace kvq::test
