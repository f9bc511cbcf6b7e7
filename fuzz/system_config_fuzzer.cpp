// UserData/Config.ini from outside: read, written, read and written again. A
// file the reader takes must come back from the writer as a file that reads
// to the same record and writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/system_config.h"
#include "foundation/file_stream.h"
#include "fuzz/fuzz_support.h"

namespace {

std::vector<uint8_t> WrittenBytes(kvq::CSystemConfig& config, const kvq::CFilePath& path) {
  if (config.Write(path) != 0) std::abort();
  std::vector<uint8_t> bytes;
  if (kvq::ReadWholeFile(path, bytes, true) != 0) std::abort();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::QuietBoxes();
  const kvq::CFilePath input = kvq::fuzz::WriteGameFile("UserData/Config.ini", data, size);
  const kvq::CFilePath output("UserData\\Again.ini");
  kvq::CSystemConfig config;
  if (config.Read(input) != 0) return 0;
  const std::vector<uint8_t> first = WrittenBytes(config, output);
  kvq::CSystemConfig again;
  if (again.Read(output) != 0) std::abort();
  if (WrittenBytes(again, output) != first) std::abort();
  return 0;
}
