#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "graphics/kernel_path.h"

namespace kvq {
class CImage32;
}

// Pictures for the kernel tests, made from and read back as rows of pixels.
namespace kvq::test {

// A width x height picture holding the pixels, row after row.
void LoadPixels(CImage32& image, int32_t width, int32_t height, const std::vector<uint32_t>& pixels,
                bool hasAlpha = false);

std::vector<uint32_t> PixelsOf(const CImage32& image);

std::vector<uint32_t> RandomPixels(std::mt19937& rng, std::size_t count);

// Pins the result set that the named kernels choose, through the switches,
// for the life of the object.
class ScopedKernelSet {
 public:
  explicit ScopedKernelSet(KernelPath set) : m_saved(GetKernelSwitches()) {
    GetKernelSwitches() = KernelSwitches{set != KernelPath::Plain, set == KernelPath::Sse};
  }
  ~ScopedKernelSet() { GetKernelSwitches() = m_saved; }
  ScopedKernelSet(const ScopedKernelSet&) = delete;
  ScopedKernelSet& operator=(const ScopedKernelSet&) = delete;

 private:
  KernelSwitches m_saved;
};

}  // namespace kvq::test
