/*
 * Measures text and draws single characters into 32-bit pictures. Raster font names take one path,
 * through the glyph cache and alpha masks; other faces are set up by SetupFontFace, drawn into a
 * scratch buffer as coverage in the low byte, and filtered down into the cell. The order of
 * drawing matters: the character overwrites its cell, then the rim goes under it, then the shadow
 * under both. Sizes are worked out in 64 bits and clamped.
 */
#include "text/text_renderer.h"

#include <algorithm>

#include "foundation/shift_jis.h"
#include "graphics/blit_kernels.h"
#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "graphics/mask_operations.h"
#include "platform/sjis_utf8.h"
#include "text/font_definitions.h"
#include "text/font_face.h"
#include "text/font_state.h"
#include "text/glyph_cache.h"
#include "text/raster_font.h"

namespace kvq {
namespace {

// In tenths of a degree, as GDI counts escapement: a quarter turn clockwise.
constexpr int32_t kTurnedClockwise = -900;

struct COffset {
  int32_t x;
  int32_t y;
};

// The rim is drawn at these offsets around the text's place (2, 2) of the
// 2 x 2 buffer; the 4 x 4 mode adds the diagonals.
constexpr COffset kRimOffsets[] = {{0, 2}, {4, 2}, {2, 0}, {2, 4}, {1, 1}, {3, 1}, {3, 3}, {1, 3}};
// The counts are taken from the start of kRimOffsets, so the four straight offsets must stay in
// front of the diagonals.
constexpr int kRimOffsets2x = 4;
constexpr int kRimOffsets4x = 8;

constexpr COffset kRasterRimOffsets[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
// The rim's offsets moved by (1, 1), for instance (0, -1) to (1, 0), so the shadow is that of the
// rimmed character.
constexpr COffset kRasterShadowWithRim[] = {{1, 0}, {1, 2}, {0, 1}, {2, 1}};
constexpr COffset kRasterShadowAlone[] = {{1, 1}};

// Sums and products are formed in 64 bits and end at the limits of int32_t here instead of
// wrapping round.
int32_t Saturate(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

uint16_t CodeOf(const std::string& character) {
  // An empty string keeps the code 0.
  uint16_t code = 0;
  if (!character.empty()) ReadCharacterCode(character, 0, code);
  return code;
}

bool IsMinchoFace(const std::string& face) {
  // Face names are held in Shift_JIS, so the literal is converted, once, before it is compared.
  static const std::string mincho = Utf8ToSjis("ＭＳ 明朝");
  return face == "M" || face == mincho;
}

// A COLORREF whose blue channel is the alpha: drawn coverage lands in the low
// byte of every sample.
uint32_t CoverageColorRef(uint32_t color) { return (color >> 24) << 16; }

// The cell clipped to the target: the pixels a filter writes.
CIntRect Writable(const CImage32& target, const CIntRect& cell) {
  // A cell outside the target comes out with no extent and the filter loops do not run: on a
  // target 100 wide, a cell from 120 to 140 gives left 120 and right 100.
  return CIntRect{std::max(cell.left, 0), std::max(cell.top, 0), std::min(cell.right, target.GetWidth()),
                  std::min(cell.bottom, target.GetHeight())};
}

// There is no range check here, so the caller must keep the whole block inside the buffer.
uint32_t SampleSum(const CImage32& buffer, int32_t x, int32_t y, int32_t columns, int32_t rows) {
  uint32_t sum = 0;
  for (int32_t dy = 0; dy < rows; ++dy) {
    const uint32_t* row = buffer.GetRow(y + dy) + x;
    for (int32_t dx = 0; dx < columns; ++dx) sum += row[dx] & 0xFF;
  }
  return sum;
}

// Overwrites each writable cell pixel with the alpha that alphaOf gives for
// its k x k block (at bx, by of the buffer) and the colour's RGB.
template <typename AlphaOf>
void Downsample(CImage32& target, const CIntRect& cell, int32_t k, uint32_t color, AlphaOf alphaOf) {
  const CIntRect area = Writable(target, cell);
  const uint32_t rgb = color & 0xFFFFFF;
  for (int32_t i = area.top; i < area.bottom; ++i) {
    uint32_t* row = target.GetRow(i);
    for (int32_t j = area.left; j < area.right; ++j) {
      // Block positions count from the cell's own corner, not from the clipped area. With the
      // cell's left at -3 and k at 2, target column 0 reads from buffer column 6. The last
      // argument likewise means the cell's last column, which never comes up if the target cuts it
      // off.
      const uint32_t alpha = alphaOf(k * (j - cell.left), k * (i - cell.top), j == cell.right - 1);
      // The pixel is replaced, not blended, so whatever lay in the cell before is gone.
      row[j] = alpha << 24 | rgb;
    }
  }
}

// The mean coverage of each k x k block.
template <int32_t K>
void DownsampleMean(CImage32& target, const CIntRect& cell, const CImage32& buffer, uint32_t color) {
  // With K at 2 and samples 255, 255, 0 and 0, the sum 510 gives alpha 127.
  Downsample(target, cell, K, color,
             [&buffer](int32_t bx, int32_t by, bool) { return SampleSum(buffer, bx, by, K, K) / (K * K); });
}

// Thin faces: a quarter more than the mean, at most full coverage.
template <int32_t K>
void DownsampleThin(CImage32& target, const CIntRect& cell, const CImage32& buffer, uint32_t color) {
  Downsample(target, cell, K, color, [&buffer](int32_t bx, int32_t by, bool) {
    const uint32_t t = SampleSum(buffer, bx, by, K, K);
    // The same sum of 510 gives (510 + 127) / 4 = 159 here. A full block of 1020 would give 318,
    // hence the limit.
    return std::min<uint32_t>(255, (t + (t >> 2)) / (K * K));
  });
}

bool IsEmptyCell(const CIntRect& cell) { return cell.Width() <= 0 || cell.Height() <= 0; }

// A cleared picture of k times the cell, or false when it cannot be made.
bool MakeBuffer(CImage32& buffer, const CIntRect& cell, int32_t k) {
  // Multiplied in 64 bits, so an oversized cell fails the size check instead of wrapping to a
  // small size that passes it.
  const int64_t width = int64_t{cell.Width()} * k;
  const int64_t height = int64_t{cell.Height()} * k;
  return CImage32::IsCreatableSize(width, height) &&
         buffer.CreateFilled(static_cast<int32_t>(width), static_cast<int32_t>(height), 0) == 0;
}

void DrawRasterGlyphAt(CImage32& target, int32_t x, int32_t y, const CFontState& state, uint16_t code) {
  CGlyphCache& cache = GetGlyphCache();
  if (!cache.IsEnabled()) {
    DrawRasterGlyph(target, x, y, state.color, state.face, state.size, code);
    return;
  }
  const CImage32& glyph = cache.GetGlyphImage(state.face, state.size, state.color, code);
  // A glyph without a valid picture draws nothing.
  if (glyph.IsValid()) BlitCopy(target, x, y, glyph, nullptr, nullptr);
}

void RasterMetrics(const CFontState& state, uint16_t code, int32_t& advance, int32_t& ascent, int32_t& descent) {
  CGlyphCache& cache = GetGlyphCache();
  if (!cache.IsEnabled()) {
    GetRasterGlyphMetrics(advance, ascent, descent, state.face, state.size, code);
    return;
  }
  // Asks the cache with the same face, size, colour and code as DrawRasterGlyphAt does.
  const CGlyphEntry& entry = cache.GetGlyphEntry(state.face, state.size, state.color, code);
  advance = entry.advance;
  ascent = entry.ascent;
  descent = entry.descent;
}

template <size_t N>
void DrawMaskAt(CImage32& target, const CIntRect& cell, const CImage32& mask, const COffset (&offsets)[N],
                uint32_t color) {
  for (const COffset& offset : offsets) {
    // The mask goes under what is already drawn and is limited to the cell, so neighbouring
    // characters are not touched.
    DrawAlphaMaskUnder(target, cell.left + offset.x, cell.top + offset.y, &cell, mask, color);
  }
}

// Rim and shadow around a raster glyph: the cell itself is the mask.
void DrawRasterRimAndShadow(CImage32& target, const CIntRect& cell, const CFontState& state) {
  CImage32 mask;
  if (!MakeBuffer(mask, cell, 1)) return;
  // The mask is copied before anything is added. The rim changes the cell's alpha, and a mask
  // taken after it would give a shadow of the rim on top of the offsets that already allow for it.
  BlitCopy(mask, 0, 0, target, &cell, nullptr);
  mask.SetHasAlpha(true);
  // The rim comes before the shadow, because each new layer goes beneath the earlier ones.
  if (state.HasRim()) DrawMaskAt(target, cell, mask, kRasterRimOffsets, state.rim);
  if (!state.HasShadow()) return;
  if (state.HasRim()) {
    DrawMaskAt(target, cell, mask, kRasterShadowWithRim, state.shadow);
  } else {
    DrawMaskAt(target, cell, mask, kRasterShadowAlone, state.shadow);
  }
}

void DrawFaceAt(CFontFace& face, CImage32& buffer, uint32_t color, int32_t x, int32_t y) {
  // The colour's alpha becomes part of the coverage: for 0x80RRGGBB a fully covered sample reads
  // 0x80, and the filters need no further multiplication.
  face.SetColor(CoverageColorRef(color));
  face.DrawText(buffer, x, y);
}

}  // namespace

// Besides setting up the face, this returns through bold, x and y the weight really used and the
// point to draw from. Callers must take these over, since the state's own bold flag can be
// overruled.
void CTextRenderer::SetupFontFace(CFontFace& face, const CFontState& state, const std::string& character,
                                  int32_t scale, bool& bold, int32_t& x, int32_t& y, bool horizontal) const {
  static const std::string comic = Utf8ToSjis("ＭＳ コミック");
  std::string name = state.face;
  // A definition that is not custom only stands for another face name, so that name is used
  // instead; otherwise the name stays as it is.
  if (const CFontDefinition* definition = FindFontDefinition(name); definition && !definition->custom) {
    name = definition->face;
  }
  bold = state.bold != 0;
  if (name == "C" || name == comic) {
    // The comic face draws kanji in Gothic and Latin letters in bold Mincho.
    const bool doubleByte = !character.empty() && IsLeadByteChar(static_cast<unsigned char>(character[0]));
    name.assign(1, doubleByte ? 'G' : 'M');
    bold = doubleByte ? bold : true;
  }
  const int32_t height = Saturate(int64_t{scale} * state.size);
  x = 0;
  y = 0;
  int32_t escapement = 0;
  if (!horizontal) {
    // Vertical text uses the @ variant of the face, whose glyphs lie on their side, and the
    // quarter turn stands them up. The turned text extends to the left of its starting point, so
    // it starts at the right edge: size 24 at scale 2 starts at x 48.
    x = height;
    name.insert(name.begin(), '@');
    escapement = kTurnedClockwise;
  }
  face.SetHeight(height);
  face.SetWeight(bold ? 700 : 400);
  face.SetItalic(state.italic != 0);
  face.SetStrikeOut(state.strike != 0);
  face.SetUnderline(state.under != 0);
  face.SetText(character);
  face.SetEscapement(escapement);
  face.SetFace(name);
}

// Adds the characters up along the line and takes the largest across it. In vertical text a
// character's measured width therefore counts towards the height.
void CTextRenderer::MeasureText(const CFontState& state, bool horizontal, const std::string& text, int32_t& width,
                                int32_t& height) const {
  width = 0;
  height = 0;
  const bool raster = IsRasterFontName(state.face);
  CFontFace face(m_scriptVersion);
  face.SetHeight(state.size);
  face.SetColor(0);
  face.SetFace(state.face);
  face.SetWeight(state.bold ? 700 : 400);
  // Each character gets this extra, not the text once: three characters 10 wide with rim and
  // shadow make 39.
  const int32_t extra = (state.HasShadow() ? 1 : 0) + (state.HasRim() ? 2 : 0);
  char character[3];
  for (int pos = 0; pos < static_cast<int>(text.size());) {
    // Moves on by at least one byte, so the loop ends even if the reader does not advance.
    pos = std::max(pos + 1, ReadCharacter(text, pos, character));
    int32_t w = 0;
    int32_t h = 0;
    if (raster) {
      int32_t ascent = 0;
      int32_t descent = 0;
      RasterMetrics(state, CodeOf(character), w, ascent, descent);
      h = state.size;
    } else {
      face.SetText(character);
      face.MeasureText(w, h);
    }
    w = Saturate(int64_t{w} + extra);
    h = Saturate(int64_t{h} + extra);
    if (horizontal) {
      width = Saturate(int64_t{width} + w);
      height = std::max(height, h);
    } else {
      height = Saturate(int64_t{height} + w);
      width = std::max(width, h);
    }
  }
}

void CTextRenderer::GetCharMetrics(const CFontState& state, const std::string& character, bool horizontal,
                                   int32_t& offsetX, int32_t& offsetY, int32_t& advanceWidth,
                                   int32_t& advanceHeight, int32_t& cellWidth, int32_t& cellHeight,
                                   int32_t& ascent, int32_t& descent) const {
  offsetX = 0;
  offsetY = 0;
  ascent = 0;
  descent = 0;
  if (IsRasterFontName(state.face)) {
    RasterMetrics(state, CodeOf(character), advanceWidth, ascent, descent);
    advanceHeight = state.size;
  } else {
    CFontFace face(m_scriptVersion);
    bool bold = false;
    int32_t x = 0;
    int32_t y = 0;
    SetupFontFace(face, state, character, 1, bold, x, y, horizontal);
    int32_t w = 0;
    int32_t h = 0;
    face.MeasureText(w, h);
    // The face measures along its line of text, which runs downwards in vertical text, so the two
    // sizes change places.
    advanceWidth = horizontal ? w : h;
    advanceHeight = horizontal ? h : w;
    CTextMetrics metrics;
    face.GetTextMetrics(metrics);
    ascent = metrics.tmAscent;
    descent = metrics.tmDescent;
  }
  // The rim takes a pixel on each side and pushes the character in by one; the shadow takes one
  // more at the right and bottom. A 16 x 16 character with both gets a 19 x 19 cell and offset (1,
  // 1), while its advance stays 16.
  int32_t grow = state.HasShadow() ? 1 : 0;
  if (state.HasRim()) {
    offsetX = 1;
    offsetY = 1;
    grow += 2;
  }
  cellWidth = Saturate(int64_t{advanceWidth} + grow);
  cellHeight = Saturate(int64_t{advanceHeight} + grow);
}

// The plain mode: one sample per pixel, and neither rim nor shadow is drawn.
void CTextRenderer::DrawCharacter(CImage32& target, const std::string& character, const CIntRect& cell,
                                  const CFontState& state, bool horizontal) const {
  if (IsEmptyCell(cell)) return;
  if (IsRasterFontName(state.face)) {
    DrawRasterGlyphAt(target, cell.left, cell.top, state, CodeOf(character));
    return;
  }
  CImage32 buffer;
  if (!MakeBuffer(buffer, cell, 1)) return;
  CFontFace face(m_scriptVersion);
  bool bold = false;
  int32_t x = 0;
  int32_t y = 0;
  SetupFontFace(face, state, character, 1, bold, x, y, horizontal);
  const uint32_t alpha = state.color >> 24;
  // Puts the alpha into all three colour bytes, so the low byte of a sample is the coverage
  // already scaled by it.
  face.SetColor(alpha * 0x010101);
  face.SetBackColor(0);
  face.DrawText(buffer, x, y);
  Downsample(target, cell, 1, state.color,
             [&buffer](int32_t bx, int32_t by, bool) { return buffer.GetPixel(bx, by) & 0xFF; });
}

void CTextRenderer::DrawCharacter2x(CImage32& target, const std::string& character, const CIntRect& cell,
                                    const CFontState& state, bool horizontal) const {
  DrawSupersampled(target, character, cell, state, horizontal, 2);
}

void CTextRenderer::DrawCharacter4x(CImage32& target, const std::string& character, const CIntRect& cell,
                                    const CFontState& state, bool horizontal) const {
  DrawSupersampled(target, character, cell, state, horizontal, 4);
}

void CTextRenderer::DrawSupersampled(CImage32& target, const std::string& character, const CIntRect& cell,
                                     const CFontState& state, bool horizontal, int32_t scale) const {
  if (IsEmptyCell(cell)) return;
  if (!IsRasterFontName(state.face)) {
    DrawSystemSupersampled(target, character, cell, state, horizontal, scale);
    return;
  }
  const bool decorated = state.HasRim() || state.HasShadow();
  if (decorated) {
    CIntRect area = cell;
    // Gives the cell the text's colour with alpha 0, so that places the glyph does not cover are
    // empty when the cell is copied as the mask.
    target.Fill(state.color & 0xFFFFFF, &area);
  }
  const int32_t shift = scale == 4 && state.HasRim() ? 1 : 0;
  DrawRasterGlyphAt(target, cell.left + shift, cell.top + shift, state, CodeOf(character));
  // Must follow the glyph, since the mask is taken from the finished cell.
  if (decorated) DrawRasterRimAndShadow(target, cell, state);
}

void CTextRenderer::DrawSystemSupersampled(CImage32& target, const std::string& character, const CIntRect& cell,
                                           const CFontState& state, bool horizontal, int32_t scale) const {
  CImage32 buffer;
  if (!MakeBuffer(buffer, cell, scale)) return;
  CFontFace face(m_scriptVersion);
  bool bold = false;
  int32_t x = 0;
  int32_t y = 0;
  SetupFontFace(face, state, character, scale, bold, x, y, horizontal);
  const bool rim = state.HasRim();
  // A fully transparent text colour skips the fill, and with it the overwriting of the cell; rim
  // and shadow then go under whatever the cell held.
  if ((state.color >> 24) != 0) {
    // One target pixel is scale samples wide, so this makes room for the rim's single pixel.
    const int32_t shift = rim ? scale : 0;
    DrawFaceAt(face, buffer, state.color, x + shift, y + shift);
    const bool thin = state.size <= 16 && IsMinchoFace(scale == 2 ? state.face : face.GetFaceName());
    if (scale == 2) {
      (thin ? DownsampleThin<2> : DownsampleMean<2>)(target, cell, buffer, state.color);
    } else {
      (bold ? Downsample4xBold : thin ? DownsampleThin<4> : DownsampleMean<4>)(target, cell, buffer, state.color);
    }
  }
  int rimOffsets = kRimOffsets2x;
  // The part of the buffer that CompositeUnder2x reads, two samples per pixel each way. It is the
  // whole buffer at scale 2 and the upper left quarter at scale 4.
  const CIntRect region{0, 0, cell.Width() * 2, cell.Height() * 2};
  if (scale == 4) {
    // Rim and shadow come from a face of half the size in the 2 x 2 corner.
    rimOffsets = kRimOffsets4x;
    face.SetHeight(Saturate(int64_t{state.size} * 2));
    // The starting point of vertical text follows the face's height, so it has to be set anew for
    // the smaller face.
    x = horizontal ? 0 : Saturate(int64_t{state.size} * 2);
    y = 0;
  }
  if (rim) {
    // The character's own samples, drawn at the larger scale, still lie in this corner and would
    // show up as rim.
    if (scale == 4) buffer.Fill(0, &region);
    // Offsets from 0 to 4 around (2, 2) reach two samples, thus one target pixel, to each side.
    for (int i = 0; i < rimOffsets; ++i) DrawFaceAt(face, buffer, state.rim, x + kRimOffsets[i].x, y + kRimOffsets[i].y);
    CompositeUnder2x(target, cell, buffer, state.rim);
  }
  if (state.HasShadow()) {
    if (scale == 4) buffer.Fill(0, &region);
    // One pixel right and down of the character in both cases: with a rim the character stands at
    // 2, so the shadow goes to 4; without one it stands at 0 and the shadow goes to 2.
    const int32_t o = rim ? 4 : 2;
    DrawFaceAt(face, buffer, state.shadow, x + o, y + o);
    CompositeUnder2x(target, cell, buffer, state.shadow);
  }
}

// Bold widens each pixel's block by two sample columns to the right; the last
// pixel of a row has none to take and doubles its own.
void CTextRenderer::Downsample4xBold(CImage32& target, const CIntRect& cell, const CImage32& buffer,
                                     uint32_t color) {
  Downsample(target, cell, 4, color, [&buffer](int32_t bx, int32_t by, bool last) {
    // A shift by 3 halves the divisor of 16 samples, which doubles the mean: a sum of 1000 gives
    // 125 rather than 62. The other branch may read six columns, because a further pixel's block
    // always follows.
    return last ? std::min<uint32_t>(255, SampleSum(buffer, bx, by, 4, 4) >> 3)
                : std::min<uint32_t>(255, SampleSum(buffer, bx, by, 6, 4) >> 4);
  });
}

void CTextRenderer::CompositeUnder2x(CImage32& target, const CIntRect& cell, const CImage32& buffer,
                                     uint32_t color) {
  const CIntRect area = Writable(target, cell);
  for (int32_t i = area.top; i < area.bottom; ++i) {
    uint32_t* row = target.GetRow(i);
    for (int32_t j = area.left; j < area.right; ++j) {
      const uint32_t s = SampleSum(buffer, 2 * (j - cell.left), 2 * (i - cell.top), 2, 2) >> 2;
      const uint32_t pixel = row[j];
      const uint32_t d = pixel >> 24;
      // The new layer shows only through what the pixel leaves open. With d at 155 and s at 255, e
      // is 100 and the new alpha 255; as e is at most 255 - d, the sum cannot pass 255.
      const uint32_t e = s * (255 - d) / 255;
      const uint32_t a = d + e;
      // Nothing is there and nothing is added; going on would divide by zero.
      if (a == 0) continue;
      uint32_t result = a << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        // The mean of both colours weighted by their shares. In the example above, black under a
        // channel of 255 gives 255 * 155 / 255 = 155.
        const uint32_t channel = ((color >> shift & 0xFF) * e + (pixel >> shift & 0xFF) * d) / a;
        result |= channel << shift;
      }
      row[j] = result;
    }
  }
}

}  // namespace kvq
