/*
 * Lays out an archive in memory: signature, version, name length and name, record count, records,
 * then the data of all files end to end. BuildPackArchive compresses and scrambles each file and
 * notes its offset within the data; WritePackImage then works out where the data begins, and
 * RecordBytes adds that to each offset. Both format versions share this path and differ in the
 * record layout and in how file data is scrambled. Names arrive as Shift_JIS, and limits that are
 * exceeded throw std::invalid_argument quoting them.
 */
#include "tools/kvqpack/pack_writer.h"

#include <cstring>
#include <stdexcept>

#include "foundation/byte_order.h"
#include "foundation/chained_words.h"
#include "foundation/file_path.h"
#include "foundation/md5_hash.h"
#include "tools/kvqpack/lzss_encoder.h"

namespace kvq {
namespace {

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[4];
  StoreLittleEndian32(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

// Offsets are 32-bit; leave room for the header and index before the data.
constexpr size_t kMaxDataSize = 0xF0000000u;

std::string Lowered(std::string s) {
  ToLowerPath(s);
  return s;
}

// The stored archive name: the text, a zero byte, padded to whole words.
std::vector<uint8_t> NameField(const CPackFormat& format, const std::string& archiveName) {
  std::vector<uint8_t> field(archiveName.begin(), archiveName.end());
  // Leaves at least one zero byte after the text: 3 characters take 4 bytes, 4 take 8, and an
  // empty name takes 4.
  field.resize((archiveName.size() + 4) / 4 * 4, 0);
  if (field.size() > kPackNameCapacity) throw std::invalid_argument("archive name too long: " + archiveName);
  ScramblePackWords(field.data(), static_cast<uint32_t>(field.size()), format.settings.nameStart,
                    format.settings.mixing);
  return field;
}

std::vector<uint8_t> RecordBytes(const CPackFormat& format, const CPackWriteRecord& entry, uint32_t dataStart) {
  std::vector<uint8_t> bytes(format.recordSize, 0);
  const CPackRecord& record = entry.record;
  if (format.version == kPackFormatV2.version) {
    // A name of exactly the capacity is refused too, so that a zero byte always follows it.
    if (entry.name.size() >= kPackEntryNameCapacityV2)
      throw std::invalid_argument("entry name too long: " + entry.name);
    std::memcpy(bytes.data(), entry.name.data(), entry.name.size());
    StoreLittleEndian32(&bytes[64], dataStart + record.offset);
    StoreLittleEndian32(&bytes[68], record.size);
    StoreLittleEndian32(&bytes[72], record.storedSize);
    bytes[76] = record.method;
  } else {
    // Version 5 keeps only a digest of the lowered name, so the name cannot be read back from the
    // record. The stored size comes before the full size here, the reverse of version 2.
    CMd5Hash hash;
    hash.AbsorbAndFinalize(Lowered(entry.name));
    hash.GetDigest(bytes.data());
    StoreLittleEndian32(&bytes[16], dataStart + record.offset);
    StoreLittleEndian32(&bytes[20], record.storedSize);
    StoreLittleEndian32(&bytes[24], record.size);
  }
  // Done last, over the finished fields. Each record starts again from recordStart, so none
  // depends on the one before it.
  ScramblePackWords(bytes.data(), format.recordSize, format.settings.recordStart, format.settings.mixing);
  return bytes;
}

// Works in place and keeps the length, so sizes taken afterwards still hold. Version 5 derives its
// keystream from the lowered file name, which ties the stored bytes to that name; in version 2 the
// method decides, and a value other than the two tested leaves the bytes as they are.
void ScrambleStored(const CPackFormat& format, const std::string& name, uint8_t method, std::vector<uint8_t>& stored) {
  const auto count = static_cast<uint32_t>(stored.size());
  if (format.version == kPackFormatV5.version) {
    uint8_t keystream[kPackKeystreamSize];
    BuildPackKeystream(Lowered(name), keystream);
    XorKeystream(stored.data(), count, keystream);
  } else if (method == kPackMethodWords) {
    ScramblePackWords(stored.data(), count, format.settings.recordStart, format.settings.mixing);
  } else if (method == kPackMethodBytes) {
    ScramblePackBytes(stored.data(), count, kPackFixedByteV2);
  }
}

}  // namespace

void ScramblePackWords(uint8_t* bytes, uint32_t byteCount, uint32_t startValue, uint32_t mixingConstant) {
  ScrambleChainedWords(bytes, byteCount, {startValue, mixingConstant, kPackWordRotation});
}

void ScramblePackBytes(uint8_t* bytes, uint32_t count, uint8_t fixedByte) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t b = bytes[i] ^ fixedByte;
    // Rotates left by two bits: 0x8E with a fixed byte of 0x0F gives 0x81, which becomes 0x06.
    // Undoing it means rotating right first and then applying the XOR.
    bytes[i] = static_cast<uint8_t>((b << 2) | (b >> 6));
  }
}

std::vector<uint8_t> WritePackImage(const CPackFormat& format, const std::string& archiveName,
                                    const std::vector<CPackWriteRecord>& records, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out(kPackSignature, kPackSignature + sizeof kPackSignature);
  AppendU32(out, format.version);
  const std::vector<uint8_t> name = NameField(format, archiveName);
  AppendU32(out, static_cast<uint32_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  AppendU32(out, static_cast<uint32_t>(records.size()));
  // Needed before the first record is written, since records hold offsets from the start of the
  // archive. With 24 bytes so far and two records of, say, 32 bytes, the data would begin at 88.
  const auto dataStart = static_cast<uint32_t>(out.size() + records.size() * format.recordSize);
  for (const CPackWriteRecord& record : records) {
    const std::vector<uint8_t> bytes = RecordBytes(format, record, dataStart);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<uint8_t> BuildPackArchive(const CPackFormat& format, const std::string& archiveName,
                                      const std::vector<CPackInputFile>& files, uint8_t methodV2) {
  std::vector<CPackWriteRecord> records;
  std::vector<uint8_t> data;
  for (const CPackInputFile& file : files) {
    std::vector<uint8_t> stored = file.bytes;
    if (file.compress) {
      std::vector<uint8_t> packed = LzssEncode(file.bytes.data(), file.bytes.size());
      // Compressed data is kept only when it is smaller. The record has no flag for this, but a
      // stored size below the full size occurs only for compressed files.
      if (packed.size() < stored.size()) stored = std::move(packed);
    }
    const uint8_t method = format.version == kPackFormatV2.version ? methodV2 : 0;
    ScrambleStored(format, file.name, method, stored);
    // The offset is the data size before this file is appended, so the record has to be made
    // before the insert.
    const CPackRecord record = {static_cast<uint32_t>(data.size()), static_cast<uint32_t>(file.bytes.size()),
                                static_cast<uint32_t>(stored.size()), method};
    records.push_back({file.name, record});
    data.insert(data.end(), stored.begin(), stored.end());
    // The limit leaves 0x10000000 bytes, 256 MiB, of the 32-bit range for header and index. A file
    // too large for the casts above also ends here, before its record is written out.
    if (data.size() > kMaxDataSize) throw std::invalid_argument("the files do not fit one archive (4 GB)");
  }
  return WritePackImage(format, archiveName, records, data);
}

}  // namespace kvq
