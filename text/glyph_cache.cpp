/*
 * Looks raster glyphs up through nested maps of face, size, colour and character, and measures a
 * glyph when its entry is first asked for. The picture is drawn only on the first image request,
 * which goes through the same entry. DetectGlyphCacheMemory sets the enabled flag, which the
 * lookups themselves do not test.
 */
#include "text/glyph_cache.h"

#include "platform/system_info.h"
#include "script/values/script_errors.h"
#include "text/font_definitions.h"
#include "text/raster_font.h"

namespace kvq {
namespace {

constexpr int kGlyphCacheFile = 10230;
constexpr int kLineNotRasterFont = 42;
// The total must exceed this, so 0x4000000 passes and 0x3FFFFFF does not.
constexpr uint64_t kMemoryNeeded = 0x3FFFFFF;

}  // namespace

CGlyphCache& GetGlyphCache() {
  static CGlyphCache cache;
  return cache;
}

void DetectGlyphCacheMemory() {
  static bool detected = false;
  if (detected) return;
  detected = true;
  CMemoryStatus status;
  GetGlyphCache().SetEnabled(GetMemoryStatus(status) && status.totalPhysical > kMemoryNeeded);
}

CGlyphEntry& CGlyphCache::GetGlyphEntry(const std::string& face, int32_t size, uint32_t color, uint16_t code) {
  auto known = m_faces.find(face);
  if (known == m_faces.end()) {
    // Checked only for a face not yet stored, and before it is stored.
    if (!IsRasterFontName(face)) RaiseScriptInternalError(kGlyphCacheFile, kLineNotRasterFont);
    known = m_faces.emplace(face, SizeMap{}).first;
  }
  CodeMap& codes = known->second[size][color];
  auto found = codes.find(code);
  if (found != codes.end()) return found->second;
  CGlyphEntry entry;
  GetRasterGlyphMetrics(entry.advance, entry.ascent, entry.descent, face, size, code);
  return codes.emplace(code, std::move(entry)).first->second;
}

const CImage32& CGlyphCache::GetGlyphImage(const std::string& face, int32_t size, uint32_t color, uint16_t code) {
  CGlyphEntry& entry = GetGlyphEntry(face, size, color, code);
  if (entry.picture) return *entry.picture;
  // Stored before drawing, so a failure is kept as an empty picture and not tried again.
  entry.picture = std::make_unique<CImage32>();
  CImage32& picture = *entry.picture;
  if (!CImage32::IsCreatableSize(entry.advance, size) || picture.CreateFilled(entry.advance, size, 0) != 0) {
    return picture;
  }
  picture.SetHasAlpha(true);
  if (DrawRasterGlyph(picture, 0, 0, color, face, size, code) != 0) picture.Destroy();
  return picture;
}

}  // namespace kvq
