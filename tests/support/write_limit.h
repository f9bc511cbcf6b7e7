#pragma once

#include <cstdint>

namespace kvq {

// While it lives, file writes fail as on a full disk once the given number of
// bytes has been written (platform/file_calls.h); the limit is lifted at the end.
class CWriteLimit {
 public:
  explicit CWriteLimit(int64_t bytes);
  ~CWriteLimit();
  CWriteLimit(const CWriteLimit&) = delete;
  CWriteLimit& operator=(const CWriteLimit&) = delete;

 private:
  int64_t m_previous;
};

}  // namespace kvq
