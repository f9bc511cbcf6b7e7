// gtest first: the X11 headers beneath FLTK define names that gtest uses.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_application.h"
#include "engine/game_system.h"
#include "foundation/error_box.h"
#include "foundation/pack_archive.h"
#include "game/screens/first_screen.h"
#include "platform/fltk_backend.h"
#include "platform/window.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq {
namespace {

// Three seconds of frames, then the game ends itself.
constexpr int kFrames = 180;

class CCountedGameSystem : public CGameSystem {
 protected:
  void PaceFrame() override {
    CGameSystem::PaceFrame();
    if (++m_frames == kFrames) RequestExit();
  }

 private:
  int m_frames = 0;
};

class CCountedApplication : public CGameApplication {
 protected:
  std::unique_ptr<CGameSystem> MakeGameSystem() override { return std::make_unique<CCountedGameSystem>(); }
};

// Sets an environment variable for the test's length.
class CScopedVariable {
 public:
  CScopedVariable(const char* name, const std::string& value) : m_name(name) {
    const char* previous = getenv(name);
    m_had = previous != nullptr;
    if (m_had) m_previous = previous;
    setenv(name, value.c_str(), 1);
  }
  ~CScopedVariable() {
    if (m_had) {
      setenv(m_name, m_previous.c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  bool m_had = false;
  std::string m_previous;
};

// The demo run through SDL's real audio path with its "disk" driver, which writes the
// device's stream (16-bit stereo, as the game opens it) to a file: the title music is heard.
TEST(DiskAudioTest, TheDemoPlaysItsTitleMusicThroughARealAudioDevice) {
  CTempGameFolder folder;
  PackGame(test::DemoDir(), folder.GetPath(), CPackFolderOptions());
  ClearPackIndexCaches();
  const std::string raw = folder.GetPath() + "disk.raw";
  const CScopedVariable driver("SDL_AUDIODRIVER", "disk");
  const CScopedVariable file("SDL_DISKAUDIOFILE", raw);
  ResetErrorBoxFlags();
  InstallFirstScreen();  // the first screen Pavane shows, which plays the title music
  SetWindowBackend(std::make_unique<CFltkBackend>());
  RunGameApplication([] { return std::make_unique<CCountedApplication>(); });
  SetWindowBackend(nullptr);
  CGameSystem::SetFirstScreenFactory(nullptr);
  const std::vector<uint8_t> bytes = folder.ReadFile("disk.raw");
  const size_t samples = bytes.size() / 2;
  ASSERT_GT(samples, 44100u) << "the device wrote under half a second";
  double sum = 0;
  for (size_t i = 0; i < samples; ++i) {
    const auto sample = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    sum += double(sample) * sample;
  }
  const double dbfs = 20 * std::log10(std::sqrt(sum / double(samples)) / 32768.0 + 1e-12);
  std::printf("disk driver: %zu samples at %.1f dBFS\n", samples, dbfs);
  EXPECT_GT(dbfs, -30.0);
}

}  // namespace
}  // namespace kvq
