/*
 * Builds archives of versions 5 and 2 with the packing tools, writes them to a temporary game
 * folder and reads them back through the engine. A path such as bg\title.png means the entry
 * title.png in bg.dat. The loaders cache an archive's index, so a test either clears the caches
 * when it replaces an archive or leaves them on purpose to see what a cached index does. Most of
 * the remaining tests damage an image at a chosen place and expect the code of the step that
 * fails.
 */
#include "foundation/pack_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "foundation/byte_order.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "platform/sjis_utf8.h"
#include "tests/support/temp_game_folder.h"
#include "tools/fixtures/fixture_bytes.h"
#include "tools/kvqpack/lzss_encoder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using Bytes = std::vector<uint8_t>;

// Bytes that LZSS cannot shorten, so the writer stores them plain, which the stream tests depend
// on. The generator's sequence is fixed by the standard, so a seed gives the same bytes
// everywhere.
Bytes Random(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// The phrase is 20 characters long, and its repetition makes the result compress well. The modulo
// also keeps the index off the literal's terminator.
Bytes Text(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>("the quick brown fox "[i % 20]);
  return bytes;
}

// Reads an entry whole through a version's reader; the bytes, or the code in code.
Bytes ReadEntry(uint32_t version, const std::string& path, int& code) {
  CFileBlock block;
  // No test entry has this size, so a reader that reports success without setting it is noticed.
  uint32_t size = 0xDEAD;
  code = version == 5 ? ReadPackEntryV5(CFilePath(path), block, size) : ReadPackEntryV2(CFilePath(path), block, size);
  if (code != 0) {
    EXPECT_FALSE(block) << "no block is left after a failure";
    return {};
  }
  // The block holds one byte more than the reported size.
  EXPECT_EQ(block[size], 0) << "a zero byte follows the content";
  return Bytes(block.get(), block.get() + size);
}

// Any number other than 5 selects version 2.
const CPackFormat& FormatOf(uint32_t version) { return version == 5 ? kPackFormatV5 : kPackFormatV2; }

// An entry whose stored bytes are given as they lie in the file.
struct RawEntry {
  std::string name;
  Bytes stored;
  // The size after unpacking. The tests make it equal to the stored length for plain data and
  // different from it for LZSS data.
  uint32_t size;
  uint8_t method = 0;
};

// Offsets count from the start of the data area: each is the length of the data collected so far.
// Two entries with 10 and 40 stored bytes get the offsets 0 and 10.
Bytes Image(uint32_t version, const std::string& archiveName, const std::vector<RawEntry>& entries) {
  std::vector<CPackWriteRecord> records;
  Bytes data;
  for (const RawEntry& entry : entries) {
    records.push_back(
        {entry.name,
         {static_cast<uint32_t>(data.size()), entry.size, static_cast<uint32_t>(entry.stored.size()), entry.method}});
    data.insert(data.end(), entry.stored.begin(), entry.stored.end());
  }
  return WritePackImage(FormatOf(version), archiveName, records, data);
}

// Covers a name in mixed case, incompressible data, an empty entry, a double-byte name and an
// entry of 200,000 bytes. Some tests pick entries by index, so the first two must keep their
// places.
const std::vector<CPackInputFile> kFiles = {
    {"Title.png", Text(5000)},          {"raw.bin", Random(3000, 1)}, {"empty.txt", {}},
    {Utf8ToSjis("画像.png"), Text(70)}, {"big.dat", Text(200000)},
};

class PackArchiveTest : public testing::Test {
 protected:
  void WriteArchive(const std::string& fileName, const Bytes& image) {
    // The index of an earlier archive with the same name would otherwise go on serving. Tests that
    // want the cached index kept write through m_folder directly.
    ClearPackIndexCaches();
    m_folder.WriteFile(fileName, image);
  }

  CTempGameFolder m_folder;
};

TEST_F(PackArchiveTest, EveryEntryReadsWholeInBothVersionsAndEveryMethod) {
  const struct {
    uint32_t version;
    uint8_t method;
  } kinds[] = {{5, 0}, {2, 0}, {2, kPackMethodWords}, {2, kPackMethodBytes}};
  for (const auto& kind : kinds) {
    WriteArchive("bg.dat", BuildPackArchive(FormatOf(kind.version), "bg.dat", kFiles, kind.method));
    for (const CPackInputFile& file : kFiles) {
      std::string lower = file.name;
      ToLowerPath(lower);
      // The entry is asked for as it was packed and in lower case, under an archive name in upper
      // case, since neither spelling may matter.
      for (const std::string& name : {file.name, lower}) {
        int code = -1;
        EXPECT_EQ(ReadEntry(kind.version, "BG\\" + name, code), file.bytes) << name;
        EXPECT_EQ(code, 0) << name << " version " << kind.version << " method " << int(kind.method);
      }
      EXPECT_TRUE(kind.version == 5 ? PackEntryExistsV5(CFilePath("bg/" + file.name))
                                    : PackEntryExistsV2(CFilePath("bg/" + file.name)));
    }
  }
}

TEST_F(PackArchiveTest, TheLaterOfTwoRecordsWithOneKeyWins) {
  for (const uint32_t version : {5u, 2u}) {
    // Both names fold to the same key, so the index holds two records for one entry.
    WriteArchive("x.dat", BuildPackArchive(FormatOf(version), "x.dat",
                                           {{"a.txt", test::TextBytes("first")}, {"A.TXT", test::TextBytes("second")}}));
    int code = -1;
    EXPECT_EQ(ReadEntry(version, "x\\a.txt", code), test::TextBytes("second")) << version;
  }
}

TEST_F(PackArchiveTest, AnArchiveServesOnlyUnderTheNameItWasBuiltFor) {
  WriteArchive("cg.dat", BuildPackArchive(kPackFormatV5, "bg.dat", kFiles));
  int code = -1;
  ReadEntry(5, "cg\\raw.bin", code);
  // A failing index step is reported as 100 plus its number by the version 5 reader, and as 256
  // plus the number by the check below. Step 8 is the comparison of the stored archive name.
  EXPECT_EQ(code, 108);
  EXPECT_EQ(CheckPackEntryV5(CFilePath("cg/raw.bin")), 256u + 8);
  WriteArchive("cg.dat", BuildPackArchive(kPackFormatV2, "bg.dat", kFiles));
  ReadEntry(2, "cg\\raw.bin", code);
  EXPECT_EQ(code, 1);
  // On a file system that tells case apart, cg.dat and Cg.Dat would both exist, and the lookup
  // could find the old one.
  std::filesystem::remove(m_folder.GetPath() + "cg.dat");
  WriteArchive("Cg.Dat", BuildPackArchive(kPackFormatV2, "CG.DAT", kFiles));
  EXPECT_EQ(ReadEntry(2, "cg\\raw.bin", code), kFiles[1].bytes) << "names compare without case";
}

// The cuts and overwrites follow the layout: 8 bytes of signature, the version at 8, the name
// length at 12, the name at 16, then the record count and records of 32 bytes. Each image breaks
// at one step while the steps before it still pass, so the code identifies the step.
TEST_F(PackArchiveTest, EachFailingStepOfTheIndexLoaderHasItsCode) {
  const Bytes good = BuildPackArchive(kPackFormatV5, "bg.dat", kFiles);
  // Offset of the record count, directly behind the name.
  const size_t nameEnd = 16 + LoadLittleEndian32(&good[12]);
  // Overwrites four bytes of a copy, low byte first, and leaves the good image untouched for the
  // next case.
  auto with = [&](size_t at, uint32_t value) {
    Bytes image = good;
    StoreLittleEndian32(&image[at], value);
    return image;
  };
  auto cut = [&](size_t length) { return Bytes(good.begin(), good.begin() + length); };
  Bytes badSignature = good;
  badSignature[7] = 'X';
  // Claims six records but keeps the bytes of five, 160 in all, so the sixth read has to fail.
  Bytes oneRecordShort = with(nameEnd, static_cast<uint32_t>(kFiles.size() + 1));
  oneRecordShort.resize(nameEnd + 4 + kFiles.size() * 32);
  const struct {
    const char* what;
    Bytes image;
    int code;
  } cases[] = {
      {"signature cut", cut(5), 2},
      {"signature wrong", badSignature, 3},
      {"version cut", cut(10), 4},
      {"version 2", with(8, 2), 5},
      {"name length cut", cut(14), 6},
      {"name longer than its buffer", with(12, 300), 7},
      {"name cut", cut(18), 7},
      {"name differs", BuildPackArchive(kPackFormatV5, "fg.dat", kFiles), 8},
      {"count cut", cut(nameEnd + 2), 9},
      {"more records than bytes", oneRecordShort, 10},
      {"a count no file can hold", with(nameEnd, 0xFFFFFFFF), 10},
  };
  int code = -1;
  ClearPackIndexCaches();
  ReadEntry(5, "bg\\raw.bin", code);
  // 100 plus step 1, the opening of the archive file.
  EXPECT_EQ(code, 101) << "no archive";
  for (const auto& c : cases) {
    WriteArchive("bg.dat", c.image);
    ReadEntry(5, "bg\\raw.bin", code);
    EXPECT_EQ(code, 100 + c.code) << c.what;
    // A failed load leaves the archive cached, so without clearing the next call would not run the
    // loader again.
    ClearPackIndexCaches();
    EXPECT_EQ(CheckPackEntryV5(CFilePath("bg\\raw.bin")), 256u + c.code) << c.what;
    ClearPackIndexCaches();
    // Version 2 gives one code for all these images and does not tell the steps apart.
    EXPECT_EQ(LoadPackIndexV2(CFilePath("bg.dat")), 1) << c.what;
  }
}

TEST_F(PackArchiveTest, RecordsReadBeforeADamagedIndexStayServed) {
  Bytes image = BuildPackArchive(kPackFormatV5, "bg.dat", kFiles);
  const size_t nameEnd = 16 + LoadLittleEndian32(&image[12]);
  StoreLittleEndian32(&image[nameEnd], 0x7FFFFFFF);
  WriteArchive("bg.dat", image);
  int code = -1;
  ReadEntry(5, "bg\\title.png", code);
  // The count exceeds what the file holds, so loading ends with step 10, after the five real
  // records have been taken in. The second read finds its record in the cached index and does not
  // load again.
  EXPECT_EQ(code, 110);
  EXPECT_EQ(ReadEntry(5, "bg\\title.png", code), kFiles[0].bytes);
  EXPECT_EQ(code, 0) << "the archive stays loaded with the records it had";
}

// Codes of the version 2 reader once an index is loaded: 3 for a name that is not in it, 4 for an
// archive that no longer opens, 5 for data that cannot be read or unpacked to its size. The check
// reports the missing name as 768, which is 3 * 256.
TEST_F(PackArchiveTest, EntryCodesAfterTheIndex) {
  const Bytes plain = Text(4000);
  const Bytes packed = LzssEncode(plain.data(), plain.size());
  const std::vector<RawEntry> entries = {
      {"huge.bin", packed, 0xFFFFFFFF},                                 // a size no LZSS stream reaches
      {"short.bin", Bytes(packed.begin(), packed.begin() + 40), 4000},  // LZSS that ends early
      {"ok.bin", test::TextBytes("abc"), 3},                                    // last: its data ends the file
  };
  Bytes image = Image(2, "bg.dat", entries);
  WriteArchive("bg.dat", image);
  int code = -1;
  EXPECT_EQ(ReadEntry(2, "bg\\ok.bin", code), Bytes({'a', 'b', 'c'}));
  for (const char* name : {"huge.bin", "short.bin"}) {
    ReadEntry(2, std::string("bg\\") + name, code);
    EXPECT_EQ(code, 5) << name;
  }
  ReadEntry(2, "bg\\none.bin", code);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(CheckPackEntryV2(CFilePath("bg\\none.bin")), 768u);
  EXPECT_EQ(CheckPackEntryV2(CFilePath("bg\\ok.bin")), 0u);

  // The index is cached: cut the data away, then remove the archive.
  image.resize(image.size() - 1);
  // Bypasses WriteArchive so that the cached index survives. The record of ok.bin still promises
  // three bytes while the file now ends after two.
  m_folder.WriteFile("bg.dat", image);
  ReadEntry(2, "bg\\ok.bin", code);
  EXPECT_EQ(code, 5) << "data past the end of the file";
  std::filesystem::remove(m_folder.GetPath() + "bg.dat");
  ReadEntry(2, "bg\\ok.bin", code);
  EXPECT_EQ(code, 4);
}

TEST_F(PackArchiveTest, OffsetsAndSizesPastTheEndAreRefusedBeforeAnyAllocation) {
  // One entry starts far behind the end of the file, the other starts inside it and runs past. The
  // second also catches a 32-bit sum: a data start of 100 plus 0xFFFFFFF0 wraps to 84 and would
  // look valid.
  std::vector<CPackWriteRecord> records = {{"far.bin", {0x7FFFFF00u, 16, 16, 0}},
                                           {"long.bin", {0, 0xFFFFFFF0u, 0xFFFFFFF0u, 0}}};
  for (const uint32_t version : {5u, 2u}) {
    WriteArchive("bg.dat", WritePackImage(FormatOf(version), "bg.dat", records, Bytes(64, 1)));
    int code = -1;
    for (const char* name : {"bg\\far.bin", "bg\\long.bin"}) {
      ReadEntry(version, name, code);
      EXPECT_EQ(code, 5) << name;
      FILE* file = nullptr;
      uint32_t base = 0, size = 0;
      bool scrambled = false;
      EXPECT_EQ(version == 5 ? OpenPackStreamV5(CFilePath(name), file, base, size, scrambled)
                             : OpenPackStreamV2(CFilePath(name), file, base, size, scrambled),
                5);
      // A refused stream leaves nothing for the caller to close.
      EXPECT_EQ(file, nullptr);
    }
  }
}

// A stream starts reading anywhere, so its bytes must be recoverable from their position alone.
// LZSS data needs what came before it, and the word scrambler's key depends on the preceding plain
// words; both give code 6. The byte scrambler and the version 5 keystream work by position, so
// those streams open with the scrambled flag set.
TEST_F(PackArchiveTest, StreamsAreRefusedWhereTheyWouldReadWrongBytes) {
  const std::vector<CPackInputFile> files = {{"plain.bin", Random(100, 2)}, {"packed.txt", Text(1000)}};
  const struct {
    uint32_t version;
    uint8_t method;
    const char* name;
    int code;
    bool scrambled;
  } cases[] = {
      {5, 0, "plain.bin", 0, true},
      {5, 0, "packed.txt", 6, false},
      {2, 0, "plain.bin", 0, false},
      {2, kPackMethodBytes, "plain.bin", 0, true},
      {2, kPackMethodWords, "plain.bin", 6, false},
      {2, kPackMethodBytes, "packed.txt", 6, false},
  };
  for (const auto& c : cases) {
    WriteArchive("s.dat", BuildPackArchive(FormatOf(c.version), "s.dat", files, c.method));
    FILE* file = nullptr;
    uint32_t base = 0, size = 0;
    bool scrambled = false;
    const CFilePath path(std::string("s\\") + c.name);
    const int code = c.version == 5 ? OpenPackStreamV5(path, file, base, size, scrambled)
                                    : OpenPackStreamV2(path, file, base, size, scrambled);
    EXPECT_EQ(code, c.code) << c.name << " " << c.version << " " << int(c.method);
    if (code != 0) continue;
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(scrambled, c.scrambled);
    // The file is handed over positioned at the entry's first byte, and closing it falls to the
    // caller.
    EXPECT_EQ(ftell(file), static_cast<long>(base));
    std::fclose(file);
  }
}

TEST_F(PackArchiveTest, WordScrambledDataLeavesTrailingBytesAsStored) {
  const Bytes stored = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Ten bytes make two whole words and a rest of two bytes, which the word scrambler does not
  // touch.
  WriteArchive("w.dat", Image(2, "w.dat", {{"ten.bin", stored, 10, kPackMethodWords}}));
  // The descrambler written out: each word XOR the key, the key advancing from the plain word.
  const auto& s = kPackSettingsV2;
  const uint32_t plain0 = 0x04030201u ^ s.recordStart;
  // The two shifts swap the halves of the word, as 0x11223344 becomes 0x33441122. The addition
  // wraps at 32 bits.
  const uint32_t key1 = s.recordStart + (s.mixing ^ (plain0 << 16 | plain0 >> 16));
  const uint32_t plain1 = 0x08070605u ^ key1;
  Bytes expected(10);
  StoreLittleEndian32(&expected[0], plain0);
  StoreLittleEndian32(&expected[4], plain1);
  expected[8] = 9;
  expected[9] = 10;
  int code = -1;
  EXPECT_EQ(ReadEntry(2, "w\\ten.bin", code), expected);
}

TEST_F(PackArchiveTest, VersionFiveDataIsScrambledInItsFirst1024BytesOnly) {
  const Bytes stored = Random(3000, 3);
  WriteArchive("k.dat", Image(5, "k.dat", {{"Big.bin", stored, 3000}}));
  uint8_t keystream[kPackKeystreamSize];
  // The record says Big.bin, but the keystream comes from the lower-case name, so any spelling in
  // a path unscrambles the same bytes.
  BuildPackKeystream("big.bin", keystream);
  Bytes expected = stored;
  // The remaining 1976 of the 3000 bytes are expected as stored.
  for (size_t i = 0; i < kPackKeystreamSize; ++i) expected[i] ^= keystream[i];
  int code = -1;
  EXPECT_EQ(ReadEntry(5, "k\\big.BIN", code), expected);

  CFileStream stream;
  ASSERT_EQ(stream.Open(CFilePath("k/BIG.bin"), "rb", false), 0);
  // The read runs over the border at 1024, so the stream has to index the keystream by position in
  // the entry, not by position in the buffer.
  ASSERT_EQ(stream.Seek(1000, SEEK_SET), 0);
  Bytes part(100);
  ASSERT_EQ(stream.Read(part.data(), 100), 100u);
  EXPECT_EQ(part, Bytes(expected.begin() + 1000, expected.begin() + 1100)) << "24 bytes descrambled, 76 as stored";
}

// Whole reads keep the keystreams of recent entries and the archive's system
// path: more entries than are kept, read whole and streamed twice over, give
// their bytes every time, and an archive renamed to another case is found
// again.
TEST_F(PackArchiveTest, RepeatedReadsGiveTheSameBytesWhateverIsRemembered) {
  std::vector<CPackInputFile> files;
  // A different seed per entry makes bytes from another entry's keystream visible, and 1500 bytes
  // leave a part beyond the scrambled 1024.
  for (uint32_t i = 0; i < 70; ++i) files.push_back({"e" + std::to_string(i) + ".bin", Random(1500, 100 + i)});
  WriteArchive("bg.dat", BuildPackArchive(kPackFormatV5, "bg.dat", files));
  for (int round = 0; round < 2; ++round) {
    for (const CPackInputFile& file : files) {
      int code = -1;
      EXPECT_EQ(ReadEntry(5, "bg\\" + file.name, code), file.bytes) << file.name << " round " << round;
      CFileStream stream;
      ASSERT_EQ(stream.Open(CFilePath("bg\\" + file.name), "rb", false), 0) << file.name;
      ASSERT_EQ(stream.Seek(1000, SEEK_SET), 0);
      Bytes part(100);
      ASSERT_EQ(stream.Read(part.data(), 100), 100u);
      EXPECT_EQ(part, Bytes(file.bytes.begin() + 1000, file.bytes.begin() + 1100)) << file.name;
    }
  }
  // The caches are not cleared, so the remembered path may no longer name a file and has to be
  // looked up again.
  std::filesystem::rename(m_folder.GetPath() + "bg.dat", m_folder.GetPath() + "BG.DAT");
  int code = -1;
  EXPECT_EQ(ReadEntry(5, "bg\\e3.bin", code), files[3].bytes);
  EXPECT_EQ(code, 0);
}

TEST_F(PackArchiveTest, ByteScramblerAndDigestText) {
  Bytes bytes = {0x01, 0x80, 0xFF, 0x01};
  DescramblePackBytes(bytes.data(), 4, 0xA7);
  // Descrambling rotates each byte right by two bits and then applies the key: 0x01 becomes 0x40,
  // and 0x40 ^ 0xA7 is 0xE7. Scrambling undoes this in reverse order, key first and rotation
  // second.
  EXPECT_EQ(bytes, Bytes({0x40 ^ 0xA7, 0x20 ^ 0xA7, 0xFF ^ 0xA7, 0x40 ^ 0xA7}));
  ScramblePackBytes(bytes.data(), 4, 0xA7);
  EXPECT_EQ(bytes, Bytes({0x01, 0x80, 0xFF, 0x01}));
  // Bytes below 0x10 must keep their leading zero, and the high half of each byte is printed
  // first, in lower case.
  const uint8_t digest[16] = {0x00, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD,
                              0xEF, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x3F};
  EXPECT_EQ(FormatDigestHex(digest), "000123456789abcdeffedcba9876543f");
}

// Every entry of every damaged copy is read whole and streamed: codes, never
// a crash or a read outside a buffer (this runs under the address sanitizer too).
void ReadEverything(const std::vector<CPackInputFile>& files) {
  for (const CPackInputFile& file : files) {
    const CFilePath path("d\\" + file.name);
    CFileStream stream;
    if (stream.Load(path, false) == 0) {
      // A flipped bit may change an entry's size or content without an error, so the content is
      // not compared; a megabyte merely bounds what a damaged record can make the loader produce.
      EXPECT_LE(stream.GetSize(), 1u << 20);
    }
    if (stream.Open(path, "rb", false) == 0) {
      uint8_t buffer[256];
      while (stream.Read(buffer, sizeof buffer) != 0) {
      }
    }
    CheckArchiveEntry(path);
  }
}

TEST_F(PackArchiveTest, TruncatedAndBitFlippedArchivesGiveCodes) {
  const std::vector<CPackInputFile> files = {{"a.txt", Text(300)}, {"b.bin", Random(40, 4)}, {"c", {}}};
  for (const uint32_t version : {5u, 2u}) {
    const Bytes good = BuildPackArchive(FormatOf(version), "d.dat", files, kPackMethodBytes);
    std::mt19937 random(version);
    // The cuts begin with an empty file and go on in steps of seven bytes, so they fall inside the
    // header, the records and the data.
    for (size_t length = 0; length < good.size(); length += 7) {
      WriteArchive("d.dat", Bytes(good.begin(), good.begin() + length));
      ReadEverything(files);
    }
    for (int flip = 0; flip < 250; ++flip) {
      Bytes bad = good;
      // Exactly one bit changes, so each copy differs from the good image. The generator is seeded
      // with the version, which makes a failing flip repeatable.
      bad[random() % bad.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
      WriteArchive("d.dat", bad);
      ReadEverything(files);
    }
  }
}

}  // namespace
}  // namespace kvq
