/*
 * Saves tokens in a binary form and replays them without scanning text again. CollectTokens drains
 * a source into entries, WriteTokenSet stores them after a signature, version and count, and Load
 * reads the same order back and refuses what does not fit. Reading is then a matter of an index
 * into the entries: a read that matches moves it by one, and a mismatch or the end leaves it
 * alone.
 */
#include "foundation/token_set_reader.h"

#include <algorithm>
#include <cstring>

#include "foundation/file_path.h"
#include "foundation/serial_stream.h"

namespace kvq {
namespace {

constexpr char kSignature[8] = {'T', 'O', 'K', 'E', 'N', 'S', 'E', 'T'};
constexpr uint32_t kVersion = 100;
// The smallest entry: line, kind and the zero byte of an empty text.
constexpr size_t kSmallestEntry = 4 + 1 + 1;

// A new kind must lie between kTokenInteger and kTokenOperator, or both Load and CollectTokens
// will refuse it.
bool IsTokenKind(int kind) { return kind >= kTokenInteger && kind <= kTokenOperator; }

}  // namespace

int CTokenSetReader::Load(const CFilePath& path) {
  CSerialStream stream(false);
  if (stream.LoadFromFile(path, false) != 0) return 1;
  return Load(stream);
}

int CTokenSetReader::Load(CSerialStream& stream) {
  char signature[sizeof kSignature];
  stream.TransferBytes(signature, sizeof signature);
  if (std::memcmp(signature, kSignature, sizeof kSignature) != 0) return 2;
  uint32_t version = 0;
  TransferUint32(stream, version);
  if (version != kVersion) return 3;
  uint32_t count = 0;
  TransferUint32(stream, count);
  // The count only reserves what the remaining bytes can hold; a file that
  // claims more ends early and throws.
  std::vector<CTokenSetEntry> entries;
  // With 60 bytes left and a count of 1000000, room is made for 60 / 6 = 10 entries.
  entries.reserve(std::min<size_t>(count, stream.Remaining() / kSmallestEntry));
  for (uint32_t i = 0; i < count; ++i) {
    CTokenSetEntry entry;
    TransferUint32(stream, entry.line);
    stream.TransferBytes(&entry.kind, 1);
    stream.TransferString(entry.text);
    if (!IsTokenKind(entry.kind)) return 4;
    entries.push_back(std::move(entry));
  }
  // Only now, with each entry read and checked, are the old ones given up; an earlier return or
  // exception leaves them and the index as they were.
  m_entries.swap(entries);
  m_index = 0;
  return 0;
}

int CTokenSetReader::NextToken(std::string& text) {
  const int kind = PeekToken(text);
  if (kind != kReadEndOfText) ++m_index;
  return kind;
}

int CTokenSetReader::PeekToken(std::string& text) {
  if (IsAtEnd()) return kReadEndOfText;
  text = m_entries[m_index].text;
  return m_entries[m_index].kind;
}

int CTokenSetReader::ReadKind(int kind, std::string& text) {
  if (IsAtEnd()) return kReadEndOfText;
  if (m_entries[m_index].kind != kind) return kReadNoMatch;
  text = m_entries[m_index++].text;
  return kReadSuccess;
}

int CTokenSetReader::ExpectOperator(std::string_view op) {
  if (IsAtEnd()) return kReadEndOfText;
  const CTokenSetEntry& entry = m_entries[m_index];
  if (entry.kind != kTokenOperator || entry.text != op) return kReadNoMatch;
  ++m_index;
  return kReadSuccess;
}

int CTokenSetReader::GetLine() const {
  return m_index < m_entries.size() ? static_cast<int>(m_entries[m_index].line) : -1;
}

void CTokenSetReader::SkipToken() {
  if (!IsAtEnd()) ++m_index;
}

CTokenPosition CTokenSetReader::SavePosition() const {
  CTokenPosition position;
  position.offset = m_index;
  return position;
}

void CTokenSetReader::RestorePosition(const CTokenPosition& position) {
  // An offset past the last entry becomes the end position, where the reads answer kReadEndOfText.
  m_index = std::min(position.offset, m_entries.size());
}

int CollectTokens(CTokenSource& source, std::vector<CTokenSetEntry>& entries) {
  for (;;) {
    CTokenSetEntry entry;
    const int kind = source.NextToken(entry.text);
    if (kind == kReadEndOfText) return 0;
    if (!IsTokenKind(kind)) return kind;
    // The file ends each text at a zero byte, so a literal holding one cannot be kept.
    if (entry.text.find('\0') != std::string::npos) return kReadBadLiteral;
    entry.kind = static_cast<uint8_t>(kind);
    // A text reader's line is right at this point: the blanks before the token are counted, those
    // after it not yet.
    entry.line = static_cast<uint32_t>(source.GetLine());
    entries.push_back(std::move(entry));
  }
}

void WriteTokenSet(CSerialStream& stream, const std::vector<CTokenSetEntry>& entries) {
  stream.WriteBytes(kSignature, sizeof kSignature);
  uint32_t version = kVersion;
  uint32_t count = static_cast<uint32_t>(entries.size());
  TransferUint32(stream, version);
  TransferUint32(stream, count);
  for (const CTokenSetEntry& entry : entries) {
    // The transfer functions take variables they can also fill when reading, so the const entry is
    // copied first; the field order must match Load.
    uint32_t line = entry.line;
    uint8_t kind = entry.kind;
    std::string text = entry.text;
    TransferUint32(stream, line);
    stream.TransferBytes(&kind, 1);
    stream.TransferString(text);
  }
}

}  // namespace kvq
