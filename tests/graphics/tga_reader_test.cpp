/*
 * Builds small TGA files in memory, decodes them and compares pixels or result codes. Fixtures are
 * described as TgaFixture values, adjusted by the With helpers, turned into bytes by WriteTga and
 * given to DecodeTga. DecodeCases feeds two tests: one checks the decoded pixels, the other cuts
 * the same files short. Damaged files are made from valid ones by changing single header bytes or
 * dropping the end.
 */
#include "graphics/tga_reader.h"

#include <gtest/gtest.h>

#include "graphics/image32.h"
#include "tests/support/picture_checks.h"
#include "tests/support/tga_writer.h"

namespace kvq {
namespace {

using test::Bytes;
using test::PixelRows;
using test::TgaFixture;

// Descriptor flag for rows stored from the top. Without it the first stored row is the bottom one,
// so the expected rows are reversed.
constexpr uint8_t kTopDown = 0x20;

// Stores rows of values, each as its low bytesPerPixel bytes, in file order.
Bytes Store(size_t bytesPerPixel, const PixelRows& fileRows) {
  // Low byte first: 0x010203 in three bytes becomes 03 02 01, the blue, green, red order of TGA.
  Bytes b;
  for (const auto& row : fileRows)
    for (uint32_t v : row)
      for (size_t i = 0; i < bytesPerPixel; ++i) b.push_back(uint8_t(v >> (8 * i)));
  return b;
}

// Takes the size from the rows, so there must be at least one and all must be equally long.
TgaFixture Tga(uint8_t type, uint8_t depth, const PixelRows& fileRows, uint8_t descriptor = 0) {
  TgaFixture s;
  s.type = type;
  s.depth = depth;
  s.width = uint16_t(fileRows[0].size());
  s.height = uint16_t(fileRows.size());
  s.descriptor = descriptor;
  s.pixelData = Store(depth / 8, fileRows);
  return s;
}

TgaFixture WithMap(TgaFixture s, uint16_t first, uint8_t bits, const std::vector<uint32_t>& entries) {
  s.colorMapType = 1;
  s.mapFirst = first;
  s.mapLength = uint16_t(entries.size());
  s.mapBits = bits;
  // Rounds up to whole bytes, so 24 bits take 3 bytes and 15 bits would take 2.
  s.colorMap = Store((bits + 7) / 8, {entries});
  return s;
}

// The ID lies between the header and the colour map, so it shifts everything the reader has to
// find after it.
TgaFixture WithId(TgaFixture s, std::string id) {
  s.id = std::move(id);
  return s;
}

// The header's colour-map fields changed, the bytes left as they are.
TgaFixture WithDeclaredMap(TgaFixture s, uint16_t first, uint16_t length, uint8_t bits) {
  s.mapFirst = first;
  s.mapLength = length;
  s.mapBits = bits;
  return s;
}

// The same picture with its pixels in run-length packets (types 9, 10, 11).
TgaFixture RunLength(TgaFixture s) {
  s.type |= 8;
  s.pixelData = test::EncodeTgaRunLength(s.pixelData, s.depth / 8);
  return s;
}

// Reverses the order of the rows only; the pixels within a row keep theirs.
PixelRows Reversed(PixelRows rows) { return PixelRows(rows.rbegin(), rows.rend()); }

struct DecodeCase {
  const char* name;
  TgaFixture fixture;
  PixelRows expected;
  bool hasAlpha;
};

std::vector<DecodeCase> DecodeCases() {
  const PixelRows colors = {{0x010203, 0x040506, 0x040506}, {0x0A0B0C, 0x0A0B0C, 0x0D0E0F}};
  const PixelRows argb = {{0x80010203, 0xFF040506}, {0x00070809, 0x800A0B0C}};
  const PixelRows indexes = {{0, 1, 2, 2}, {255, 3, 3, 3}};
  const PixelRows greys = {{0, 0x7F, 0x7F}, {0xFF, 0x01, 0x01}};
  std::vector<uint32_t> map(256);
  // The multiplier is odd, so the 256 masked values all differ and a wrong index shows. Index 1
  // gives 0x030507, and 255 wraps round to 0x0201F9.
  for (uint32_t i = 0; i < 256; ++i) map[i] = i * 0x030507 & 0xFFFFFF;
  auto mapped = [&](const PixelRows& fileRows) {
    PixelRows out = fileRows;
    for (auto& row : out)
      for (uint32_t& v : row) v = map[v];
    return Reversed(out);
  };
  auto grey = [](const PixelRows& fileRows) {
    PixelRows out = fileRows;
    // Copies the grey value into all three channels: 0x7F becomes 0x7F7F7F.
    for (auto& row : out)
      for (uint32_t& v : row) v *= 0x010101;
    return Reversed(out);
  };
  // In the 16-bit case a channel of 31 must widen to 255 and one of 1 to 8. The top bit of 0x801F
  // changes neither the colour nor the alpha flag.
  std::vector<DecodeCase> cases = {
      {"24-bit bottom-up", Tga(2, 24, colors), Reversed(colors), false},
      {"24-bit top-down", Tga(2, 24, colors, kTopDown), colors, false},
      {"16-bit five bits per channel", Tga(2, 16, {{0x7FFF, 0x0421, 0x7C00, 0x801F}}),
       {{0xFFFFFF, 0x080808, 0xFF0000, 0x0000FF}}, false},
      {"32-bit keeps alpha", Tga(2, 32, argb), Reversed(argb), true},
      {"colour-mapped", WithMap(Tga(1, 8, indexes), 0, 24, map), mapped(indexes), false},
      {"colour-mapped with an ID field", WithId(WithMap(Tga(1, 8, indexes), 0, 24, map), "picture"),
       mapped(indexes), false},
      {"colour-mapped whatever map the header declares", WithDeclaredMap(WithMap(Tga(1, 8, indexes), 0, 24, map), 2, 3, 16),
       mapped(indexes), false},
      {"grey", Tga(3, 8, greys), grey(greys), false},
  };
  return cases;
}

TEST(TgaReaderTest, DecodesEveryTypeToItsPixels) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    CImage32 image;
    ASSERT_EQ(DecodeTga(image, test::WriteTga(c.fixture)), kTgaOk);
    EXPECT_EQ(test::ReadPixelRows(image), c.expected);
    EXPECT_EQ(image.HasAlpha(), c.hasAlpha);
  }
}

