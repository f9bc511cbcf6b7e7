/*
 * Holds the state of a running story and the system variables, and converts both to scrambled
 * files and back. A file is a plain signature, a scrambled body that starts with a check word, and
 * a trailing key that is needed to undo the scrambling. Loading parses into separate storage and
 * takes the values over once everything was read, so a damaged file leaves the current values in
 * place. Play data also carries a stack of snapshots, newest at the back, with which the story
 * steps backwards.
 */
#include "game/state/play_data.h"

#include <algorithm>
#include <array>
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
#include "foundation/whole_file_writer.h"
#include "platform/file_calls.h"
#include "script/values/value_record.h"

namespace kvq {
namespace {

// The variable arrays move as their bytes: the files are little-endian like the machines we run on.
static_assert(std::endian::native == std::endian::little);

// Eight characters without a closing zero, so signatures are compared and written by length, not
// as strings.
constexpr char kPlaySignature[8] = {'K', 'e', 'l', 'p', 'P', '0', '0', '1'};
constexpr char kSystemSignature[8] = {'K', 'e', 'l', 'p', 'S', '0', '0', '1'};
constexpr size_t kSignatureSize = 8;
constexpr size_t kKeySize = 4;
// The smallest file with a check word: signature, check word, kept key.
constexpr size_t kSmallestFile = kSignatureSize + 4 + kKeySize;
// The smallest snapshot record: an empty label, two zero counts and the flag.
constexpr size_t kSmallestSnapshot = 1 + 4 + 4 + 1;

// Serves both directions. When writing, value goes out; when reading, value is ignored and the
// result is the word from the stream.
uint32_t TransferU32(CSerialStream& stream, uint32_t value = 0) {
  int32_t word = static_cast<int32_t>(value);
  TransferInt32(stream, word);
  return static_cast<uint32_t>(word);
}

// Throws the stream's read error unless count items of itemSize bytes can still follow.
void RequireBytes(CSerialStream& stream, uint64_t count, uint64_t itemSize) {
  // The callers' counts are 32-bit and the product is 64-bit, so it cannot wrap. Checking ahead
  // keeps a damaged count from causing a huge reservation or a long loop.
  if (count * itemSize > stream.Remaining()) stream.ThrowReadPastEnd();
}

// The whole array moves as one block of fixed size, zeros included, unlike the snapshots, which
// store pairs for the nonzero values.
void TransferInts(CSerialStream& stream, PlayInts& ints) {
  stream.TransferBytes(ints.data(), static_cast<int32_t>(sizeof(ints)));
}

// Every string is moved, empty ones too. Position alone tells the index, so no count is stored.
void TransferStrings(CSerialStream& stream, PlayStrings& strings) {
  for (std::string& s : strings) stream.TransferString(s);
}

// One run of a file's plain bytes.
struct CFilePart {
  const void* data;
  size_t size;
};

// The frame of both files: the plain signature (the head's first bytes), the
// body scrambled twice from offset 8 on, and the first pass's final key
// behind it. This byte path builds the whole file in memory.
std::vector<uint8_t> Sealed(std::initializer_list<CFilePart> parts, uint32_t seed, const RunningKeyRule& rule) {
  // Room for the key is counted from the start, so the resize after scrambling does not have to
  // move the bytes.
  size_t size = kKeySize;
  for (const CFilePart& part : parts) size += part.size;
  std::vector<uint8_t> bytes;
  bytes.reserve(size);
  for (const CFilePart& part : parts) {
    const auto* first = static_cast<const uint8_t*>(part.data);
    bytes.insert(bytes.end(), first, first + part.size);
  }
  // The first part must begin with the signature, as scrambling starts 8 bytes in. The resulting
  // key is appended unscrambled, because a reader needs it before it can undo anything.
  const uint32_t key = ScrambleTwoPasses(bytes.data() + kSignatureSize, bytes.size() - kSignatureSize, seed, rule);
  bytes.resize(bytes.size() + kKeySize);
  StoreLittleEndian32(bytes.data() + bytes.size() - kKeySize, key);
  return bytes;
}

// The same file written as it is scrambled: the kept key is run over the
// plain parts first, then both passes go through one small buffer that is
// written and filled again, so a save touches no fresh memory of the file's
// size. The head part holds at least the signature.
int WriteSealed(const CFilePath& path, std::initializer_list<CFilePart> parts, uint32_t seed,
                const RunningKeyRule& rule) {
  // Gives a part without its signature bytes: 8 are skipped in the first part and none in the
  // others. The first part is recognised by its address in the list.
  const auto bodyOf = [](const CFilePart& part, bool head) {
    const size_t skip = head ? kSignatureSize : 0;
    return CFilePart{static_cast<const uint8_t*>(part.data) + skip, part.size - skip};
  };
  // This walk produces no output. The second pass starts from the key with which the first one
  // ends, so that key must be known before both can run together over a chunk.
  uint32_t kept = seed;
  for (const CFilePart& part : parts) {
    const CFilePart body = bodyOf(part, &part == parts.begin());
    kept = RunFirstPassKey(static_cast<const uint8_t*>(body.data), body.size, kept, rule);
  }
  return WriteWholeFileWith(path, [&](FILE* file) {
    if (!WriteFileBytes(file, parts.begin()->data, kSignatureSize)) return false;
    // The keys live outside the loops and carry on from chunk to chunk and part to part, so the
    // way the data is divided does not affect the bytes written.
    CTwoPassKeys keys{seed, kept};
    std::array<uint8_t, 64 * 1024> chunk;
    for (const CFilePart& part : parts) {
      const CFilePart body = bodyOf(part, &part == parts.begin());
      const auto* bytes = static_cast<const uint8_t*>(body.data);
      for (size_t done = 0; done < body.size;) {
        // A body part of 150000 bytes goes out as 65536, 65536 and 18928.
        const size_t count = std::min(chunk.size(), body.size - done);
        ScrambleBoth(bytes + done, chunk.data(), count, keys, rule);
        if (!WriteFileBytes(file, chunk.data(), count)) return false;
        done += count;
      }
    }
    uint8_t key[kKeySize];
    StoreLittleEndian32(key, kept);
    return WriteFileBytes(file, key, kKeySize);
  });
}

// Enough for the head of nearly every saved game: the ints and short strings.
constexpr size_t kHeadGuess = 16 * 1024;

// The failures are kept apart because system data reports each under its own code; play data tells
// only kOk from the rest.
enum class OpenResult { kOk, kBadSignature, kDamaged, kBadCheck };

// Checks the signature, unscrambles the body in place and drops the kept key;
// on kOk the stream's cursor stands behind the check word.
OpenResult Open(std::vector<uint8_t>& bytes, const char (&signature)[8], uint32_t seed, const RunningKeyRule& rule,
                uint32_t checkWord) {
  // The size is tested first so that the comparison does not read past a short buffer. Ten bytes
  // with the right signature pass here and count as damaged below.
  if (bytes.size() < kSignatureSize || std::memcmp(bytes.data(), signature, kSignatureSize) != 0) {
    return OpenResult::kBadSignature;
  }
  if (bytes.size() < kSmallestFile) return OpenResult::kDamaged;
  const size_t keyOffset = bytes.size() - kKeySize;
  // Must be read before the resize cuts it off.
  const uint32_t keptKey = LoadLittleEndian32(bytes.data() + keyOffset);
  bytes.resize(keyOffset);
  UnscrambleTwoPasses(bytes.data() + kSignatureSize, keyOffset - kSignatureSize, keptKey, seed, rule);
  // The check word is the first thing in the body, so a body unscrambled with keys that do not fit
  // is noticed before any of it is parsed.
  if (LoadLittleEndian32(bytes.data() + kSignatureSize) != checkWord) return OpenResult::kBadCheck;
  return OpenResult::kOk;
}

void WriteHead(CSerialStream& stream, const char (&signature)[8], uint32_t checkWord, CalendarTime& time) {
  stream.WriteBytes(signature, kSignatureSize);
  TransferU32(stream, checkWord);
  // Stored through the reference, so the record in memory carries the same save time as its file.
  time = CalendarTimeNow();
  TransferCalendarTime(stream, time);
}

}  // namespace

// A sealed body's plain bytes in order, each unscrambled once as it is taken.
class CBodyReader {
 public:
  // Keeps a pointer to the body and not a copy, so the caller's buffer must outlive the reader.
  // Reading goes forward only, because the keys advance with every byte taken.
  CBodyReader(const uint8_t* body, size_t size, CTwoPassKeys keys, const RunningKeyRule& rule)
      : m_body(body), m_left(size), m_keys(keys), m_rule(rule) {}

