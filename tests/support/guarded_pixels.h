#pragma once

#include <cstddef>
#include <cstdint>

namespace kvq::test {

// Pixels that end right before an inaccessible page, so that a kernel which
// reads or writes one pixel past the end faults at once.
class GuardedPixels {
 public:
  explicit GuardedPixels(std::size_t count);
  ~GuardedPixels();
  GuardedPixels(const GuardedPixels&) = delete;
  GuardedPixels& operator=(const GuardedPixels&) = delete;

  std::uint32_t* data() { return m_pixels; }
  std::size_t size() const { return m_count; }

 private:
  void* m_base = nullptr;
  std::size_t m_mapped = 0;
  std::uint32_t* m_pixels = nullptr;
  std::size_t m_count = 0;
};

}  // namespace kvq::test
