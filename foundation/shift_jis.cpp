/*
 * Handles Shift_JIS text held as plain bytes, plus the number parsing and formatting that goes
 * with it. Positions are byte offsets and must stand on the first byte of a character. Searching,
 * splitting and replacing step through NextCharacter, because the second byte of a two-byte
 * character can equal an ASCII character: 0x83 0x5C is one character, not a backslash after
 * something else.
 */
#include "foundation/shift_jis.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "foundation/error_box.h"

namespace kvq {
namespace {

constexpr int kShiftJisFile = 10196;

int Length(const std::string& s) { return static_cast<int>(s.size()); }

// Unsigned, because a signed char would turn bytes from 0x80 up negative and fail the lead-byte
// ranges.
unsigned char ByteAt(const std::string& s, int pos) { return static_cast<unsigned char>(s[pos]); }

// Position after the character at pos; a lead byte in the last position ends the string.
int NextCharacter(const std::string& s, int pos) {
  // The length test keeps the result from passing the end, so walks that run until Length stop
  // exactly there.
  if (IsLeadByteChar(ByteAt(s, pos)) && pos + 1 < Length(s)) return pos + 2;
  return pos + 1;
}

bool IsBlankAt(const std::string& s, int pos) {
  const char c = s[pos];
  if (c == ' ' || c == '\t') return true;
  // A form feed is blank only together with a carriage return right after it; SkipBlanks then
  // steps over both.
  return c == '\x0C' && pos + 1 < Length(s) && s[pos + 1] == '\x0D';
}

// Checks that a whole character starts at pos; the line numbers are those of the two checks.
void CheckCharacterAt(const std::string& s, int pos, int endLine, int trailLine) {
  if (pos < 0 || pos >= Length(s)) RaiseFatalInternalError(kShiftJisFile, endLine);
  if (IsLeadByteChar(ByteAt(s, pos)) && pos + 1 >= Length(s))
    RaiseFatalInternalError(kShiftJisFile, trailLine);
}

// High byte first: 0x82A0 appends 0x82, 0xA0, while 0x41 appends one byte.
void AppendCode(std::string& s, int code) {
  if (code > 0xFF) s.push_back(static_cast<char>(code >> 8));
  s.push_back(static_cast<char>(code & 0xFF));
}

// The arguments must end with a 0, the only thing that stops the reading. A first code of 0 gives
// an empty string.
std::string CodesToString(int first, va_list args) {
  std::string s;
  for (int code = first; code != 0; code = va_arg(args, int)) AppendCode(s, code);
  return s;
}

}  // namespace

bool IsLeadByte(int c) { return IsLeadByteChar(static_cast<unsigned char>(c & 0xFF)); }

// The gap from 0xA0 to 0xDF is left out because half-width katakana there are single bytes.
bool IsLeadByteChar(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

int CountCharacters(const std::string& s) {
  int count = 0;
  for (int pos = 0; pos < Length(s); pos = NextCharacter(s, pos)) ++count;
  return count;
}

int ReadCharacter(const std::string& s, int pos, char out[3]) {
  CheckCharacterAt(s, pos, 534, 539);
  const int next = NextCharacter(s, pos);
  out[0] = s[pos];
  out[1] = next - pos == 2 ? s[pos + 1] : '\0';
  out[2] = '\0';
  return next;
}

int ReadCharacterCode(const std::string& s, int pos, uint16_t& code) {
  CheckCharacterAt(s, pos, 557, 562);
  const int next = NextCharacter(s, pos);
  code = next - pos == 2 ? static_cast<uint16_t>(ByteAt(s, pos) << 8 | ByteAt(s, pos + 1)) : ByteAt(s, pos);
  return next;
}

// Walks from the start, since a final byte alone does not show whether it is a whole character or
// the second half of one. An empty string, or one ending in a lone lead byte, gives an empty
// result.
std::string LastCharacter(const std::string& s) {
  int last = -1;
  int pos = 0;
  while (pos < Length(s)) {
    last = pos;
    pos = NextCharacter(s, pos);
  }
  if (last < 0) return {};
  if (IsLeadByteChar(ByteAt(s, last)) && last + 1 >= Length(s)) return {};
  return s.substr(last);
}

int FindChar(const std::string& s, char c) { return FindCharFrom(s, 0, c); }

int FindCharFrom(const std::string& s, int pos, char c) {
  // A negative pos skips the loop and gives -1, as does one at or past the end.
  for (; pos >= 0 && pos < Length(s); pos = NextCharacter(s, pos))
    if (s[pos] == c) return pos;
  return -1;
}

int FindLastChar(const std::string& s, char c) {
  int found = -1;
  for (int pos = 0; pos < Length(s); pos = NextCharacter(s, pos))
    if (s[pos] == c) found = pos;
  return found;
}

int SkipBlanks(const std::string& s, int pos) {
  while (pos < Length(s) && IsBlankAt(s, pos)) pos += s[pos] == '\x0C' ? 2 : 1;
  return pos;
}

int FindTokenEnd(const std::string& s, int pos, char delimiter) {
  while (pos < Length(s) && !IsBlankAt(s, pos) && s[pos] != delimiter) pos = NextCharacter(s, pos);
  return pos;
}

// Blanks around a piece are dropped, those inside it kept: "a b , c" split at ',' gives "a b" and
// "c". Two delimiters in a row give an empty piece, but one that ends the string adds none after
// it.
void SplitString(char delimiter, const std::string& s, std::vector<std::string>& out) {
  const int len = Length(s);
  int pos = 0;
  while (pos < len) {
    const int start = SkipBlanks(s, pos);
    pos = start;
    int end = start;
    do {
      // end stays behind the last word while pos moves on over blanks, so the piece is cut without
      // its trailing blanks.
      end = FindTokenEnd(s, pos, delimiter);
      pos = SkipBlanks(s, end);
      if (pos < len && s[pos] == delimiter) {
        ++pos;
        break;
      }
    } while (pos < len);
    out.push_back(s.substr(start, end - start));
  }
}

std::string ReplaceAll(const std::string& s, const std::string& search, const std::string& replacement) {
  std::string result;
  ReplaceAllWithin(s, search, replacement, std::string::npos, result);
  return result;
}

bool ReplaceAllWithin(const std::string& s, const std::string& search, const std::string& replacement,
                      size_t maxLength, std::string& result) {
  const int n = Length(search);
  result.clear();
  // An empty search would match everywhere without advancing, so the text is returned unchanged.
  if (n == 0 || Length(s) < n) {
    result = s;
    return s.size() <= maxLength;
  }
  int pos = 0;
  while (pos <= Length(s) - n) {
    if (s.compare(pos, n, search) == 0) {
      // Checked before growing: a long replacement for a short search multiplies the length.
      if (result.size() + replacement.size() > maxLength) return false;
      result += replacement;
      pos += n;
    } else {
      // Copies a whole character, so no match can begin at its second byte.
      const int next = std::min(NextCharacter(s, pos), Length(s));
      result.append(s, pos, next - pos);
      pos = next;
    }
  }
  // Fewer than n bytes are left, too few for a match.
  result.append(s, pos, std::string::npos);
  // Copied text is measured only here, so on false the result may hold more than maxLength bytes.
  return result.size() <= maxLength;
}

std::string JoinStrings(const std::string& separator, const std::vector<std::string>& parts) {
  std::string result;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += separator;
    result += parts[i];
  }
  return result;
}

// Only s decides about the separator; an empty text still gets one after a non-empty s.
void AppendWithSeparator(std::string& s, const std::string& separator, const std::string& text) {
  if (!s.empty()) s += separator;
  s += text;
}

std::string StringFromCharCodes(int first, ...) {
  va_list args;
  va_start(args, first);
  std::string s = CodesToString(first, args);
  va_end(args);
  return s;
}

bool EqualsCharCodes(const std::string& s, int first, ...) {
  va_list args;
  va_start(args, first);
  const bool equal = s == CodesToString(first, args);
  va_end(args);
  return equal;
}

std::string FormatString(const char* format, ...) {
  // Longer text is cut to 4095 bytes and the closing zero.
  char buffer[4096];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

int FormatBuffer(char* buffer, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = vsnprintf(buffer, static_cast<size_t>(size), format, args);
  va_end(args);
  if (size > 0 && (result < 0 || result >= size)) buffer[size - 1] = '\0';
  // The length the full text needs, so a result of size or more means it was cut: 123456 into 5
  // bytes stores "1234" and returns 6.
  return result;
}

bool ParseDigits(const std::string& s, int& out) {
  // "0" passes, but "07" and the empty string are refused with out unchanged.
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  // Wraps like the 32-bit arithmetic the definition files were written for.
  uint32_t value = 0;
  // Does not check for digits; ParseDecimal does so first. "4294967297" wraps to 1.
  for (unsigned char c : s) value = value * 10u + static_cast<uint32_t>(c - 0x30);
  out = static_cast<int>(value);
  return true;
}

// Signs and blanks are refused too; an empty string passes the loop and fails in ParseDigits.
bool ParseDecimal(const std::string& s, int& out) {
  for (unsigned char c : s)
    if (c < '0' || c > '9') return false;
  return ParseDigits(s, out);
}

// Takes the digits after a decimal point, where leading zeros count: "25" gives 0.25 and "05"
// gives 0.05. They must already be known to be digits.
bool ParseFraction(const std::string& s, double& out) {
  if (s.empty()) return false;
  double value = 0.0;
  double divisor = 10.0;
  for (unsigned char c : s) {
    value += (static_cast<int>(c) - 0x30) / divisor;
    divisor *= 10.0;
  }
  out = value;
  return true;
}

// NaN and results outside the int range give the smallest int, as the processor's own
// conversion does, instead of an undefined conversion.
int RoundToInt(double x) {
  // Halves go up: 2.5 gives 3, -2.5 gives -2.
  const double rounded = std::floor(x + 0.5);
  // Written as a negated range test because every comparison with NaN is false, which brings NaN
  // here as well.
  if (!(rounded >= -2147483648.0 && rounded < 2147483648.0)) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

// Integer division drops the remainder toward zero: 7 gives 6, -7 gives -6.
int RoundDownToEven(int n) { return (n / 2) * 2; }

}  // namespace kvq
