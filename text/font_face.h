#pragma once

#include <cstdint>
#include <string>

namespace kvq {

class CImage32;

// COLORREF (0x00BBGGRR) with all bits set: no colour.
inline constexpr uint32_t kNoColorRef = 0xFFFFFFFFu;

// What GetTextMetrics reports of a face at its height.
struct CTextMetrics {
  int32_t tmHeight = 0;
  int32_t tmAscent = 0;
  int32_t tmDescent = 0;
  int32_t tmAveCharWidth = 0;
};

// A text in one system face with its attributes, drawn into a picture as a
// GDI device context would draw it (text pixels 0x00RRGGBB, alpha 0) and
// measured. Faces come from the run's sized faces (text/sized_face_cache.h),
// which also remember the advances measured; nothing else survives a call.
// Escapement -900 turns the line a quarter turn clockwise: the text runs down
// from (x, y) and its cells lie left of x. In an "@" face, double-byte
// characters then stand upright in their column.
class CFontFace {
 public:
  explicit CFontFace(int32_t scriptVersion);
  virtual ~CFontFace();

  void SetText(const std::string& text) { m_text = text; }
  void SetColor(uint32_t color) { m_textColor = color; }
  void SetBackColor(uint32_t color) { m_backColor = color; }
  void SetHeight(int32_t height) {
    m_height = height;
    m_lineAdvance = height;
  }
  void SetWeight(int32_t weight) { m_weight = weight; }
  void SetItalic(bool on) { m_italic = on; }
  void SetUnderline(bool on) { m_underline = on; }
  void SetStrikeOut(bool on) { m_strikeOut = on; }
  void SetEscapement(int32_t tenths) { m_escapement = tenths; }
  // Resolves the aliases "G", "M", "@G" and "@M".
  void SetFace(const std::string& face);
  std::string GetFaceName() const { return m_face; }

  void DrawText(CImage32& target, int32_t x, int32_t y) const;
  // 0, or 1 when the text is empty or the face cannot be made (both 0).
  int MeasureText(int32_t& width, int32_t& height) const;
  // 0, or 1 when the face cannot be made.
  int GetTextMetrics(CTextMetrics& metrics) const;
  // The face's average width at the height for a fixed-pitch face, 0 for a
  // proportional one, 1 when the face cannot be made.
  int32_t GetAverageCharWidth() const;

 private:
  int32_t m_scriptVersion;
  std::string m_text;
  uint32_t m_textColor = 0xFFFFFF;
  uint32_t m_backColor = kNoColorRef;
  int32_t m_height = 16;
  std::string m_face;
  int32_t m_lineAdvance = 20;
  int32_t m_weight = 300;
  bool m_italic = false;
  bool m_underline = false;
  bool m_strikeOut = false;
  int32_t m_escapement = 0;
};

}  // namespace kvq
