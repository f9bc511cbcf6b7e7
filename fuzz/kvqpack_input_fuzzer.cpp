// What kvqpack reads from outside: the first byte picks list or extract-all (with text turned
// back into UTF-8) of the rest as an archive, or the text conversions both ways. A damaged input
// is a message and a non-zero exit, never a crash, a hang or an allocation without bound.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/kvqpack/kvqpack.h"
#include "tools/kvqpack/pack_folder.h"

namespace {

void RunTool(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  kvq::RunKvqpack(args, out, err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 18)) return 0;
  kvq::fuzz::QuietBoxes();
  const uint8_t* rest = data + 1;
  const size_t restSize = size - 1;
  switch (data[0] % 3) {
    case 0:
      kvq::fuzz::WriteGameFile("arc.dat", rest, restSize);
      RunTool({"list", kvq::fuzz::GameFileSystemPath("arc.dat")});
      break;
    case 1:
      kvq::fuzz::WriteGameFile("arc.dat", rest, restSize);
      RunTool({"extract-all", "--to-utf8", kvq::fuzz::GameFileSystemPath("arc.dat"), kvq::fuzz::GameFileSystemPath("out")});
      break;
    default: {
      const std::string text(reinterpret_cast<const char*>(rest), restSize);
      try {
        kvq::TextToShiftJis(text, "a.txt");
      } catch (const std::runtime_error&) {
      }
      try {
        kvq::TextToUtf8(text, "a.txt");
      } catch (const std::runtime_error&) {
      }
      break;
    }
  }
  return 0;
}
