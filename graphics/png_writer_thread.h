#pragma once

#include <deque>
#include <memory>

#include "foundation/critical_section.h"
#include "foundation/file_path.h"
#include "foundation/worker_thread.h"

// Writes pictures as PNG files in the background, one after another, so that
// the main thread never waits for the compression.
namespace kvq {

class CImage32;

class CPngWriterThread : public CWorkerThread {
 public:
  CPngWriterThread() = default;
  // Waits until every queued picture is written.
  ~CPngWriterThread() override;

  // Takes the picture, to be written to the file and then freed, and starts
  // the writer unless it is busy with earlier pictures, which go first. A
  // relative path is made absolute now, against the present base directory.
  void QueueJob(std::unique_ptr<CImage32> image, const CFilePath& path);

 protected:
  // Writes the current job and then each queued one; a picture that cannot be
  // written is dropped. Ends when no job is left; the continue flag is not polled.
  void Run() override;

 private:
  struct CJob {
    std::unique_ptr<CImage32> image;
    CFilePath path;
  };

  CJob* GetCurrentJob();
  // Drops the current job and makes the first queued one current.
  CJob* AdvanceToNextJob();

  // Guards the current job and the queue while they change hands, never while writing.
  CCriticalSection m_lock;
  std::unique_ptr<CJob> m_currentJob;
  std::deque<std::unique_ptr<CJob>> m_queue;
};

}  // namespace kvq
