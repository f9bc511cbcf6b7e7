#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kvq {

// Writes interleaved 16-bit stereo samples as a WAV file while they come: into a temporary file
// beside the target, renamed over it by Finish once the sizes in the header are right. A WAV
// holds at most 4 GB of samples; what comes after that is dropped and Finish says so.
class CWavCapture {
 public:
  CWavCapture(std::string path, uint32_t rate);
  CWavCapture(const CWavCapture&) = delete;
  CWavCapture& operator=(const CWavCapture&) = delete;
  ~CWavCapture();

  bool IsOpen() const { return m_file.is_open(); }
  void Append(const std::vector<int16_t>& samples);
  // Empty on success, otherwise what went wrong.
  std::string Finish();

 private:
  std::string m_path;
  std::string m_temporary;
  uint32_t m_rate;
  std::ofstream m_file;
  uint64_t m_dataBytes = 0;
  bool m_truncated = false;
};

}  // namespace kvq
