#include "platform/glyph_rasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace kvq {

// A face file opened once for the run, with its HarfBuzz font for the
// vertical substitutes.
struct CFaceEntry {
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;
  std::string path;
  bool standIn = false;     // one of the IPA faces standing in for the Windows system faces
  bool fixedPitch = false;
  int32_t sizeWidth = -1;   // the pixel size the face is set to now
  int32_t sizeHeight = -1;
};

namespace {

struct CStandInFace {
  const char* names[2];
  const char* family;
  const char* debianFile;
  bool fixedPitch;
};

// The Windows Japanese system faces and the IPA fonts drawn in their place.
constexpr CStandInFace kStandInFaces[] = {
    {{"ＭＳ ゴシック", "MS Gothic"}, "IPAGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", true},
    {{"ＭＳ Ｐゴシック", nullptr}, "IPAPGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", false},
    {{"ＭＳ 明朝", "MS Mincho"}, "IPAMincho", "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", true},
    {{"ＭＳ Ｐ明朝", nullptr}, "IPAPMincho", "/usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf", false},
};
constexpr const CStandInFace& kFallbackFace = kStandInFaces[0];

// Fixed flags and no auto-hinter: only the face file and the FreeType version
// decide a glyph, never the environment.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO | FT_LOAD_NO_AUTOHINT | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER;

// The ascent share of the stand-in faces' cell: that of the original faces,
// whose em is their cell height.
constexpr int32_t kStandInAscentUnits = 1802;
constexpr int32_t kStandInCellUnits = 2048;

// Cells taller than a picture can be are refused before FreeType renders one.
constexpr int32_t kMaxCellHeight = 8192;

bool IsFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The file that fontconfig chooses for a family. With an exact family, any
// other answer counts as none; otherwise the best face for Japanese text.
std::string AskFontconfig(const std::string& family, bool exactFamily) {
  std::string file;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return file;
  FcPattern* pattern = FcPatternCreate();
  FcLangSet* languages = FcLangSetCreate();
  const auto* familyBytes = reinterpret_cast<const FcChar8*>(family.c_str());
  if (pattern && languages && FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>("ja")) &&
      FcPatternAddLangSet(pattern, FC_LANG, languages) && FcPatternAddString(pattern, FC_FAMILY, familyBytes) &&
      FcConfigSubstitute(config, pattern, FcMatchPattern)) {
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* found = nullptr;
      FcChar8* path = nullptr;
      const bool familyMatches = FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
                                 FcStrCmpIgnoreCase(found, familyBytes) == 0;
      if ((familyMatches || !exactFamily) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
      }
      FcPatternDestroy(match);
    }
  }
  if (languages) FcLangSetDestroy(languages);
  if (pattern) FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return file;
}

std::string StandInFile(const CStandInFace& face) {
  return IsFile(face.debianFile) ? std::string(face.debianFile) : AskFontconfig(face.family, true);
}

const CStandInFace* FindStandInFace(const std::string& faceName) {
  for (const CStandInFace& face : kStandInFaces) {
    for (const char* name : face.names) {
      if (name != nullptr && faceName == name) return &face;
    }
  }
  return nullptr;
}

struct CLibrary {
  FT_Library library = nullptr;
  std::map<std::string, CFaceEntry> faces;  // by file path
  std::map<std::string, CFaceEntry*> byName;

  CLibrary() {
    // FT_New_Library with the default modules instead of FT_Init_FreeType,
    // which would read FREETYPE_PROPERTIES.
    if (FT_New_Library(&kFreeTypeMemory, &library) != 0) {
      library = nullptr;
      return;
    }
    FT_Add_Default_Modules(library);
  }
  ~CLibrary() {
    for (auto& [path, entry] : faces) {
      if (entry.shaper) hb_font_destroy(entry.shaper);
      if (entry.face) FT_Done_Face(entry.face);
    }
    if (library) FT_Done_Library(library);
  }
  CLibrary(const CLibrary&) = delete;
  CLibrary& operator=(const CLibrary&) = delete;

  static void* Allocate(FT_Memory, long size) { return std::malloc(static_cast<size_t>(size)); }
  static void Free(FT_Memory, void* block) { std::free(block); }
  static void* Reallocate(FT_Memory, long, long newSize, void* block) {
    return std::realloc(block, static_cast<size_t>(newSize));
  }
  static inline FT_MemoryRec_ kFreeTypeMemory = {nullptr, &Allocate, &Free, &Reallocate};

