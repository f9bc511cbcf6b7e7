/*
 * Loads raster fonts, then measures and draws single characters from them. LoadRasterFont parses
 * the header, size table and metric groups once and caches the result by lower-cased path. A
 * metrics or draw request turns a font name into that cached font, picks a stored size and a
 * metric group, and reopens the file when it needs a glyph's own record. The record is reached
 * through the size's character table, and its bits are expanded straight into the target or
 * stretched from a temporary image. Damage found while loading or drawing is raised as a format
 * error, while softer outcomes come back as small result codes.
 */
#include "text/raster_font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "foundation/byte_order.h"
#include "foundation/error_box.h"
#include "foundation/file_stream.h"
#include "foundation/shift_jis.h"
#include "graphics/blit_kernels.h"
#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "script/values/script_errors.h"
#include "text/font_definitions.h"

namespace kvq {
namespace {

constexpr int kRasterFontFile = 10234;

// These values are passed along with kRasterFontFile to the raise calls. Drawing keeps separate
// ones for the compact and the full form, so the same failure in LocateGlyph is reported
// differently for each.
enum FormatError : int {
  kErrorCannotOpen = 507,
  kErrorSignature = 516,
  kErrorOldVersion = 525,
  kErrorUnknownVersion = 529,
  kErrorNoFontInfo = 535,
  kErrorDepth = 547,
  kErrorNoSizeTable = 564,
  kErrorNoMetrics = 600,
  kErrorMetricsNotCustom = 39,
  kErrorMetricsStream = 72,
  kErrorDrawNotCustom = 149,
  kErrorDrawStream = 157,
  kErrorFullNoCharTable = 190,
  kErrorFullNoGlyphData = 211,
  kErrorCompactNoCharTable = 242,
  kErrorCompactNoGlyphData = 263,
};

[[noreturn]] void RaiseFormatError(int line) { RaiseScriptInternalError(kRasterFontFile, line); }

// Reads one font's file through its keystream buffer, never past the entry's
// end: every count and offset is checked against the bytes left.
class CRasterStream {
 public:
  // The file gets a pointer into the font's own keystream array, so the font must outlive the
  // stream and stay at its address. Fonts are held on the heap by unique_ptr, and moving that
  // pointer into the cache does not move the font.
  explicit CRasterStream(CRasterFont& font) { m_file.AttachDescrambleBuffer(font.keystream.data()); }

  // After a failed open the size is 0, so Left() is 0 and no read of even one byte can succeed.
  int Open(const CFilePath& path) {
    const int result = m_file.Open(path, "rb", false);
    m_size = result == 0 ? m_file.GetSize() : 0;
    m_position = 0;
    return result;
  }
  // Cannot wrap below zero: Read and SeekTo are what move m_position, and neither lets it pass
  // m_size.
  uint64_t Left() const { return m_size - m_position; }
  uint64_t Position() const { return m_position; }
  uint32_t Size() const { return m_size; }

  // Left() never exceeds a 32-bit size, so the narrowing after the check loses nothing. The
  // position moves only after a complete read.
  bool Read(void* out, uint64_t count) {
    if (count > Left()) return false;
    const auto n = static_cast<uint32_t>(count);
    if (m_file.Read(out, n) != n) return false;
    m_position += n;
    return true;
  }
  // Builds the value from little-endian bytes whatever the host's byte order, starting with the
  // last byte: 65 00 00 00 in hex gives 101. A float takes the same route as a 32-bit word whose
  // bits are then copied. On failure the value keeps what it held before.
  template <typename T>
  bool ReadValue(T& value) {
    uint8_t bytes[sizeof(T)];
    if (!Read(bytes, sizeof bytes)) return false;
    uint64_t bits = 0;
    for (size_t i = sizeof bytes; i-- > 0;) bits = bits << 8 | bytes[i];
    if constexpr (std::is_same_v<T, float>) {
      const auto word = static_cast<uint32_t>(bits);
      std::memcpy(&value, &word, sizeof value);
    } else {
      value = static_cast<T>(bits);
    }
    return true;
  }
  // Compares exactly kRasterTagSize bytes without a terminator, so the tag passed in must have
  // eight characters. A mismatch has still consumed those bytes.
  bool Tag(const char* tag) {
    char bytes[kRasterTagSize];
    return Read(bytes, sizeof bytes) && std::memcmp(bytes, tag, sizeof bytes) == 0;
  }
  bool SeekTo(uint64_t position) {
    if (position > m_size || m_file.Seek(static_cast<int32_t>(position), SEEK_SET) != 0) return false;
    m_position = position;
    return true;
  }
  // The count is compared first, so the sum handed to SeekTo cannot overflow.
  bool Skip(uint64_t count) { return count <= Left() && SeekTo(m_position + count); }

