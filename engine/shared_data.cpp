/*
 * Keeps a table of script variables in memory beside a second copy that marks the state last
 * saved, and moves it to and from a scrambled file. Write lays out signature, version, check word,
 * saved time and table, scrambles everything from the check word on and appends the key that
 * results. Read undoes this from the end backwards, testing each layer before it parses the
 * contents. Up to that point a failure leaves the members as they were.
 */
#include "engine/shared_data.h"

#include <cstring>
#include <vector>

#include "engine/engine_settings.h"
#include "engine/user_data_scrambler.h"
#include "engine/variable_definitions.h"
#include "foundation/byte_order.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/serial_stream.h"
#include "script/values/value_record.h"

namespace kvq {
namespace {

constexpr char kSignature[8] = {'S', 'h', 'a', 'r', 'D', 'a', 't', 'a'};
constexpr int32_t kVersion = 100;
// Signature and version are plain; the scrambled run starts after them.
constexpr size_t kScrambledStart = sizeof(kSignature) + sizeof(int32_t);
constexpr size_t kKeySize = sizeof(uint32_t);

}  // namespace

CSharedData::CSharedData(const CVariableDefinitions& definitions) : m_definitions(definitions) { Reset(); }

void CSharedData::Reset() {
  m_savedTime = CalendarTimeNow();
  m_current = m_definitions.GetShareDeclarations();
  // Both tables start out equal, so IsChanged is false until the current one is altered.
  m_saved = m_current;
}

int CSharedData::Read(const CFilePath& path) {
  std::vector<uint8_t> bytes;
  if (ReadWholeFile(path, bytes, true) != 0) return kReadCannotLoad;
  if (bytes.size() < kScrambledStart) return kReadTooShort;
  if (std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) != 0) return kReadBadSignature;
  if (static_cast<int32_t>(LoadLittleEndian32(bytes.data() + sizeof(kSignature))) != kVersion) return kReadBadVersion;
  // The check word and the stored key must both be there.
  if (bytes.size() < kScrambledStart + sizeof(kShareCheckWord) + kKeySize) return kReadDamaged;

  const size_t keyOffset = bytes.size() - kKeySize;
  const uint32_t storedKey = LoadLittleEndian32(bytes.data() + keyOffset);
  // The key is cut off so that it is neither unscrambled nor parsed; count covers byte 12 up to
  // the old key position.
  bytes.resize(keyOffset);
  uint8_t* scrambled = bytes.data() + kScrambledStart;
  const size_t count = keyOffset - kScrambledStart;
  // The first pass started from the seed and ended on the stored key; undone, it must end
  // there again, which catches most changes anywhere in the file.
  const uint32_t endKey = UnscrambleTwoPasses(scrambled, count, storedKey, kShareScrambleSeed, SystemDataRule());
  if (LoadLittleEndian32(scrambled) != kShareCheckWord) return kReadBadCheck;
  if (endKey != storedKey) return kReadDamaged;

  CSerialStream stream(std::move(bytes));
  // Parsing fills locals, so a throw half-way through leaves the members untouched.
  SharedDataTime time;
  CVariableTable table;
  try {
    // The stream holds the whole file, so the header and check word, tested above, are stepped
    // over to reach the time.
    uint8_t skipped[kScrambledStart + sizeof(kShareCheckWord)];
    stream.TransferBytes(skipped, sizeof(skipped));
    TransferCalendarTime(stream, time);
    stream.TransferObject(table);
  } catch (const CException&) {
    return kReadDamaged;
  }
  // Compared before the move, which gives the table's contents away. On a mismatch only m_current
  // changes; m_saved and m_savedTime keep their earlier state.
  const bool matches = table.MatchesDeclarations(m_definitions.GetShareDeclarations());
  m_current = std::move(table);
  if (!matches) return kReadDeclarationsDiffer;
  m_savedTime = time;
  m_saved = m_current;
  return kReadOk;
}

int CSharedData::Write(const CFilePath& path) {
  CSerialStream stream(true);
  stream.WriteBytes(kSignature, sizeof(kSignature));
  int32_t version = kVersion;
  TransferInt32(stream, version);
  int32_t check = static_cast<int32_t>(kShareCheckWord);
  TransferInt32(stream, check);
  m_savedTime = CalendarTimeNow();
  TransferCalendarTime(stream, m_savedTime);
  stream.TransferObject(m_current);

  std::vector<uint8_t> bytes = stream.GetBytes();
  uint8_t* scrambled = bytes.data() + kScrambledStart;
  const size_t count = bytes.size() - kScrambledStart;
  const uint32_t key = ScrambleTwoPasses(scrambled, count, kShareScrambleSeed, SystemDataRule());
  // Low byte first, as Read loads it: 0x11223344 is stored as 44 33 22 11. Appending may move the
  // buffer, so scrambled must not be used from here on.
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(key >> shift));

  const int code = WriteWholeFile(path, bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (code == 0) m_saved = m_current;
  return code;
}

}  // namespace kvq