  CFaceEntry* OpenFile(const std::string& path) {
    auto found = faces.find(path);
    if (found != faces.end()) return &found->second;
    FT_Face face = nullptr;
    if (library == nullptr || path.empty() || FT_New_Face(library, path.c_str(), 0, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      return nullptr;
    }
    CFaceEntry& entry = faces[path];
    entry.face = face;
    entry.path = path;
    entry.fixedPitch = FT_IS_FIXED_WIDTH(face) != 0;
    hb_face_t* shaperFace = hb_ft_face_create_referenced(face);
    entry.shaper = hb_font_create(shaperFace);
    hb_face_destroy(shaperFace);
    return &entry;
  }

  CFaceEntry* Open(const std::string& faceName) {
    auto known = byName.find(faceName);
    if (known != byName.end()) return known->second;
    CFaceEntry* entry = nullptr;
    if (const CStandInFace* standIn = FindStandInFace(faceName)) {
      entry = OpenStandIn(*standIn);
    } else {
      entry = OpenFile(AskFontconfig(faceName, false));
      if (entry == nullptr) entry = OpenStandIn(kFallbackFace);
    }
    byName[faceName] = entry;
    return entry;
  }

  CFaceEntry* OpenStandIn(const CStandInFace& standIn) {
    CFaceEntry* entry = OpenFile(StandInFile(standIn));
    if (entry != nullptr) {
      entry->standIn = true;
      entry->fixedPitch = standIn.fixedPitch;
    }
    return entry;
  }
};

CLibrary& Library() {
  static CLibrary library;
  return library;
}

int32_t RoundDiv(int64_t numerator, int64_t denominator) {
  if (denominator <= 0) return 0;
  const int64_t value = (numerator * 2 + denominator) / (denominator * 2);
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The Windows cell of a face: the sum of its win ascent and descent, in font
// units; the horizontal header's when the face has no OS/2 table.
void WindowsCell(FT_Face face, int32_t& ascent, int32_t& cell) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    cell = os2->usWinAscent + os2->usWinDescent;
  } else {
    ascent = face->ascender;
    cell = face->ascender - face->descender;
  }
  if (cell <= 0) {
    ascent = face->units_per_EM;
    cell = face->units_per_EM;
  }
}

void SetLineMetrics(FT_Face face, int32_t pixelHeight, CFaceMetrics& metrics) {
  const int32_t em = face->units_per_EM;
  metrics.underlineThickness = std::max(1, RoundDiv(int64_t{face->underline_thickness} * pixelHeight, em));
  metrics.underlineOffset = std::max(1, RoundDiv(-int64_t{face->underline_position} * pixelHeight, em) -
                                            metrics.underlineThickness / 2);
  // Keep both lines inside the cell, as the text they mark never leaves it.
  metrics.underlineOffset =
      std::max(0, std::min(metrics.underlineOffset, metrics.descent - metrics.underlineThickness));
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const int64_t strikePosition = os2 ? os2->yStrikeoutPosition : em / 4;
  const int64_t strikeSize = os2 ? os2->yStrikeoutSize : face->underline_thickness;
  metrics.strikeOutThickness = std::max(1, RoundDiv(strikeSize * pixelHeight, em));
  metrics.strikeOutOffset = std::clamp(RoundDiv(strikePosition * pixelHeight, em), metrics.strikeOutThickness,
                                       std::max(metrics.strikeOutThickness, metrics.ascent));
}

int32_t NaturalAverageWidth(FT_Face face, int32_t pixelHeight) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const int64_t units = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : face->units_per_EM / 2;
  return std::max(1, RoundDiv(units * pixelHeight, face->units_per_EM));
}

}  // namespace

CGlyphRasterizer::CGlyphRasterizer() = default;
CGlyphRasterizer::~CGlyphRasterizer() = default;

bool CGlyphRasterizer::OpenFace(const std::string& faceName) {
  m_face = Library().Open(faceName);
  m_pixelHeight = 0;
  m_metrics = {};
  return m_face != nullptr;
}

const std::string& CGlyphRasterizer::GetFacePath() const {
  static const std::string kNone;
  return m_face ? m_face->path : kNone;
}

