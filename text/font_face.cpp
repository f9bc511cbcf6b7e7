#include "text/font_face.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "foundation/shift_jis.h"
#include "graphics/image32.h"
#include "platform/sjis_utf8.h"
#include "text/sized_face_cache.h"

namespace kvq {
namespace {

constexpr int32_t kBoldWeight = 600;  // from here on the regular faces are emboldened
constexpr int32_t kTurnedClockwise = -900;

struct CFaceAlias {
  const char* alias;
  const char* face;
};

constexpr CFaceAlias kFaceAliases[] = {
    {"G", "ＭＳ ゴシック"}, {"M", "ＭＳ 明朝"}, {"@G", "@ＭＳ ゴシック"}, {"@M", "@ＭＳ 明朝"}};

// The synthetic styles of one face at one height.
struct CFaceStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool vertical = false;      // the line runs down, turned a quarter clockwise
  bool uprightForms = false;  // an "@" face: double-byte characters stay upright
};

// One line's coverage in line coordinates: u along the line, v down across it
// (0 at the cell top).
struct CLineMask {
  int32_t length = 0;  // the sum of the advances
  int32_t width = 0;   // the length plus the italic overhang
  int32_t height = 0;
  std::vector<uint8_t> bits;

  void Set(int32_t u, int32_t v) {
    if (u >= 0 && u < width && v >= 0 && v < height) bits[static_cast<size_t>(v) * width + u] = 1;
  }
};

// A face opened at one height, with its synthetic styles.
class COpenFace {
 public:
  bool Open(const std::string& face, int32_t height, int32_t averageWidth, const CFaceStyle& style) {
    m_style = style;
    const std::string name = face.empty() || face[0] != '@' ? face : face.substr(1);
    m_face = GetSizedFaceCache().Get(name, height, averageWidth);
    return m_face != nullptr;
  }
  const CFaceMetrics& Metrics() const { return m_face->Metrics(); }
  int32_t Overhang() const { return m_style.italic ? Metrics().height / 4 : 0; }

