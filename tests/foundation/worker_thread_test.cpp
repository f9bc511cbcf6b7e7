/*
 * Checks CWorkerThread, which runs a derived class's Run on a thread of its own or, through
 * RunInline, on the caller's. Two flags carry the state: one says that a run is in progress, the
 * other that it may go on, and Run is expected to poll the second. Start sets both, RequestStop
 * clears only the second, and Stop also waits for Run to return and passes on a failure. The test
 * workers record what Run saw, and the tests wait on atomics before reading it.
 */
#include "foundation/worker_thread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "foundation/exception.h"
#include "platform/thread_priority.h"
#include "tests/support/recorded_message_boxes.h"

namespace kvq {
namespace {

constexpr int kUnlimited = -1;

// Polls the continue flag until it clears or, with a limit, for that many
// polls; records what it saw from inside Run.
class CPollingWorker : public CWorkerThread {
 public:
  explicit CPollingWorker(int pollLimit = kUnlimited) : m_pollLimit(pollLimit) {}
  // The thread must end here, while the derived object is still whole. In the base destructor
  // these members would already be gone although Run still uses them.
  ~CPollingWorker() override { EndThread(); }

  std::atomic<int> polls{0};
  std::atomic<int> runs{0};
  std::atomic<int> active{0};
  // Highest number of Run calls seen inside at the same time; more than 1 would mean that two runs
  // overlapped.
  std::atomic<int> mostActive{0};
  std::atomic<bool> returned{false};
  std::atomic<bool> sawBothFlags{false};
  // Not atomic: read it only after an atomic written later in Run, such as polls, or the cleared
  // running flag shows that it has been set.
  std::thread::id runThread;
  int runNice = 0;
  // Set before the start, since Run reads it without synchronization.
  bool throwFromRun = false;

 protected:
  void Run() override {
    ++runs;
    returned = false;
    const int now = ++active;
    mostActive = std::max(mostActive.load(), now);
    runThread = std::this_thread::get_id();
    // On Linux the nice value belongs to the thread, so it is asked for by thread id from inside
    // Run.
    runNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    sawBothFlags = IsRunning() && ShouldContinue();
    if (throwFromRun) {
      // The throw skips the end of Run, so the count is taken back here, and returned stays false.
      --active;
      throw CException_IO("worker failed");
    }
    // polls is not reset between runs, so a limit covers the whole life of the object.
    while (ShouldContinue() && (m_pollLimit == kUnlimited || polls < m_pollLimit)) {
      ++polls;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    --active;
    returned = true;
  }

 private:
  int m_pollLimit;
};

// Waits for a condition that another thread makes true. The limit only ends a
// hang: a worker that a loaded machine (a sanitized run beside builds) leaves
// unscheduled for seconds still passes.
bool Eventually(const std::function<bool()>& condition) {
  // A steady clock keeps the limit independent of changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void ExpectIdle(const CWorkerThread& worker) {
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_FALSE(worker.ShouldContinue());
}

TEST(WorkerThreadTest, StopOnIdleObjectReturnsAtOnce) {
  CPollingWorker worker;
  EXPECT_EQ(worker.Stop(), 0);
  ExpectIdle(worker);
  EXPECT_EQ(worker.runs, 0);
}

TEST(WorkerThreadTest, StartRunsOnItsOwnThreadUntilStopWaitsForRunToReturn) {
  CPollingWorker worker;
  EXPECT_EQ(worker.Start(THREAD_PRIORITY_NORMAL), 0);
  EXPECT_TRUE(worker.IsRunning());
  // polls rises after runThread and sawBothFlags are written, so seeing 3 makes both ready to
  // read.
  ASSERT_TRUE(Eventually([&] { return worker.polls >= 3; }));
  EXPECT_TRUE(worker.sawBothFlags);
  EXPECT_NE(worker.runThread, std::this_thread::get_id());

  EXPECT_EQ(worker.Stop(), 0);
  // Needs no waiting: Stop returns only after Run has set this as its last act.
  EXPECT_TRUE(worker.returned);
  ExpectIdle(worker);
}

TEST(WorkerThreadTest, RequestStopClearsContinueAndRunEndsByItself) {
  CPollingWorker worker;
  worker.Start(THREAD_PRIORITY_NORMAL);
  ASSERT_TRUE(Eventually([&] { return worker.polls >= 1; }));
  // Does not wait. The continue flag is down at once, while the running flag falls only when Run
  // has returned.
  worker.RequestStop();
  EXPECT_FALSE(worker.ShouldContinue());
  ASSERT_TRUE(Eventually([&] { return !worker.IsRunning(); }));
  EXPECT_TRUE(worker.returned);
}

TEST(WorkerThreadTest, RunThatReturnsOnItsOwnClearsBothFlags) {
  CPollingWorker worker(3);
  worker.Start(THREAD_PRIORITY_NORMAL);
  ASSERT_TRUE(Eventually([&] { return !worker.IsRunning(); }));
  ExpectIdle(worker);
  EXPECT_EQ(worker.polls, 3);
}

TEST(WorkerThreadTest, StartOnRunningObjectEndsTheOldRunFirstAndTheObjectRunsAgain) {
  CPollingWorker worker;
  worker.Start(THREAD_PRIORITY_NORMAL);
  ASSERT_TRUE(Eventually([&] { return worker.polls >= 1; }));
  worker.Start(THREAD_PRIORITY_NORMAL);
  // runs counts entries into Run, so 2 means that the second run has begun. polls could not show
  // this, as it keeps the first run's count.
  ASSERT_TRUE(Eventually([&] { return worker.runs == 2; }));
  EXPECT_EQ(worker.mostActive, 1);
  EXPECT_TRUE(worker.IsRunning());
  worker.Stop();
  ExpectIdle(worker);
}

// Reports to state outside itself, which outlives it.
class CExternalStateWorker : public CWorkerThread {
 public:
  explicit CExternalStateWorker(std::atomic<int>& state) : m_state(state) {}
  ~CExternalStateWorker() override { EndThread(); }

