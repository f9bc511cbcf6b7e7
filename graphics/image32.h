#pragma once

#include <cstdint>

#include "graphics/int_rect.h"

namespace kvq {

class CFilePath;

// The one picture type: one u32 per pixel, 0xAARRGGBB (bytes B, G, R, A in
// memory), rows top to bottom, each row exactly 4 x width bytes. Pixels start
// on a 32-byte boundary for the vector kernels and are not cleared on creation.
//
// The DIB-section storage of the original design is plain memory here: the
// flag is kept so that callers can ask for it, and both kinds behave alike.
class CImage32 {
 public:
  // Result codes of Create.
  static constexpr int kCreateOk = 0;
  static constexpr int kCreateTooLarge = 5;  // beyond the size limits or out of memory

  // Result codes of LoadFile and ReadFileSize.
  static constexpr int kLoadOk = 0;
  static constexpr int kLoadUnknownExtension = 1;
  static constexpr int kLoadReaderFailed = 2;

  // Sides are bounded by the integer part of a signed 16.16 position, the
  // whole picture by a total that a hostile header cannot turn into an
  // unreasonable allocation.
  static constexpr int32_t kMaxSide = 32767;
  static constexpr int64_t kMaxBytes = int64_t{256} << 20;

  CImage32() = default;
  virtual ~CImage32();
  CImage32(const CImage32&) = delete;
  CImage32& operator=(const CImage32&) = delete;

  void SetUseDibSection(bool use) { m_useDib = use; }
  bool GetUseDibSection() const { return m_useDib; }
  void SetHasAlpha(bool hasAlpha) { m_hasAlpha = hasAlpha; }
  bool HasAlpha() const { return m_hasAlpha; }
  bool IsValid() const { return m_pixels != nullptr; }

  // New pixels of undefined content. A size of 0 or below is an internal error.
  int Create(int32_t width, int32_t height);
  // Create, then every pixel set to value; 1 when no pixels resulted.
  int CreateFilled(int32_t width, int32_t height, uint32_t value);
  void Destroy();

  // True when the size is one that Create accepts (positive and within the limits).
  static bool IsCreatableSize(int64_t width, int64_t height);

  // The rect's size, or 0 and 0 when there are no pixels.
  void GetSize(int32_t& width, int32_t& height) const;
  int32_t GetWidth() const { return m_rect.right; }
  int32_t GetHeight() const { return m_rect.bottom; }
  const CIntRect& GetRect() const { return m_rect; }
  // 0 without pixels (a rect read from a file header alone has none).
  int32_t GetStride() const { return m_pixels ? 4 * m_rect.right : 0; }
  uint32_t* GetPixels() { return m_pixels; }
  const uint32_t* GetPixels() const { return m_pixels; }
  uint32_t* GetRow(int32_t y) { return m_pixels + int64_t{y} * m_rect.right; }
  const uint32_t* GetRow(int32_t y) const { return m_pixels + int64_t{y} * m_rect.right; }
  // Unchecked: the caller keeps inside the picture.
  uint32_t GetPixel(int32_t x, int32_t y) const { return GetRow(y)[x]; }

  // Fills the whole picture (no area) or the part of the area inside it.
  // 1 when there are no pixels, else 0.
  int Fill(uint32_t value, const CIntRect* area);

  // Loads a picture file with the reader chosen by the path's extension
  // ("png", "bmp" or "tga", any case).
  int LoadFile(const CFilePath& path);
  // Reads only the size with the same choice of reader: the rect is set, no
  // pixels are made.
  int ReadFileSize(const CFilePath& path);

 private:
  uint8_t* m_rawBlock = nullptr;
  uint32_t* m_pixels = nullptr;
  CIntRect m_rect;
  bool m_useDib = false;
  bool m_hasAlpha = false;
};

}  // namespace kvq