 private:
  CFileStream m_file;
  uint32_t m_size = 0;
  uint64_t m_position = 0;
};

// The map owns the fonts through pointers, so a CRasterFont keeps its address while other fonts
// are added.
std::map<std::string, std::unique_ptr<CRasterFont>>& RasterFontCache() {
  static std::map<std::string, std::unique_ptr<CRasterFont>> cache;
  return cache;
}

bool IsFiniteRatio(float ratio) { return std::isfinite(ratio); }

// A full group takes 20 bytes, four 16-bit values and three floats. A compact one takes 12, since
// advances are stored with each glyph there; its advance fields stay 0, which also passes the
// finite test.
bool ReadGroup(CRasterStream& stream, bool compact, CRasterMetricGroup& group) {
  group = {};
  if (!compact && !(stream.ReadValue(group.halfAdvance) && stream.ReadValue(group.fullAdvance))) return false;
  if (!stream.ReadValue(group.ascent) || !stream.ReadValue(group.descent)) return false;
  if (!compact && !stream.ReadValue(group.advanceRatio)) return false;
  return stream.ReadValue(group.ascentRatio) && stream.ReadValue(group.descentRatio) &&
         IsFiniteRatio(group.advanceRatio) && IsFiniteRatio(group.ascentRatio) && IsFiniteRatio(group.descentRatio);
}

// Fields are read strictly in file order, because nothing in the header gives their positions.
// Version 100 gets its own error; any other mismatch, or a file ending before the number, counts
// as unknown.
void ReadHeader(CRasterStream& stream, CRasterFont& font) {
  if (!stream.Tag("RASTFONT")) RaiseFormatError(kErrorSignature);
  if (!stream.ReadValue(font.version)) RaiseFormatError(kErrorUnknownVersion);
  if (font.version == 100) RaiseFormatError(kErrorOldVersion);
  if (font.version != kRasterFontVersion) RaiseFormatError(kErrorUnknownVersion);
  if (!stream.Tag("FONTINFO")) RaiseFormatError(kErrorNoFontInfo);
  if (!stream.ReadValue(font.flags) || !stream.ReadValue(font.depth)) RaiseFormatError(kErrorDepth);
  if (font.depth != 1 && font.depth != 4) RaiseFormatError(kErrorDepth);
  // A cut-off header leaves its size table missing.
  if (!stream.ReadValue(font.valueA) || !stream.ReadValue(font.valueB)) RaiseFormatError(kErrorNoSizeTable);
  for (std::string& text : font.strings) {
    uint16_t length = 0;
    // The length is checked against the bytes left before the string grows, so a damaged length
    // cannot cause a pointless allocation.
    if (!stream.ReadValue(length) || length > stream.Left()) RaiseFormatError(kErrorNoSizeTable);
    text.resize(length);
    if (!stream.Read(text.data(), length)) RaiseFormatError(kErrorNoSizeTable);
  }
}

void ReadSizes(CRasterStream& stream, CRasterFont& font) {
  uint32_t count = 0;
  // Each entry is two 32-bit values, hence 8 bytes. The product is taken in 64 bits so a huge
  // count cannot wrap and pass; this check also covers the reads in the loop below, whose results
  // are not tested.
  if (!stream.Tag("SIZETABL") || !stream.ReadValue(count) || uint64_t{count} * 8 > stream.Left()) {
    RaiseFormatError(kErrorNoSizeTable);
  }
  font.sizes.resize(count);
  for (CRasterSize& size : font.sizes) {
    stream.ReadValue(size.storedSize);
    stream.ReadValue(size.metricsOffset);
  }
  // Metric offsets count from the end of the size table, not from the start of the file, so the
  // base must be taken after the last entry is read.
  const uint64_t base = stream.Position();
  for (CRasterSize& size : font.sizes) {
    if (!stream.SeekTo(base + size.metricsOffset) || !stream.Tag("TEXTMTRC")) RaiseFormatError(kErrorNoMetrics);
    for (CRasterMetricGroup& group : size.groups) {
      if (!ReadGroup(stream, font.IsCompact(), group)) RaiseFormatError(kErrorNoMetrics);
    }
    // The four groups end where the character table begins. For a compact font that is 8 + 4 * 12
    // = 56 bytes after the metrics tag starts.
    size.charTablePosition = static_cast<uint32_t>(stream.Position());
  }
}

// The caller passes its own error number for a name that is unknown or not custom. The first use
// of a font reads its file here; the returned reference belongs to the cache.
CRasterFont& FontOfName(const std::string& fontName, int notCustomLine) {
  const CFontDefinition* definition = FindFontDefinition(fontName);
  if (definition == nullptr || definition->custom == 0) RaiseScriptInternalError(kRasterFontFile, notCustomLine);
  return *LoadRasterFont(definition->path);
}

// Takes the high byte as the possible lead byte: 0x82A0 is tested by 0x82, while 0x41 fails the
// first comparison.
bool IsDoubleByteCode(int32_t code) { return code > 0xFF && IsLeadByte(code >> 8); }

// Where a glyph's record starts: 0, or 1 without "CHARTABL", 2 no glyph, 3
// without "RASTDATA".
int LocateGlyph(CRasterStream& stream, const CRasterSize& size, int32_t code) {
  if (!stream.SeekTo(size.charTablePosition) || !stream.Tag("CHARTABL")) return 1;
  // Folding can still give an index beyond the table: 0xFD00 becomes 0x3D00, which is 15616, one
  // past the last entry. Such a code simply has no glyph.
  const uint32_t index = FoldCharacterIndex(code);
  uint32_t offset = kRasterNoGlyph;
  if (index >= kRasterGlyphIndexCount) return 2;
  if (!stream.Skip(uint64_t{index} * 4) || !stream.ReadValue(offset)) return 1;
  if (offset == kRasterNoGlyph) return 2;
  // Skips the rest of the table to reach the data tag. For index 672 that is 2688 bytes before the
  // entry, 4 for it and 59772 after it, together 15616 * 4. The entry's offset counts from just
  // behind the tag.
  if (!stream.Skip(uint64_t{kRasterGlyphIndexCount - 1 - index} * 4) || !stream.Tag("RASTDATA")) return 3;
  return stream.Skip(offset) ? 0 : 3;
}

// A compact glyph's stored width and advance ratio; a non-finite ratio or a
// record cut off is a damaged file.
void ReadCompactGlyphHeader(CRasterStream& stream, uint16_t& width, float& ratio) {
  // Consumes six bytes and leaves the stream on the first bitmap byte, where DrawRasterGlyphBitmap
  // starts reading.
  if (!stream.ReadValue(width) || !stream.ReadValue(ratio) || !IsFiniteRatio(ratio)) {
    RaiseFormatError(kErrorCompactNoGlyphData);
  }
}

void OpenFontStream(CRasterStream& stream, const CFilePath& path, int line) {
  const int result = stream.Open(path);
  if (result != 0) RaiseLoadError(kRasterFontFile, line, static_cast<uint32_t>(result));
}

// Dereferences the definition without a test, so call it only after FontOfName has accepted the
// same name.
const CFilePath& PathOfName(const std::string& fontName) { return FindFontDefinition(fontName)->path; }

// One buffer serves every draw and only grows, which saves an allocation per glyph. Its contents
// last until the next draw, so draws must not overlap.
std::vector<uint8_t>& GlyphReadBuffer() {
  static std::vector<uint8_t> buffer;
  return buffer;
}

// The stored pair is the bitmap's size in the file, the target pair its size on the picture. Equal
// pairs avoid the stretch.
struct CGlyphBox {
  int32_t storedWidth = 0;
  int32_t storedHeight = 0;
  int32_t targetWidth = 0;
  int32_t targetHeight = 0;
};

int DrawRasterGlyphBitmap(CRasterStream& stream, const CRasterFont& font, CImage32& target, int32_t x, int32_t y,
                          uint32_t color, const CGlyphBox& box, int damagedLine) {
  const int64_t right = int64_t{x} + box.targetWidth;
  const int64_t bottom = int64_t{y} + box.targetHeight;
  // A glyph that sticks out on any side is refused as a whole, not clipped. The edges are 64-bit
  // so a large x or y cannot wrap into range. This test precedes the one for empty boxes, so an
  // empty box outside the picture also gives 100.
  if (x < 0 || y < 0 || right > target.GetWidth() || bottom > target.GetHeight()) return 100;
  if (box.storedWidth <= 0 || box.storedHeight <= 0 || box.targetWidth <= 0 || box.targetHeight <= 0) return 0;
  // Rows are padded to whole bytes: a width of 13 takes 2 bytes at depth 1 and 7 at depth 4.
  // ExpandGlyphRows must step by the same amount.
  const uint64_t rowBytes = (uint64_t{static_cast<uint32_t>(box.storedWidth)} * font.depth + 7) / 8;
  const uint64_t bytes = rowBytes * static_cast<uint32_t>(box.storedHeight);
  // Must come before the buffer grows, so the allocation is bounded by what the file really holds.
  if (bytes > stream.Left()) RaiseFormatError(damagedLine);
  std::vector<uint8_t>& buffer = GlyphReadBuffer();
  if (buffer.size() < bytes) buffer.resize(bytes);
  if (!stream.Read(buffer.data(), bytes)) RaiseFormatError(damagedLine);
  // At the stored size the pixels go directly into the picture, with its width as the stride,
  // replacing what was there.
  if (box.storedWidth == box.targetWidth && box.storedHeight == box.targetHeight) {
    ExpandGlyphRows(color, font.depth, buffer.data(), target.GetRow(y) + x, box.storedWidth, box.storedHeight,
                    target.GetWidth());
    return 0;
  }
  CImage32 stored;
  if (!CImage32::IsCreatableSize(box.storedWidth, box.storedHeight) ||
      stored.Create(box.storedWidth, box.storedHeight) != 0) {
    return 100;
  }
  ExpandGlyphRows(color, font.depth, buffer.data(), stored.GetPixels(), box.storedWidth, box.storedHeight,
                  box.storedWidth);
  const CDoubleRect area{static_cast<double>(x), static_cast<double>(y), static_cast<double>(right),
                         static_cast<double>(bottom)};
  if (font.depth == 1) {
    StretchImage(target, &area, stored, nullptr, nullptr);
  } else {
    StretchImageSmooth(target, &area, stored, nullptr, nullptr);
  }
  return 0;
}

// Doubling happens after rounding, so a double-byte width is exactly twice the single one: request
// 24 with ratio 0.52 gives 12.48, then 12, then 24, not 25.
int32_t ScaledWidth(int32_t request, float ratio, bool doubled) {
  const int32_t width = NearestInt(static_cast<double>(request) * ratio);
  return doubled ? static_cast<int32_t>(std::clamp<int64_t>(int64_t{width} * 2, INT32_MIN, INT32_MAX)) : width;
}

// An equal size uses the stored integers, free of rounding. Otherwise the ratio is applied to the
// requested size, so 30 with an ascent ratio of 0.8 gives 24.
void ScaledVerticalMetrics(const CRasterMetricGroup& group, int32_t request, bool equal, int32_t& ascent,
                           int32_t& descent) {
  ascent = equal ? group.ascent : NearestInt(static_cast<double>(request) * group.ascentRatio);
  descent = equal ? group.descent : NearestInt(static_cast<double>(request) * group.descentRatio);
}

}  // namespace

// Truncation goes toward zero, so 2.5 gives 3 but -1.2 gives 0. The first comparison is negated so
// that NaN also enters the branch, where it becomes 0; both limits are tested before the cast,
// which would be undefined outside the range.
int32_t NearestInt(double x) {
  const double value = x + 0.5;
  if (!(value > static_cast<double>(INT32_MIN))) return value != value ? 0 : INT32_MIN;
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(value);
}

CRasterFont* LoadRasterFont(const CFilePath& path) {
  const std::string& key = path.GetLowerFullPath();
  auto& cache = RasterFontCache();
  const auto found = cache.find(key);
  if (found != cache.end()) return found->second.get();
  auto font = std::make_unique<CRasterFont>();
  font->path = key;
  CRasterStream stream(*font);
  if (stream.Open(path) != 0) RaiseFormatError(kErrorCannotOpen);
  font->fileSize = stream.Size();
  ReadHeader(stream, *font);
  ReadSizes(stream, *font);
  CRasterFont* loaded = font.get();
  // Caching comes last, so an error raised while parsing leaves no half-read font behind.
  cache[key] = std::move(font);
  return loaded;
}

// Destroys the fonts, so pointers from LoadRasterFont and sizes found in them become invalid. The
// next request reads the file again.
void ClearRasterFontCache() { RasterFontCache().clear(); }

// Closes the gaps between the used code ranges: 0x82A0 becomes 0x2A0, 0x9FFF becomes 0x1FFF and
// 0xE000 follows at 0x2000.
uint32_t FoldCharacterIndex(int32_t code) {
  const auto c = static_cast<uint32_t>(code) & 0xFFFF;
  if (c < 0x8100) return c;
  if (c < 0xE000) return c - 0x8000;
  return c - 0xC000;
}

// Works on the unfolded code. The ranges do not overlap, so the order of the tests is free; 0x82A0
// is kana, 0x8260 alphanumeric, and a space falls through to kGroupOther.
int GetMetricGroup(int32_t code) {
  const auto in = [code](int32_t first, int32_t last) { return code >= first && code <= last; };
  if (in(0xA1, 0xDF) || in(0x829F, 0x82F1) || in(0x8340, 0x8396)) return kGroupKana;
  if (in(0x889F, 0x9872) || in(0x989F, 0x9FFF) || in(0xE000, 0xEEFC) || in(0xFA40, 0xFC4B)) return kGroupKanji;
  if (in(0x30, 0x39) || in(0x41, 0x5A) || in(0x61, 0x7A) || in(0x824F, 0x8258) || in(0x8260, 0x8279) ||
      in(0x8281, 0x829A)) {
    return kGroupAlphanumeric;
  }
  return kGroupOther;
}

const CRasterSize* FindRasterSize(const CRasterFont& font, int32_t size, uint32_t& storedSize) {
  storedSize = 0;
  for (const CRasterSize& stored : font.sizes) {
    if (int64_t{stored.storedSize} == size) {
      storedSize = stored.storedSize;
      return &stored;
    }
  }
  const CRasterSize* best = nullptr;
  int64_t bestDistance = 10000;
  for (const CRasterSize& stored : font.sizes) {
    // Computed in 64 bits because neither the doubled request nor the unsigned stored size need
    // fit an int. Request 12 with stored 16 and 32 aims at 24, finds both 8 away and takes 16.
    const int64_t distance = std::llabs(int64_t{size} * 2 - int64_t{stored.storedSize});
    if (distance < bestDistance || (distance == bestDistance && best != nullptr && stored.storedSize < best->storedSize)) {
      best = &stored;
      bestDistance = distance;
    }
  }
  if (best != nullptr) storedSize = best->storedSize;
  return best;
}

void ExpandGlyphRows(uint32_t color, uint8_t depth, const uint8_t* source, uint32_t* target, int32_t width,
                     int32_t height, int32_t stride) {
  const uint32_t rgb = color & 0xFFFFFF;
  const uint32_t alpha = color >> 24;
  const size_t rowBytes = (static_cast<size_t>(width) * depth + 7) / 8;
  for (int32_t row = 0; row < height; ++row) {
    uint32_t* out = target + static_cast<ptrdiff_t>(row) * stride;
    for (int32_t x = 0; x < width; ++x) {
      if (depth == 1) {
        // The highest bit is the leftmost pixel. A clear bit still writes the colour, with alpha
        // 0.
        out[x] = (source[x >> 3] >> (7 - (x & 7)) & 1) ? color : rgb;
      } else {
        // The high half of a byte is the left pixel. Multiplying by 17 spreads 0 to 15 over 0 to
        // 255, and v + 1 lets full coverage keep the colour's alpha: alpha 128 gives 128 for
        // nibble 15 and 68 for nibble 8.
        const uint32_t nibble = (x & 1) ? source[x >> 1] & 0xF : source[x >> 1] >> 4;
        const uint32_t v = nibble * 17;
        const uint32_t a = alpha == 255 ? v : (alpha * (v + 1)) >> 8;
        out[x] = a << 24 | rgb;
      }
    }
    source += rowBytes;
  }
}

int GetRasterGlyphMetrics(int32_t& advance, int32_t& ascent, int32_t& descent, const std::string& fontName,
                          int32_t size, int32_t code) {
  // Cleared first, so each early return below leaves zeros in the outputs.
  advance = 0;
  ascent = 0;
  descent = 0;
  CRasterFont& font = FontOfName(fontName, kErrorMetricsNotCustom);
  uint32_t storedSize = 0;
  const CRasterSize* stored = FindRasterSize(font, size, storedSize);
  if (stored == nullptr) return 0;
  const CRasterMetricGroup& group = stored->groups[GetMetricGroup(code)];
  const bool equal = int64_t{storedSize} == size;
  const bool doubleByte = IsDoubleByteCode(code);
  // The full form is answered from the cached groups alone, so it reports metrics even for a code
  // that has no glyph.
  if (!font.IsCompact()) {
    advance = equal ? (doubleByte ? group.fullAdvance : group.halfAdvance) : ScaledWidth(size, group.advanceRatio, doubleByte);
    ScaledVerticalMetrics(group, size, equal, ascent, descent);
    return 0;
  }
  CRasterStream stream(font);
  OpenFontStream(stream, PathOfName(fontName), kErrorMetricsStream);
  const int located = LocateGlyph(stream, *stored, code);
  if (located != 0) return located;
  uint16_t width = 0;
  float ratio = 0;
  ReadCompactGlyphHeader(stream, width, ratio);
  // The compact width already describes this one glyph, so it is not doubled for double-byte
  // codes.
  advance = equal ? width : ScaledWidth(size, ratio, false);
  ScaledVerticalMetrics(group, size, equal, ascent, descent);
  return 0;
}

int DrawRasterGlyph(CImage32& target, int32_t x, int32_t y, uint32_t color, const std::string& fontName,
                    int32_t size, int32_t code) {
  CRasterFont& font = FontOfName(fontName, kErrorDrawNotCustom);
  CRasterStream stream(font);
  OpenFontStream(stream, PathOfName(fontName), kErrorDrawStream);
  uint32_t storedSize = 0;
  const CRasterSize* stored = FindRasterSize(font, size, storedSize);
  const bool compact = font.IsCompact();
  // A stored size of 0 would divide by zero when stretched: nothing to draw.
  if (stored == nullptr) return 1;
  if (storedSize == 0) return compact ? 2 : 1;
  if (storedSize > kRasterMaxStoredSize) return 100;
  const int located = LocateGlyph(stream, *stored, code);
  // Missing tags are raised here, whereas GetRasterGlyphMetrics hands the same results back to its
  // caller.
  if (located == 1) RaiseFormatError(compact ? kErrorCompactNoCharTable : kErrorFullNoCharTable);
  if (located == 3) RaiseFormatError(compact ? kErrorCompactNoGlyphData : kErrorFullNoGlyphData);
  if (located == 2) return 1;
  const CRasterMetricGroup& group = stored->groups[GetMetricGroup(code)];
  const bool equal = int64_t{storedSize} == size;
  const bool doubleByte = IsDoubleByteCode(code);
  CGlyphBox box;
  box.storedHeight = static_cast<int32_t>(storedSize);
  // A negative request becomes height 0, which the bitmap step treats as nothing to draw.
  box.targetHeight = std::max(0, size);
  if (compact) {
    uint16_t width = 0;
    float ratio = 0;
    ReadCompactGlyphHeader(stream, width, ratio);
    box.storedWidth = width;
    box.targetWidth = equal ? width : ScaledWidth(size, ratio, false);
  } else {
    // Full records have no header: the width comes from the metric group, and the bitmap starts
    // right at the glyph's offset.
    box.storedWidth = doubleByte ? group.fullAdvance : group.halfAdvance;
    box.targetWidth = equal ? box.storedWidth : ScaledWidth(size, group.advanceRatio, doubleByte);
  }
  return DrawRasterGlyphBitmap(stream, font, target, x, y, color, box,
                               compact ? kErrorCompactNoGlyphData : kErrorFullNoGlyphData);
}

}  // namespace kvq
