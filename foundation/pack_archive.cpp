/*
 * Reads single files out of .dat archives in two formats, version 2 and version 5, which share
 * most of the code and differ by CPackFormat and a few version tests. A requested path is split
 * into archive and entry name, and the entry is looked up in an index that is loaded on first use.
 * The record found there places the data: whole reads check it, read, descramble and then
 * decompress, while streams hand out an open file whose bytes are descrambled piece by piece.
 * Indexes, keystreams and archive paths are cached behind mutexes.
 */
#include "foundation/pack_archive.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>

#include "foundation/byte_order.h"
#include "foundation/chained_words.h"
#include "foundation/file_path.h"
#include "foundation/lzss.h"
#include "foundation/md5_hash.h"
#include "platform/file_calls.h"
#include "platform/system_path.h"

namespace kvq {
namespace {

// Codes of the index loader (the version-5 numbering).
enum LoaderCode {
  // These numbers reach callers, with 100, 200 or 256 added on some paths, so renumbering them
  // changes public results.
  kLoadOk = 0,
  kLoadCannotOpen = 1,
  kLoadSignatureUnreadable = 2,
  kLoadSignatureWrong = 3,
  kLoadVersionUnreadable = 4,
  kLoadVersionWrong = 5,
  kLoadNameLengthUnreadable = 6,
  kLoadNameUnreadable = 7,
  kLoadNameDiffers = 8,
  kLoadCountUnreadable = 9,
  kLoadRecordUnreadable = 10,
};

// Codes of the entry readers after the lookup.
enum EntryCode { kEntryOk = 0, kIndexAbsent = 2, kNoSuchEntry = 3, kArchiveUnopenable = 4, kEntryDamaged = 5 };

// unique_ptr does not call its deleter for a null pointer, so fclose is not given one when an open
// fails.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

bool ReadExact(FILE* file, void* data, size_t count) { return std::fread(data, 1, count, file) == count; }

bool ReadU32(FILE* file, uint32_t& value) {
  uint8_t bytes[4];
  if (!ReadExact(file, bytes, sizeof bytes)) return false;
  value = LoadLittleEndian32(bytes);
  return true;
}

std::string Lowered(std::string s) {
  ToLowerPath(s);
  return s;
}

// The text of a fixed-size field up to its first zero byte, never past the field.
std::string FieldText(const uint8_t* field, size_t capacity) {
  const auto* text = reinterpret_cast<const char*>(field);
  return std::string(text, strnlen(text, capacity));
}

CPackIndexEntry ParseRecord(const CPackFormat& format, uint8_t* bytes) {
  // The chain restarts from recordStart for each record, so records decode independently of one
  // another. The caller's buffer is changed in place, so a record can be parsed only once.
  DescramblePackWords(bytes, format.recordSize, format.settings.recordStart, format.settings.mixing);
  CPackIndexEntry entry;
  if (format.version == kPackFormatV2.version) {
    entry.name = FieldText(bytes, kPackEntryNameCapacityV2);
    // Lookups use lower-cased entry names, so the key must be lowered too; the name keeps its case
    // for those who list the archive.
    entry.key = Lowered(entry.name);
    entry.record = {LoadLittleEndian32(bytes + 64), LoadLittleEndian32(bytes + 68), LoadLittleEndian32(bytes + 72),
                    bytes[76]};
  } else {
    entry.key = FormatDigestHex(bytes);
    // Here the second number comes from byte 24 and the third from byte 20, the reverse of the
    // ascending order in the version 2 layout. The method is 0 because version 5 data is
    // descrambled without looking at it.
    entry.record = {LoadLittleEndian32(bytes + 16), LoadLittleEndian32(bytes + 24), LoadLittleEndian32(bytes + 20), 0};
  }
  return entry;
}

int ReadHeader(const CPackFormat& format, FILE* file, const CFilePath& archive) {
  char signature[sizeof kPackSignature];
  if (!ReadExact(file, signature, sizeof signature)) return kLoadSignatureUnreadable;
  if (std::memcmp(signature, kPackSignature, sizeof signature) != 0) return kLoadSignatureWrong;
  uint32_t version = 0;
  if (!ReadU32(file, version)) return kLoadVersionUnreadable;
  if (version != format.version) return kLoadVersionWrong;
  uint32_t nameLength = 0;
  if (!ReadU32(file, nameLength)) return kLoadNameLengthUnreadable;
  // Zero filled, so a name shorter than the field ends at a zero byte; one that fills the field
  // has no terminator, and FieldText stops at the capacity.
  uint8_t name[kPackNameCapacity] = {};
  // The length comes from the file and must be checked before the read, which would otherwise run
  // past the array.
  if (nameLength > sizeof name || !ReadExact(file, name, nameLength)) return kLoadNameUnreadable;
  DescramblePackWords(name, nameLength, format.settings.nameStart, format.settings.mixing);
  // An archive serves only under the file name it was built for.
  if (Lowered(FieldText(name, sizeof name)) != Lowered(GetPathFileName(archive.GetFullPath()))) {
    return kLoadNameDiffers;
  }
  return kLoadOk;
}

// Reads the records that the file holds, at most count; a count larger than
// the bytes left allocates nothing for the records that are not there.
int ReadRecords(const CPackFormat& format, FILE* file, uint64_t fileSize, std::vector<CPackIndexEntry>& entries) {
  uint32_t count = 0;
  if (!ReadU32(file, count)) return kLoadCountUnreadable;
  const long position = std::ftell(file);
  // A failed ftell counts as no bytes left, and the min keeps the unsigned subtraction from
  // wrapping if the position lies past the size.
  const uint64_t bytesLeft = position < 0 ? 0 : fileSize - std::min<uint64_t>(fileSize, position);
  const uint64_t present = std::min<uint64_t>(count, bytesLeft / format.recordSize);
  std::vector<uint8_t> records(present * format.recordSize);
  if (!ReadExact(file, records.data(), records.size())) return kLoadRecordUnreadable;
  entries.reserve(present);
  for (uint64_t i = 0; i < present; ++i) entries.push_back(ParseRecord(format, &records[i * format.recordSize]));
  // If the file claims 1000 records but has room for 10, those 10 are delivered in entries and the
  // result is still kLoadRecordUnreadable.
  return present == count ? kLoadOk : kLoadRecordUnreadable;
}

using PackIndex = std::unordered_map<std::string, CPackRecord>;

struct PackCache {
  std::mutex mutex;
  std::unordered_map<std::string, PackIndex> indexes;  // by the archive's lower-cased full path
};

PackCache& CacheOf(const CPackFormat& format) {
  // The formats need separate indexes because their keys differ: lower-cased names in one, hex
  // digests in the other.
  static PackCache v2;
  static PackCache v5;
  return format.version == kPackFormatV2.version ? v2 : v5;
}

// Keystreams of the entries read last: building one takes 64 MD5 digests,
// several times the cost of reading a small entry. Kept to a bounded number.
constexpr size_t kKeystreamCacheEntries = 64;

struct KeystreamCache {
  std::mutex mutex;
  std::unordered_map<std::string, std::array<uint8_t, kPackKeystreamSize>> byName;
};

KeystreamCache& GetKeystreamCache() {
  static KeystreamCache cache;
  return cache;
}

void CopyPackKeystream(const std::string& lowerEntryName, uint8_t keystream[kPackKeystreamSize]) {
  KeystreamCache& cache = GetKeystreamCache();
  {
    std::lock_guard lock(cache.mutex);
    const auto found = cache.byName.find(lowerEntryName);
    if (found != cache.byName.end()) {
      std::memcpy(keystream, found->second.data(), kPackKeystreamSize);
      return;
    }
  }
  // Built without the lock, so other threads are not held up by the hashing. Two threads may build
  // the same keystream at once; both get the same bytes, so the later store does no harm.
  BuildPackKeystream(lowerEntryName, keystream);
  std::lock_guard lock(cache.mutex);
  // A full cache is emptied as a whole instead of tracking which entry is oldest; the caller
  // already has its own copy of the bytes.
  if (cache.byName.size() >= kKeystreamCacheEntries) cache.byName.clear();
  std::memcpy(cache.byName[lowerEntryName].data(), keystream, kPackKeystreamSize);
}

int LoadPackIndex(const CPackFormat& format, const CFilePath& archive) {
  std::vector<CPackIndexEntry> entries;
  bool headerAccepted = false;
  const int code = ReadPackIndexFile(format, archive, entries, headerAccepted);
  // Once the header is accepted an index is stored even if the records end early. This load
  // reports the failure, while later lookups find the index and whatever records were read. With a
  // refused header nothing is stored, so the next lookup tries the file again.
  if (headerAccepted) {
    PackCache& cache = CacheOf(format);
    std::lock_guard lock(cache.mutex);
    PackIndex& index = cache.indexes[archive.GetLowerFullPath()];
    for (const CPackIndexEntry& entry : entries) index[entry.key] = entry.record;  // a later record wins
  }
  return code;
}

std::string KeyOf(const CPackFormat& format, const std::string& entryName) {
  // The entry name must already be lower-cased, as LocatePackEntry leaves it, or neither kind of
  // key would match.
  return format.version == kPackFormatV2.version ? entryName : PackKeyV5(entryName);
}

// Where a data file's entry lies. step: 0 found, kIndexAbsent, kNoSuchEntry;
// loaderCode: the index loader's failure, when it failed.
struct PackLookup {
  // Test this before step: when the loader fails, step stays 0, which alone would read as found.
  int loaderCode = 0;
  int step = 0;
  std::string archivePath;
  std::string entryName;
  CPackRecord record;
};

bool FindInCache(const CPackFormat& format, PackLookup& lookup, bool& indexPresent) {
  PackCache& cache = CacheOf(format);
  std::lock_guard lock(cache.mutex);
  const auto index = cache.indexes.find(lookup.archivePath);
  indexPresent = index != cache.indexes.end();
  if (!indexPresent) return false;
  const auto record = index->second.find(KeyOf(format, lookup.entryName));
  if (record == index->second.end()) return false;
  // Copied while the lock is held, so the lookup stays valid if the cache is cleared or grows
  // afterwards.
  lookup.record = record->second;
  return true;
}

PackLookup FindRecord(const CPackFormat& format, const CFilePath& path) {
  PackLookup lookup;
  LocatePackEntry(path, lookup.archivePath, lookup.entryName);
  bool indexPresent = false;
  if (FindInCache(format, lookup, indexPresent)) return lookup;
  if (!indexPresent) {
    lookup.loaderCode = LoadPackIndex(format, CFilePath(lookup.archivePath));
    // The second search also refreshes indexPresent, which decides below between a missing entry
    // and a missing index.
    if (lookup.loaderCode == kLoadOk && FindInCache(format, lookup, indexPresent)) return lookup;
    if (lookup.loaderCode != kLoadOk) return lookup;
  }
  lookup.step = indexPresent ? kNoSuchEntry : kIndexAbsent;
  return lookup;
}

// The record has no flag for compression: equal sizes mean the data is stored as it is, and
// differing sizes mean LZSS.
bool IsCompressed(const CPackRecord& record) { return record.storedSize != record.size; }

// Version 5 scrambles by entry name and touches only the keystream's length at the start of the
// data. Version 2 goes by the record's method, and a method that is neither of the two leaves the
// bytes unchanged.
void DescrambleStored(const CPackFormat& format, const PackLookup& lookup, uint8_t* bytes, uint32_t count) {
  if (format.version == kPackFormatV5.version) {
    uint8_t keystream[kPackKeystreamSize];
    CopyPackKeystream(lookup.entryName, keystream);
    XorKeystream(bytes, count, keystream);
  } else if (lookup.record.method == kPackMethodWords) {
    DescramblePackWords(bytes, count, format.settings.recordStart, format.settings.mixing);
  } else if (lookup.record.method == kPackMethodBytes) {
    DescramblePackBytes(bytes, count, kPackFixedByteV2);
  }
}

// The system path and size of each archive opened so far: the
// case-insensitive lookup of every path component costs more than the open
// itself. A path that no longer opens is looked up afresh.
struct ArchiveFile {
  std::string systemPath;
  uint64_t size = 0;
};

struct ArchiveFiles {
  std::mutex mutex;
  std::unordered_map<std::string, ArchiveFile> byPath;  // by the archive's lower-cased full path
};

ArchiveFiles& GetArchiveFiles() {
  static ArchiveFiles files;
  return files;
}

// The open archive and its size when first opened.
FILE* OpenArchiveFile(const std::string& archivePath, uint64_t& size) {
  ArchiveFiles& files = GetArchiveFiles();
  // Copied out under the lock so that the file is opened without holding it.
  ArchiveFile known;
  {
    std::lock_guard lock(files.mutex);
    const auto found = files.byPath.find(archivePath);
    if (found != files.byPath.end()) known = found->second;
  }
  if (!known.systemPath.empty()) {
    if (FILE* file = std::fopen(known.systemPath.c_str(), "rb")) {
      size = known.size;
      return file;
    }
  }
  const std::optional<std::string> resolved = ResolveSystemPath(CFilePath(archivePath).GetFullPath());
  FILE* file = resolved ? std::fopen(resolved->c_str(), "rb") : nullptr;
  std::lock_guard lock(files.mutex);
  if (file == nullptr || !GetOpenFileSize(file, size)) {
    files.byPath.erase(archivePath);
    return file;
  }
  files.byPath[archivePath] = {*resolved, size};
  return file;
}

// Opens the archive, after checking the record against the file. A
// whole-entry read checks against the size the archive had when first opened
// (a file cut since then reads short, which the read reports as damage) and
// then reads the entry by its offset, straight into the caller's memory; a
// stream asks for the size now and is left at the entry's first byte.
int OpenAtEntry(const std::string& archivePath, const CPackRecord& record, bool wholeRead, FileHandle& file) {
  uint64_t fileSize = 0;
  file.reset(OpenArchiveFile(archivePath, fileSize));
  if (!file) return kArchiveUnopenable;
  if (!wholeRead && !GetOpenFileSize(file.get(), fileSize)) return kEntryDamaged;
  if (!IsPackRecordSound(record, fileSize)) return kEntryDamaged;
  if (wholeRead) return kEntryOk;
  return fseeko(file.get(), record.offset, SEEK_SET) == 0 ? kEntryOk : kEntryDamaged;
}

CFileBlock AllocateBlock(uint32_t size) {
  // One extra byte holds a terminating zero that the reported size does not count. The sum is done
  // in size_t, so where that is 64 bits wide a size of 4294967295 does not wrap to 0. The result
  // is null when memory runs out.
  CFileBlock block(new (std::nothrow) uint8_t[static_cast<size_t>(size) + 1]);
  if (block) block[size] = 0;
  return block;
}

int ReadStoredInto(const CPackFormat& format, const PackLookup& lookup, FILE* file, uint8_t* out) {
  const CPackRecord& record = lookup.record;
  // With equal sizes the data goes straight into the caller's memory and is descrambled there,
  // with no second buffer.
  if (!IsCompressed(record)) {
    if (!ReadFileAt(file, record.offset, out, record.storedSize)) return kEntryDamaged;
    DescrambleStored(format, lookup, out, record.storedSize);
    return kEntryOk;
  }
  CFileBlock stored(new (std::nothrow) uint8_t[record.storedSize]);
  if (!stored || !ReadFileAt(file, record.offset, stored.get(), record.storedSize)) return kEntryDamaged;
  // Descrambling comes first because the scrambling lies over the compressed bytes; the decoder
  // needs the plain LZSS data.
  DescrambleStored(format, lookup, stored.get(), record.storedSize);
  return LzssDecode(stored.get(), record.storedSize, out, record.size) == kLzssInputEnded ? kEntryDamaged : kEntryOk;
}

int ReadEntryData(const CPackFormat& format, const PackLookup& lookup, CFileBlock& block, uint32_t& size) {
  const CPackRecord& record = lookup.record;
  FileHandle file;
  const int opened = OpenAtEntry(lookup.archivePath, record, true, file);
  if (opened != kEntryOk) return opened;
  CFileBlock out = AllocateBlock(record.size);
  if (!out) return kEntryDamaged;
  const int read = ReadStoredInto(format, lookup, file.get(), out.get());
  if (read != kEntryOk) return read;
  // release gives up ownership before the close, so the handle does not close the file a second
  // time. The caller's block and size are set only after this last check, and keep their old
  // values on failure.
  if (std::fclose(file.release()) != 0) return kEntryDamaged;
  block = std::move(out);
  size = record.size;
  return kEntryOk;
}

int ReadPackEntry(const CPackFormat& format, int loaderOffset, const CFilePath& path, CFileBlock& block,
                  uint32_t& size) {
  const PackLookup lookup = FindRecord(format, path);
  // Version 2 reports every loader failure as 1, a number the entry codes leave free. Version 5
  // keeps the detail: with an offset of 100, a wrong signature gives 103.
  if (lookup.loaderCode != kLoadOk) return format.version == 2 ? 1 : loaderOffset + lookup.loaderCode;
  if (lookup.step != 0) return lookup.step;
  return ReadEntryData(format, lookup, block, size);
}

int OpenPackStream(const CFilePath& path, const CPackFormat& format, int loaderOffset, FILE*& file, uint32_t& base,
                   uint32_t& size, bool& scrambled) {
  const PackLookup lookup = FindRecord(format, path);
  if (lookup.loaderCode != kLoadOk) return format.version == 2 ? 1 : loaderOffset + lookup.loaderCode;
  if (lookup.step != 0) return lookup.step;
  const CPackRecord& record = lookup.record;
  // Streams neither decompress nor undo the word scrambler: such entries would read wrong.
  if (IsCompressed(record) || (format.version == 2 && record.method == kPackMethodWords)) return kPackStreamRefused;
  FileHandle handle;
  const int opened = OpenAtEntry(lookup.archivePath, record, false, handle);
  if (opened != kEntryOk) return opened;
  // From here the caller owns the file and must close it. It stands at base, the entry's first
  // byte, and the entry ends size bytes later, not at the end of the file.
  file = handle.release();
  base = record.offset;
  size = record.size;
  // Tells the caller that the bytes it reads are still scrambled and must be undone piece by
  // piece.
  scrambled = format.version == 5 || record.method == kPackMethodBytes;
  return kEntryOk;
}

uint32_t CheckPackEntry(const CFilePath& path, const CPackFormat& format) {
  const PackLookup lookup = FindRecord(format, path);
  // The two kinds of failure stay apart: loader failures give 257 to 266, a missing index 512 and
  // a missing entry 768. Only 0 means that the entry was found; its data is not examined.
  if (lookup.loaderCode != kLoadOk) return 256 + lookup.loaderCode;
  return static_cast<uint32_t>(lookup.step) * 256;
}

}  // namespace

int ReadPackIndexFile(const CPackFormat& format, const CFilePath& archive, std::vector<CPackIndexEntry>& entries,
                      bool& headerAccepted) {
  headerAccepted = false;
  FileHandle file(OpenCFile(archive.GetFullPath(), "rb"));
  uint64_t fileSize = 0;
  if (!file || !GetOpenFileSize(file.get(), fileSize)) return kLoadCannotOpen;
  const int header = ReadHeader(format, file.get(), archive);
  if (header != kLoadOk) return header;
  headerAccepted = true;
  return ReadRecords(format, file.get(), fileSize, entries);
}

bool IsPackRecordSound(const CPackRecord& record, uint64_t fileSize) {
  // Added in 64 bits: an offset of 4294967295 with 2 stored bytes would wrap to 1 in 32 bits and
  // pass the check.
  if (static_cast<uint64_t>(record.offset) + record.storedSize > fileSize) return false;
  // Compressed data cannot grow beyond LzssMaxDecodedSize: a larger claim is damage, not a reason to allocate.
  return !IsCompressed(record) || record.size <= LzssMaxDecodedSize(record.storedSize);
}

int LoadPackIndexV2(const CFilePath& archive) { return LoadPackIndex(kPackFormatV2, archive) == kLoadOk ? 0 : 1; }

int LoadPackIndexV5(const CFilePath& archive) { return LoadPackIndex(kPackFormatV5, archive); }

int ReadPackEntryV2(const CFilePath& path, CFileBlock& block, uint32_t& size) {
  return ReadPackEntry(kPackFormatV2, 0, path, block, size);
}

int ReadPackEntryV5(const CFilePath& path, CFileBlock& block, uint32_t& size) {
  return ReadPackEntry(kPackFormatV5, 100, path, block, size);
}

int OpenPackStreamV2(const CFilePath& path, FILE*& file, uint32_t& base, uint32_t& size, bool& scrambled) {
  return OpenPackStream(path, kPackFormatV2, 0, file, base, size, scrambled);
}

int OpenPackStreamV5(const CFilePath& path, FILE*& file, uint32_t& base, uint32_t& size, bool& scrambled) {
  return OpenPackStream(path, kPackFormatV5, 200, file, base, size, scrambled);
}

uint32_t CheckPackEntryV2(const CFilePath& path) { return CheckPackEntry(path, kPackFormatV2); }

uint32_t CheckPackEntryV5(const CFilePath& path) { return CheckPackEntry(path, kPackFormatV5); }

bool PackEntryExistsV2(const CFilePath& path) { return CheckPackEntryV2(path) == 0; }

bool PackEntryExistsV5(const CFilePath& path) { return CheckPackEntryV5(path) == 0; }

void DescramblePackWords(uint8_t* bytes, uint32_t byteCount, uint32_t startValue, uint32_t mixingConstant) {
  UnscrambleChainedWords(bytes, byteCount, {startValue, mixingConstant, kPackWordRotation});
}

void DescramblePackBytes(uint8_t* bytes, uint32_t count, uint8_t fixedByte) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    // Rotates right by two bits, then applies the XOR: 0x05 becomes 0x41 before the fixed byte
    // comes in. The cast drops the bits that the left shift pushes above the eighth. No byte
    // depends on its neighbours or its position, so a stream can be undone in pieces of any size.
    bytes[i] = static_cast<uint8_t>(((b >> 2) | (b << 6)) ^ fixedByte);
  }
}

