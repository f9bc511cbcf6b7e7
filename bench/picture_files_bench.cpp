/*
 * Times loading a PNG from an archive through CImage32 against libpng decoding the same PNG bytes
 * from memory. One shared fixture encodes the picture, packs it into an archive in a temporary
 * folder and keeps the encoded bytes, so both sides decode identical input. The engine's side has
 * to enter that folder before it loads, while libpng's side reads no file.
 */
#include <benchmark/benchmark.h>
#include <png.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "platform/system_path.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// An RGBA picture of gradients with some noise, as the engine's writer
// stores it, packed into cg.dat of a temporary game folder.
class CPngFixture {
 public:
  CPngFixture(int width, int height) {
    CImage32 picture;
    picture.Create(width, height);
    picture.SetHasAlpha(true);
    std::mt19937 random(1);
    // Alpha rises from left to right and red from top to bottom, both from 0 to 254; green is an
    // xor pattern and blue holds 4 bits of noise. At x = 400, y = 300 the pixel is 0x7F7FBC0n,
    // with n random.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        picture.GetRow(y)[x] = uint32_t(x * 255 / width) << 24 | uint32_t(y * 255 / height) << 16 |
                               uint32_t((x ^ y) & 0xFF) << 8 | (random() & 0x0F);
    if (EncodePng(&picture, m_png) != kPngOk) throw std::runtime_error("cannot encode the picture");

    std::string folder = (std::filesystem::temp_directory_path() / "kvq-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) throw std::runtime_error("cannot make a temporary folder");
    m_folder = folder + "/";
    // The entry in cg.dat is what the path cg\picture.png names: the archive's stem takes the
    // place of a folder.
    const std::vector<uint8_t> archive = BuildPackArchive(kPackFormatV5, "cg.dat", {{"picture.png", m_png}});
    std::ofstream(m_folder + "cg.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
  }

  ~CPngFixture() { std::filesystem::remove_all(m_folder); }

  // Makes this folder the game folder, with no archive index loaded; every
  // benchmark that reads from it calls this first, so the order of the
  // benchmarks does not matter.
  void Enter() const {
    SetSystemBaseDirectory(m_folder);
    SetBaseDirectory(std::string(kBaseRootToken) + "\\");
    ClearPackIndexCaches();
  }

  const std::vector<uint8_t>& GetPng() const { return m_png; }

 private:
  std::vector<uint8_t> m_png;
  std::string m_folder;
};

const CPngFixture& Fixture() {
  // Both registrations must pass this same size in Args, because the reference sizes its pixel
  // buffer from them.
  static const CPngFixture fixture(800, 600);
  return fixture;
}

void BM_Kvq_LoadPng(benchmark::State& state) {
  Fixture().Enter();
  const CFilePath path("cg\\picture.png");
  CImage32 image;
  // This untimed load keeps one-off work, such as reading the archive index, out of the loop.
  if (image.LoadFile(path) != CImage32::kLoadOk) state.SkipWithError("the picture does not load");
  for (auto _ : state) {
    if (image.LoadFile(path) != CImage32::kLoadOk) state.SkipWithError("the picture does not load");
    benchmark::DoNotOptimize(image.GetPixels());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1) * 4);
}
BENCHMARK(BM_Kvq_LoadPng)->Args({800, 600})->Unit(benchmark::kMillisecond);

void BM_Ref_LoadPng(benchmark::State& state) {
  const std::vector<uint8_t>& png = Fixture().GetPng();
  std::vector<uint32_t> pixels(state.range(0) * state.range(1));
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) state.SkipWithError("libpng refuses");
    // Set after the begin call, which fills in the format found in the file and would overwrite an
    // earlier choice.
    image.format = PNG_FORMAT_BGRA;
    // A row stride of 0 means tightly packed rows, which is how pixels is sized.
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1) * 4);
}
BENCHMARK(BM_Ref_LoadPng)->Args({800, 600})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvq
