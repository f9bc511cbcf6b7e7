#include "game/state/play_data.h"

#include <bit>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "engine/engine_settings.h"
#include "engine/user_data_scrambler.h"
#include "foundation/byte_order.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "script/values/value_record.h"

namespace kvq {
namespace {

// The variable arrays move as their bytes: the files are little-endian like the machines we run on.
static_assert(std::endian::native == std::endian::little);

constexpr char kPlaySignature[8] = {'K', 'e', 'l', 'p', 'P', '0', '0', '1'};
constexpr char kSystemSignature[8] = {'K', 'e', 'l', 'p', 'S', '0', '0', '1'};
constexpr size_t kSignatureSize = 8;
constexpr size_t kKeySize = 4;
// The smallest file with a check word: signature, check word, kept key.
constexpr size_t kSmallestFile = kSignatureSize + 4 + kKeySize;
// The smallest snapshot record: an empty label, two zero counts and the flag.
constexpr size_t kSmallestSnapshot = 1 + 4 + 4 + 1;

uint32_t TransferU32(CSerialStream& stream, uint32_t value = 0) {
  int32_t word = static_cast<int32_t>(value);
  TransferInt32(stream, word);
  return static_cast<uint32_t>(word);
}

// Throws the stream's read error unless count items of itemSize bytes can still follow.
void RequireBytes(CSerialStream& stream, uint64_t count, uint64_t itemSize) {
  if (count * itemSize > stream.Remaining()) stream.ThrowReadPastEnd();
}

void TransferInts(CSerialStream& stream, PlayInts& ints) {
  stream.TransferBytes(ints.data(), static_cast<int32_t>(sizeof(ints)));
}

void TransferStrings(CSerialStream& stream, PlayStrings& strings) {
  for (std::string& s : strings) stream.TransferString(s);
}

// The frame of both files: the plain signature, the body scrambled twice from
// offset 8 on, and the first pass's final key behind it (room for it reserved).
std::vector<uint8_t> Seal(std::vector<uint8_t> bytes, uint32_t seed, const RunningKeyRule& rule) {
  const uint32_t key = ScrambleTwoPasses(bytes.data() + kSignatureSize, bytes.size() - kSignatureSize, seed, rule);
  bytes.resize(bytes.size() + kKeySize);
  StoreLittleEndian32(bytes.data() + bytes.size() - kKeySize, key);
  return bytes;
}

// The parts of a file one after another in one buffer of the final size, so
// that a few megabytes of thumbnail are copied once.
std::vector<uint8_t> Joined(std::initializer_list<std::pair<const void*, size_t>> parts) {
  size_t size = kKeySize;
  for (const auto& part : parts) size += part.second;
  std::vector<uint8_t> bytes;
  bytes.reserve(size);
  for (const auto& [data, count] : parts) {
    const auto* first = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + count);
  }
  return bytes;
}

enum class OpenResult { kOk, kBadSignature, kDamaged, kBadCheck };

// Checks the signature, unscrambles the body in place and drops the kept key;
// on kOk the stream's cursor stands behind the check word.
OpenResult Open(std::vector<uint8_t>& bytes, const char (&signature)[8], uint32_t seed, const RunningKeyRule& rule,
                uint32_t checkWord) {
  if (bytes.size() < kSignatureSize || std::memcmp(bytes.data(), signature, kSignatureSize) != 0) {
    return OpenResult::kBadSignature;
  }
  if (bytes.size() < kSmallestFile) return OpenResult::kDamaged;
  const size_t keyOffset = bytes.size() - kKeySize;
  const uint32_t keptKey = LoadLittleEndian32(bytes.data() + keyOffset);
  bytes.resize(keyOffset);
  UnscrambleTwoPasses(bytes.data() + kSignatureSize, keyOffset - kSignatureSize, keptKey, seed, rule);
  if (LoadLittleEndian32(bytes.data() + kSignatureSize) != checkWord) return OpenResult::kBadCheck;
  return OpenResult::kOk;
}

void WriteHead(CSerialStream& stream, const char (&signature)[8], uint32_t checkWord, CalendarTime& time) {
  stream.WriteBytes(signature, kSignatureSize);
  TransferU32(stream, checkWord);
  time = CalendarTimeNow();
  TransferCalendarTime(stream, time);
}

}  // namespace

