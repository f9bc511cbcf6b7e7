#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "text/raster_font.h"

// Writes "RASTFONT" files for the demo's raster font and for tests.
namespace kvq {

// One glyph: coverage per pixel, row by row (0 or 1 at depth 1, 0 to 15 at
// depth 4). The compact form stores its own width and advance ratio.
struct CRasterGlyphSource {
  uint16_t code = 0;
  int32_t width = 0;
  float advanceRatio = 0;
  std::vector<uint8_t> coverage;
};

struct CRasterSizeSource {
  uint32_t size = 0;
  std::array<CRasterMetricGroup, 4> groups{};
  std::vector<CRasterGlyphSource> glyphs;
};

struct CRasterFontSource {
  bool compact = false;
  uint8_t depth = 1;
  uint16_t valueA = 0;
  uint16_t valueB = 0;
  std::array<std::string, 4> strings;
  std::vector<CRasterSizeSource> sizes;
};

std::vector<uint8_t> WriteRasterFont(const CRasterFontSource& font);

// A glyph of the system face drawn by the engine's face renderer at the size,
// as a raster font keeps it; empty coverage when the face has none.
CRasterGlyphSource RenderFaceGlyph(const std::string& face, uint32_t size, uint16_t code, uint8_t depth,
                                   bool compact);
// Metric groups of a face at a size, all four alike: half and full advance,
// ascent, descent and their ratios per pixel.
std::array<CRasterMetricGroup, 4> FaceMetricGroups(const std::string& face, uint32_t size);

}  // namespace kvq
