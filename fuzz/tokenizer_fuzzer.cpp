// Script and definition texts from outside, through the free-form text
// reader and the line-oriented tokenizer. The first byte chooses whether
// comments are read; the rest is the text. A reader that stops moving is a
// finding as much as one that reads past the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/text_reader.h"
#include "foundation/token_source.h"
#include "foundation/tokenizer.h"

namespace {

void ReadFreeForm(const char* text, int length, bool comments) {
  kvq::CTextReader reader(text, length, comments);
  std::string token;
  for (int steps = 0; reader.NextToken(token) >= kvq::kTokenInteger; ++steps) {
    if (steps > length) __builtin_trap();
  }
  reader.ReadLongStringLiteral(token);
  kvq::ReadUntilDelimiters(reader, comments, token, {"\"", ">"});
  reader.ReadRawChar(token);
}

void ReadByLines(const char* text, int length, bool comments) {
  kvq::CTokenizer tokenizer(text, length, comments);
  std::string token;
  for (int steps = 0; !tokenizer.IsAtEnd(); ++steps) {
    if (steps > 2 * length + 2) __builtin_trap();
    const int result = tokenizer.NextToken(token);
    if (result == kvq::kReadEndOfLine || result == kvq::kReadNoMatch || result == kvq::kReadBadLiteral) {
      tokenizer.IsAtEndOfLine();
      if (tokenizer.NextLine() && result != kvq::kReadEndOfLine) tokenizer.ReadRestOfLine(token);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1 << 20)) return 0;
  kvq::InitDefaultOperators();
  const bool comments = data[0] % 2 == 0;
  const auto* text = reinterpret_cast<const char*>(data + 1);
  const int length = static_cast<int>(size - 1);
  ReadFreeForm(text, length, comments);
  ReadByLines(text, length, comments);
  return 0;
}
