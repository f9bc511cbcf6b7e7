// Literal values from outside (definition files, number lists): every
// literal of the text in turn, read as the definition files read them. The
// first byte holds the two switches (single-quoted strings, bare words).
// A malformed literal is a "Sintax Error" box that ends the program
// (CException_Internal), never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/exception.h"
#include "fuzz/fuzz_support.h"
#include "script/values/value_reader.h"
#include "script/values/variant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1 << 16)) return 0;
  kvq::fuzz::QuietBoxes();
  kvq::InitDefaultOperators();
  const int length = static_cast<int>(size - 1);
  kvq::CValueReader reader(reinterpret_cast<const char*>(data + 1), length);
  const bool singleQuoted = (data[0] & 1) != 0;
  const bool bareWords = (data[0] & 2) != 0;
  try {
    std::string token;
    for (int steps = 0; !reader.GetReader().IsAtEnd(); ++steps) {
      if (steps > length) __builtin_trap();  // a reader that stops moving
      kvq::CVariant value;
      kvq::ParseLiteralValue(reader.GetReader(), value, singleQuoted, bareWords);
      value.ToText();
      if (reader.GetReader().PeekToken(token) == kvq::kTokenOperator && token == ",") reader.GetReader().SkipToken();
    }
  } catch (const kvq::CException_Internal&) {
  }
  return 0;
}
