#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The system's font faces, rendered by FreeType as 1-bit glyphs (the engine
// anti-aliases with its own integer filters, so its pictures are bit-exact).
// This file's implementation is the only place that includes FreeType and
// HarfBuzz.
namespace kvq {

// What a face answers at one cell height, in pixels.
struct CFaceMetrics {
  int32_t height = 0;  // the cell height: ascent + descent
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t averageWidth = 0;
  bool fixedPitch = false;
  // Lines below and through the text: top row counted down from the baseline
  // (underline) or up from it (strike-out), and thickness, each at least 1.
  int32_t underlineOffset = 1;
  int32_t underlineThickness = 1;
  int32_t strikeOutOffset = 1;
  int32_t strikeOutThickness = 1;
};

// One glyph: width x height coverage bytes (0 or 1), the bitmap's left edge
// from the pen and top edge above the baseline, and the pen's advance.
struct CGlyphBitmap {
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t advance = 0;
  std::vector<uint8_t> bits;
};

struct CFaceEntry;

// A handle on one face at one cell size. Faces are opened once per run and
// shared by every handle; main thread only.
class CGlyphRasterizer {
 public:
  CGlyphRasterizer();
  ~CGlyphRasterizer();
  CGlyphRasterizer(const CGlyphRasterizer&) = delete;
  CGlyphRasterizer& operator=(const CGlyphRasterizer&) = delete;

  // Opens the face that a Windows face name (UTF-8, without "@") stands for.
  // The four Japanese system faces map to the IPA fonts; any other name is
  // asked of fontconfig for Japanese text, then IPA Gothic. False when no face
  // file can be opened.
  bool OpenFace(const std::string& faceName);
  // The cell height in pixels, or below 0 the character (em) height as on
  // Windows, and the average character width, 0 for the face's own. False
  // when the face cannot take that size.
  bool SetCellSize(int32_t height, int32_t averageWidth);
  const CFaceMetrics& GetMetrics() const { return m_metrics; }
  // The face's file, for tests and the reference benchmark.
  const std::string& GetFacePath() const;

  // False when the face has no glyph for the code point (out stays empty).
  // The vertical form takes the face's 'vert' substitute when it has one.
  bool RenderGlyph(uint32_t codePoint, bool verticalForm, CGlyphBitmap& out);
  // The advance alone, as RenderGlyph gives it, without drawing the glyph.
  bool GetAdvance(uint32_t codePoint, bool verticalForm, int32_t& advance);

 private:
  uint32_t FindGlyph(uint32_t codePoint, bool verticalForm);
  // The advance of the glyph just loaded, in whole pixels.
  int32_t RoundedAdvance() const;

  CFaceEntry* m_face = nullptr;
  int32_t m_pixelHeight = 0;  // the size FreeType renders at
  int32_t m_pixelWidth = 0;
  CFaceMetrics m_metrics;
};

// The file of the face that a Windows face name stands for, for diagnosis and
// tests; empty when none.
std::string FindFaceFile(const std::string& faceName);

}  // namespace kvq