  size_t Left() const { return m_left; }
  // At most count bytes appended to the buffer.
  void AppendTo(std::vector<uint8_t>& buffer, size_t count) {
    count = std::min(count, m_left);
    // The old size is remembered as an offset, since the resize may move the buffer.
    const size_t at = buffer.size();
    buffer.resize(at + count);
    Take(buffer.data() + at, count);
  }
  // Count must not exceed Left(): it is not limited here, and m_left would wrap around. AppendTo
  // limits it itself, while ReadSections relies on the size check made for the picture.
  void Take(uint8_t* out, size_t count) {
    UnscrambleBoth(m_body, out, count, m_keys, m_rule);
    m_body += count;
    m_left -= count;
  }

 private:
  const uint8_t* m_body;
  size_t m_left;
  CTwoPassKeys m_keys;
  RunningKeyRule m_rule;
};

// Handles both directions in one layout: label, number of nonzero ints, their pairs, number of
// nonempty strings, each with its index, and the choice mark. If only ints[3] = 7 is set, the int
// section is 1, 3, 7, which takes 12 bytes.
void CPlaySnapshot::Serialize(CSerialStream& stream) {
  stream.TransferString(label);
  // The ints move as one run of (index, value) pairs rather than word by word: a long history holds thousands.
  std::array<uint8_t, kPlayIntCount * 8> pairs;
  if (stream.IsWriting()) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < ints.size(); ++i) {
      if (ints[i] == 0) continue;
      StoreLittleEndian32(pairs.data() + count * 8, i);
      StoreLittleEndian32(pairs.data() + count * 8 + 4, static_cast<uint32_t>(ints[i]));
      ++count;
    }
    TransferU32(stream, count);
    stream.WriteBytes(pairs.data(), static_cast<int32_t>(count * 8));
    // Reused for the strings, which are counted in advance because their number stands before them
    // in the stream.
    count = 0;
    for (const std::string& s : strings) count += !s.empty();
    TransferU32(stream, count);
    for (uint32_t i = 0; i < strings.size(); ++i) {
      if (strings[i].empty()) continue;
      TransferU32(stream, i);
      stream.TransferString(strings[i]);
    }
  } else {
    // Zero and empty values are not stored, so everything is cleared first and the stream fills in
    // the rest.
    ints.fill(0);
    for (std::string& s : strings) s.clear();
    const uint32_t intCount = TransferU32(stream);
    // Checked before the pairs are read, as they go into a buffer that holds exactly one pair per
    // int.
    if (intCount > ints.size()) stream.ThrowReadPastEnd();
    stream.TransferBytes(pairs.data(), static_cast<int32_t>(intCount * 8));
    for (uint32_t n = 0; n < intCount; ++n) {
      const uint32_t index = LoadLittleEndian32(pairs.data() + n * 8);
      // The index comes from the file and is used to write into the array, so it is checked each
      // time. If an index is repeated, the later value stays.
      if (index >= ints.size()) stream.ThrowReadPastEnd();
      ints[index] = static_cast<int32_t>(LoadLittleEndian32(pairs.data() + n * 8 + 4));
    }
    const uint32_t stringCount = TransferU32(stream);
    if (stringCount > strings.size()) stream.ThrowReadPastEnd();
    // An entry takes at least 5 bytes: 4 for the index and 1 for an empty string.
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
  // The picture is dropped but the image object stays, since the other methods use it without
  // testing for null.
  m_thumbnail->Destroy();
  ClearSnapshots();
}

