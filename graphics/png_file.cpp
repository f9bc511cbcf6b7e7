/*
 * Turns PNG data into 32-bit pictures and back through libpng, with the byte transport behind
 * small callbacks so that memory, data-file streams and plain files share one reader and one
 * writer. ReadPng checks the start of the signature, then RunRead reads the header and, when a
 * picture was passed, creates it and decodes straight into its rows. WritePng builds the row table
 * and RunWrite encodes from it. Libpng reports errors by a long jump, so RunRead and RunWrite set
 * the landing point before their other libpng calls, while their callers own the job objects.
 */
#include "graphics/png_file.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "graphics/image32.h"
#include "graphics/picture_data_file.h"
#include "platform/file_calls.h"

namespace kvq {

namespace {

// A PNG signature has eight bytes: HasSignature consumes these four, and png_set_sig_bytes leaves
// libpng to check the other four. Both uses must agree, or libpng would misread the start of the
// file.
constexpr size_t kSignatureBytes = 4;
constexpr int kCompressionLevel = 9;
// Deflate gives at most this many bytes for each byte it reads (258 bytes from under two bits).
constexpr uint64_t kInflatedBytesPerByte = 1032;

// Where the reader takes its bytes: a file in memory or a data-file stream.
struct PngSource {
  // Returns the number of bytes delivered; fewer than count means that the source has run out.
  size_t (*read)(void* context, uint8_t* dst, size_t count);
  void* context;
  uint64_t size;  // every byte the source holds
};

struct PngSink {
  bool (*write)(void* context, const uint8_t* data, size_t count);
  void* context;
};

struct MemoryReader {
  ByteSpan bytes;
  size_t pos = 0;

