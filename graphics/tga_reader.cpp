/*
 * Decodes uncompressed TGA data into a picture, or takes just the size from its header. Decoding
 * parses the fixed header, picks a per-pixel conversion from the image type and depth, checks that
 * the file holds the pixel bytes, and only then creates the picture and fills it row by row. The
 * file-based entry points pass the loaded bytes to the in-memory ones, so both share the same
 * result codes.
 */
#include "graphics/tga_reader.h"

#include <array>

#include "graphics/image32.h"
#include "graphics/picture_data_file.h"

namespace kvq {

namespace {

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kTopDownBit = 0x20;
constexpr uint8_t kTypeMapped = 1;
constexpr uint8_t kTypeTrueColor = 2;
constexpr uint8_t kTypeGrey = 3;
// A colour-mapped file holds this map whatever its header says: 256 entries of B, G, R.
constexpr size_t kMapEntries = 256;
constexpr size_t kMapBytes = kMapEntries * 3;

struct TgaHeader {
  uint8_t idLength = 0;
  uint8_t colorMapType = 0;
  uint8_t type = 0;
  uint16_t mapLength = 0;
  uint8_t mapBits = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t depth = 0;
  uint8_t descriptor = 0;

  // The ID field, up to 255 bytes, sits between the header and the colour map.
  uint64_t MapOffset() const { return kHeaderSize + idLength; }
  // The map that a true-colour or grey file declares is skipped.
  uint64_t MapBytes() const {
    if (type == kTypeMapped) return kMapBytes;
    // Entry sizes are rounded up to whole bytes: 16 entries of 15 bits take 2 bytes each, 32 in
    // all.
    return colorMapType == 1 ? uint64_t{mapLength} * ((mapBits + 7) / 8) : 0;
  }
  uint64_t PixelOffset() const { return MapOffset() + MapBytes(); }
};

using Palette = std::array<uint32_t, kMapEntries>;

// One file pixel of depth / 8 bytes to a picture pixel.
struct PixelReader {
  // Also the distance to the next pixel in the file.
  size_t bytes = 0;
  uint32_t (*convert)(const uint8_t*, const Palette&) = nullptr;
  bool hasAlpha = false;
};

// Red is in bits 10 to 14, green in 5 to 9 and blue in 0 to 4. Bit 15 is masked away, so 16-bit
// pictures are marked as having no alpha.
uint32_t From555(uint16_t v) {
  return WidenChannel(v >> 10 & 0x1F, 5) << 16 | WidenChannel(v >> 5 & 0x1F, 5) << 8 | WidenChannel(v & 0x1F, 5);
}

// A byte index cannot exceed the 256 entries, so no range check is needed.
uint32_t ConvertMapped(const uint8_t* p, const Palette& palette) { return palette[p[0]]; }
uint32_t Convert16(const uint8_t* p, const Palette&) { return From555(LoadU16(p)); }
uint32_t Convert24(const uint8_t* p, const Palette&) { return LoadBgr(p); }
uint32_t Convert32(const uint8_t* p, const Palette&) { return LoadLittleEndian32(p); }
uint32_t ConvertGrey(const uint8_t* p, const Palette&) { return p[0] * 0x010101u; }

// Needs at least kHeaderSize readable bytes, which both callers check first. Fields are read by
// offset because some, such as the map length at 5, are unaligned.
void ParseHeader(const uint8_t* p, TgaHeader& h) {
  h.idLength = p[0];
  h.colorMapType = p[1];
  h.type = p[2];
  h.mapLength = LoadU16(p + 5);
  h.mapBits = p[7];
  h.width = LoadU16(p + 12);
  h.height = LoadU16(p + 14);
  h.depth = p[16];
  h.descriptor = p[17];
}

// The entries of the map with alpha byte 0.
int ReadColorMap(ByteSpan file, const TgaHeader& h, Palette& palette) {
  if (h.depth != 8) return kTgaBadMappedDepth;
  if (!HasBytes(file, h.MapOffset(), kMapBytes)) return kTgaTooShort;
  const uint8_t* entries = file.data() + h.MapOffset();
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = LoadBgr(entries + i * 3);
  return kTgaOk;
}

// The run-length types (9, 10, 11) are not read.
int ChooseReader(ByteSpan file, const TgaHeader& h, Palette& palette, PixelReader& reader) {
  switch (h.type) {
    case 0:
      return kTgaNoImage;
    case kTypeMapped:
      reader = PixelReader{1, ConvertMapped, false};
      return ReadColorMap(file, h, palette);
    case kTypeTrueColor:
      if (h.depth == 16) reader = PixelReader{2, Convert16, false};
      else if (h.depth == 24) reader = PixelReader{3, Convert24, false};
      else if (h.depth == 32) reader = PixelReader{4, Convert32, true};
      else return kTgaBadTrueDepth;
      return kTgaOk;
    case kTypeGrey:
      if (h.depth != 8) return kTgaBadGreyDepth;
      reader = PixelReader{1, ConvertGrey, false};
      return kTgaOk;
    default:
      return kTgaUnknownType;
  }
}

// Picture row of the k-th row in the file.
int32_t PictureRow(const TgaHeader& h, int32_t k) { return h.descriptor & kTopDownBit ? k : h.height - 1 - k; }

// The source pointer runs straight through the file, as rows have no padding; only the destination
// row depends on the direction. In a bottom-up picture of height 4 the first file row goes to row
// 3.
void DecodeRows(CImage32& image, ByteSpan file, const TgaHeader& h, const PixelReader& reader, const Palette& palette) {
  const uint8_t* src = file.data() + h.PixelOffset();
  for (int32_t k = 0; k < h.height; ++k) {
    uint32_t* dst = image.GetRow(PictureRow(h, k));
    for (int32_t x = 0; x < h.width; ++x, src += reader.bytes) dst[x] = reader.convert(src, palette);
  }
}

int DecodePixels(CImage32& image, ByteSpan file, const TgaHeader& h) {
  // Left unset except for colour-mapped files; the other conversions ignore it.
  Palette palette;
  PixelReader reader;
  const int code = ChooseReader(file, h, palette, reader);
  if (code != kTgaOk) return code;
  // A header alone must not take the memory of a picture it cannot fill.
  if (!HasBytes(file, h.PixelOffset(), uint64_t{h.width} * h.height * reader.bytes)) return kTgaTooShort;
  if (image.Create(h.width, h.height) != 0) return kTgaCreateFailed;
  image.SetHasAlpha(reader.hasAlpha);
  DecodeRows(image, file, h, reader, palette);
  return kTgaOk;
}

}  // namespace

int DecodeTga(CImage32& image, ByteSpan file) {
  // Emptying the picture first means that the early returns below leave no old image behind.
  image.Destroy();
  if (file.size() < kHeaderSize) return kTgaTooShort;
  TgaHeader h;
  ParseHeader(file.data(), h);
  // Tested before the type, so a file with a refused size reports kTgaCreateFailed even if its
  // type is unsupported too.
  if (!CImage32::IsCreatableSize(h.width, h.height)) return kTgaCreateFailed;
  const int code = DecodePixels(image, file, h);
  if (code != kTgaOk) image.Destroy();
  return code;
}

// Type, depth and pixel data are not looked at, so success does not mean that DecodeTga will
// accept the file. When the header is too short, width and height keep their values.
int DecodeTgaSize(ByteSpan file, int32_t& width, int32_t& height) {
  if (file.size() < kHeaderSize) return kTgaTooShort;
  TgaHeader h;
  ParseHeader(file.data(), h);
  width = h.width;
  height = h.height;
  return kTgaOk;
}

int LoadTga(CImage32& image, const CFilePath& path) {
  // DecodeTga empties the picture as well, but it does not run when the file cannot be loaded.
  image.Destroy();
  return DecodeDataFile(path, kTgaCannotLoad, [&](ByteSpan file) { return DecodeTga(image, file); });
}

int ReadTgaSize(int32_t& width, int32_t& height, const CFilePath& path) {
  return DecodeDataFile(path, kTgaCannotLoad, [&](ByteSpan file) { return DecodeTgaSize(file, width, height); });
}

}  // namespace kvq