void CPlayData::ClearSnapshots() { m_snapshots.clear(); }

void CPlayData::CopyFrom(const CPlayData& other) {
  // Without this test, clearing the snapshots further down would empty the very history that is
  // about to be copied.
  if (&other == this) return;
  m_saveTime = other.m_saveTime;
  m_label = other.m_label;
  m_ints = other.m_ints;
  m_strings = other.m_strings;
  // If the source has no picture, or the new one cannot be created, this record ends up without a
  // picture and does not keep its old one.
  if (other.m_thumbnail->IsValid() &&
      m_thumbnail->Create(other.m_thumbnail->GetWidth(), other.m_thumbnail->GetHeight()) == CImage32::kCreateOk) {
    // Copied as one block, which relies on two images of the same size having the same stride.
    std::memcpy(m_thumbnail->GetPixels(), other.m_thumbnail->GetPixels(),
                static_cast<size_t>(other.m_thumbnail->GetStride()) * static_cast<size_t>(other.m_thumbnail->GetHeight()));
  } else {
    m_thumbnail->Destroy();
  }
  ClearSnapshots();
  m_snapshots.reserve(other.m_snapshots.size());
  // Every record owns its snapshots, so each one is duplicated and later changes to one history do
  // not reach the other.
  for (const auto& snapshot : other.m_snapshots) m_snapshots.push_back(std::make_unique<CPlaySnapshot>(*snapshot));
}