Bytes Patched(Bytes b, size_t offset, uint8_t v) {
  // at() throws on an offset past the end, so a mistaken offset fails the test instead of writing
  // outside the bytes.
  b.at(offset) = v;
  return b;
}

TEST(TgaReaderTest, DamagedFilesGiveTheirCodes) {
  const Bytes plain = test::WriteTga(Tga(2, 24, {{1, 2}, {3, 4}}));
  const Bytes mapped = test::WriteTga(WithMap(Tga(1, 8, {{1, 2}}), 0, 24, std::vector<uint32_t>(256, 7)));
  // Only 9 bytes of map and 2 of indexes follow the header, far fewer than the 768 of a full map
  // with 256 three-byte entries.
  const Bytes shortMap = test::WriteTga(WithMap(Tga(1, 8, {{1, 2}}), 0, 24, {1, 2, 3}));
  const Bytes withId = test::WriteTga(WithId(Tga(2, 24, {{1, 2}}), "x"));
  // Patched offsets are those of the header: 0 is the ID length, 2 the image type, 12 and 13 the
  // width with its low byte first, 16 the depth. Setting byte 13 to 0xFF makes the width 0xFF02 =
  // 65282. Run-length files are intact but refused by their type.
  test::ExpectDamagedCases(DecodeTga, {
      {"shorter than the header", test::Truncated(plain, 17), kTgaTooShort},
      {"zero width", Patched(Patched(plain, 12, 0), 13, 0), kTgaCreateFailed},
      {"width beyond the limit", Patched(plain, 13, 0xFF), kTgaCreateFailed},
      {"no image", Patched(plain, 2, 0), kTgaNoImage},
      {"16-bit indexes", Patched(mapped, 16, 16), kTgaBadMappedDepth},
      {"colour map of 3 entries", shortMap, kTgaTooShort},
      {"15-bit true colour", Patched(plain, 16, 15), kTgaBadTrueDepth},
      {"16-bit grey", Patched(Patched(plain, 2, 3), 16, 16), kTgaBadGreyDepth},
      {"type 4", Patched(plain, 2, 4), kTgaUnknownType},
      {"type 32", Patched(plain, 2, 32), kTgaUnknownType},
      {"run-length colour-mapped", test::WriteTga(RunLength(WithMap(Tga(1, 8, {{1, 1}}), 0, 24, std::vector<uint32_t>(256, 7)))),
       kTgaUnknownType},
      {"run-length true colour", test::WriteTga(RunLength(Tga(2, 24, {{1, 1}, {1, 1}}))), kTgaUnknownType},
      {"run-length grey", test::WriteTga(RunLength(Tga(3, 8, {{1, 1}}))), kTgaUnknownType},
      {"pixels cut", test::Truncated(plain, plain.size() - 1), kTgaTooShort},
      {"colour map cut", test::Truncated(mapped, 20), kTgaTooShort},
      {"indexes cut", test::Truncated(mapped, mapped.size() - 1), kTgaTooShort},
      {"ID longer than the file", Patched(withId, 0, 200), kTgaTooShort},
  });
}

TEST(TgaReaderTest, EveryCutOfAValidFileFails) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    const Bytes file = test::WriteTga(c.fixture);
    // A result equal to the file's size means that no shorter piece decoded, so even the last byte
    // is needed.
    EXPECT_EQ(test::FirstCutThatDecodes(DecodeTga, file, file.size()), file.size());
  }
}

TEST(TgaReaderTest, SizeComesFromTheHeader) {
  // Width and height differ, so swapping them would be noticed.
  const Bytes file = test::WriteTga(Tga(2, 24, {{1, 2, 3}, {4, 5, 6}}));
  int32_t w = 0, h = 0;
  ASSERT_EQ(DecodeTgaSize(file, w, h), kTgaOk);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  // One byte less than the 18 of the header.
  EXPECT_EQ(DecodeTgaSize(test::Truncated(file, 17), w, h), kTgaTooShort);
}

}  // namespace
}  // namespace kvq