  static size_t Read(void* context, uint8_t* dst, size_t count) {
    auto* self = static_cast<MemoryReader*>(context);
    // The position never passes the end, so the subtraction cannot wrap. With 10 bytes, pos 8 and
    // count 4, this copies 2, and the next call returns 0.
    const size_t n = std::min(count, self->bytes.size() - self->pos);
    if (n == 0) return 0;
    std::memcpy(dst, self->bytes.data() + self->pos, n);
    self->pos += n;
    return n;
  }
};

// Library errors jump back to the setjmp of RunRead or RunWrite; nothing is printed.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// The state of one read. It lives in the caller of RunRead, so that the jump
// back from a library error skips no destructor.
struct PngReadJob {
  PngSource source;
  CImage32* image;  // null: the size only
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<png_bytep> rows;
};

void ReadFromSource(png_structp png, png_bytep data, size_t length) {
  auto* job = static_cast<PngReadJob*>(png_get_io_ptr(png));
  // The callback has no return value, so a short read must become a library error, which RunRead
  // turns into kPngLibraryError.
  if (job->source.read(job->source.context, data, length) != length) png_error(png, "PNG data ends early");
}

// Every colour type becomes four bytes B, G, R, A (or filler) per pixel.
void SetReadTransformations(png_structp png, int colorType, int bitDepth) {
  if (bitDepth == 16) png_set_strip_16(png);
  switch (colorType) {
    case PNG_COLOR_TYPE_PALETTE:
      // Palette indexes become RGB, or RGBA if the file has a transparency chunk. Libpng adds the
      // filler only to pixels without alpha, so both end at four bytes.
      png_set_expand(png);
      png_set_bgr(png);
      break;
    case PNG_COLOR_TYPE_GRAY:
      if (bitDepth < 8) png_set_expand(png);
      png_set_gray_to_rgb(png);
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_gray_to_rgb(png);
      break;
    default:
      png_set_bgr(png);
      break;
  }
  // Pixels without alpha get a filler byte; those pictures have has alpha 0.
  if (!(colorType == PNG_COLOR_TYPE_RGB_ALPHA && bitDepth == 8)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
}

// Called under RunRead's setjmp; holds no object with a destructor.
void ReadPixels(png_structp png, png_infop info, PngReadJob& job) {
  const int colorType = png_get_color_type(png, info);
  SetReadTransformations(png, colorType, png_get_bit_depth(png, info));
  png_read_update_info(png, info);
  // Libpng writes whole rows into the picture's memory, so a layout wider than four bytes per
  // pixel would run past the end of a row.
  if (png_get_rowbytes(png, info) != size_t{job.width} * 4) png_error(png, "unexpected row layout");
  job.rows.resize(job.height);
  for (uint32_t y = 0; y < job.height; ++y) job.rows[y] = reinterpret_cast<png_bytep>(job.image->GetRow(int32_t(y)));
  png_read_image(png, job.rows.data());
  // The colour type alone decides: a palette file with a transparency chunk is still marked as
  // having no alpha.
  job.image->SetHasAlpha(colorType == PNG_COLOR_TYPE_GRAY_ALPHA || colorType == PNG_COLOR_TYPE_RGB_ALPHA);
}

int RunRead(png_structp png, png_infop info, PngReadJob& job) {
  if (setjmp(png_jmpbuf(png))) return kPngLibraryError;
  png_set_read_fn(png, &job, ReadFromSource);
  png_set_sig_bytes(png, kSignatureBytes);
  png_read_info(png, info);
  job.width = png_get_image_width(png, info);
  job.height = png_get_image_height(png, info);
  // A size query ends here, with the chunks before the pixel data read and no picture memory
  // taken.
  if (!job.image) return kPngOk;
  if (!CImage32::IsCreatableSize(job.width, job.height)) return kPngCreateFailed;
  // A picture whose compressed rows the file could not hold ends early anyway: it is refused
  // before its memory is taken, so that a small file cannot cost a large picture.
  const uint64_t storedRowBytes = uint64_t{png_get_rowbytes(png, info)} + 1;  // with the filter byte
  // For 8-bit RGB at 1000 x 1000 the rows take 1000 * 3001 = 3001000 bytes, so a file of 2907
  // bytes (at most 3000024 inflated) is refused and one of 2908 (3001056) goes on.
  if (uint64_t{job.height} * storedRowBytes > job.source.size * kInflatedBytesPerByte) return kPngLibraryError;
  if (job.image->Create(int32_t(job.width), int32_t(job.height)) != 0) return kPngCreateFailed;
  ReadPixels(png, info, job);
  return kPngOk;
}

bool HasSignature(PngSource& source) {
  png_byte signature[kSignatureBytes];
  return source.read(source.context, signature, kSignatureBytes) == kSignatureBytes &&
         png_sig_cmp(signature, 0, kSignatureBytes) == 0;
}

// Width and height are set only on success. A null image asks for the size alone.
int ReadPng(PngSource source, CImage32* image, int32_t& width, int32_t& height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (!png) return kPngNoReadStruct;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return kPngNoInfoStruct;
  }
  // The job copies the source, but both copies share one context, so libpng continues after the
  // bytes that HasSignature took.
  PngReadJob job{source, image, 0, 0, {}};
  const int code = HasSignature(source) ? RunRead(png, info, job) : kPngBadSignature;
  png_destroy_read_struct(&png, &info, nullptr);
  if (code == kPngOk) {
    width = int32_t(job.width);
    height = int32_t(job.height);
  } else if (image) {
    // An error during decoding can leave the picture partly filled, so it is dropped.
    image->Destroy();
  }
  return code;
}

struct PngWriteJob {
  PngSink sink;
  const CImage32* image;
  std::vector<png_bytep> rows;
};

void WriteToSink(png_structp png, png_bytep data, size_t length) {
  auto* job = static_cast<PngWriteJob*>(png_get_io_ptr(png));
  if (!job->sink.write(job->sink.context, data, length)) png_error(png, "PNG write failed");
}

// Libpng needs a callback here: given null, it would install its default flush, which treats the
// io pointer as a FILE, and here that pointer is the job.
void FlushNothing(png_structp) {}

int RunWrite(png_structp png, png_infop info, PngWriteJob& job) {
  if (setjmp(png_jmpbuf(png))) return kPngSaveWriteFailed;
  const CImage32& image = *job.image;
  png_set_write_fn(png, &job, WriteToSink, FlushNothing);
  png_set_compression_level(png, kCompressionLevel);
  png_set_IHDR(png, info, image.GetWidth(), image.GetHeight(), 8,
               image.HasAlpha() ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The transformations follow png_write_info because the filler call depends on the colour type
  // stored there. Here the filler drops the fourth byte: B, G, R, A in memory is stored as R, G,
  // B.
  png_set_bgr(png);
  if (!image.HasAlpha()) png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_write_image(png, job.rows.data());
  png_write_end(png, nullptr);
  return kPngOk;
}

int CheckWritable(const CImage32* image) {
  if (!image) return kPngSaveNoPicture;
  if (image->GetRect().IsEmpty()) return kPngSaveZeroSize;
  if (!image->GetPixels()) return kPngSaveNoPixels;
  return kPngOk;
}

// Expects a picture that has passed CheckWritable. The const_cast below only suits libpng's row
// type; libpng copies each row before transforming it.
int WritePng(const CImage32& image, PngSink sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (!png) return kPngSaveNoWriteStruct;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return kPngSaveNoInfoStruct;
  }
  PngWriteJob job{sink, &image, {}};
  for (int32_t y = 0; y < image.GetHeight(); ++y)
    job.rows.push_back(reinterpret_cast<png_bytep>(const_cast<uint32_t*>(image.GetRow(y))));
  const int code = RunWrite(png, info, job);
  png_destroy_write_struct(&png, &info);
  return code;
}

size_t ReadFromStream(void* context, uint8_t* dst, size_t count) {
  return static_cast<CFileStream*>(context)->Read(dst, uint32_t(count));
}

bool WriteToFile(void* context, const uint8_t* data, size_t count) {
  return std::fwrite(data, 1, count, static_cast<FILE*>(context)) == count;
}

bool AppendToVector(void* context, const uint8_t* data, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), data, data + count);
  return true;
}

}  // namespace