 protected:
  void Run() override {
    m_state = 1;
    while (ShouldContinue()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_state = 2;
  }

 private:
  std::atomic<int>& m_state;
};

TEST(WorkerThreadTest, DestroyingARunningWorkerEndsItsRunFirst) {
  std::atomic<int> state{0};
  {
    CExternalStateWorker worker(state);
    worker.Start(THREAD_PRIORITY_NORMAL);
    // Makes sure that Run is under way when the scope ends, so the destructor really has a run to
    // end.
    ASSERT_TRUE(Eventually([&] { return state == 1; }));
  }
  EXPECT_EQ(state, 2);
}

TEST(WorkerThreadTest, RunInlineRunsOnTheCallersThreadWithBothFlagsThenClearsThem) {
  // The limit is essential: RunInline occupies the calling thread, so nobody could clear the flag
  // of an unlimited worker.
  CPollingWorker worker(2);
  EXPECT_EQ(worker.RunInline(), 0);
  EXPECT_EQ(worker.runThread, std::this_thread::get_id());
  EXPECT_TRUE(worker.sawBothFlags);
  EXPECT_EQ(worker.polls, 2);
  ExpectIdle(worker);
}

// A throw cannot cross threads: it reaches the caller inline at once, from the
// worker at the next Stop, and in both cases the flags clear so that no later
// Stop waits forever.
TEST(WorkerThreadTest, FailureOfRunReachesTheCallerAndClearsTheFlags) {
  CPollingWorker inlineWorker;
  inlineWorker.throwFromRun = true;
  EXPECT_THROW(inlineWorker.RunInline(), CException_IO);
  ExpectIdle(inlineWorker);

  CPollingWorker threadWorker;
  threadWorker.throwFromRun = true;
  threadWorker.Start(THREAD_PRIORITY_NORMAL);
  ASSERT_TRUE(Eventually([&] { return !threadWorker.IsRunning(); }));
  // The stored failure is delivered once. The next Stop finds nothing left and returns 0.
  EXPECT_THROW(threadWorker.Stop(), CException_IO);
  EXPECT_EQ(threadWorker.Stop(), 0);
  ExpectIdle(threadWorker);
}

TEST(WorkerThreadTest, NumberThatIsNoPriorityIsFatalAndStartsNothing) {
  // Records the error box, so its caption and text can be compared after the throw.
  CRecordedMessageBoxes boxes;
  CPollingWorker worker;
  EXPECT_THROW(worker.Start(3), CException_Internal);
  ExpectIdle(worker);
  EXPECT_EQ(worker.runs, 0);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - System Error");
  EXPECT_NE(boxes.GetBoxes()[0].text.find("スレッドの優先レベルの設定に失敗しました"), std::string::npos);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("Code: QD47PX-1.0-10210-58 [00000016]"), std::string::npos);
}

TEST(WorkerThreadTest, ThreadRunsAtTheRequestedPriority) {
  const int base = getpriority(PRIO_PROCESS, 0);
  CPollingWorker worker(1);
  worker.Start(THREAD_PRIORITY_BELOW_NORMAL);
  ASSERT_TRUE(Eventually([&] { return !worker.IsRunning(); }));
  // The request adds 5 to the caller's nice value, capped at 19, the highest on Linux: 0 becomes 5
  // and 17 becomes 19.
  EXPECT_EQ(worker.runNice, std::min(base + 5, 19));
  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), base);  // the caller's thread is untouched
}

}  // namespace
}  // namespace kvq
