#pragma once

#include <cstdint>
#include <string>

namespace kvq {

class CFontFace;
class CFontState;
class CImage32;
struct CIntRect;

// Measures and draws one character of a font state, in a face of the system
// or a raster font: mode 1 directly, modes 2 and 3 supersampled 2 x 2 and
// 4 x 4 with rim and shadow. Characters are strings of one Shift_JIS
// character; cells are rectangles of the target picture. A text node makes
// one per call.
class CTextRenderer {
 public:
  explicit CTextRenderer(int32_t scriptVersion) : m_scriptVersion(scriptVersion) {}
  virtual ~CTextRenderer() = default;

  void MeasureText(const CFontState& state, bool horizontal, const std::string& text, int32_t& width,
                   int32_t& height) const;
  void GetCharMetrics(const CFontState& state, const std::string& character, bool horizontal, int32_t& offsetX,
                      int32_t& offsetY, int32_t& advanceWidth, int32_t& advanceHeight, int32_t& cellWidth,
                      int32_t& cellHeight, int32_t& ascent, int32_t& descent) const;
  void DrawCharacter(CImage32& target, const std::string& character, const CIntRect& cell, const CFontState& state,
                     bool horizontal) const;
  void DrawCharacter2x(CImage32& target, const std::string& character, const CIntRect& cell,
                       const CFontState& state, bool horizontal) const;
  void DrawCharacter4x(CImage32& target, const std::string& character, const CIntRect& cell,
                       const CFontState& state, bool horizontal) const;
  void SetupFontFace(CFontFace& face, const CFontState& state, const std::string& character, int32_t scale,
                     bool& bold, int32_t& x, int32_t& y, bool horizontal) const;

  // The bold filter from a 4 x 4 supersampled buffer (coverage in the low
  // byte of each sample) into the cell of the target.
  static void Downsample4xBold(CImage32& target, const CIntRect& cell, const CImage32& buffer, uint32_t color);
  // Paints the colour behind the cell's pixels with 2 x 2 coverage.
  static void CompositeUnder2x(CImage32& target, const CIntRect& cell, const CImage32& buffer, uint32_t color);

 private:
  void DrawSupersampled(CImage32& target, const std::string& character, const CIntRect& cell,
                        const CFontState& state, bool horizontal, int32_t scale) const;
  void DrawSystemSupersampled(CImage32& target, const std::string& character, const CIntRect& cell,
                              const CFontState& state, bool horizontal, int32_t scale) const;

  int32_t m_scriptVersion;
};

}  // namespace kvq
