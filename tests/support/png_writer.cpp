/*
 * Builds PNG files in memory through libpng, including odd or refused ones, and offers helpers to
 * pack rows and repair checksums after a test has altered the bytes. WritePngFixture prepares
 * palette and row pointers, then Run makes the libpng calls, and Append collects their output.
 */
#include "tests/support/png_writer.h"

#include <png.h>
#include <zlib.h>

namespace kvq::test {

namespace {

void Append(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng requires an error handler not to return, so this one jumps back to the setjmp in Run.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Lives in the caller of Run, so the jump out of libpng doesn't skip the destructors of these
// vectors.
struct Job {
  const PngFixture* fixture;
  Bytes out;
  std::vector<png_color> palette;
  std::vector<png_bytep> rows;
};

bool Run(png_structp png, png_infop info, Job& job) {
  // Reached a second time, with a nonzero value, when Fail jumps here; the caller then still
  // destroys the libpng structs.
  if (setjmp(png_jmpbuf(png))) return false;
  const PngFixture& s = *job.fixture;
  png_set_write_fn(png, &job.out, Append, NoFlush);
  png_set_compression_level(png, s.compressionLevel);
  png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!job.palette.empty()) png_set_PLTE(png, info, job.palette.data(), int(job.palette.size()));
  png_color_16 grey{};
  if (!s.transparentGrey.empty()) grey.gray = s.transparentGrey[0];
  if (!s.transparency.empty() || !s.transparentGrey.empty())
    png_set_tRNS(png, info, s.transparency.data(), int(s.transparency.size()),
                 s.transparentGrey.empty() ? nullptr : &grey);
  png_write_info(png, info);
  if (s.interlaced) png_set_interlace_handling(png);
  png_write_image(png, job.rows.data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

Bytes WritePngFixture(const PngFixture& fixture) {
  Job job{&fixture, {}, {}, {}};
  for (uint32_t c : fixture.palette) job.palette.push_back(png_color{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  // libpng takes non-const row pointers. They point into the fixture, which must stay alive until
  // Run is done.
  for (const Bytes& row : fixture.rows) job.rows.push_back(const_cast<png_bytep>(row.data()));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool ok = Run(png, info, job);
  png_destroy_write_struct(&png, &info);
  return ok ? job.out : Bytes{};
}

void FixPngChunkCrcs(Bytes& file) {
  // Chunks begin after the 8-byte signature. Each has 12 bytes besides its data: length, type and
  // CRC, 4 bytes each.
  size_t pos = 8;
  while (pos + 12 <= file.size()) {
    const size_t length = size_t(file[pos]) << 24 | size_t(file[pos + 1]) << 16 | size_t(file[pos + 2]) << 8 | file[pos + 3];
    // The loop condition keeps this subtraction from wrapping. A chunk that claims more data than
    // is left ends the work, with the rest unchanged.
    if (length > file.size() - pos - 12) return;
    // The CRC covers the type and the data but not the length field, hence the start at pos + 4.
    const uint32_t crc = uint32_t(crc32(0, &file[pos + 4], uInt(length + 4)));
    for (int i = 0; i < 4; ++i) file[pos + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
    pos += length + 12;
  }
}

Bytes PackPngRow(int bitDepth, const std::vector<uint32_t>& samples) {
  Bytes b((samples.size() * bitDepth + 7) / 8, 0);
  for (size_t i = 0; i < samples.size(); ++i) {
    if (bitDepth == 16) {
      b[2 * i] = uint8_t(samples[i] >> 8);
      b[2 * i + 1] = uint8_t(samples[i]);
    } else {
      const size_t bit = i * bitDepth;
      // At 4 bits, samples 0xA and 0x5 are shifted by 4 and 0 and share the byte 0xA5.
      b[bit / 8] |= uint8_t(samples[i] << (8 - bitDepth - bit % 8));
    }
  }
  return b;
}

}  // namespace kvq::test
