// Names found in the player's folder at start-up: only a name of our own temporaries names a
// writing process, and its id is a real one (positive, read from at most nine digits).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/file_calls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const long writer = kvq::WriterOfTemporary(name);
  if (writer < 0 || writer > 999999999) std::abort();
  if (writer > 0 && (size < 8 || name.front() != '.' || name.substr(size - 4) != ".tmp")) std::abort();
  return 0;
}
