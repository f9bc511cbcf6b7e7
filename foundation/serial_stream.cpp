/*
 * Moves fields between objects and a byte vector, with m_writing choosing the direction: append to
 * m_bytes, or copy out at m_cursor and advance it. A read that runs out of bytes throws. The disk
 * is touched only by whole-file load and save, so a file is loaded before its first field is read
 * and saved after its last is written.
 */
#include "foundation/serial_stream.h"

#include <algorithm>
#include <cstring>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "platform/sjis_utf8.h"

namespace kvq {
namespace {

constexpr int kSerialStreamFile = 10102;

}  // namespace

CSerialStream::CSerialStream(bool writing) : m_writing(writing) {}

CSerialStream::CSerialStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)), m_writing(false) {}

CSerialStream::~CSerialStream() = default;

size_t CSerialStream::Remaining() const { return m_cursor < m_bytes.size() ? m_bytes.size() - m_cursor : 0; }

void CSerialStream::ThrowReadPastEnd() const {
  std::string message = Utf8ToSjis("ファイルの読み込みに失敗しました") + "\n";
  if (m_source) message += m_source->GetDisplayPath();
  throw CException_IO(message);
}

CSerialStream& CSerialStream::TransferBytes(void* data, int32_t count) {
  if (count <= 0) return *this;
  if (m_writing) return WriteBytes(data, count);
  if (Remaining() < static_cast<size_t>(count)) ThrowReadPastEnd();
  std::memcpy(data, m_bytes.data() + m_cursor, static_cast<size_t>(count));
  m_cursor += static_cast<uint32_t>(count);
  return *this;
}

CSerialStream& CSerialStream::WriteBytes(const void* data, int32_t count) {
  // Checked before the count, so even an empty write to a reading stream is fatal.
  if (!m_writing) RaiseFatalInternalError(kSerialStreamFile, 78);
  if (count <= 0) return *this;
  const auto* bytes = static_cast<const uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), bytes, bytes + count);
  return *this;
}

CSerialStream& CSerialStream::TransferString(std::string& s) {
  if (m_writing) {
    m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    m_bytes.push_back(0);
    return *this;
  }
  s.clear();
  // Equals m_cursor, but held at the end if the cursor lies beyond it: cursor 12 over 10 bytes
  // gives 10.
  const auto begin = m_bytes.begin() + static_cast<ptrdiff_t>(m_bytes.size() - Remaining());
  const auto zero = std::find(begin, m_bytes.end(), uint8_t{0});
  s.assign(begin, zero);
  // Without a closing zero, s keeps the remaining text and the cursor stands at the end when the
  // error is thrown.
  m_cursor = static_cast<uint32_t>(zero - m_bytes.begin());
  if (zero == m_bytes.end()) ThrowReadPastEnd();
  ++m_cursor;
  return *this;
}

CSerialStream& CSerialStream::TransferObject(CSerializable& object) {
  object.Serialize(*this);
  return *this;
}

int CSerialStream::SaveToFile(const CFilePath& path) {
  m_source.reset();
  return WriteWholeFile(path, m_bytes.data(), static_cast<uint32_t>(m_bytes.size()));
}

int CSerialStream::LoadFromFile(const CFilePath& path, bool allowLoose) {
  // Set before reading, so later read errors can name the file.
  m_source = std::make_unique<CFilePath>(path);
  return ReadWholeFile(path, m_bytes, allowLoose);
}

}  // namespace kvq