void BuildPackKeystream(const std::string& lowerEntryName, uint8_t keystream[kPackKeystreamSize]) {
  const std::string reversed(lowerEntryName.rbegin(), lowerEntryName.rend());
  const size_t length = reversed.size();
  CMd5Hash hash;
  for (size_t i = 0; i < kPackKeystreamSize / 16; ++i) {
    // An empty name has no tails: its absorptions change nothing.
    if (length != 0) hash.AbsorbAndFinalize(std::string_view(reversed).substr(i % length));
    hash.GetDigest(keystream + 16 * i);
  }
}

void XorKeystream(uint8_t* bytes, uint32_t count, const uint8_t keystream[kPackKeystreamSize]) {
  // Bytes past the keystream's length are stored plain and must stay untouched.
  const uint32_t scrambled = std::min(count, kPackKeystreamSize);
  uint32_t i = 0;
  // Eight bytes at a time; the order of bytes does not matter to XOR.
  for (; i + 8 <= scrambled; i += 8) {
    // memcpy is used because neither pointer need be aligned for a 64-bit access. With 20 bytes
    // this loop handles 0 to 15 and the one below handles 16 to 19.
    uint64_t word, key;
    std::memcpy(&word, bytes + i, 8);
    std::memcpy(&key, keystream + i, 8);
    word ^= key;
    std::memcpy(bytes + i, &word, 8);
  }
  for (; i < scrambled; ++i) bytes[i] ^= keystream[i];
}

