#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "graphics/image32.h"

namespace kvq {

struct CGlyphEntry {
  int32_t advance = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  std::unique_ptr<CImage32> picture;  // made on first draw
};

// Drawn raster glyphs by face, size, colour and character, kept for the run
// when the machine has the memory for them. No eviction: Clear empties it.
class CGlyphCache {
 public:
  virtual ~CGlyphCache() = default;

  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }

  // The face must be a raster font name.
  CGlyphEntry& GetGlyphEntry(const std::string& face, int32_t size, uint32_t color, uint16_t code);
  // The entry's picture, advance x size, drawn on first use; 0 x 0 when the
  // font has no glyph or the picture cannot be made.
  const CImage32& GetGlyphImage(const std::string& face, int32_t size, uint32_t color, uint16_t code);
  void Clear() { m_faces.clear(); }

 private:
  using CodeMap = std::map<uint16_t, CGlyphEntry>;
  using ColorMap = std::map<uint32_t, CodeMap>;
  using SizeMap = std::map<int32_t, ColorMap>;

  bool m_enabled = false;
  std::map<std::string, SizeMap> m_faces;
};

CGlyphCache& GetGlyphCache();

// Enables the glyph cache once per run when the machine has more than 64 MiB.
void DetectGlyphCacheMemory();

}  // namespace kvq
