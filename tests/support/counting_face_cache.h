#pragma once

#include <cstdint>
#include <string>

#include "text/sized_face_cache.h"

namespace kvq {

// While it lives, the run's sized faces come from this cache, empty at first,
// which counts the faces it opens.
class CCountingFaceCache : public CSizedFaceCache {
 public:
  CCountingFaceCache() : m_previous(SetSizedFaceCacheForTest(this)) {}
  ~CCountingFaceCache() override { SetSizedFaceCacheForTest(m_previous); }
  CCountingFaceCache(const CCountingFaceCache&) = delete;
  CCountingFaceCache& operator=(const CCountingFaceCache&) = delete;

  int GetOpens() const { return m_opens; }

 protected:
  bool Open(CSizedFace& face, const std::string& name, int32_t height, int32_t averageWidth) override {
    ++m_opens;
    return CSizedFaceCache::Open(face, name, height, averageWidth);
  }

 private:
  CSizedFaceCache* m_previous;
  int m_opens = 0;
};

}  // namespace kvq
