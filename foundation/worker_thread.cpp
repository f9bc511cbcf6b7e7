#include "foundation/worker_thread.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "foundation/clock.h"
#include "foundation/error_box.h"
#include "platform/sjis_utf8.h"
#include "platform/thread_priority.h"

namespace kvq {
namespace {

constexpr int kWorkerThreadFile = 10210;
constexpr int kCreateFailedLine = 51;
constexpr int kPriorityFailedLine = 58;
constexpr uint32_t kPollMilliseconds = 10;

[[noreturn]] void RaiseThreadError(int line, uint32_t systemError, const char* utf8Message) {
  RaiseFatalError(kWorkerThreadFile, line, systemError, "System Error", Utf8ToSjis(utf8Message));
}

}  // namespace

CWorkerThread::~CWorkerThread() { EndThread(); }

int CWorkerThread::Start(int priority) {
  Stop();
  // The priority is checked before the thread exists, so that a refused
  // number leaves no thread running behind the error box.
  if (!IsThreadPriority(priority)) {
    RaiseThreadError(kPriorityFailedLine, EINVAL, "スレッドの優先レベルの設定に失敗しました");
  }
  m_running = true;
  m_continue = true;
  try {
    m_thread = std::thread(&CWorkerThread::ThreadProcedure, this, priority);
  } catch (const std::system_error& e) {
    // Left set, the running flag would make every later Stop wait forever.
    ClearFlags();
    RaiseThreadError(kCreateFailedLine, static_cast<uint32_t>(e.code().value()), "スレッドの作成に失敗しました");
  }
  return 0;
}

int CWorkerThread::Stop() {
  EndThread();
  if (m_failure) std::rethrow_exception(std::exchange(m_failure, nullptr));
  return 0;
}

int CWorkerThread::RunInline() {
  m_running = true;
  m_continue = true;
  try {
    Run();
  } catch (...) {
    ClearFlags();
    throw;
  }
  ClearFlags();
  return 0;
}

bool CWorkerThread::IsRunning() const { return m_running; }

bool CWorkerThread::ShouldContinue() const { return m_continue; }

void CWorkerThread::RequestStop() { m_continue = false; }

void CWorkerThread::ThreadProcedure(int priority) {
  ApplyThreadPriority(priority);
  try {
    Run();
  } catch (...) {
    m_failure = std::current_exception();
  }
  // The last touch of the object: once running is clear its owner may destroy it.
  ClearFlags();
}

void CWorkerThread::EndThread() {
  m_continue = false;
  while (m_running) SleepMilliseconds(kPollMilliseconds);
  if (m_thread.joinable()) m_thread.join();
}

void CWorkerThread::ClearFlags() {
  m_continue = false;
  m_running = false;
}

}  // namespace kvq
