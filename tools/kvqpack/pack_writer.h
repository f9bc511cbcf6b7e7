#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/pack_archive.h"

// Writes data archives in the form the engine's readers read.
namespace kvq {

// The inverses of the engine's descramblers.
void ScramblePackWords(uint8_t* bytes, uint32_t byteCount, uint32_t startValue, uint32_t mixingConstant);
void ScramblePackBytes(uint8_t* bytes, uint32_t count, uint8_t fixedByte);

// An index record as written; record.offset counts from the start of the data
// that follows the index (WritePackImage adds the header's size).
struct CPackWriteRecord {
  std::string name;  // Shift_JIS, as the entry is named
  CPackRecord record;
};

// The whole archive file: header, the stored archive name, the index and data,
// exactly as given (tests use it to make damaged archives too).
std::vector<uint8_t> WritePackImage(const CPackFormat& format, const std::string& archiveName,
                                    const std::vector<CPackWriteRecord>& records, const std::vector<uint8_t>& data);

struct CPackInputFile {
  std::string name;  // Shift_JIS
  std::vector<uint8_t> bytes;
  // Entries read as streams (sounds, the PNG size probe) must be stored uncompressed.
  bool compress = true;
};

// Packs files: each entry LZSS-compressed when that makes it smaller, then
// scrambled (version 5 by the entry's keystream, version 2 by method).
// Throws std::invalid_argument for a name the format cannot hold.
std::vector<uint8_t> BuildPackArchive(const CPackFormat& format, const std::string& archiveName,
                                      const std::vector<CPackInputFile>& files, uint8_t methodV2 = kPackMethodBytes);

}  // namespace kvq
