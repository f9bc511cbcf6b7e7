#pragma once

#include <cstdint>

#include "graphics/picture_bytes.h"

// BMP pictures: the OS/2 and Windows headers, 1, 4, 8, 16, 24 and 32 bits,
// RLE4, RLE8 and bit fields. Rows are bottom-up, or top-down under a Windows
// header with a negative height (uncompressed and bit fields only).
// Every BMP picture loads with has alpha 0.
namespace kvq {

class CFilePath;
class CImage32;

constexpr int kBmpOk = 0;
constexpr int kBmpCannotLoad = 1;
constexpr int kBmpTooShort = 2;          // shorter than its header, palette or pixel data claims
                                         // (run-length data: too short to paint the picture's size)
constexpr int kBmpNotBmp = 3;            // no "BM"
constexpr int kBmpCoreCreateFailed = 4;  // OS/2 header: zero or oversized picture
constexpr int kBmpInfoCreateFailed = 5;  // Windows header: zero or oversized picture
constexpr int kBmpUndecodable = 100;     // header size, bit count or compression not decodable, bad RLE

// Decodes a whole BMP file held in memory. On failure the picture is left empty.
int DecodeBmp(CImage32& image, ByteSpan file);
// Takes only the size from the header (the height counts rows, whichever way they run).
int DecodeBmpSize(ByteSpan file, int32_t& width, int32_t& height);

// The same for a picture file from the archives; kBmpCannotLoad when it cannot be read.
int LoadBmp(CImage32& image, const CFilePath& path);
int ReadBmpSize(int32_t& width, int32_t& height, const CFilePath& path);

}  // namespace kvq
