// gtest first: the X11 headers beneath FLTK define names that gtest uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_application.h"
#include "engine/game_system.h"
#include "foundation/application.h"
#include "foundation/error_box.h"
#include "platform/fltk_backend.h"
#include "platform/system_clock.h"
#include "platform/window.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// Frames before the measure (the window maps, the first picture is drawn),
// then windows of one second at 60 frames per second each.
constexpr int kSettleFrames = 30;
constexpr int kWindowFrames = 60;
constexpr int kWindows = 5;

struct CIdleMeasure {
  // The share of one core each window used.
  std::vector<double> shares;
  int frames = 0;
};

// The real game system with its real frame limiter; it only notes the
// process's processor time and the wall time at the window borders.
class CMeasuredGameSystem : public CGameSystem {
 public:
  explicit CMeasuredGameSystem(CIdleMeasure& measure) : m_measure(measure) {}

 protected:
  void PaceFrame() override {
    CGameSystem::PaceFrame();
    const int frame = ++m_measure.frames;
    if (frame < kSettleFrames || (frame - kSettleFrames) % kWindowFrames != 0) return;
    const uint64_t cpu = ReadProcessCpuMicroseconds();
    const uint32_t wall = ReadSystemMilliseconds();
    if (frame > kSettleFrames) {
      m_measure.shares.push_back(double(cpu - m_cpuStart) / (std::max(1u, wall - m_wallStart) * 1000.0));
    }
    m_cpuStart = cpu;
    m_wallStart = wall;
    if (static_cast<int>(m_measure.shares.size()) == kWindows) RequestExit();
  }

 private:
  CIdleMeasure& m_measure;
  uint64_t m_cpuStart = 0;
  uint32_t m_wallStart = 0;
};

class CMeasuredApplication : public CGameApplication {
 public:
  explicit CMeasuredApplication(CIdleMeasure& measure) : m_measure(measure) {}

 protected:
  std::unique_ptr<CGameSystem> MakeGameSystem() override { return std::make_unique<CMeasuredGameSystem>(m_measure); }

 private:
  CIdleMeasure& m_measure;
};

// Players of other engines complain of busy idle loops: on a still screen the
// game sleeps out each frame period and presents nothing. Processor time,
// not wall time, is what is measured; the median of five one-second windows
// is compared, so that a burst of another program's load on a shared virtual
// machine (charged to whichever process runs) does not decide.
TEST(IdleCpuTest, TheGameOnAStillScreenUsesUnderThreePercentOfOneCore) {
  CTempGameFolder folder;
  // The game starts only in a folder with an archive; this one is never read.
  folder.WriteFile("Doc.dat", BuildPackArchive(kPackFormatV5, "Doc.dat", {{"readme.txt", {'h', 'i'}}}));
  // Sound and the start-up check are left out: the measure is of the frame loop and the window.
  folder.WriteFile("UserData/Config.ini", std::string("IsUseSound\t\t= false\r\nIsDiagnosis\t\t= false\r\n"));
  ResetErrorBoxFlags();
  SetWindowBackend(std::make_unique<CFltkBackend>());
  CIdleMeasure measure;
  RunGameApplication([&measure] { return std::make_unique<CMeasuredApplication>(measure); });
  SetWindowBackend(nullptr);
  ASSERT_EQ(measure.shares.size(), size_t{kWindows}) << "the game ended early";
  std::printf("idle share of one core per second:");
  for (const double share : measure.shares) std::printf(" %.2f %%", share * 100.0);
  std::vector<double> sorted = measure.shares;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  std::printf(", median %.2f %%\n", median * 100.0);
  RecordProperty("cpu_share_percent", std::to_string(median * 100.0));
  EXPECT_LT(median, 0.03);
}

}  // namespace
}  // namespace kvq
