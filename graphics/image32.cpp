/*
 * Manages the pixel block of a 32-bit image and fills it with one value or from a picture file.
 * Create, LoadFile and ReadFileSize each release the old picture first, so it is gone even when
 * they fail. Loading picks a row of kPictureReaders by the file's extension and hands the image to
 * that reader. Results are codes; LoadFile also sees to a failure text.
 */
#include "graphics/image32.h"

#include <algorithm>
#include <new>
#include <string>

#include "foundation/assertion.h"
#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/file_path.h"
#include "graphics/bmp_reader.h"
#include "graphics/png_file.h"
#include "graphics/tga_reader.h"

namespace kvq {

namespace {

constexpr int kSourceFileCode = 10009;
constexpr int kLineBadSize = 73;
constexpr uintptr_t kRowAlignment = 32;

struct PictureReader {
  const char* extension;
  const char* name;
  int (*load)(CImage32& image, const CFilePath& path);
  int (*readSize)(int32_t& width, int32_t& height, const CFilePath& path);
};

// A new format takes a row here, and the message in LoadFile, which spells out the extensions, has
// to follow. Both functions of a row answer 0 for success.
constexpr PictureReader kPictureReaders[] = {
    {"png", "PNG", LoadPng, ReadPngSize},
    {"bmp", "BMP", LoadBmp, ReadBmpSize},
    {"tga", "TGA", LoadTga, ReadTgaSize},
};

const PictureReader* FindReader(const CFilePath& path) {
  const std::string extension = path.GetFileExtension();
  for (const PictureReader& reader : kPictureReaders)
    if (extension == reader.extension) return &reader;
  return nullptr;
}

// The path as the game maker names it, in quotes.
std::string QuotedPath(const CFilePath& path) { return "\"" + ErrorPlaceName(path) + "\""; }

}  // namespace

CImage32::~CImage32() { Destroy(); }

bool CImage32::IsCreatableSize(int64_t width, int64_t height) {
  // The sides are tested before the product is formed, so huge arguments never reach the
  // multiplication.
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height * 4 <= kMaxBytes;
}

int CImage32::Create(int32_t width, int32_t height) {
  Destroy();
  if (width <= 0 || height <= 0) RaiseFatalInternalError(kSourceFileCode, kLineBadSize);
  if (!IsCreatableSize(width, height)) return kCreateTooLarge;
  const size_t bytes = size_t(width) * size_t(height) * 4;
  KVQ_ASSERT(bytes <= size_t(kMaxBytes));  // the limits keep the product far from overflowing
  // The 31 extra bytes leave room to move the start up to a multiple of 32: an address ending in
  // 0x10 moves 16 bytes, to 0x20. The pixels start out uninitialised.
  m_rawBlock = new (std::nothrow) uint8_t[bytes + kRowAlignment - 1];
  if (!m_rawBlock) return kCreateTooLarge;
  const uintptr_t address = reinterpret_cast<uintptr_t>(m_rawBlock);
  m_pixels = reinterpret_cast<uint32_t*>((address + kRowAlignment - 1) & ~(kRowAlignment - 1));
  m_rect = CIntRect{0, 0, width, height};
  return kCreateOk;
}

int CImage32::CreateFilled(int32_t width, int32_t height, uint32_t value) {
  const int code = Create(width, height);
  if (code != kCreateOk) return code;
  return Fill(value, nullptr);
}

void CImage32::Destroy() {
  // Frees the address new[] returned; m_pixels may lie up to 31 bytes past it and must not be
  // deleted.
  delete[] m_rawBlock;
  m_rawBlock = nullptr;
  m_pixels = nullptr;
  m_rect = CIntRect{};
  m_hasAlpha = false;
}

void CImage32::GetSize(int32_t& width, int32_t& height) const {
  // Tests the pixels because ReadFileSize sets m_rect without any; the size answered then is 0 by
  // 0.
  width = m_pixels ? m_rect.Width() : 0;
  height = m_pixels ? m_rect.Height() : 0;
}

int CImage32::Fill(uint32_t value, const CIntRect* area) {
  if (!m_pixels) return 1;
  CIntRect clipped = m_rect;
  // An area wholly outside the image is a success that writes nothing, while an image without
  // pixels answers 1.
  if (area && !IntersectIntRects(clipped, *area, m_rect)) return 0;
  for (int32_t y = clipped.top; y < clipped.bottom; ++y) {
    uint32_t* row = GetRow(y);
    std::fill(row + clipped.left, row + clipped.right, value);
  }
  return 0;
}

// A reader's own code is not passed on: callers show their own boxes.
int CImage32::LoadFile(const CFilePath& path) {
  Destroy();
  const PictureReader* reader = FindReader(path);
  if (!reader) {
    SetFileFailure(QuotedPath(path) + " is no picture: a picture is a .png, .bmp or .tga file");
    return kLoadUnknownExtension;
  }
  if (reader->load(*this, path) == 0) return kLoadOk;
  // A file that was read but not understood: the read itself left no failure.
  if (GetFileFailure().empty()) {
    SetFileFailure("the picture " + QuotedPath(path) + " is damaged or is no " + reader->name + " file");
  }
  return kLoadReaderFailed;
}

int CImage32::ReadFileSize(const CFilePath& path) {
  Destroy();
  const PictureReader* reader = FindReader(path);
  if (!reader) return kLoadUnknownExtension;
  int32_t width, height;
  if (reader->readSize(width, height, path) != 0) return kLoadReaderFailed;
  m_rect = CIntRect{0, 0, width, height};
  return kLoadOk;
}

}  // namespace kvq
