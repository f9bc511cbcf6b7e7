#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/file_path.h"

namespace kvq {

class CImage32;

// The fixed numbers of the "RASTFONT" format, shared with its writer.
inline constexpr uint32_t kRasterFontVersion = 101;
inline constexpr uint8_t kRasterFontCompactFlag = 2;
inline constexpr uint32_t kRasterGlyphIndexCount = 15616;
inline constexpr uint32_t kRasterNoGlyph = 0xFFFFFFFFu;
inline constexpr uint32_t kRasterTagSize = 8;
inline constexpr uint32_t kRasterFullGroupSize = 20;
inline constexpr uint32_t kRasterCompactGroupSize = 12;
// Larger stored sizes cannot become a picture.
inline constexpr uint32_t kRasterMaxStoredSize = 0x7FFF;

// Metric groups of a stored size, by kind of character.
enum RasterMetricGroupIndex : int { kGroupAlphanumeric = 0, kGroupOther = 1, kGroupKana = 2, kGroupKanji = 3 };

struct CRasterMetricGroup {
  uint16_t halfAdvance = 0;
  uint16_t fullAdvance = 0;
  uint16_t ascent = 0;
  uint16_t descent = 0;
  float advanceRatio = 0;
  float ascentRatio = 0;
  float descentRatio = 0;
};

struct CRasterSize {
  uint32_t storedSize = 0;
  uint32_t metricsOffset = 0;
  std::array<CRasterMetricGroup, 4> groups{};
  uint32_t charTablePosition = 0;  // where its "CHARTABL" tag stands in the file
};

// One raster font file as read once per run; glyphs stay in the file.
class CRasterFont {
 public:
  bool IsCompact() const { return (flags & kRasterFontCompactFlag) != 0; }

  std::string path;  // the lower-cased full path, the cache key
  uint32_t version = 0;
  uint8_t depth = 0;
  uint8_t flags = 0;
  uint16_t valueA = 0;
  uint16_t valueB = 0;
  std::array<std::string, 4> strings;
  std::vector<CRasterSize> sizes;
  uint32_t fileSize = 0;
  std::array<uint8_t, 1025> keystream{};
};

// The cached font of the path, else reads it; a damaged file ends the program
// with the format error. A font is cached only once it is read whole.
CRasterFont* LoadRasterFont(const CFilePath& path);
void ClearRasterFontCache();

// 0; outputs are 0 when no size can be chosen. The compact form: 1 without its
// "CHARTABL" tag, 2 when the size has no glyph for the code, 3 without its
// "RASTDATA" tag.
int GetRasterGlyphMetrics(int32_t& advance, int32_t& ascent, int32_t& descent, const std::string& fontName,
                          int32_t size, int32_t code);
// 0 when drawn; 1 no glyph, 2 compact form with stored size 0, 100 the glyph
// does not fit into the picture. The colour is 0xAARRGGBB.
int DrawRasterGlyph(CImage32& target, int32_t x, int32_t y, uint32_t color, const std::string& fontName,
                    int32_t size, int32_t code);

// The stored size for a request: an equal one, else the one nearest twice the
// request (the smaller on a tie, only below 10000 away); none returns null.
const CRasterSize* FindRasterSize(const CRasterFont& font, int32_t size, uint32_t& storedSize);
int GetMetricGroup(int32_t code);
uint32_t FoldCharacterIndex(int32_t code);
// Writes every pixel of the width x height block from byte-aligned rows.
void ExpandGlyphRows(uint32_t color, uint8_t depth, const uint8_t* source, uint32_t* target, int32_t width,
                     int32_t height, int32_t stride);
// x + 0.5 truncated, saturated to int.
int32_t NearestInt(double x);

}  // namespace kvq
