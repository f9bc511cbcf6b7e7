#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/glyph_rasterizer.h"

namespace kvq {

// A system face set to one cell size, with the advances of the characters
// measured in it: each character's advance is looked up once.
class CSizedFace {
 public:
  // The face by its Shift_JIS Windows name without "@"; false when it cannot
  // be made at that height and average width (0 for the face's own).
  bool Open(const std::string& name, int32_t height, int32_t averageWidth);
  const CFaceMetrics& Metrics() const { return m_rasterizer.GetMetrics(); }
  // False when the face has no glyph for the code point.
  bool GetAdvance(uint32_t codePoint, bool verticalForm, int32_t& advance);
  bool RenderGlyph(uint32_t codePoint, bool verticalForm, CGlyphBitmap& out) {
    return m_rasterizer.RenderGlyph(codePoint, verticalForm, out);
  }

 private:
  CGlyphRasterizer m_rasterizer;
  std::unordered_map<uint32_t, int32_t> m_advances;  // by code point and form; kNoGlyph when none
};

// The sized faces of the run by name, height and average width, so that
// measuring or drawing a character neither looks its face up nor sizes it
// again. It holds the faces of a few dozen font states at most (it starts
// afresh when full). Main thread only, as the rasterizer is.
class CSizedFaceCache {
 public:
  virtual ~CSizedFaceCache() = default;

  // The face at the size, opened on first use; null when it cannot be made.
  std::shared_ptr<CSizedFace> Get(const std::string& name, int32_t height, int32_t averageWidth);

 protected:
  // Opens a face that the cache does not hold.
  virtual bool Open(CSizedFace& face, const std::string& name, int32_t height, int32_t averageWidth);

 private:
  using Key = std::tuple<std::string, int32_t, int32_t>;
  std::map<Key, std::shared_ptr<CSizedFace>> m_faces;  // null for a face that cannot be made
};

// The run's cache, or the one a test put in its place.
CSizedFaceCache& GetSizedFaceCache();
// Puts a cache in place of the run's (null: the run's again); the one it replaced.
CSizedFaceCache* SetSizedFaceCacheForTest(CSizedFaceCache* cache);

}  // namespace kvq
