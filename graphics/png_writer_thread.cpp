#include "graphics/png_writer_thread.h"

#include "foundation/clock.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "platform/thread_priority.h"

namespace kvq {
namespace {

constexpr uint32_t kPauseMilliseconds = 100;

}  // namespace

CPngWriterThread::~CPngWriterThread() { EndThread(); }

void CPngWriterThread::QueueJob(std::unique_ptr<CImage32> image, const CFilePath& path) {
  // A path body of its own: the caller's copies compute their cached forms on
  // the main thread while the writer reads this one.
  auto job = std::make_unique<CJob>(CJob{std::move(image), CFilePath(path.GetFullPath())});
  bool madeCurrent = false;
  {
    CCriticalSectionHold hold(m_lock);
    if (m_currentJob) {
      m_queue.push_back(std::move(job));
    } else {
      m_currentJob = std::move(job);
      madeCurrent = true;
    }
  }
  // A writer that found no job left may still be on its way out; Start waits
  // for it. One that is not running at all has left its jobs to a new run.
  if (madeCurrent || !IsRunning()) Start(THREAD_PRIORITY_NORMAL);
}

void CPngWriterThread::Run() {
  for (CJob* job = GetCurrentJob(); job != nullptr; job = AdvanceToNextJob()) {
    SavePng(job->image.get(), job->path);
    SleepMilliseconds(kPauseMilliseconds);
    job->image.reset();
    SleepMilliseconds(kPauseMilliseconds);
  }
}

CPngWriterThread::CJob* CPngWriterThread::GetCurrentJob() {
  CCriticalSectionHold hold(m_lock);
  return m_currentJob.get();
}

CPngWriterThread::CJob* CPngWriterThread::AdvanceToNextJob() {
  CCriticalSectionHold hold(m_lock);
  m_currentJob.reset();
  if (!m_queue.empty()) {
    m_currentJob = std::move(m_queue.front());
    m_queue.pop_front();
  }
  return m_currentJob.get();
}

}  // namespace kvq
