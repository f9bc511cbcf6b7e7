// Seeded byte mutations of valid pictures: every decoder must return a code
// or a sound picture, and never read or write outside its buffers (the
// sanitizer build runs these too). A failing round prints its seed. They run
// a modest number of rounds by default; set KVQ_MUTATION_ROUNDS for long runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>

#include "graphics/bmp_reader.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "graphics/psx_image_reader.h"
#include "graphics/tga_reader.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/psx_image_writer.h"
#include "tests/support/tga_writer.h"

namespace kvq {
namespace {

using test::Bytes;

// Applies to each test separately. Text that is not a number makes atoi return 0, and then no
// round runs.
int Rounds() {
  const char* rounds = std::getenv("KVQ_MUTATION_ROUNDS");
  return rounds ? std::atoi(rounds) : 2000;
}

// Values that tend to break size arithmetic.
constexpr uint32_t kEdgeWords[] = {0, 1, 2, 3, 4, 8, 12, 16, 24, 32, 40, 255, 256, 0x7FFF, 0x8000, 0xFFFF,
                                   0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};

// Makes one to six random edits in place, each at a fresh position. Later edits work on the result
// of earlier ones, so a file can be cut and then grow again. A cut at position 0 empties it, and
// the loop must stop there because the position is taken modulo the size.
void Mutate(Bytes& b, std::mt19937& random) {
  const int edits = 1 + random() % 6;
  for (int e = 0; e < edits && !b.empty(); ++e) {
    const size_t at = random() % b.size();
    switch (random() % 6) {
      case 0:
        b[at] = uint8_t(random());
        break;
      case 1:
        // The remainder is taken before the shift, so exactly one bit flips.
        b[at] ^= uint8_t(1u << random() % 8);
        break;
      case 2: {
        const uint32_t word = kEdgeWords[random() % std::size(kEdgeWords)];
        // Writes the word with its low byte first, at any alignment, and stops at the end of the
        // file: 0x8000 becomes 00 80 00 00.
        for (size_t i = 0; i < 4 && at + i < b.size(); ++i) b[at + i] = uint8_t(word >> (8 * i));
        break;
      }
      case 3:
        // Keeps the first at bytes, like a file that was cut off.
        b.resize(at);
        break;
      case 4:
        // Shifts the rest by one byte, so later fields are read from the wrong place.
        b.insert(b.begin() + at, uint8_t(random()));
        break;
      default:
        b.erase(b.begin() + at);
        break;
    }
  }
}

// Decodes one mutated file; true when the outcome is sound.
using Decoder = std::function<bool(const Bytes&)>;

// A failure leaves no picture; a success a valid one within the limits.
bool DecodesSoundly(int (*decode)(CImage32&, ByteSpan), int (*decodeSize)(ByteSpan, int32_t&, int32_t&),
                    const Bytes& file) {
  int32_t width, height;
  // The result is not looked at. The call is made so that the size reader also meets the damaged
  // bytes, where a sanitizer can catch a bad access.
  decodeSize(file, width, height);
  CImage32 image;
  // Any nonzero code is a failure, and then neither pixels nor a valid state may remain, even if
  // decoding stopped halfway.
  if (decode(image, file) != 0) return image.GetPixels() == nullptr && !image.IsValid();
  return image.IsValid() && CImage32::IsCreatableSize(image.GetWidth(), image.GetHeight());
}

// Mutates a fresh copy of a randomly picked seed file in each round and stops at the first unsound
// outcome. All rounds draw from one generator, so replaying a failing round means running the
// earlier ones with the same seed and the same list of files. The list must not be empty, as its
// size is used as a divisor.
void RunMutations(const std::vector<Bytes>& seeds, uint32_t seed, const Decoder& decode) {
  std::mt19937 random(seed);
  for (int round = 0; round < Rounds(); ++round) {
    Bytes file = seeds[random() % seeds.size()];
    Mutate(file, random);
    ASSERT_TRUE(decode(file)) << "seed " << seed << " round " << round;
  }
}

std::vector<Bytes> BmpSeeds() {
  using test::BmpFixture;
  // Builds one BMP file from header size, bit depth, compression code, palette, channel masks and
  // rows of pixel values.
  auto fixture = [](uint32_t header, uint16_t bits, uint32_t compression, std::vector<uint32_t> palette,
                 std::vector<uint32_t> masks, const std::vector<std::vector<uint32_t>>& rows) {
    test::BmpFixture s = test::BmpFromRows(header, bits, compression, rows);
    // A count of 0 stands for the full palette in a BMP header, so both ways of giving the size
    // are covered. It must be read before the palette is moved away below.
    s.colorsUsed = uint32_t(palette.size() == 256 ? 0 : palette.size());
    s.palette = std::move(palette);
    s.masks = std::move(masks);
    return test::WriteBmp(s);
  };
  // Indexes stay below 4 to suit the four-entry palette, and the repeated values give the
  // run-length forms something to pack.
  const std::vector<std::vector<uint32_t>> idx = {{1, 1, 1, 2, 3, 0}, {3, 2, 1, 0, 0, 0}, {0, 1, 0, 1, 0, 1}};
  const std::vector<uint32_t> pal = {0x112233, 0x445566, 0x778899, 0xAABBCC};
  // The valid files cover different decoder paths: plain 24-bit, palettes of 8, 4 and 1 bit,
  // 16-bit and 32-bit with channel masks, and both run-length codes. Nine pixels at 1 bit spill
  // into a second byte.
  return {
      fixture(40, 24, 0, {}, {}, {{1, 2, 3}, {4, 5, 6}}),
      fixture(12, 8, 0, std::vector<uint32_t>(256, 0x123456), {}, idx),
      fixture(40, 8, 0, std::vector<uint32_t>(256, 0x80123456), {}, idx),
      fixture(40, 4, 0, pal, {}, idx),
      fixture(40, 1, 0, {0, 0xFFFFFF}, {}, {{1, 0, 1, 0, 1, 0, 1, 0, 1}}),
      fixture(40, 16, 3, {}, {0xF800, 0x7E0, 0x1F}, {{1, 2, 3}, {4, 5, 6}}),
      fixture(124, 32, 3, {}, {0xFF, 0xFF00, 0xFF0000}, {{1, 2}, {3, 4}}),
      fixture(40, 8, 1, pal, {}, idx),
      fixture(40, 4, 2, pal, {}, idx),
  };
}

TEST(PictureMutationTest, BmpDecoderSurvivesMutations) {
  RunMutations(BmpSeeds(), 1001, [](const Bytes& file) { return DecodesSoundly(DecodeBmp, DecodeBmpSize, file); });
}

std::vector<Bytes> TgaSeeds() {
  // Builds a 3 by 2 TGA file; leaving mapBits at 0 means no colour map.
  auto tga = [](uint8_t type, uint8_t depth, Bytes pixels, uint8_t mapBits = 0, Bytes map = {}) {
    test::TgaFixture s;
    s.type = type;
    s.depth = depth;
    s.width = 3;
    s.height = 2;
    s.id = "id";
    if (mapBits) {
      s.colorMapType = 1;
      s.mapBits = mapBits;
      // Counts entries, not bytes: 768 bytes at 24 bits are 768 / 3 = 256. This has to happen
      // before the map is moved.
      s.mapLength = uint16_t(map.size() / ((mapBits + 7) / 8));
      s.colorMap = std::move(map);
    }
    // Bit 8 of the type marks the run-length forms, so types 9, 10 and 11 are the packed versions
    // of 1, 2 and 3.
    s.pixelData = type & 8 ? test::EncodeTgaRunLength(pixels, depth / 8) : pixels;
    return test::WriteTga(s);
  };
  const Bytes rgb = {1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 7, 8, 9};
  const Bytes idx = {0, 1, 1, 2, 2, 0};
  Bytes map(256 * 3);
  for (size_t i = 0; i < map.size(); ++i) map[i] = uint8_t(i * 5);
  // The 16-bit file needs 6 pixels of 2 bytes, hence the first 12 bytes of the colour data.
  return {tga(2, 24, rgb), tga(10, 24, rgb), tga(1, 8, idx, 24, map), tga(9, 8, idx, 24, map),
          tga(3, 8, idx),  tga(11, 8, idx),  tga(2, 16, Bytes(rgb.begin(), rgb.begin() + 12))};
}

TEST(PictureMutationTest, TgaDecoderSurvivesMutations) {
  RunMutations(TgaSeeds(), 2002, [](const Bytes& file) { return DecodesSoundly(DecodeTga, DecodeTgaSize, file); });
}

std::vector<Bytes> PngSeeds() {
  // The channel count must fit the colour type, for instance 3 for type 2 and 4 for type 6, since
  // it sets the number of samples in a row.
  auto png = [](int colorType, int depth, int channels, bool interlaced) {
    test::PngFixture s;
    s.colorType = colorType;
    s.bitDepth = depth;
    s.width = 5;
    s.height = 4;
    s.interlaced = interlaced;
    if (colorType == 3) s.palette = {0x102030, 0x405060};
    for (uint32_t y = 0; y < s.height; ++y) {
      std::vector<uint32_t> samples(s.width * channels);
      // Keeps samples within the bit depth, and below 2 for palette pictures, whose palette has
      // two entries.
      for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i * 7 + y) % (colorType == 3 ? 2 : (1u << depth));
      s.rows.push_back(test::PackPngRow(depth, samples));
    }
    return test::WritePngFixture(s);
  };
  // Covers RGB, 16-bit RGBA, a 1-bit palette, 4-bit grey and grey with alpha; two of them are
  // interlaced.
  return {png(2, 8, 3, false), png(6, 16, 4, true), png(3, 1, 1, false), png(0, 4, 1, true), png(4, 8, 2, false)};
}

TEST(PictureMutationTest, PngDecoderSurvivesMutations) {
  RunMutations(PngSeeds(), 3003, [](const Bytes& mutated) {
    // Checksums are repaired so that the mutations reach the chunks' content.
    Bytes file = mutated;
    // Works on a copy because the mutated bytes arrive as const.
    test::FixPngChunkCrcs(file);
    return DecodesSoundly(DecodePng, DecodePngSize, file);
  });
}

TEST(PictureMutationTest, LayeredDecoderSurvivesMutations) {
  test::PsxFixture fixture;
  test::PsxLayerFixture group, pixels, end;
  group.kind = 2;
  group.name = "g";
  pixels.name = "p";
  pixels.width = 3;
  pixels.height = 2;
  // Six values fill the layer's 3 by 2 pixels.
  pixels.pixels.assign(6, 0x80FF00FF);
  end.kind = 3;
  // The group comes before its two pixel layers and the end marker after them, so mutations can
  // also upset the nesting.
  fixture.layers = {group, pixels, pixels, end};
  RunMutations({test::WritePsxImage(fixture)}, 4004, [](const Bytes& file) {
    CPsxImageReader reader;
    const int code = reader.Parse(file);
    // A failed parse must not leave the layers it had read before the error.
    if (code != CPsxImageReader::kParseOk) return reader.GetLayerCount() == 0;
    for (int i = 0; i < reader.GetLayerCount(); ++i) {
      const CPsxLayer* layer = reader.GetLayer(i);
      // A picture must be present exactly when the layer is a pixel layer; both a missing and an
      // unexpected one count as unsound.
      if ((layer->kind == CPsxLayer::kPixels) != (layer->picture != nullptr)) return false;
    }
    return true;
  });
}

}  // namespace
}  // namespace kvq