// Stand-in faces take the cell height as their em, so that full-width
// characters advance by the height as with the original faces; other faces
// follow Windows, whose cell is the win ascent plus descent.
bool CGlyphRasterizer::SetCellSize(int32_t height, int32_t averageWidth) {
  if (m_face == nullptr) return false;
  FT_Face face = m_face->face;
  // A negative height asks, as on Windows, for the character (em) height.
  if (height < 0) {
    int32_t winAscent = 0;
    int32_t cell = face->units_per_EM;
    if (!m_face->standIn) WindowsCell(face, winAscent, cell);
    height = RoundDiv(-int64_t{height} * cell, face->units_per_EM);
  }
  if (height <= 0 || height > kMaxCellHeight) return false;
  m_metrics = {};
  m_metrics.height = height;
  if (m_face->standIn) {
    m_pixelHeight = height;
    m_metrics.ascent = RoundDiv(int64_t{height} * kStandInAscentUnits, kStandInCellUnits);
  } else {
    int32_t winAscent = 0;
    int32_t cell = 0;
    WindowsCell(face, winAscent, cell);
    m_pixelHeight = std::max(1, RoundDiv(int64_t{height} * face->units_per_EM, cell));
    m_metrics.ascent = RoundDiv(int64_t{height} * winAscent, cell);
  }
  m_metrics.descent = height - m_metrics.ascent;
  m_metrics.fixedPitch = m_face->fixedPitch;
  const int32_t natural = NaturalAverageWidth(face, m_pixelHeight);
  m_pixelWidth = averageWidth > 0 ? std::max(1, RoundDiv(int64_t{m_pixelHeight} * averageWidth, natural))
                                  : m_pixelHeight;
  m_metrics.averageWidth = averageWidth > 0 ? averageWidth : natural;
  SetLineMetrics(face, m_pixelHeight, m_metrics);
  return true;
}

// The glyph of a code point at the handle's size, 0 when the face has none or
// cannot take the size.
uint32_t CGlyphRasterizer::FindGlyph(uint32_t codePoint, bool verticalForm) {
  if (m_face == nullptr || m_pixelHeight <= 0) return 0;
  FT_Face face = m_face->face;
  if (m_face->sizeWidth != m_pixelWidth || m_face->sizeHeight != m_pixelHeight) {
    if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(m_pixelWidth), static_cast<FT_UInt>(m_pixelHeight)) != 0) {
      return 0;
    }
    m_face->sizeWidth = m_pixelWidth;
    m_face->sizeHeight = m_pixelHeight;
  }
  FT_UInt glyph = FT_Get_Char_Index(face, codePoint);
  if (glyph == 0 || !verticalForm) return glyph;
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_codepoints(buffer, &codePoint, 1, 0, 1);
  hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
  hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(m_face->shaper, buffer, nullptr, 0);
  unsigned int count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  if (count == 1 && info[0].codepoint != 0) glyph = info[0].codepoint;
  hb_buffer_destroy(buffer);
  return glyph;
}

int32_t CGlyphRasterizer::RoundedAdvance() const {
  return static_cast<int32_t>((m_face->face->glyph->advance.x + 32) >> 6);
}

// The outline is hinted as for drawing, so the advance is the drawn one.
bool CGlyphRasterizer::GetAdvance(uint32_t codePoint, bool verticalForm, int32_t& advance) {
  advance = 0;
  const uint32_t glyph = FindGlyph(codePoint, verticalForm);
  if (glyph == 0 || FT_Load_Glyph(m_face->face, glyph, kLoadFlags & ~FT_LOAD_RENDER) != 0) return false;
  advance = RoundedAdvance();
  return true;
}

bool CGlyphRasterizer::RenderGlyph(uint32_t codePoint, bool verticalForm, CGlyphBitmap& out) {
  out = {};
  const uint32_t glyph = FindGlyph(codePoint, verticalForm);
  if (glyph == 0) return false;
  FT_Face face = m_face->face;
  if (FT_Load_Glyph(face, glyph, kLoadFlags) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  out.advance = RoundedAdvance();
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return bitmap.width == 0 || bitmap.rows == 0;
  out.width = static_cast<int32_t>(bitmap.width);
  out.height = static_cast<int32_t>(bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.bits.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int32_t y = 0; y < out.height; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    for (int32_t x = 0; x < out.width; ++x) {
      out.bits[static_cast<size_t>(y) * out.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
  }
  return true;
}

std::string FindFaceFile(const std::string& faceName) {
  CFaceEntry* entry = Library().Open(faceName);
  return entry ? entry->path : std::string();
}

}  // namespace kvq
