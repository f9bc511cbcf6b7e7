#pragma once

#include <cstdint>
#include <vector>

#include "graphics/picture_bytes.h"

// PNG pictures through libpng: every colour type and bit depth is read into
// 8-bit BGRA (16-bit channels are stripped to 8 bits); grey with alpha and
// RGBA load with has alpha 1. The writer stores 8-bit RGB or RGBA.
namespace kvq {

class CFilePath;
class CImage32;

constexpr int kPngOk = 0;
constexpr int kPngCannotLoad = 1;
constexpr int kPngNoReadStruct = 2;
constexpr int kPngNoInfoStruct = 3;
constexpr int kPngLibraryError = 4;  // also data that ends early
constexpr int kPngBadSignature = 5;
constexpr int kPngCreateFailed = 6;  // oversized picture

constexpr int kPngSaveNoPicture = 1;
constexpr int kPngSaveEmptyPath = 2;
constexpr int kPngSaveZeroSize = 3;
constexpr int kPngSaveNoPixels = 4;
constexpr int kPngSaveCannotOpen = 5;
constexpr int kPngSaveNoWriteStruct = 6;
constexpr int kPngSaveNoInfoStruct = 7;
constexpr int kPngSaveWriteFailed = 8;

// Decodes a whole PNG file held in memory. On failure the picture is left empty.
int DecodePng(CImage32& image, ByteSpan file);
// Reads the head of the file up to the image header for the size.
int DecodePngSize(ByteSpan file, int32_t& width, int32_t& height);

// Encodes a picture as the writer stores it to a file.
int EncodePng(const CImage32* image, std::vector<uint8_t>& out);

// The same for a picture file from the archives; kPngCannotLoad when it cannot be read.
int LoadPng(CImage32& image, const CFilePath& path);
// Reads only the head of the file through a stream; an entry that cannot be
// streamed (stored compressed) is read whole instead.
int ReadPngSize(int32_t& width, int32_t& height, const CFilePath& path);

// Writes the picture as a PNG file, replacing an old file only once the new
// one is complete.
int SavePng(const CImage32* image, const CFilePath& path);

}  // namespace kvq
