#include "graphics/bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>

#include "graphics/image32.h"
#include "graphics/picture_data_file.h"

namespace kvq {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kMinFileSize = 26;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr size_t kInfoFieldsEnd = kFileHeaderSize + 40;
constexpr size_t kMasksOffset = kInfoFieldsEnd;  // after a 40-byte header, or inside a longer one
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;

struct BmpHeader {
  uint32_t pixelOffset = 0;
  uint32_t headerSize = 0;
  bool core = false;  // the 12-byte OS/2 header: three-byte palette entries, no compression
  int64_t width = 0;
  int64_t height = 0;  // rows, whichever way they run
  bool topDown = false;  // a Windows header's negative height: the first row in the file is the top one
  uint16_t bitCount = 0;
  uint32_t compression = kRgb;
  uint32_t colorsUsed = 0;

  uint64_t PaletteOffset() const { return kFileHeaderSize + uint64_t{headerSize}; }
  size_t PaletteEntrySize() const { return core ? 3 : 4; }
};

using Palette = std::array<uint32_t, 256>;

int ParseHeader(ByteSpan file, BmpHeader& h, bool sizeOnly) {
  if (file.size() < kMinFileSize) return kBmpTooShort;
  if (file[0] != 'B' || file[1] != 'M') return kBmpNotBmp;
  const uint8_t* p = file.data();
  h.pixelOffset = LoadLittleEndian32(p + 10);
  h.headerSize = LoadLittleEndian32(p + 14);
  h.core = h.headerSize == kCoreHeaderSize;
  if (h.core) {
    h.width = LoadU16(p + 18);
    h.height = LoadU16(p + 20);
    h.bitCount = LoadU16(p + 24);
    return kBmpOk;
  }
  h.width = int32_t(LoadLittleEndian32(p + 18));
  h.height = int32_t(LoadLittleEndian32(p + 22));
  h.topDown = h.height < 0;
  if (h.topDown) h.height = -h.height;
  if (sizeOnly) return kBmpOk;
  if (file.size() < kInfoFieldsEnd) return kBmpTooShort;
  h.bitCount = LoadU16(p + 28);
  h.compression = LoadLittleEndian32(p + 30);
  h.colorsUsed = LoadLittleEndian32(p + 46);
  return kBmpOk;
}

// Reads count palette entries; three-byte entries and, unless keepReserved,
// four-byte ones get alpha byte 0. Indexes past the entries stay black.
bool ReadPalette(ByteSpan file, const BmpHeader& h, size_t count, bool keepReserved, Palette& palette) {
  const size_t entrySize = h.PaletteEntrySize();
  if (!HasBytes(file, h.PaletteOffset(), count * entrySize)) return false;
  palette.fill(0);
  const uint8_t* p = file.data() + h.PaletteOffset();
  for (size_t i = 0; i < count; ++i, p += entrySize)
    palette[i] = entrySize == 4 && keepReserved ? LoadLittleEndian32(p) : LoadBgr(p);
  return true;
}

bool IsRunLength(const BmpHeader& h) { return !h.core && (h.compression == kRle8 || h.compression == kRle4); }

// Pixels that run-length data leaves (moves, an early end) stay 0 and cost it
// no bytes, so a few bytes could claim any size. Up to a screen's worth of
// pixels comes free; beyond that every pixel must be one that the data could
// paint, at most 255 for each two-byte code.
constexpr uint64_t kRleFreePixels = 1024 * 1024;
constexpr uint64_t kRlePixelsPerCode = 255;

bool RunLengthCanFill(ByteSpan file, const BmpHeader& h) {
  const uint64_t area = uint64_t(h.width) * uint64_t(h.height);
  const uint64_t codes = (file.size() - h.pixelOffset) / 2;
  return area <= std::max(kRleFreePixels, codes * kRlePixelsPerCode);
}

uint64_t RowStride(const BmpHeader& h) { return ((uint64_t(h.width) * h.bitCount + 7) / 8 + 3) & ~uint64_t{3}; }

// The pixel rows lie within the file; rows are padded to four bytes, and the
// last row's padding may be missing. Run-length data is checked as it is read.
bool HasPixelBytes(ByteSpan file, const BmpHeader& h) {
  if (IsRunLength(h)) return h.pixelOffset <= file.size() && RunLengthCanFill(file, h);
  const uint64_t payload = (uint64_t(h.width) * h.bitCount + 7) / 8;
  return HasBytes(file, h.pixelOffset, RowStride(h) * (h.height - 1) + payload);
}

// Calls decodeRow(file row bytes, picture row) for each file row, in the file's order.
template <typename DecodeRow>
int ForEachRow(CImage32& image, ByteSpan file, const BmpHeader& h, DecodeRow decodeRow) {
  if (!HasPixelBytes(file, h)) return kBmpTooShort;
  const uint64_t stride = RowStride(h);
  const uint8_t* row = file.data() + h.pixelOffset;
  const auto height = int32_t(h.height);
  for (int32_t k = 0; k < height; ++k, row += stride) decodeRow(row, image.GetRow(h.topDown ? k : height - 1 - k));
  return kBmpOk;
}

// The alpha byte is written as 0, not left as whatever the new memory held:
// copies of the picture carry it on.
int DecodeDirect24(CImage32& image, ByteSpan file, const BmpHeader& h) {
  const int32_t w = image.GetWidth();
  return ForEachRow(image, file, h, [w](const uint8_t* src, uint32_t* dst) {
    for (int32_t x = 0; x < w; ++x) dst[x] = LoadBgr(src + 3 * x);
  });
}

int DecodeIndexed(CImage32& image, ByteSpan file, const BmpHeader& h, const Palette& palette) {
  const int32_t w = image.GetWidth();
  const int bits = h.bitCount;
  const uint32_t mask = (1u << bits) - 1;
  return ForEachRow(image, file, h, [&](const uint8_t* src, uint32_t* dst) {
    // Pixels are packed from the most significant bits of each byte.
    for (int32_t x = 0; x < w; ++x) {
      const uint64_t bit = uint64_t(x) * bits;
      dst[x] = palette[(src[bit / 8] >> (8 - bits - bit % 8)) & mask];
    }
  });
}

int DecodeDirect8(CImage32& image, ByteSpan file, const BmpHeader& h) {
  Palette palette;
  if (!ReadPalette(file, h, 256, true, palette)) return kBmpTooShort;
  return DecodeIndexed(image, file, h, palette);
}

int DecodeSystemIndexed(CImage32& image, ByteSpan file, const BmpHeader& h) {
  const size_t maxColors = size_t{1} << h.bitCount;
  const size_t count = h.colorsUsed == 0 ? maxColors : std::min<size_t>(h.colorsUsed, maxColors);
  Palette palette;
  if (!ReadPalette(file, h, count, false, palette)) return kBmpTooShort;
  return DecodeIndexed(image, file, h, palette);
}

struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int width = 0;
};