  // The advances of a line's characters.
  int32_t MeasureLine(const std::string& line) {
    int64_t length = 0;
    ForEachCode(line, [&](uint16_t code) {
      const uint32_t point = SjisCodeToCodePoint(code);
      int32_t advance = 0;
      if (point == 0 || !m_face->GetAdvance(point, IsUpright(code), advance)) advance = DefaultAdvance(code);
      length += m_style.bold ? advance + 1 : advance;
    });
    return static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX - Overhang()));
  }

  CLineMask BuildLine(const std::string& line) {
    CLineMask mask;
    mask.length = MeasureLine(line);
    mask.width = mask.length + Overhang();
    mask.height = Metrics().height;
    // A line no picture could hold draws nothing.
    if (!CImage32::IsCreatableSize(mask.width, mask.height)) return CLineMask{};
    mask.bits.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    int32_t pen = 0;
    ForEachCharacter(line, [&](uint16_t code, const CGlyphBitmap& glyph, int32_t advance) {
      PutGlyph(mask, glyph, pen, advance, IsUpright(code));
      pen += advance;
    });
    PutLines(mask);
    return mask;
  }

 private:
  template <typename Visit>
  static void ForEachCode(const std::string& line, Visit visit) {
    const int size = static_cast<int>(line.size());
    for (int pos = 0; pos < size;) {
      // A lead byte cut from its pair by a line feed stands alone: a character without a glyph.
      if (pos == size - 1 && IsLeadByteChar(static_cast<unsigned char>(line[pos]))) {
        visit(static_cast<uint16_t>(static_cast<unsigned char>(line[pos])));
        return;
      }
      uint16_t code = 0;
      pos = std::max(pos + 1, ReadCharacterCode(line, pos, code));
      visit(code);
    }
  }

  // Double-byte characters of an "@" face stand upright in a turned line.
  bool IsUpright(uint16_t code) const { return m_style.vertical && m_style.uprightForms && code > 0xFF; }
  // The advance of a character without a glyph.
  int32_t DefaultAdvance(uint16_t code) const { return Metrics().averageWidth * (code > 0xFF ? 2 : 1); }

  // Calls back with each character's code, glyph and advance; a character
  // without a glyph draws nothing and advances by the default width.
  template <typename Visit>
  void ForEachCharacter(const std::string& line, Visit visit) {
    CGlyphBitmap glyph;
    ForEachCode(line, [&](uint16_t code) {
      const uint32_t point = SjisCodeToCodePoint(code);
      int32_t advance = 0;
      if (point != 0 && m_face->RenderGlyph(point, IsUpright(code), glyph)) {
        advance = glyph.advance;
      } else {
        glyph = {};
        advance = DefaultAdvance(code);
      }
      if (m_style.bold) Embolden(glyph, advance);
      visit(code, glyph, advance);
    });
  }

  // Widens every stroke by one pixel to the right, and the advance with it.
  static void Embolden(CGlyphBitmap& glyph, int32_t& advance) {
    ++advance;
    if (glyph.width == 0) return;
    CGlyphBitmap bold = glyph;
    bold.width = glyph.width + 1;
    bold.bits.assign(static_cast<size_t>(bold.width) * bold.height, 0);
    for (int32_t y = 0; y < glyph.height; ++y) {
      for (int32_t x = 0; x < glyph.width; ++x) {
        if (!glyph.bits[static_cast<size_t>(y) * glyph.width + x]) continue;
        bold.bits[static_cast<size_t>(y) * bold.width + x] = 1;
        bold.bits[static_cast<size_t>(y) * bold.width + x + 1] = 1;
      }
    }
    glyph = std::move(bold);
  }

  // Italic shears by a quarter about the cell bottom.
  int32_t Shear(int32_t v) const { return m_style.italic ? (Metrics().height - 1 - v) / 4 : 0; }

  void PutGlyph(CLineMask& mask, const CGlyphBitmap& glyph, int32_t pen, int32_t advance, bool upright) const {
    const int32_t height = Metrics().height;
    for (int32_t gy = 0; gy < glyph.height; ++gy) {
      for (int32_t gx = 0; gx < glyph.width; ++gx) {
        if (!glyph.bits[static_cast<size_t>(gy) * glyph.width + gx]) continue;
        // Upright in a turned line: the glyph's rows run along the line and
        // its columns across it, centred in the column.
        if (upright) {
          const int32_t column = (height - advance) / 2 + glyph.left + gx;
          const int32_t along = pen + Metrics().ascent - glyph.top + gy;
          mask.Set(along, height - 1 - column);
        } else {
          const int32_t v = Metrics().ascent - glyph.top + gy;
          mask.Set(pen + glyph.left + gx + Shear(v), v);
        }
      }
    }
  }

  void PutLines(CLineMask& mask) const {
    const CFaceMetrics& m = Metrics();
    const auto band = [&mask](int32_t top, int32_t thickness) {
      for (int32_t v = top; v < top + thickness; ++v)
        for (int32_t u = 0; u < mask.length; ++u) mask.Set(u, v);
    };
    if (m_style.underline) band(m.ascent + m.underlineOffset, m.underlineThickness);
    if (m_style.strikeOut) band(m.ascent - m.strikeOutOffset, m.strikeOutThickness);
  }

  std::shared_ptr<CSizedFace> m_face;
  CFaceStyle m_style;
};

// GDI's DIB pixel of a COLORREF: red and blue change places, alpha 0.
uint32_t PixelOfColorRef(uint32_t color) {
  return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// Line coordinates to the picture: along x, or down with the cells left of x.
void PaintLine(CImage32& target, const CLineMask& mask, int32_t x, int32_t y, bool vertical, uint32_t pixel,
               bool background) {
  const int32_t width = target.GetWidth();
  const int32_t height = target.GetHeight();
  for (int32_t v = 0; v < mask.height; ++v) {
    for (int32_t u = 0; u < mask.width; ++u) {
      const bool covered = mask.bits[static_cast<size_t>(v) * mask.width + u] != 0;
      if (covered == background || (background && u >= mask.length)) continue;
      const int64_t px = vertical ? int64_t{x} - 1 - v : int64_t{x} + u;
      const int64_t py = vertical ? int64_t{y} + u : int64_t{y} + v;
      if (px >= 0 && px < width && py >= 0 && py < height) target.GetRow(static_cast<int32_t>(py))[px] = pixel;
    }
  }
}

// Drawing cuts at every line feed; measuring takes the byte after a lead byte
// as its pair without testing it, a line feed included.
std::vector<std::string> SplitLines(const std::string& text, bool pairsHoldLineFeeds) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (pairsHoldLineFeeds && IsLeadByteChar(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      lines.back().append(text, i, 2);
      ++i;
    } else if (text[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(text[i]);
    }
  }
  return lines;
}

}  // namespace