void CPlaySnapshot::Serialize(CSerialStream& stream) {
  stream.TransferString(label);
  if (stream.IsWriting()) {
    uint32_t count = 0;
    for (int32_t value : ints) count += value != 0;
    TransferU32(stream, count);
    for (uint32_t i = 0; i < ints.size(); ++i) {
      if (ints[i] == 0) continue;
      TransferU32(stream, i);
      TransferInt32(stream, ints[i]);
    }
    count = 0;
    for (const std::string& s : strings) count += !s.empty();
    TransferU32(stream, count);
    for (uint32_t i = 0; i < strings.size(); ++i) {
      if (strings[i].empty()) continue;
      TransferU32(stream, i);
      stream.TransferString(strings[i]);
    }
  } else {
    ints.fill(0);
    for (std::string& s : strings) s.clear();
    const uint32_t intCount = TransferU32(stream);
    if (intCount > ints.size()) stream.ThrowReadPastEnd();
    RequireBytes(stream, intCount, 8);
    for (uint32_t n = 0; n < intCount; ++n) {
      const uint32_t index = TransferU32(stream);
      if (index >= ints.size()) stream.ThrowReadPastEnd();
      TransferInt32(stream, ints[index]);
    }
    const uint32_t stringCount = TransferU32(stream);
    if (stringCount > strings.size()) stream.ThrowReadPastEnd();
    RequireBytes(stream, stringCount, 5);
    for (uint32_t n = 0; n < stringCount; ++n) {
      const uint32_t index = TransferU32(stream);
      if (index >= strings.size()) stream.ThrowReadPastEnd();
      stream.TransferString(strings[index]);
    }
  }
  stream.TransferBytes(&choice, 1);
}

CPlayData::CPlayData() { Clear(); }

CPlayData::CPlayData(const CPlayData& other) {
  Clear();
  CopyFrom(other);
}

CPlayData::~CPlayData() = default;

void CPlayData::Clear() {
  m_saveTime = CalendarTimeNow();
  m_label.clear();
  m_ints.fill(0);
  for (std::string& s : m_strings) s.clear();
  m_thumbnail->Destroy();
  ClearSnapshots();
}

void CPlayData::ClearSnapshots() { m_snapshots.clear(); }

void CPlayData::CopyFrom(const CPlayData& other) {
  if (&other == this) return;
  m_saveTime = other.m_saveTime;
  m_label = other.m_label;
  m_ints = other.m_ints;
  m_strings = other.m_strings;
  if (other.m_thumbnail->IsValid() &&
      m_thumbnail->Create(other.m_thumbnail->GetWidth(), other.m_thumbnail->GetHeight()) == CImage32::kCreateOk) {
    std::memcpy(m_thumbnail->GetPixels(), other.m_thumbnail->GetPixels(),
                static_cast<size_t>(other.m_thumbnail->GetStride()) * static_cast<size_t>(other.m_thumbnail->GetHeight()));
  } else {
    m_thumbnail->Destroy();
  }
  ClearSnapshots();
  m_snapshots.reserve(other.m_snapshots.size());
  for (const auto& snapshot : other.m_snapshots) m_snapshots.push_back(std::make_unique<CPlaySnapshot>(*snapshot));
}

void CPlayData::Assign(const CPlayData& other) {
  if (&other == this) return;
  Clear();
  CopyFrom(other);
}

void CPlayData::PushSnapshot() {
  if (m_snapshots.size() >= kMaxSnapshots) m_snapshots.erase(m_snapshots.begin());
  auto snapshot = std::make_unique<CPlaySnapshot>();
  snapshot->label = m_label;
  snapshot->ints = m_ints;
  snapshot->strings = m_strings;
  m_snapshots.push_back(std::move(snapshot));
}

