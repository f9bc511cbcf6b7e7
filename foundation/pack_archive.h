#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/md5_hash.h"
#include "foundation/pack_settings.h"

// The data archives ("BroxPack", versions 2 and 5): one archive per data
// folder, named after the folder plus ".dat", beside it. All integers are
// little-endian u32:
//   "BroxPack", version, n, the archive's own file name (n bytes, scrambled),
//   count, count index records (each scrambled by itself), then entry data.
// Every size and offset read from an archive is checked against the bytes of
// the file before anything is allocated or read for it.
namespace kvq {

class CFilePath;

// A whole file in memory: size + 1 bytes, the last one zero.
using CFileBlock = std::unique_ptr<uint8_t[]>;

inline constexpr char kPackSignature[8] = {'B', 'r', 'o', 'x', 'P', 'a', 'c', 'k'};
inline constexpr uint32_t kPackNameCapacity = 256;      // bytes of the stored archive name
inline constexpr uint32_t kPackEntryNameCapacityV2 = 64;
inline constexpr uint32_t kPackKeystreamSize = 1024;    // version-5 entries are scrambled this far
inline constexpr uint32_t kPackKeystreamBufferSize = 1 + kPackKeystreamSize;  // built flag, then the keystream

// Version-2 methods: word-scrambled, byte-scrambled; any other value is plain.
inline constexpr uint8_t kPackMethodWords = 1;
inline constexpr uint8_t kPackMethodBytes = 2;

// What tells the versions apart.
struct CPackFormat {
  uint32_t version;
  uint32_t recordSize;
  CPackScramblerSettings settings;
};
inline constexpr CPackFormat kPackFormatV2 = {2, 80, kPackSettingsV2};
inline constexpr CPackFormat kPackFormatV5 = {5, 32, kPackSettingsV5};

// One index record. Version 2 record: name[64], offset, size, stored size,
// method byte, 3 bytes unused. Version 5 record: MD5 of the lower-cased name[16],
// offset, stored size, size, 4 bytes unused. An entry is LZSS-compressed
// exactly when its stored size differs from its size.
struct CPackRecord {
  uint32_t offset = 0;
  uint32_t size = 0;
  uint32_t storedSize = 0;
  uint8_t method = 0;
};

struct CPackIndexEntry {
  std::string key;   // version 2: the lower-cased name; version 5: the digest in hex
  std::string name;  // version 2: the name as stored
  CPackRecord record;
};

// Reads an archive's header and index. Codes of the version-5 loader: 0 ok,
// 1 cannot open, 2/3 signature unreadable/wrong, 4/5 version unreadable/wrong,
// 6 name length unreadable, 7 name unreadable or longer than its buffer,
// 8 stored name differs from the archive's file name, 9 count unreadable,
// 10 a record unreadable (the records before it are kept). headerAccepted
// tells whether the name matched, after which the archive counts as loaded.
int ReadPackIndexFile(const CPackFormat& format, const CFilePath& archive, std::vector<CPackIndexEntry>& entries,
                      bool& headerAccepted);

// Whether a record's stored data lies inside a file of that size and its
// size is one its data could decompress to; the readers refuse other records as damaged.
bool IsPackRecordSound(const CPackRecord& record, uint64_t fileSize);

int LoadPackIndexV2(const CFilePath& archive);
int LoadPackIndexV5(const CFilePath& archive);
int ReadPackEntryV2(const CFilePath& path, CFileBlock& block, uint32_t& size);
int ReadPackEntryV5(const CFilePath& path, CFileBlock& block, uint32_t& size);
// Positions file at the entry's first byte. Code 6: the entry cannot be read
// as a stream (compressed, or version-2 word-scrambled) and would give wrong bytes.
int OpenPackStreamV2(const CFilePath& path, FILE*& file, uint32_t& base, uint32_t& size, bool& scrambled);
int OpenPackStreamV5(const CFilePath& path, FILE*& file, uint32_t& base, uint32_t& size, bool& scrambled);
uint32_t CheckPackEntryV2(const CFilePath& path);
uint32_t CheckPackEntryV5(const CFilePath& path);
bool PackEntryExistsV2(const CFilePath& path);
bool PackEntryExistsV5(const CFilePath& path);

inline constexpr int kPackStreamRefused = 6;

// Scramblers. The word descrambler's key advances from each descrambled word;
// trailing bytes that make no whole word stay as stored.
inline constexpr int kPackWordRotation = 16;
void DescramblePackWords(uint8_t* bytes, uint32_t byteCount, uint32_t startValue, uint32_t mixingConstant);
void DescramblePackBytes(uint8_t* bytes, uint32_t count, uint8_t fixedByte);
// The 1024-byte keystream of a version-5 entry: 64 chained MD5 digests of the
// reversed lower-cased entry name and its tails.
void BuildPackKeystream(const std::string& lowerEntryName, uint8_t keystream[kPackKeystreamSize]);
void XorKeystream(uint8_t* bytes, uint32_t count, const uint8_t keystream[kPackKeystreamSize]);
// Descrambles count bytes read at position of a streamed version-5 entry;
// builds the keystream into buffer on first use (buffer[0] = 0: not built yet).
void DescramblePackStreamV5(const CFilePath& path, uint32_t position, uint8_t* bytes, uint32_t count,
                            uint8_t buffer[kPackKeystreamBufferSize]);
// The standard MD5 of a name, as the version-5 index keys it.
std::string PackKeyV5(const std::string& lowerEntryName);

// The archive path and lower-cased entry name of a data file's path.
void LocatePackEntry(const CFilePath& path, std::string& archivePath, std::string& entryName);

// Forgets every loaded index and the archives' system paths and sizes; for tests that
// rebuild archives under the same name or change the base directory.
void ClearPackIndexCaches();

}  // namespace kvq
