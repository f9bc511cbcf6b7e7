// Engine-script expressions from outside: the parser over the text. The
// first byte says whether single-quoted literals are strings; the rest is the
// text. A syntax error is a box and an answer of none, never a crash.
#include <cstddef>
#include <cstdint>

#include "foundation/exception.h"
#include "fuzz/fuzz_support.h"
#include "script/values/expression_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1 << 16)) return 0;
  kvq::fuzz::QuietBoxes();
  kvq::CExpressionParser parser(data[0] % 2 == 0);
  try {
    parser.ParseText(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  } catch (const kvq::CException_Internal&) {
  }
  return 0;
}