int CPlayData::CountChoiceSnapshots() const {
  int count = 0;
  for (const auto& snapshot : m_snapshots) count += snapshot->choice != 0;
  return count;
}

void CPlayData::MarkLastSnapshotChoice() {
  if (!m_snapshots.empty()) m_snapshots.back()->choice = 1;
}

void CPlayData::PopSnapshot() {
  if (!m_snapshots.empty()) m_snapshots.pop_back();
}

void CPlayData::PopSnapshotIfCurrent() {
  if (!m_snapshots.empty() && m_snapshots.back()->label == m_label) m_snapshots.pop_back();
}

void CPlayData::PopToChoice() {
  while (!m_snapshots.empty() && m_snapshots.back()->choice == 0) m_snapshots.pop_back();
}

void CPlayData::RestoreFromLastSnapshot() {
  if (m_snapshots.empty()) {
    Clear();
    return;
  }
  CPlaySnapshot& last = *m_snapshots.back();
  m_label = last.label;
  m_ints = last.ints;
  m_strings = last.strings;
  last.choice = 0;
}

std::vector<uint8_t> CPlayData::ToFileBytes() {
  CSerialStream head(true);
  WriteHead(head, kPlaySignature, kPlayDataCheckWord, m_saveTime);
  head.TransferString(m_label);
  TransferInts(head, m_ints);
  TransferStrings(head, m_strings);
  int32_t width = 0;
  int32_t height = 0;
  m_thumbnail->GetSize(width, height);
  TransferU32(head, static_cast<uint32_t>(width));
  TransferU32(head, static_cast<uint32_t>(height));
  CSerialStream history(true);
  TransferU32(history, static_cast<uint32_t>(m_snapshots.size()));
  for (const auto& snapshot : m_snapshots) history.TransferObject(*snapshot);
  const size_t pixelBytes = m_thumbnail->IsValid() ? static_cast<size_t>(m_thumbnail->GetStride()) * height : 0;
  return Seal(Joined({{head.GetBytes().data(), head.GetBytes().size()},
                      {m_thumbnail->GetPixels(), pixelBytes},
                      {history.GetBytes().data(), history.GetBytes().size()}}),
              kPlayDataSeed, PlayDataRule());
}

bool CPlayData::Save(const CFilePath& path) {
  const std::vector<uint8_t> bytes = ToFileBytes();
  return WriteWholeFile(path, bytes.data(), static_cast<uint32_t>(bytes.size())) == 0;
}

bool CPlayData::Load(const CFilePath& path) {
  std::vector<uint8_t> bytes;
  return ReadWholeFile(path, bytes, true) == 0 && FromFileBytes(std::move(bytes), true);
}

bool CPlayData::LoadForList(const CFilePath& path) {
  std::vector<uint8_t> bytes;
  return ReadWholeFile(path, bytes, true) == 0 && FromFileBytes(std::move(bytes), false);
}

uint32_t CPlayData::UnscramblePass(uint8_t* bytes, size_t length, uint32_t key) {
  return kvq::UnscramblePass(bytes, length, key, PlayDataRule());
}

bool CPlayData::FromFileBytes(std::vector<uint8_t> bytes, bool withHistory) {
  if (Open(bytes, kPlaySignature, kPlayDataSeed, PlayDataRule(), kPlayDataCheckWord) != OpenResult::kOk) return false;
  // Read into a record of its own, so that a damaged file changes nothing here.
  CPlayData read;
  CSerialStream stream(std::move(bytes));
  try {
    uint8_t head[kSignatureSize + 4];
    stream.TransferBytes(head, sizeof(head));
    read.ReadBody(stream, withHistory);
  } catch (const CException_IO&) {
    return false;
  }
  Swap(read);
  return true;
}

