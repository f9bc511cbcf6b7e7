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
  thread_local CConverter converter("UTF-8", "CP932");
  return converter.Convert(sjis);
}

std::string Utf8ToSjis(std::string_view utf8) {
  thread_local CConverter converter("CP932", "UTF-8");
  return converter.Convert(utf8);
}

}  // namespace kvq