void CPlayData::Assign(const CPlayData& other) {
  // Must come before Clear, which would otherwise wipe the record being copied.
  if (&other == this) return;
  Clear();
  CopyFrom(other);
}

// Saves the label and the variables but not the picture or the save time.
void CPlayData::PushSnapshot() {
  // At the limit the oldest snapshot makes room. The limit has to hold, because ReadHistory
  // rejects a file with more.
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
  // The mark makes this snapshot a place where PopToChoice stops.
  if (!m_snapshots.empty()) m_snapshots.back()->choice = 1;
}

void CPlayData::PopSnapshot() {
  if (!m_snapshots.empty()) m_snapshots.pop_back();
}

// Drops the newest snapshot if it was taken at the present label, so that a restore afterwards
// goes to an earlier place and not to the same one.
void CPlayData::PopSnapshotIfCurrent() {
  if (!m_snapshots.empty() && m_snapshots.back()->label == m_label) m_snapshots.pop_back();
}

// The marked snapshot itself stays: with marks 1, 0, 0 from oldest to newest, two are removed.
// Without any mark the history ends up empty, and a restore after that clears the whole record.
void CPlayData::PopToChoice() {
  while (!m_snapshots.empty() && m_snapshots.back()->choice == 0) m_snapshots.pop_back();
}

void CPlayData::RestoreFromLastSnapshot() {
  // With nothing to go back to, the record starts afresh, save time and picture included.
  if (m_snapshots.empty()) {
    Clear();
    return;
  }
  CPlaySnapshot& last = *m_snapshots.back();
  m_label = last.label;
  m_ints = last.ints;
  m_strings = last.strings;
  // The snapshot remains on the stack without its mark, so the next PopToChoice passes it and
  // reaches an earlier choice unless it is marked again.
  last.choice = 0;
}

std::vector<uint8_t> CPlayData::ToFileBytes() {
  CSerialStream head(true);
  CSerialStream history(true);
  // The pixels are not copied into a stream but passed by pointer between head and history, so the
  // picture must stay unchanged until the bytes are sealed.
  const size_t pixelBytes = WriteParts(head, history);
  return Sealed({{head.GetBytes().data(), head.GetBytes().size()},
                 {m_thumbnail->GetPixels(), pixelBytes},
                 {history.GetBytes().data(), history.GetBytes().size()}},
                kPlayDataSeed, PlayDataRule());
}