// A channel mask must be one run of bits (or empty: the channel is 0).
bool MakeChannel(uint32_t mask, Channel& c) {
  c = Channel{mask, mask ? std::countr_zero(mask) : 0, std::popcount(mask)};
  return mask == 0 || std::has_single_bit((mask >> c.shift) + 1);
}

uint32_t ExtractChannel(uint32_t v, const Channel& c) {
  return c.width ? WidenChannel((v & c.mask) >> c.shift, c.width) : 0;
}

int DecodeMasked(CImage32& image, ByteSpan file, const BmpHeader& h) {
  std::array<uint32_t, 3> masks;
  if (h.compression == kBitFields) {
    if (!HasBytes(file, kMasksOffset, 12)) return kBmpTooShort;
    for (size_t i = 0; i < 3; ++i) masks[i] = LoadLittleEndian32(file.data() + kMasksOffset + 4 * i);
  } else {
    masks = h.bitCount == 16 ? std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                             : std::array<uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF};
  }
  Channel red, green, blue;
  if (!MakeChannel(masks[0], red) || !MakeChannel(masks[1], green) || !MakeChannel(masks[2], blue))
    return kBmpUndecodable;
  const int32_t w = image.GetWidth();
  const bool wide = h.bitCount == 32;
  return ForEachRow(image, file, h, [&](const uint8_t* src, uint32_t* dst) {
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t v = wide ? LoadLittleEndian32(src + 4 * x) : LoadU16(src + 2 * x);
      dst[x] = ExtractChannel(v, red) << 16 | ExtractChannel(v, green) << 8 | ExtractChannel(v, blue);
    }
  });
}

// Run-length data: pairs of (count, index), or an escape (0, code): 0 end of
// line, 1 end of picture, 2 move by (dx, dy), 3 and up a run of literal
// indexes padded to a 16-bit boundary. Rows count from the bottom; pixels the
// data never reaches stay 0, as in the zeroed bitmap Windows decodes into.
class CRleDecoder {
 public:
  CRleDecoder(CImage32& image, ByteSpan file, const Palette& palette, bool fourBit)
      : m_image(image), m_file(file), m_palette(palette), m_fourBit(fourBit), m_pos(0) {}

  int Decode(size_t offset) {
    m_image.Fill(0, nullptr);
    m_pos = offset;
    while (m_y < m_image.GetHeight()) {
      uint8_t count, value;
      if (!Next(count) || !Next(value)) return kBmpTooShort;
      if (count > 0) {
        for (int i = 0; i < count; ++i) Put(m_fourBit ? Nibble(value, i) : value);
        continue;
      }
      const int code = Escape(value);
      if (code != kContinue) return code;
    }
    return kBmpOk;
  }

 private:
  static constexpr int kContinue = -1;

  static uint8_t Nibble(uint8_t byte, int i) { return i % 2 == 0 ? byte >> 4 : byte & 0x0F; }

  bool Next(uint8_t& byte) {
    if (m_pos >= m_file.size()) return false;
    byte = m_file[m_pos++];
    return true;
  }

