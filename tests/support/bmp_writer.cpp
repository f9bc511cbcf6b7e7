/*
 * Builds BMP files in memory from a fixture, field by field, without checking that the fields
 * agree, so a test can also describe odd files. Rows of values are first turned into stored pixel
 * data, either packed or run-length coded, and WriteBmp then puts the file header, info header,
 * masks, palette and that data together.
 */
#include "tests/support/bmp_writer.h"

namespace kvq::test {

namespace {

constexpr uint32_t kFileHeaderSize = 14;

// Longer headers hold the masks inside themselves, so only a 40-byte header has them written
// separately and counted in the pixel offset.
bool MasksFollowHeader(const BmpFixture& fixture) { return fixture.headerSize == 40 && !fixture.masks.empty(); }

void AppendInfoHeader(Bytes& b, const BmpFixture& fixture) {
  const size_t start = b.size();
  AppendU32(b, fixture.headerSize);
  AppendU32(b, uint32_t(fixture.width));
  AppendU32(b, uint32_t(fixture.height));
  AppendU16(b, 1);
  AppendU16(b, fixture.bitCount);
  AppendU32(b, fixture.compression);
  AppendU32(b, uint32_t(fixture.pixelData.size()));
  AppendU32(b, 2835);
  AppendU32(b, 2835);
  AppendU32(b, fixture.colorsUsed);
  AppendU32(b, 0);
  // Missing masks are written as 0, so the fields after them keep their places.
  if (fixture.headerSize > 40)
    for (size_t i = 0; i < 3; ++i) AppendU32(b, i < fixture.masks.size() ? fixture.masks[i] : 0);
  // Zero-fills the fields not written above: a 56-byte header has 52 bytes by now and gains 4.
  b.resize(start + fixture.headerSize, 0);
}

void AppendCoreHeader(Bytes& b, const BmpFixture& fixture) {
  AppendU32(b, 12);
  AppendU16(b, uint32_t(fixture.width));
  AppendU16(b, uint32_t(fixture.height));
  AppendU16(b, 1);
  AppendU16(b, fixture.bitCount);
}

// A run of up to 255 equal values, or a literal run of values that do not repeat.
void AppendRunLengthRow(Bytes& b, int bitCount, const std::vector<uint32_t>& row) {
  size_t x = 0;
  while (x < row.size()) {
    size_t run = 1;
    while (x + run < row.size() && run < 255 && row[x + run] == row[x]) ++run;
    // Stops before a value that starts a repeat: 1 2 3 4 4 gives a literal of 3, and the two 4s
    // become a run.
    size_t literal = 0;
    while (x + literal < row.size() && literal < 255 &&
           (x + literal + 1 >= row.size() || row[x + literal + 1] != row[x + literal]))
      ++literal;
    // After a zero byte, the counts 0, 1 and 2 are escape codes, so shorter literals go out as
    // runs of one.
    if (run == 1 && literal >= 3) {
      AppendU8(b, 0);
      AppendU8(b, uint32_t(literal));
      Bytes packed;
      for (size_t i = 0; i < literal; ++i) {
        if (bitCount == 8) packed.push_back(uint8_t(row[x + i]));
        else if (i % 2 == 0) packed.push_back(uint8_t(row[x + i] << 4));
        else packed.back() |= uint8_t(row[x + i] & 0x0F);
      }
      // Literal data is padded to an even length: 5 four-bit values take 3 bytes and one of
      // padding.
      if (packed.size() % 2) packed.push_back(0);
      AppendBytes(b, packed);
      x += literal;
    } else {
      AppendU8(b, uint32_t(run));
      // RLE4 repeats a pair of pixels, so index 7 is written as 0x77.
      AppendU8(b, bitCount == 8 ? row[x] : (row[x] << 4 | row[x]));
      x += run;
    }
  }
}

}  // namespace

Bytes WriteBmp(const BmpFixture& fixture) {
  const bool core = fixture.headerSize == 12;
  const uint32_t entrySize = core ? 3 : 4;
  // With two palette entries, a 40-byte header without masks gives 14 + 40 + 8 = 62, and a 12-byte
  // one 14 + 12 + 6 = 32.
  const uint32_t pixelOffset = kFileHeaderSize + fixture.headerSize + (MasksFollowHeader(fixture) ? 12 : 0) +
                               uint32_t(fixture.palette.size()) * entrySize;
  Bytes b{'B', 'M'};
  AppendU32(b, pixelOffset + uint32_t(fixture.pixelData.size()));
  AppendU32(b, 0);
  AppendU32(b, pixelOffset);
  if (core) AppendCoreHeader(b, fixture);
  else AppendInfoHeader(b, fixture);
  if (MasksFollowHeader(fixture))
    for (uint32_t mask : fixture.masks) AppendU32(b, mask);
  for (uint32_t entry : fixture.palette) {
    AppendU16(b, entry & 0xFFFF);
    AppendU8(b, entry >> 16);
    if (!core) AppendU8(b, entry >> 24);
  }
  AppendBytes(b, fixture.pixelData);
  return b;
}

BmpFixture BmpFromRows(uint32_t headerSize, uint16_t bitCount, uint32_t compression,
                    const std::vector<std::vector<uint32_t>>& rowsTopDown) {
  BmpFixture s;
  s.headerSize = headerSize;
  // The first row sets the width for all, and an empty list throws here.
  s.width = int32_t(rowsTopDown.at(0).size());
  s.height = int32_t(rowsTopDown.size());
  s.bitCount = bitCount;
  s.compression = compression;
  const bool runLength = compression == kBmpRle8 || compression == kBmpRle4;
  s.pixelData = runLength ? EncodeBmpRunLength(bitCount, rowsTopDown) : PackBmpRows(bitCount, rowsTopDown);
  return s;
}

Bytes PackBmpRows(int bitCount, const std::vector<std::vector<uint32_t>>& rowsTopDown) {
  Bytes b;
  for (auto row = rowsTopDown.rbegin(); row != rowsTopDown.rend(); ++row) {
    Bytes packed((row->size() * bitCount + 7) / 8, 0);
    for (size_t x = 0; x < row->size(); ++x) {
      const uint32_t v = (*row)[x];
      if (bitCount < 8) {
        const size_t bit = x * bitCount;
        // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
        // Values must fit bitCount, as nothing masks them.
        packed[bit / 8] |= uint8_t(v << (8 - bitCount - bit % 8));
      } else {
        for (int i = 0; i < bitCount / 8; ++i) packed[x * (bitCount / 8) + i] = uint8_t(v >> (8 * i));
      }
    }
    // Three 24-bit pixels take 9 bytes and are padded to 12.
    packed.resize((packed.size() + 3) & ~size_t{3}, 0);
    AppendBytes(b, packed);
  }
  return b;
}

Bytes EncodeBmpRunLength(int bitCount, const std::vector<std::vector<uint32_t>>& rowsTopDown) {
  Bytes b;
  for (auto row = rowsTopDown.rbegin(); row != rowsTopDown.rend(); ++row) {
    AppendRunLengthRow(b, bitCount, *row);
    AppendU16(b, 0x0000);  // end of line
  }
  AppendU16(b, 0x0100);  // end of picture
  return b;
}

}  // namespace kvq::test