// Fills the streams that go before and after the picture and returns the number of pixel bytes
// between them. The order of the fields must match ReadHead, the picture's size and ReadHistory.
size_t CPlayData::WriteParts(CSerialStream& head, CSerialStream& history) {
  WriteHead(head, kPlaySignature, kPlayDataCheckWord, m_saveTime);
  head.TransferString(m_label);
  TransferInts(head, m_ints);
  TransferStrings(head, m_strings);
  int32_t width = 0;
  int32_t height = 0;
  m_thumbnail->GetSize(width, height);
  TransferU32(head, static_cast<uint32_t>(width));
  TransferU32(head, static_cast<uint32_t>(height));
  // At most every int of every snapshot, so the history's bytes are laid down once.
  size_t historyBound = 4;
  for (const auto& snapshot : m_snapshots) {
    // Counts 8 bytes for every int although zeros are not written. An estimate that is too high
    // costs some memory for a while, but one that is too low would make the stream grow.
    historyBound += snapshot->label.size() + kSmallestSnapshot + kPlayIntCount * 8;
    for (const std::string& s : snapshot->strings) historyBound += s.empty() ? 0 : 4 + s.size() + 1;
  }
  history.Reserve(historyBound);
  TransferU32(history, static_cast<uint32_t>(m_snapshots.size()));
  for (const auto& snapshot : m_snapshots) history.TransferObject(*snapshot);
  // The read side expects width * height * 4 bytes, so this fits as long as the rows have no
  // padding.
  return m_thumbnail->IsValid() ? static_cast<size_t>(m_thumbnail->GetStride()) * height : 0;
}

bool CPlayData::Save(const CFilePath& path) {
  CSerialStream head(true);
  CSerialStream history(true);
  const size_t pixelBytes = WriteParts(head, history);
  return WriteSealed(path,
                     {{head.GetBytes().data(), head.GetBytes().size()},
                      {m_thumbnail->GetPixels(), pixelBytes},
                      {history.GetBytes().data(), history.GetBytes().size()}},
                     kPlayDataSeed, PlayDataRule()) == 0;
}

bool CPlayData::Load(const CFilePath& path) { return LoadFile(path, true); }

// Leaves out the history, so the loaded record has no snapshots even if the file holds some.
bool CPlayData::LoadForList(const CFilePath& path) { return LoadFile(path, false); }

bool CPlayData::LoadFile(const CFilePath& path, bool withHistory) {
  CFileStream file;
  return file.Load(path, true) == 0 && FromFileData(file.GetData(), file.GetSize(), withHistory);
}

uint32_t CPlayData::UnscramblePass(uint8_t* bytes, size_t length, uint32_t key) {
  // The qualifier is needed because this method hides the free function of the same name.
  return kvq::UnscramblePass(bytes, length, key, PlayDataRule());
}

// Takes the bytes by value, since they are unscrambled in place and then handed to the stream.
// FromFileData reads the same format from constant memory, piece by piece.
bool CPlayData::FromFileBytes(std::vector<uint8_t> bytes, bool withHistory) {
  if (Open(bytes, kPlaySignature, kPlayDataSeed, PlayDataRule(), kPlayDataCheckWord) != OpenResult::kOk) return false;
  // Read into a record of its own, so that a damaged file changes nothing here.
  CPlayData read;
  CSerialStream stream(std::move(bytes));
  try {
    // Open has tested these 12 bytes but they are still in the buffer, so they are read past to
    // reach the save time.
    uint8_t head[kSignatureSize + 4];
    stream.TransferBytes(head, sizeof(head));
    read.ReadBody(stream, withHistory);
  } catch (const CException_IO&) {
    return false;
  }
  Swap(read);
  return true;
}