  void Put(uint8_t index) {
    if (m_x < m_image.GetWidth() && m_y < m_image.GetHeight())
      m_image.GetRow(int32_t(m_image.GetHeight() - 1 - m_y))[m_x] = m_palette[index];
    ++m_x;
  }

  int Escape(uint8_t code) {
    switch (code) {
      case 0:
        m_x = 0;
        ++m_y;
        return kContinue;
      case 1:
        return kBmpOk;
      case 2: {
        uint8_t dx, dy;
        if (!Next(dx) || !Next(dy)) return kBmpTooShort;
        m_x += dx;
        m_y += dy;
        return kContinue;
      }
      default:
        return Literal(code);
    }
  }

  int Literal(int count) {
    const size_t bytes = m_fourBit ? (count + 1) / 2 : count;
    if (!HasBytes(m_file, m_pos, bytes + bytes % 2)) return kBmpTooShort;
    const uint8_t* p = m_file.data() + m_pos;
    for (int i = 0; i < count; ++i) Put(m_fourBit ? Nibble(p[i / 2], i) : p[i]);
    m_pos += bytes + bytes % 2;
    return kContinue;
  }

  CImage32& m_image;
  ByteSpan m_file;
  const Palette& m_palette;
  bool m_fourBit;
  size_t m_pos;
  int64_t m_x = 0;
  int64_t m_y = 0;
};

int DecodeRle(CImage32& image, ByteSpan file, const BmpHeader& h) {
  const size_t maxColors = size_t{1} << h.bitCount;
  const size_t count = h.colorsUsed == 0 ? maxColors : std::min<size_t>(h.colorsUsed, maxColors);
  Palette palette;
  if (!ReadPalette(file, h, count, false, palette)) return kBmpTooShort;
  return CRleDecoder(image, file, palette, h.bitCount == 4).Decode(h.pixelOffset);
}

bool IsInfoHeaderSize(uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// What Windows decoded by itself in the original: every variant the direct
// paths leave.
int DecodeSystem(CImage32& image, ByteSpan file, const BmpHeader& h) {
  if (h.core) {
    if (h.bitCount == 1 || h.bitCount == 4) return DecodeSystemIndexed(image, file, h);
    return kBmpUndecodable;
  }
  if (!IsInfoHeaderSize(h.headerSize)) return kBmpUndecodable;
  const uint16_t bits = h.bitCount;
  switch (h.compression) {
    case kRgb:
      if (bits == 1 || bits == 4 || bits == 8) return DecodeSystemIndexed(image, file, h);
      if (bits == 16 || bits == 32) return DecodeMasked(image, file, h);
      return kBmpUndecodable;
    case kRle8:
    case kRle4:
      // Run-length rows always count from the bottom: a top-down header cannot carry them.
      if (h.topDown || bits != (h.compression == kRle8 ? 8 : 4)) return kBmpUndecodable;
      return DecodeRle(image, file, h);
    case kBitFields:
      if (bits == 16 || bits == 32) return DecodeMasked(image, file, h);
      return kBmpUndecodable;
    default:
      return kBmpUndecodable;
  }
}

int DecodePixels(CImage32& image, ByteSpan file, const BmpHeader& h) {
  const bool plain = h.core || h.compression == kRgb;
  if (plain && h.bitCount == 24) return DecodeDirect24(image, file, h);
  if (plain && h.bitCount == 8 && h.colorsUsed == 0) return DecodeDirect8(image, file, h);
  return DecodeSystem(image, file, h);
}

}  // namespace

int DecodeBmp(CImage32& image, ByteSpan file) {
  image.Destroy();
  BmpHeader h;
  int code = ParseHeader(file, h, false);
  if (code != kBmpOk) return code;
  const int createFailed = h.core ? kBmpCoreCreateFailed : kBmpInfoCreateFailed;
  if (!CImage32::IsCreatableSize(h.width, h.height)) return createFailed;
  // A header alone must not take the memory of a picture it cannot fill; without bits per pixel
  // (a JPEG or PNG inside) rows take no bytes at all, and no variant here decodes it.
  if (h.bitCount == 0) return kBmpUndecodable;
  if (!HasPixelBytes(file, h)) return kBmpTooShort;
  if (image.Create(int32_t(h.width), int32_t(h.height)) != 0) return createFailed;
  code = DecodePixels(image, file, h);
  if (code != kBmpOk) image.Destroy();
  return code;
}

int DecodeBmpSize(ByteSpan file, int32_t& width, int32_t& height) {
  BmpHeader h;
  const int code = ParseHeader(file, h, true);
  if (code != kBmpOk) return code;
  width = int32_t(h.width);
  height = int32_t(h.height);
  return kBmpOk;
}

int LoadBmp(CImage32& image, const CFilePath& path) {
  image.Destroy();
  return DecodeDataFile(path, kBmpCannotLoad, [&](ByteSpan file) { return DecodeBmp(image, file); });
}

int ReadBmpSize(int32_t& width, int32_t& height, const CFilePath& path) {
  return DecodeDataFile(path, kBmpCannotLoad, [&](ByteSpan file) { return DecodeBmpSize(file, width, height); });
}

}  // namespace kvq