void CPlayData::ReadBody(CSerialStream& stream, bool withHistory) {
  TransferCalendarTime(stream, m_saveTime);
  stream.TransferString(m_label);
  TransferInts(stream, m_ints);
  TransferStrings(stream, m_strings);
  // A file may end behind the strings: no thumbnail, no history.
  if (stream.Remaining() == 0) return;
  ReadThumbnail(stream);
  if (!withHistory) return;
  const uint32_t count = TransferU32(stream);
  if (count > kMaxSnapshots) stream.ThrowReadPastEnd();
  RequireBytes(stream, count, kSmallestSnapshot);
  m_snapshots.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto snapshot = std::make_unique<CPlaySnapshot>();
    stream.TransferObject(*snapshot);
    m_snapshots.push_back(std::move(snapshot));
  }
}

void CPlayData::ReadThumbnail(CSerialStream& stream) {
  const uint32_t width = TransferU32(stream);
  const uint32_t height = TransferU32(stream);
  if (width == 0 || height == 0) {
    m_thumbnail->Destroy();
    return;
  }
  if (width > static_cast<uint32_t>(kMaxThumbnailWidth) || height > static_cast<uint32_t>(kMaxThumbnailHeight)) {
    stream.ThrowReadPastEnd();
  }
  RequireBytes(stream, uint64_t{width} * height, 4);
  if (m_thumbnail->Create(static_cast<int32_t>(width), static_cast<int32_t>(height)) != CImage32::kCreateOk) {
    stream.ThrowReadPastEnd();
  }
  stream.TransferBytes(m_thumbnail->GetPixels(), static_cast<int32_t>(width * height * 4));
}

void CPlayData::Swap(CPlayData& other) {
  std::swap(m_saveTime, other.m_saveTime);
  m_label.swap(other.m_label);
  m_ints.swap(other.m_ints);
  m_strings.swap(other.m_strings);
  m_thumbnail.swap(other.m_thumbnail);
  m_snapshots.swap(other.m_snapshots);
}

void CSystemData::Clear() {
  m_saveTime = CalendarTimeNow();
  m_ints.fill(0);
  for (std::string& s : m_strings) s.clear();
  m_savedInts = m_ints;
  m_savedStrings = m_strings;
}

std::vector<uint8_t> CSystemData::ToFileBytes() {
  CSerialStream stream(true);
  WriteHead(stream, kSystemSignature, kSystemDataCheckWord, m_saveTime);
  TransferInts(stream, m_ints);
  TransferStrings(stream, m_strings);
  return Seal(Joined({{stream.GetBytes().data(), stream.GetBytes().size()}}), kSystemDataSeed, SystemDataRule());
}

int CSystemData::Write(const CFilePath& path) {
  const std::vector<uint8_t> bytes = ToFileBytes();
  const int code = WriteWholeFile(path, bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (code == 0) {
    m_savedInts = m_ints;
    m_savedStrings = m_strings;
  }
  return code;
}

int CSystemData::Read(const CFilePath& path) {
  std::vector<uint8_t> bytes;
  if (ReadWholeFile(path, bytes, true) != 0) return kReadCannotLoad;
  return ReadFileBytes(std::move(bytes));
}

int CSystemData::ReadFileBytes(std::vector<uint8_t> bytes) {
  switch (Open(bytes, kSystemSignature, kSystemDataSeed, SystemDataRule(), kSystemDataCheckWord)) {
    case OpenResult::kBadSignature: return kReadBadSignature;
    case OpenResult::kDamaged: return kReadDamaged;
    case OpenResult::kBadCheck: return kReadBadCheck;
    case OpenResult::kOk: break;
  }
  CSerialStream stream(std::move(bytes));
  CalendarTime time;
  auto ints = std::make_unique<PlayInts>();
  auto strings = std::make_unique<PlayStrings>();
  try {
    uint8_t head[kSignatureSize + 4];
    stream.TransferBytes(head, sizeof(head));
    TransferCalendarTime(stream, time);
    TransferInts(stream, *ints);
    TransferStrings(stream, *strings);
  } catch (const CException_IO&) {
    return kReadDamaged;
  }
  m_saveTime = time;
  m_ints = *ints;
  m_strings = std::move(*strings);
  m_savedInts = m_ints;
  m_savedStrings = m_strings;
  return kReadOk;
}

}  // namespace kvq
