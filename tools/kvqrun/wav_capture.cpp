/*
 * Writes 16-bit stereo samples to a WAV file while its final length is still unknown. The
 * constructor puts a provisional header in a temporary file, Append adds samples and counts their
 * bytes, and Finish rewrites the header with the real size and renames the file to its target.
 * Without Finish, the destructor deletes the temporary file.
 */
#include "tools/kvqrun/wav_capture.h"

#include <filesystem>
#include <system_error>

#include "tools/fixtures/fixture_bytes.h"

namespace kvq {
namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBlockAlign = kChannels * 2;
// The RIFF size field (data + 36) must stay within 32 bits, in whole frames.
constexpr uint64_t kMaxDataBytes = (0xFFFFFFFFull - 36) / kBlockAlign * kBlockAlign;

test::Bytes Header(uint32_t rate, uint32_t dataBytes) {
  test::Bytes header;
  test::AppendText(header, "RIFF");
  // The RIFF size leaves out its own 8-byte chunk header: 44 - 8 = 36 bytes come on top of the
  // data.
  test::AppendU32(header, dataBytes + 36);
  test::AppendText(header, "WAVEfmt ");
  test::AppendU32(header, 16);
  test::AppendU16(header, 1);  // PCM
  test::AppendU16(header, kChannels);
  test::AppendU32(header, rate);
  test::AppendU32(header, rate * kBlockAlign);
  test::AppendU16(header, kBlockAlign);
  test::AppendU16(header, 16);
  test::AppendText(header, "data");
  test::AppendU32(header, dataBytes);
  return header;
}

}  // namespace

CWavCapture::CWavCapture(std::string path, uint32_t rate)
    : m_path(std::move(path)), m_temporary(m_path + ".tmp"), m_rate(rate) {
  m_file.open(m_temporary, std::ios::binary | std::ios::trunc);
  const test::Bytes header = Header(m_rate, 0);
  m_file.write(reinterpret_cast<const char*>(header.data()), kHeaderBytes);
}

CWavCapture::~CWavCapture() {
  if (!m_file.is_open()) return;
  m_file.close();
  std::error_code ignored;
  std::filesystem::remove(m_temporary, ignored);
}

void CWavCapture::Append(const std::vector<int16_t>& samples) {
  uint64_t bytes = samples.size() * sizeof(int16_t);
  if (m_dataBytes + bytes > kMaxDataBytes) {
    // The count never exceeds the limit, so this cannot wrap; once full, later calls write 0
    // bytes.
    bytes = kMaxDataBytes - m_dataBytes;
    m_truncated = true;
  }
  // The samples are little-endian already on every machine this runs on.
  m_file.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
  m_dataBytes += bytes;
}

std::string CWavCapture::Finish() {
  const test::Bytes header = Header(m_rate, static_cast<uint32_t>(m_dataBytes));
  // The size fields lie at the front, and the new header has the same 44 bytes, so no samples are
  // overwritten.
  m_file.seekp(0);
  m_file.write(reinterpret_cast<const char*>(header.data()), kHeaderBytes);
  m_file.close();
  // Stream errors stick, so this one test after closing also catches failed opens, earlier writes
  // and the last flush.
  if (m_file.fail()) {
    std::error_code ignored;
    std::filesystem::remove(m_temporary, ignored);
    return "cannot write " + m_path;
  }
  std::error_code error;
  std::filesystem::rename(m_temporary, m_path, error);
  if (error) return "cannot write " + m_path + ": " + error.message();
  return m_truncated ? "the sound after 4 GB was dropped from " + m_path : std::string();
}

}  // namespace kvq
