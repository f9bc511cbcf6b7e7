// Token-set files from outside: the header, then every token replayed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/exception.h"
#include "foundation/serial_stream.h"
#include "foundation/token_set_reader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::QuietBoxes();
  kvq::CSerialStream stream(false);
  if (stream.LoadFromFile(kvq::fuzz::WriteGameFile("t.tkn", data, size), true) != 0) return 0;
  kvq::CTokenSetReader reader;
  try {
    if (reader.Load(stream) != 0) return 0;
  } catch (const kvq::CException_IO&) {
    return 0;  // the file ends early: the answer the reader gives
  }
  std::string text;
  while (reader.NextToken(text) != kvq::kReadEndOfText) {
  }
  return 0;
}