bool CPlayData::FromFileData(const uint8_t* data, size_t size, bool withHistory) {
  if (size < kSignatureSize || std::memcmp(data, kPlaySignature, kSignatureSize) != 0) return false;
  if (size < kSmallestFile) return false;
  // Cannot wrap after the size test above: the smallest file, 16 bytes, leaves a body of 4, which
  // is just the check word.
  const size_t bodySize = size - kSignatureSize - kKeySize;
  const uint8_t* body = data + kSignatureSize;
  // The kept key is taken from the end of the file first, because both passes are undone together
  // from the first byte on.
  CBodyReader reader(body, bodySize, {kPlayDataSeed, LoadLittleEndian32(body + bodySize)}, PlayDataRule());
  uint8_t check[4];
  reader.Take(check, sizeof(check));
  if (LoadLittleEndian32(check) != kPlayDataCheckWord) return false;
  // Read into a record of its own, so that a damaged file changes nothing here.
  CPlayData read;
  // Lends the picture set aside by an earlier load to the new record, so that its memory can be
  // used again when the size matches.
  if (m_spareThumbnail) read.m_thumbnail.swap(m_spareThumbnail);
  try {
    read.ReadSections(reader, withHistory);
  } catch (const CException_IO&) {
    // The lent picture goes back for the next attempt; the one this record shows was not touched.
    m_spareThumbnail = std::move(read.m_thumbnail);
    return false;
  }
  Swap(read);
  // After the swap, read holds this record's former values, and its picture becomes the spare for
  // the next load.
  m_spareThumbnail = std::move(read.m_thumbnail);
  return true;
}

// The head is unscrambled into a buffer that grows until it reads whole; the
// picture's bytes go straight into the thumbnail, then the history follows.
void CPlayData::ReadSections(CBodyReader& reader, bool withHistory) {
  std::vector<uint8_t> buffer;
  // Unscrambling starts with a limited piece, because the length of the strings, and so of the
  // head, is not known in advance.
  reader.AppendTo(buffer, kHeadGuess);
  uint32_t width = 0;
  uint32_t height = 0;
  HeadResult result;
  while ((result = ReadHeadFrom(buffer, reader.Left() == 0, width, height)) == HeadResult::kNeedMore) {
    // Adding three times the size makes the buffer four times as large: 16 KB, 64 KB, 256 KB. The
    // loop ends at the latest when nothing is left, as ReadHeadFrom then finishes or throws.
    reader.AppendTo(buffer, buffer.size() * 3);
  }
  if (result == HeadResult::kEnded) return;
  // Both the bytes already buffered and those still scrambled count as available for the picture.
  if (PrepareThumbnail(width, height, buffer.size() + reader.Left())) {
    auto* pixels = reinterpret_cast<uint8_t*>(m_thumbnail->GetPixels());
    const size_t pixelBytes = size_t{width} * height * 4;
    // The buffer usually holds the picture's start. With 1000 bytes buffered out of 40000, those
    // are copied and 39000 are unscrambled straight into the image. If the picture is smaller than
    // the buffer, the second step takes 0 bytes and the surplus stays for the history.
    const size_t buffered = std::min(pixelBytes, buffer.size());
    std::memcpy(pixels, buffer.data(), buffered);
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(buffered));
    reader.Take(pixels + buffered, pixelBytes - buffered);
  }
  // Returning here also saves unscrambling the rest of the file.
  if (!withHistory) return;
  // What is left in the buffer is the beginning of the history, so the remaining bytes are joined
  // to it.
  reader.AppendTo(buffer, reader.Left());
  CSerialStream stream(std::move(buffer));
  ReadHistory(stream);
}

// On kSized the buffer keeps only the bytes behind the picture's size.
CPlayData::HeadResult CPlayData::ReadHeadFrom(std::vector<uint8_t>& buffer, bool whole, uint32_t& width,
                                              uint32_t& height) {
  CSerialStream stream(buffer);
  try {
    // Each attempt parses from the start and overwrites what a cut attempt had stored.
    ReadHead(stream);
    // A file may end behind the strings: no thumbnail, no history.
    if (stream.Remaining() == 0 && whole) return HeadResult::kEnded;
    width = TransferU32(stream);
    height = TransferU32(stream);
  } catch (const CException_IO&) {
    // Running out of bytes means damage only when the whole body is buffered; before that it just
    // asks for a longer buffer.
    if (whole) throw;
    return HeadResult::kNeedMore;
  }
  // The size minus what remains is the number of bytes parsed, and those are removed.
  buffer.erase(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(buffer.size() - stream.Remaining()));
  return HeadResult::kSized;
}

