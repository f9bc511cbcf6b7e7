#include "foundation/frame_limiter.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "foundation/clock.h"

namespace kvq {
namespace {

// A clock that moves by 1 ms on every read (so spinning ends) and by the
// asked time on every sleep, which it records.
class CFakeClock : public IClock {
 public:
  explicit CFakeClock(uint32_t start) : m_now(start) { m_previous = SetClockForTest(this); }
  ~CFakeClock() override { SetClockForTest(m_previous); }

  uint32_t Now() override { return m_now++; }
  void Sleep(uint32_t milliseconds) override {
    m_sleeps.push_back(milliseconds);
    m_now += milliseconds;
  }
  void Advance(uint32_t milliseconds) { m_now += milliseconds; }
  uint32_t Peek() const { return m_now; }
  std::vector<uint32_t>& Sleeps() { return m_sleeps; }

 private:
  uint32_t m_now;
  std::vector<uint32_t> m_sleeps;
  IClock* m_previous;
};

// The clock after each of count frames that take no time of their own.
std::vector<uint32_t> FrameLengths(CFrameLimiter& limiter, CFakeClock& clock, int count) {
  std::vector<uint32_t> lengths;
  uint32_t last = clock.Peek();
  for (int i = 0; i < count; ++i) {
    limiter.Wait();
    lengths.push_back(clock.Peek() - last);
    last = clock.Peek();
  }
  return lengths;
}

TEST(FrameLimiterTest, SixtyOnTimeFramesSpanOneSecondAcrossTheClockWrap) {
  for (const uint32_t start : {1000u, 0xFFFFFE00u}) {
    CFakeClock clock(start);
    CFrameLimiter limiter;
    limiter.SetFps(60);
    const std::vector<uint32_t> lengths = FrameLengths(limiter, clock, 60);
    EXPECT_EQ(std::accumulate(lengths.begin(), lengths.end(), 0u), 1000u);
    EXPECT_EQ(std::count(lengths.begin(), lengths.end(), 16u), 20);
    EXPECT_EQ(std::count(lengths.begin(), lengths.end(), 17u), 40);
    EXPECT_EQ(std::vector<uint32_t>(lengths.begin(), lengths.begin() + 6),
              std::vector<uint32_t>({17, 17, 16, 17, 17, 16}));
  }
}

TEST(FrameLimiterTest, SleepsTheWholeRestOfTheFrame) {
  CFakeClock clock(0);
  CFrameLimiter limiter;
  limiter.SetFps(1);  // 1000 ms frames
  struct Case {
    uint32_t busy;
    std::vector<uint32_t> sleeps;
  };
  // Reset's read of the clock takes 1 ms, so busy + 1 has passed when Wait measures:
  // the rest is slept in one piece, and a frame already over sleeps nothing.
  const Case cases[] = {{0, {999}}, {995, {4}}, {996, {3}}, {999, {}}};
  for (const Case& c : cases) {
    limiter.Reset();
    clock.Sleeps().clear();
    clock.Advance(c.busy);
    limiter.Wait();
    EXPECT_EQ(clock.Sleeps(), c.sleeps) << "busy " << c.busy;
  }
}

TEST(FrameLimiterTest, ALateFrameRestartsTheTimingFromNow) {
  CFakeClock clock(500);
  CFrameLimiter limiter;
  limiter.SetFps(60);
  clock.Advance(40);
  const uint32_t before = clock.Peek();
  limiter.Wait();
  EXPECT_EQ(clock.Peek() - before, 1u) << "returns at once";
  EXPECT_TRUE(clock.Sleeps().empty());
  const uint32_t lateEnd = before;
  limiter.Wait();
  // The fake clock also moves 1 ms on each of Wait's two reads (before and after its sleep).
  EXPECT_EQ(clock.Peek() - lateEnd, 17u + 2) << "the next frame is measured from the late frame's end";
}

TEST(FrameLimiterTest, ZeroFramesPerSecondDoesNotPace) {
  CFakeClock clock(0);
  CFrameLimiter limiter;
  limiter.SetFps(0);
  const uint32_t before = clock.Peek();
  for (int i = 0; i < 5; ++i) limiter.Wait();
  EXPECT_EQ(clock.Peek() - before, 5u);
  EXPECT_TRUE(clock.Sleeps().empty());
}

TEST(ClockTest, TheSystemClockMovesForward) {
  const uint32_t start = GetMilliseconds();
  SleepMilliseconds(5);
  const uint32_t elapsed = GetMilliseconds() - start;
  EXPECT_GE(elapsed, 5u);
  EXPECT_LT(elapsed, 1000u);
  EXPECT_EQ(BeginTimerResolution(), 1u);
}

}  // namespace
}  // namespace kvq
