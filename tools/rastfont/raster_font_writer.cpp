/*
 * Turns a font description into the bytes of a RASTFONT file, and makes the metrics and glyphs of
 * such a description from a system face. The writer emits the fixed header fields and strings,
 * then a table of sizes, then one section per size with its metrics, character table and glyph
 * records. Offsets are taken while the records and sections are gathered in separate buffers,
 * which are appended once their tables are complete. The two face functions share no state with
 * the writer; their results reach it through the source structures.
 */
#include "tools/rastfont/raster_font_writer.h"

#include <algorithm>
#include <cstring>

#include "graphics/image32.h"
#include "text/font_face.h"
#include "tools/fixtures/fixture_bytes.h"

namespace kvq {
namespace {

using test::AppendBytes;
using test::AppendText;
using test::AppendU16;
using test::AppendU32;
using test::AppendU8;
using test::Bytes;

// Copies the float's bit pattern into an integer with memcpy, since reading it through a cast
// pointer would be undefined behaviour. The byte order is then that of AppendU32.
void AppendF32(Bytes& bytes, float value) {
  uint32_t word = 0;
  std::memcpy(&word, &value, sizeof word);
  AppendU32(bytes, word);
}

// The compact form leaves out both advances and their ratio, because each compact glyph record
// carries its own width and ratio.
void AppendGroup(Bytes& bytes, const CRasterMetricGroup& group, bool compact) {
  if (!compact) {
    AppendU16(bytes, group.halfAdvance);
    AppendU16(bytes, group.fullAdvance);
  }
  AppendU16(bytes, group.ascent);
  AppendU16(bytes, group.descent);
  if (!compact) AppendF32(bytes, group.advanceRatio);
  AppendF32(bytes, group.ascentRatio);
  AppendF32(bytes, group.descentRatio);
}

// Each row starts on a fresh byte and is padded with zero bits: a width of 10 takes 2 bytes at
// depth 1, a width of 5 takes 3 at depth 4.
Bytes PackRows(const CRasterGlyphSource& glyph, uint32_t height, uint8_t depth) {
  const size_t rowBytes = (static_cast<size_t>(glyph.width) * depth + 7) / 8;
  Bytes rows(rowBytes * height, 0);
  for (uint32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < glyph.width; ++x) {
      const size_t at = static_cast<size_t>(y) * glyph.width + x;
      // Pixels beyond the coverage count as 0, so a glyph without coverage still gets a blank
      // record of full length.
      const uint8_t value = at < glyph.coverage.size() ? glyph.coverage[at] : 0;
      uint8_t& out = rows[y * rowBytes + (depth == 1 ? x >> 3 : x >> 1)];
      if (depth == 1) {
        // The leftmost pixel goes to the highest bit: x 0 is bit 7 of the first byte, x 9 is bit 6
        // of the second.
        out |= static_cast<uint8_t>((value & 1) << (7 - (x & 7)));
      } else {
        // Two pixels share a byte, the even x in its high half and the odd x in its low half.
        out |= static_cast<uint8_t>((value & 0xF) << ((x & 1) ? 0 : 4));
      }
    }
  }
  return rows;
}

// "TEXTMTRC", the groups, "CHARTABL", the glyph table and "RASTDATA" with the records.
Bytes SizeSection(const CRasterSizeSource& size, const CRasterFontSource& font) {
  Bytes records;
  // Characters without a glyph keep the kRasterNoGlyph mark.
  std::vector<uint32_t> table(kRasterGlyphIndexCount, kRasterNoGlyph);
  for (const CRasterGlyphSource& glyph : size.glyphs) {
    // The offset is the length before the record is appended, so it counts from the first record.
    // When two codes fold to one index the later glyph wins; an index beyond the table makes at()
    // throw.
    table.at(FoldCharacterIndex(glyph.code)) = static_cast<uint32_t>(records.size());
    if (font.compact) {
      AppendU16(records, static_cast<uint32_t>(glyph.width));
      AppendF32(records, glyph.advanceRatio);
    }
    // In the form that is not compact the record is the bare rows, with no width stored beside
    // them.
    AppendBytes(records, PackRows(glyph, size.size, font.depth));
  }
  Bytes section;
  AppendText(section, "TEXTMTRC");
  for (const CRasterMetricGroup& group : size.groups) AppendGroup(section, group, font.compact);
  AppendText(section, "CHARTABL");
  for (uint32_t offset : table) AppendU32(section, offset);
  AppendText(section, "RASTDATA");
  AppendBytes(section, records);
  return section;
}

}  // namespace

