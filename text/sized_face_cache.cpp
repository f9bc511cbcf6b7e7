/*
 * Opens system faces at a given cell size and keeps them, so that measuring and drawing share one
 * face per name, height and average width. A request goes through the cache, which opens the face
 * on a miss; the face then remembers each advance it measures. Failures are remembered at both
 * levels, as a null face or kNoGlyph.
 */
#include "text/sized_face_cache.h"

#include "platform/sjis_utf8.h"

namespace kvq {
namespace {

constexpr int32_t kNoGlyph = -1;
constexpr size_t kMaxSizedFaces = 64;

CSizedFaceCache* g_testFaceCache = nullptr;

}  // namespace

bool CSizedFace::Open(const std::string& name, int32_t height, int32_t averageWidth) {
  return height != 0 && m_rasterizer.OpenFace(SjisToUtf8(name)) && m_rasterizer.SetCellSize(height, averageWidth);
}

bool CSizedFace::GetAdvance(uint32_t codePoint, bool verticalForm, int32_t& advance) {
  // The form takes the low bit, since one character may advance differently in each: 0x3042 gives
  // 0x6084 horizontal and 0x6085 vertical.
  const uint32_t key = codePoint << 1 | (verticalForm ? 1u : 0u);
  auto known = m_advances.find(key);
  if (known == m_advances.end()) {
    int32_t found = 0;
    known = m_advances.emplace(key, m_rasterizer.GetAdvance(codePoint, verticalForm, found) ? found : kNoGlyph).first;
  }
  advance = known->second == kNoGlyph ? 0 : known->second;
  return known->second != kNoGlyph;
}

std::shared_ptr<CSizedFace> CSizedFaceCache::Get(const std::string& name, int32_t height, int32_t averageWidth) {
  Key key{name, height, averageWidth};
  if (auto known = m_faces.find(key); known != m_faces.end()) return known->second;
  // Callers that still hold a shared pointer keep their face alive through the clearing.
  if (m_faces.size() >= kMaxSizedFaces) m_faces.clear();
  auto face = std::make_shared<CSizedFace>();
  if (!Open(*face, name, height, averageWidth)) face = nullptr;
  m_faces.emplace(std::move(key), face);
  return face;
}

bool CSizedFaceCache::Open(CSizedFace& face, const std::string& name, int32_t height, int32_t averageWidth) {
  return face.Open(name, height, averageWidth);
}

CSizedFaceCache& GetSizedFaceCache() {
  static CSizedFaceCache cache;
  return g_testFaceCache != nullptr ? *g_testFaceCache : cache;
}

CSizedFaceCache* SetSizedFaceCacheForTest(CSizedFaceCache* cache) {
  CSizedFaceCache* previous = g_testFaceCache;
  g_testFaceCache = cache;
  return previous;
}

}  // namespace kvq
