// Data archives from outside: the index of either version, then entries read
// whole and as streams, by the names of the seeds and by every name a
// version-2 index holds.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/file_stream.h"
#include "foundation/pack_archive.h"
#include "fuzz/fuzz_support.h"

namespace {

// The archive's name: an archive serves only under the name it was packed for.
constexpr const char* kArchive = "data.dat";

void ReadEntry(const std::string& name) {
  const kvq::CFilePath path("data\\" + name);
  kvq::CFileStream whole;
  whole.Load(path, false);
  kvq::CFileStream streamed;
  if (streamed.Open(path, "rb", false) != 0) return;
  uint8_t buffer[700];
  while (streamed.Read(buffer, sizeof buffer) == sizeof buffer) {
  }
  streamed.Seek(-3, SEEK_END);
  streamed.Read(buffer, sizeof buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::QuietBoxes();
  const kvq::CFilePath archive = kvq::fuzz::WriteGameFile(kArchive, data, size);
  kvq::ClearPackIndexCaches();
  std::set<std::string> names = {"a.txt", "b.png", "c.bin"};  // the seeds' entries
  for (const kvq::CPackFormat* format : {&kvq::kPackFormatV5, &kvq::kPackFormatV2}) {
    std::vector<kvq::CPackIndexEntry> entries;
    bool headerAccepted = false;
    kvq::ReadPackIndexFile(*format, archive, entries, headerAccepted);
    for (const kvq::CPackIndexEntry& entry : entries) {
      if (!entry.name.empty()) names.insert(entry.key);
    }
  }
  for (const std::string& name : names) ReadEntry(name);
  return 0;
}
