#pragma once

#include <cstdint>

#include "graphics/picture_bytes.h"

// TGA pictures: colour-mapped (type 1, a map of 256 B, G, R entries before the
// indexes), true colour (2) and grey (3), with or without an ID field,
// bottom-up or top-down rows. Run-length coded files are refused.
namespace kvq {

class CFilePath;
class CImage32;

constexpr int kTgaOk = 0;
constexpr int kTgaCannotLoad = 1;
constexpr int kTgaCreateFailed = 2;   // zero or oversized picture
constexpr int kTgaTooShort = 3;       // shorter than its header, colour map or pixel data claims
constexpr int kTgaNoImage = 100;      // type 0
constexpr int kTgaBadMappedDepth = 101;  // colour-mapped: not 8-bit indexes
constexpr int kTgaBadTrueDepth = 102;    // true colour: not 16, 24 or 32 bits
constexpr int kTgaBadGreyDepth = 103;    // grey: not 8 bits
constexpr int kTgaUnknownType = 200;    // among them the run-length types 9, 10, 11

// Decodes a whole TGA file held in memory. On failure the picture is left empty.
int DecodeTga(CImage32& image, ByteSpan file);
// Takes only the size from the header.
int DecodeTgaSize(ByteSpan file, int32_t& width, int32_t& height);

// The same for a picture file from the archives; kTgaCannotLoad when it cannot be read.
int LoadTga(CImage32& image, const CFilePath& path);
int ReadTgaSize(int32_t& width, int32_t& height, const CFilePath& path);

}  // namespace kvq