int DecodePng(CImage32& image, ByteSpan file) {
  // Emptied first, because ReadPng returns without touching the picture when libpng cannot create
  // its structs.
  image.Destroy();
  MemoryReader reader{file};
  int32_t width, height;
  return ReadPng(PngSource{MemoryReader::Read, &reader, file.size()}, &image, width, height);
}

int DecodePngSize(ByteSpan file, int32_t& width, int32_t& height) {
  MemoryReader reader{file};
  return ReadPng(PngSource{MemoryReader::Read, &reader, file.size()}, nullptr, width, height);
}

int EncodePng(const CImage32* image, std::vector<uint8_t>& out) {
  // Cleared before the check, so a rejected picture leaves no bytes of an earlier encoding.
  out.clear();
  const int code = CheckWritable(image);
  if (code != kPngOk) return code;
  return WritePng(*image, PngSink{AppendToVector, &out});
}

int LoadPng(CImage32& image, const CFilePath& path) {
  // DecodePng runs only once the file has been read, so the picture is emptied here for the case
  // where reading fails.
  image.Destroy();
  return DecodeDataFile(path, kPngCannotLoad, [&](ByteSpan file) { return DecodePng(image, file); });
}

int ReadPngSize(int32_t& width, int32_t& height, const CFilePath& path) {
  CFileStream stream;
  if (stream.Open(path, "rb", false) == 0)
    return ReadPng(PngSource{ReadFromStream, &stream, stream.GetSize()}, nullptr, width, height);
  return DecodeDataFile(path, kPngCannotLoad, [&](ByteSpan file) { return DecodePngSize(file, width, height); });
}

int SavePng(const CImage32* image, const CFilePath& path) {
  // Checked ahead of the path, so a null picture is reported before an empty path; CheckWritable
  // repeats the test for EncodePng. Nothing is opened until all checks pass.
  if (!image) return kPngSaveNoPicture;
  if (path.GetRawPath().empty()) return kPngSaveEmptyPath;
  const int code = CheckWritable(image);
  if (code != kPngOk) return code;
  CReplacingFile file;
  if (!file.Open(path.GetFullPath(), "wb")) return kPngSaveCannotOpen;
  const int written = WritePng(*image, PngSink{WriteToFile, file.GetFile()});
  if (written != kPngOk) return written;
  // Buffered bytes can still fail to reach the disk after fwrite has accepted them, so Commit runs
  // only if Flush succeeds.
  return file.Flush() && file.Commit() ? kPngOk : kPngSaveWriteFailed;
}

}  // namespace kvq