std::vector<uint8_t> WriteRasterFont(const CRasterFontSource& font) {
  Bytes bytes;
  AppendText(bytes, "RASTFONT");
  AppendU32(bytes, kRasterFontVersion);
  AppendText(bytes, "FONTINFO");
  AppendU8(bytes, font.compact ? kRasterFontCompactFlag : 0);
  AppendU8(bytes, font.depth);
  AppendU16(bytes, font.valueA);
  AppendU16(bytes, font.valueB);
  for (const std::string& text : font.strings) {
    AppendU16(bytes, static_cast<uint32_t>(text.size()));
    AppendText(bytes, text);
  }
  AppendText(bytes, "SIZETABL");
  AppendU32(bytes, static_cast<uint32_t>(font.sizes.size()));
  Bytes sections;
  for (const CRasterSizeSource& size : font.sizes) {
    AppendU32(bytes, size.size);
    // Offsets count from the start of the first section, not of the file, so the first size has 0.
    AppendU32(bytes, static_cast<uint32_t>(sections.size()));
    AppendBytes(sections, SizeSection(size, font));
  }
  AppendBytes(bytes, sections);
  return bytes;
}

// The size must be above 0, because the ratios divide by it.
std::array<CRasterMetricGroup, 4> FaceMetricGroups(const std::string& face, uint32_t size) {
  CFontFace measure(500);
  measure.SetFace(face);
  measure.SetHeight(static_cast<int32_t>(size));
  CTextMetrics metrics;
  measure.GetTextMetrics(metrics);
  CRasterMetricGroup group;
  // Half of an odd size rounds up: 15 gives 8. RenderFaceGlyph sets single-byte widths by the same
  // rule, and the two must agree.
  group.halfAdvance = static_cast<uint16_t>((size + 1) / 2);
  group.fullAdvance = static_cast<uint16_t>(size);
  group.ascent = static_cast<uint16_t>(metrics.tmAscent);
  group.descent = static_cast<uint16_t>(metrics.tmDescent);
  group.advanceRatio = 0.5f;
  group.ascentRatio = static_cast<float>(metrics.tmAscent) / static_cast<float>(size);
  group.descentRatio = static_cast<float>(metrics.tmDescent) / static_cast<float>(size);
  std::array<CRasterMetricGroup, 4> groups;
  groups.fill(group);
  return groups;
}

CRasterGlyphSource RenderFaceGlyph(const std::string& face, uint32_t size, uint16_t code, uint8_t depth,
                                   bool compact) {
  CRasterGlyphSource glyph;
  glyph.code = code;
  const bool doubleByte = code > 0xFF;
  glyph.width = static_cast<int32_t>(doubleByte ? size : (size + 1) / 2);
  glyph.advanceRatio = compact ? static_cast<float>(glyph.width) / static_cast<float>(size) : 0.5f;
  std::string text;
  // A double-byte character is put into the text with its lead byte first.
  if (doubleByte) text.push_back(static_cast<char>(code >> 8));
  text.push_back(static_cast<char>(code & 0xFF));
  // Depth 4 keeps coverage from a 4 x 4 rendering; depth 1 the plain glyph.
  const int32_t scale = depth == 4 ? 4 : 1;
  CImage32 picture;
  // On failure the glyph goes back with its width set and no coverage, which PackRows writes as
  // blank pixels.
  if (picture.CreateFilled(glyph.width * scale, static_cast<int32_t>(size) * scale, 0) != 0) return glyph;
  CFontFace drawer(500);
  drawer.SetFace(face);
  drawer.SetHeight(static_cast<int32_t>(size) * scale);
  drawer.SetText(text);
  // White text on a background of 0 lets the low bit of a pixel tell whether it was drawn.
  drawer.SetColor(0xFFFFFF);
  drawer.DrawText(picture, 0, 0);
  glyph.coverage.assign(static_cast<size_t>(glyph.width) * size, 0);
  for (uint32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < glyph.width; ++x) {
      uint32_t sum = 0;
      for (int32_t dy = 0; dy < scale; ++dy)
        for (int32_t dx = 0; dx < scale; ++dx)
          sum += picture.GetPixel(x * scale + dx, static_cast<int32_t>(y) * scale + dy) & 1;
      // Sixteen lit points in a 4 x 4 block would not fit in four bits, so the count stops at 15;
      // a half covered pixel gives 8.
      glyph.coverage[y * glyph.width + x] = static_cast<uint8_t>(depth == 4 ? std::min<uint32_t>(15, sum) : sum);
    }
  }
  return glyph;
}

}  // namespace kvq