// The position counts from the start of the entry, not of the archive. The first byte of buffer
// tells whether the keystream behind it is built, so the caller must zero that byte before the
// first call and keep a separate buffer for each entry.
void DescramblePackStreamV5(const CFilePath& path, uint32_t position, uint8_t* bytes, uint32_t count,
                            uint8_t buffer[kPackKeystreamBufferSize]) {
  if (position >= kPackKeystreamSize) return;
  if (buffer[0] == 0) {
    std::string archivePath, entryName;
    LocatePackEntry(path, archivePath, entryName);
    CopyPackKeystream(entryName, buffer + 1);
    buffer[0] = 1;
  }
  // XorKeystream limits the count by the full keystream length only, so the part already passed
  // must be taken off here. Three bytes before the end, a request for 10 descrambles 3.
  const uint32_t scrambled = std::min(count, kPackKeystreamSize - position);
  XorKeystream(bytes, scrambled, buffer + 1 + position);
}

std::string PackKeyV5(const std::string& lowerEntryName) { return Md5Hex(lowerEntryName); }

void LocatePackEntry(const CFilePath& path, std::string& archivePath, std::string& entryName) {
  const std::string& full = path.GetFullPath();
  // The archive is named by the file's directory with .dat appended. Both results are lower-cased
  // because they serve as cache keys, and the entry name also feeds the digest and the keystream.
  archivePath = Lowered(GetPathDirectory(full) + ".dat");
  entryName = Lowered(GetPathFileName(full));
}

void ClearPackIndexCaches() {
  for (PackCache* cache : {&CacheOf(kPackFormatV2), &CacheOf(kPackFormatV5)}) {
    std::lock_guard lock(cache->mutex);
    cache->indexes.clear();
  }
  // Known archive paths and sizes go as well, so a replaced archive is measured afresh. Keystreams
  // can stay, as they depend on nothing but the entry name.
  ArchiveFiles& files = GetArchiveFiles();
  std::lock_guard lock(files.mutex);
  files.byPath.clear();
}

}  // namespace kvq
