/*
 * Supplies movie files and a memory gauge for tests: a clip written by the fixture writer, a
 * hand-built AVI whose last chunk claims far more bytes than follow, and the process's peak
 * virtual memory.
 */
#include "tests/support/test_movies.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kvq::test {
namespace {

void PutTag(Bytes& out, const char* tag, uint32_t size) {
  out.insert(out.end(), tag, tag + 4);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
}

void PutWord(Bytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

void WriteTestMovie(const CTempGameFolder& folder, const std::string& name, const MovieClip& clip) {
  std::string error;
  // On failure ASSERT_TRUE leaves only this helper; the calling test goes on.
  ASSERT_TRUE(WriteMovieFixture(folder.GetPath() + name, clip, error)) << error;
}

Bytes WriteAviWithHugeStreamName() {
  Bytes out;
  // 76 is 4 for the form type, 8 + 56 for strh and 8 for the strn header; the claimed name is not
  // counted.
  PutTag(out, "RIFF", 76);
  out.insert(out.end(), {'A', 'V', 'I', ' '});
  // An audio stream header (scale 1, rate 8000, length 100), then its name.
  PutTag(out, "strh", 56);
  out.insert(out.end(), {'a', 'u', 'd', 's'});
  for (uint32_t word : {0u, 0u, 0u, 0u, 1u, 8000u, 0u, 100u, 0u, 0u, 0u, 0u, 0u}) PutWord(out, word);
  PutTag(out, "strn", 0x7FFFFFF0u);
  return out;
}

uint64_t ReadPeakVirtualMemory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmPeak:", 0) != 0) continue;
    std::istringstream fields(line.substr(7));
    uint64_t kilobytes = 0;
    fields >> kilobytes;
    return kilobytes * 1024;
  }
  // Reached when the status file cannot be opened or has no VmPeak line.
  return 0;
}

}  // namespace kvq::test