CFontFace::CFontFace(int32_t scriptVersion) : m_scriptVersion(scriptVersion) { SetFace("G"); }

CFontFace::~CFontFace() = default;

void CFontFace::SetFace(const std::string& face) {
  m_face = face;
  // Every text makes faces: the aliases' names are converted once.
  static const std::vector<std::string> sjisFaces = [] {
    std::vector<std::string> names;
    for (const CFaceAlias& alias : kFaceAliases) names.push_back(Utf8ToSjis(alias.face));
    return names;
  }();
  for (size_t i = 0; i < std::size(kFaceAliases); ++i) {
    if (face == kFaceAliases[i].alias) m_face = sjisFaces[i];
  }
}

namespace {

CFaceStyle StyleOf(int32_t weight, bool italic, bool underline, bool strikeOut, int32_t escapement,
                   const std::string& face) {
  CFaceStyle style;
  style.bold = weight >= kBoldWeight;
  style.italic = italic;
  style.underline = underline;
  style.strikeOut = strikeOut;
  style.vertical = escapement == kTurnedClockwise;
  style.uprightForms = !face.empty() && face[0] == '@';
  return style;
}

}  // namespace

void CFontFace::DrawText(CImage32& target, int32_t x, int32_t y) const {
  if (m_text.empty() || m_textColor == kNoColorRef || !target.IsValid()) return;
  const CFaceStyle style = StyleOf(m_weight, m_italic, m_underline, m_strikeOut, m_escapement, m_face);
  COpenFace face;
  if (!face.Open(m_face, m_height, GetAverageCharWidth(), style)) return;
  // Each further line starts one line advance lower, turned or not.
  int64_t lineY = y;
  for (const std::string& line : SplitLines(m_text, false)) {
    const CLineMask mask = face.BuildLine(line);
    const int32_t top = static_cast<int32_t>(std::clamp<int64_t>(lineY, INT32_MIN, INT32_MAX));
    if (m_backColor != kNoColorRef) PaintLine(target, mask, x, top, style.vertical, PixelOfColorRef(m_backColor), true);
    PaintLine(target, mask, x, top, style.vertical, PixelOfColorRef(m_textColor), false);
    lineY += m_lineAdvance;
  }
}

int CFontFace::MeasureText(int32_t& width, int32_t& height) const {
  width = 0;
  height = 0;
  if (m_text.empty()) return 1;
  // Script version 100 measures at twice the height and halves the result.
  const bool doubled = m_scriptVersion == 100;
  const int64_t faceHeight = doubled ? int64_t{m_height} * 2 : m_height;
  COpenFace face;
  const CFaceStyle style = StyleOf(m_weight, false, false, false, 0, m_face);
  if (faceHeight > INT32_MAX ||
      !face.Open(m_face, static_cast<int32_t>(faceHeight), doubled ? 0 : GetAverageCharWidth(), style)) {
    return 1;
  }
  for (const std::string& line : SplitLines(m_text, true)) {
    int32_t cx = face.MeasureLine(line);
    const int32_t cy = face.Metrics().height;
    height += doubled ? cy / 2 : cy;
    if (m_italic) cx += static_cast<int32_t>(faceHeight / 4);
    width = std::max(width, doubled ? cx / 2 : cx);
  }
  return 0;
}

int CFontFace::GetTextMetrics(CTextMetrics& metrics) const {
  metrics = {};
  COpenFace face;
  if (!face.Open(m_face, m_height, GetAverageCharWidth(), CFaceStyle{})) return 1;
  const CFaceMetrics& m = face.Metrics();
  metrics.tmHeight = m.height;
  metrics.tmAscent = m.ascent;
  metrics.tmDescent = m.descent;
  metrics.tmAveCharWidth = m.averageWidth;
  return 0;
}

int32_t CFontFace::GetAverageCharWidth() const {
  COpenFace face;
  if (!face.Open(m_face, m_height, 0, CFaceStyle{})) return 1;
  return face.Metrics().fixedPitch ? face.Metrics().averageWidth : 0;
}

}  // namespace kvq
