/*
 * Converts text between code page 932 and UTF-8 through iconv. Both directions run the same
 * conversion loop on a descriptor kept per thread, and the lookup of a single character converts
 * its bytes to UTF-8 and then decodes that result by hand.
 */
#include "platform/sjis_utf8.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace kvq {
namespace {

class CConverter {
 public:
  CConverter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
    if (m_cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert between CP932 and UTF-8");
  }
  ~CConverter() { iconv_close(m_cd); }
  CConverter(const CConverter&) = delete;
  CConverter& operator=(const CConverter&) = delete;

  std::string Convert(std::string_view input) {
    // The descriptor is reused from text to text, so any state left by the previous one is cleared
    // first.
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    std::string output;
    char buffer[1024];
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (inLeft > 0) {
      char* out = buffer;
      size_t outLeft = sizeof buffer;
      const size_t rc = iconv(m_cd, &in, &inLeft, &out, &outLeft);
      output.append(buffer, out - buffer);
      // E2BIG only means that the buffer is full: iconv has already advanced in and inLeft, and
      // the next pass continues from there.
      if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
        // Invalid or cut-off sequence: skip one byte and mark the gap.
        output.push_back('?');
        ++in;
        --inLeft;
      }
    }
    return output;
  }

 private:
  iconv_t m_cd;
};

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  // One descriptor per thread, because a conversion changes its state and two threads must not
  // share it.
  thread_local CConverter converter("UTF-8", "CP932");
  return converter.Convert(sjis);
}

std::string Utf8ToSjis(std::string_view utf8) {
  thread_local CConverter converter("CP932", "UTF-8");
  return converter.Convert(utf8);
}

uint32_t SjisCodeToCodePoint(uint16_t code) {
  std::string sjis;
  if (code > 0xFF) sjis.push_back(static_cast<char>(code >> 8));
  sjis.push_back(static_cast<char>(code & 0xFF));
  const std::string utf8 = SjisToUtf8(sjis);
  // The converter marks a byte it cannot take with "?".
  if (utf8.empty() || (code != '?' && utf8.find('?') != std::string::npos)) return 0;
  const auto byte = [&utf8](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(utf8[i])); };
  const uint32_t first = byte(0);
  if (first < 0x80) return utf8.size() == 1 ? first : 0;
  const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
  // A character that converts to more than one code point has no single glyph.
  if (utf8.size() != length) return 0;
  // The shift keeps the payload bits of the lead byte. E3 81 82 has length 3, so 0xE3 & 0x0F gives
  // 3, and two steps of six bits give 0xC1 and then 0x3042.
  uint32_t point = first & (0x7Fu >> length);
  for (size_t i = 1; i < length; ++i) point = point << 6 | (byte(i) & 0x3F);
  return point;
}

}  // namespace kvq
