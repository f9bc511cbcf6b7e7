/*
 * Reads and writes the values of the configuration text. The readers take tokens from a
 * CTextReader that already stands at the value, and fall back to false or 0 when the tokens do not
 * fit. The writers format a value as text and pass it to WriteConfigLine, which lines up the value
 * column.
 */
#include "engine/config_text.h"

#include "foundation/file_stream.h"
#include "foundation/shift_jis.h"
#include "foundation/text_reader.h"

namespace kvq {
namespace {

// Where the value column starts, and the tab stops that lead to it.
constexpr size_t kValueColumn = 24;
constexpr size_t kTabWidth = 8;

struct SignedDigits {
  bool negative = false;
  uint32_t magnitude = 0;  // wraps like the 32-bit arithmetic the files were written for
  bool valid = false;
};

// An integer token, or a sign operator and an integer token.
SignedDigits ReadSignedDigits(CTextReader& reader) {
  SignedDigits result;
  std::string token;
  int kind = reader.NextToken(token);
  if (kind == kTokenOperator && (token == "+" || token == "-")) {
    result.negative = token == "-";
    kind = reader.NextToken(token);
  }
  int value = 0;
  // A failure returns a fresh result, so a minus sign already read does not survive it.
  if (kind != kTokenInteger || !ParseDigits(token, value)) return SignedDigits();
  result.magnitude = static_cast<uint32_t>(value);
  result.valid = true;
  return result;
}

int WriteConfigLine(CFileStream& file, const std::string& key, const std::string& value) {
  // A key of 10 characters gets 24 / 8 - 10 / 8 = 3 - 1 = 2 tabs, which lead to columns 16 and 24.
  // A key of 24 or more gets none, and the equals sign follows it directly.
  const size_t tabs = key.size() >= kValueColumn ? 0 : kValueColumn / kTabWidth - key.size() / kTabWidth;
  return file.WriteText(key + std::string(tabs, '\t') + "= " + value + "\n");
}

}  // namespace

std::string WithCrLfLineBreaks(const char* text, size_t size) {
  std::string result;
  result.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    // Only a line feed without a carriage return before it gains one, so text that already has CR
    // LF comes out unchanged.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
    result += text[i];
  }
  return result;
}

bool ReadConfigBool(CTextReader& reader) {
  std::string token;
  reader.NextToken(token);
  return token == "true";
}

int32_t ReadConfigInt(CTextReader& reader) {
  const SignedDigits digits = ReadSignedDigits(reader);
  if (!digits.valid) return 0;
  // Negated as an unsigned value, so that the smallest int32 stays defined.
  return static_cast<int32_t>(digits.negative ? 0u - digits.magnitude : digits.magnitude);
}

double ReadConfigReal(CTextReader& reader) {
  const SignedDigits digits = ReadSignedDigits(reader);
  double value = digits.valid ? static_cast<double>(digits.magnitude) : 0.0;
  if (reader.ExpectOperator(".") == kReadSuccess) {
    std::string fraction;
    double part = 0.0;
    // A point without a usable fraction discards the integer part as well: 3 and a point followed
    // by a word gives 0, not 3.
    if (reader.ReadInteger(fraction) != kReadSuccess || !ParseFraction(fraction, part)) return 0.0;
    value += part;
  }
  // The sign is applied last: -1.25 is built as 1 + 0.25 and then negated, where adding the
  // fraction to -1 would give -0.75.
  return digits.negative ? -value : value;
}

int WriteConfigInt(CFileStream& file, const std::string& key, int32_t value) {
  return WriteConfigLine(file, key, FormatString("%d", value));
}

int WriteConfigReal(CFileStream& file, const std::string& key, double value) {
  // Two decimals are kept, so 0.5 is written as 0.50 and 0.126 comes back as 0.13.
  return WriteConfigLine(file, key, FormatString("%4.2f", value));
}

int WriteConfigBool(CFileStream& file, const std::string& key, bool value) {
  return WriteConfigLine(file, key, value ? "true" : "false");
}

}  // namespace kvq