void CPlayData::ReadBody(CSerialStream& stream, bool withHistory) {
  ReadHead(stream);
  // A file may end behind the strings: no thumbnail, no history.
  if (stream.Remaining() == 0) return;
  ReadThumbnail(stream);
  if (!withHistory) return;
  ReadHistory(stream);
}

// Used by both ways of loading, which have already passed the signature and the check word.
void CPlayData::ReadHead(CSerialStream& stream) {
  TransferCalendarTime(stream, m_saveTime);
  stream.TransferString(m_label);
  TransferInts(stream, m_ints);
  TransferStrings(stream, m_strings);
}

void CPlayData::ReadHistory(CSerialStream& stream) {
  const uint32_t count = TransferU32(stream);
  // Both tests come before the reservation. A count of 5 with 40 bytes left fails the second one,
  // as even empty snapshots would need 50.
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
  if (!PrepareThumbnail(width, height, stream.Remaining())) return;
  // PrepareThumbnail has limited both sides and compared the product with the bytes left before it
  // is computed here in 32 bits.
  stream.TransferBytes(m_thumbnail->GetPixels(), static_cast<int32_t>(width * height * 4));
}

// True means that the image is ready and its pixels follow, false that the file has no picture.
// Sides that are too large, too few bytes or a failed creation throw the read error, which the
// loading functions turn into false.
bool CPlayData::PrepareThumbnail(uint32_t width, uint32_t height, size_t bytesLeft) {
  if (width == 0 || height == 0) {
    m_thumbnail->Destroy();
    return false;
  }
  if (width > static_cast<uint32_t>(kMaxThumbnailWidth) || height > static_cast<uint32_t>(kMaxThumbnailHeight) ||
      uint64_t{width} * height * 4 > bytesLeft) {
    // No stream is passed in, so an empty one is made just to throw the exception that the callers
    // catch.
    CSerialStream(false).ThrowReadPastEnd();
  }
  // An image that already has the right size is kept, so loading many files in a row need not
  // allocate each time.
  const CIntRect& rect = m_thumbnail->GetRect();
  if (m_thumbnail->IsValid() && rect.left == 0 && rect.top == 0 && rect.right == static_cast<int32_t>(width) &&
      rect.bottom == static_cast<int32_t>(height)) {
    // The memory of a picture of this size is taken over as a fresh one would be.
    m_thumbnail->SetHasAlpha(false);
    return true;
  }
  if (m_thumbnail->Create(static_cast<int32_t>(width), static_cast<int32_t>(height)) != CImage32::kCreateOk) {
    CSerialStream(false).ThrowReadPastEnd();
  }
  return true;
}

// Exchanges the contents without copying pixels or snapshots. The spare picture is left out
// because FromFileData handles it itself; a new data member has to be added here or a load would
// lose it.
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
  // The saved copies hold the values last read or written and are set equal here, so a cleared
  // record has no change to save.
  m_savedInts = m_ints;
  m_savedStrings = m_strings;
}

std::vector<uint8_t> CSystemData::ToFileBytes() {
  CSerialStream stream(true);
  WriteHead(stream, kSystemSignature, kSystemDataCheckWord, m_saveTime);
  TransferInts(stream, m_ints);
  TransferStrings(stream, m_strings);
  // There is no picture or history, so the file consists of a single part.
  return Sealed({{stream.GetBytes().data(), stream.GetBytes().size()}}, kSystemDataSeed, SystemDataRule());
}

int CSystemData::Write(const CFilePath& path) {
  const std::vector<uint8_t> bytes = ToFileBytes();
  const int code = WriteWholeFile(path, bytes.data(), static_cast<uint32_t>(bytes.size()));
  // The saved copies move on only after a successful write. After a failure the difference
  // remains, and the next SaveSystemDataIfChanged tries again.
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
  // Held apart from the members until all of it is read, so a file that is cut short changes
  // nothing.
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
  // What was just read equals the file, so it must not count as a change.
  m_savedInts = m_ints;
  m_savedStrings = m_strings;
  return kReadOk;
}

}  // namespace kvq
