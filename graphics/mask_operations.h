#pragma once

#include <cstdint>

#include "graphics/int_rect.h"

// Pixel operations for text and balloon surfaces: recolouring, turning alpha
// into coverage and back, painting a colour through a coverage mask in front
// of or behind the pixels, reducing a double-size mask, and spreading or
// smoothing a mask for outlines.
//
// A coverage mask holds its coverage (0 to 255) in the low byte of each pixel
// and 0 in the others. Pictures hold unpremultiplied colour with alpha;
// colours are 0xAARRGGBB. Operations on two pictures do nothing unless their
// sizes match as stated, and nothing is done to or from a picture that is
// not valid.
namespace kvq {

class CImage32;

// Alpha 255: every pixel takes the colour's RGB and keeps its alpha. Alpha 0:
// every pixel becomes the colour. Otherwise every pixel takes the colour's
// RGB and alpha * colour alpha / 255.
void ColorizeImage(CImage32& picture, uint32_t color);
// Every pixel becomes its own alpha byte, as a coverage value.
void AlphaToCoverage(CImage32& picture);
// Every pixel becomes the colour's RGB with an alpha grown from its coverage
// by the factor (and the colour's alpha), never above 192.
void CoverageToColor(CImage32& mask, int32_t factor, uint32_t color);

// Paints the colour in front of each pixel with the coverage of the mask (of
// the same size, or of twice the width and height, four mask pixels per pixel).
void DrawCoverageOver(CImage32& picture, const CImage32& mask, uint32_t color);
void DrawCoverage2x2Over(CImage32& picture, const CImage32& mask, uint32_t color);
// Paints the colour behind each pixel with the coverage of a mask of the same size.
void DrawCoverageUnder(CImage32& picture, const CImage32& mask, uint32_t color);
// Paints the colour behind the pixels with the mask picture's alpha as the
// coverage, the mask's top-left at (x, y), inside the clip rect (none: the
// whole picture) and the picture.
void DrawAlphaMaskUnder(CImage32& picture, int32_t x, int32_t y, const CIntRect* clip, const CImage32& mask,
                        uint32_t color);

// A mask of twice the width and height reduced by its 2 by 2 blocks into the
// alpha bytes: ORed into each pixel's alpha, or with every pixel becoming the
// colour ORed with that alpha.
void MergeCoverage2x2ToAlpha(CImage32& picture, const CImage32& mask);
void Coverage2x2ToAlpha(CImage32& picture, const CImage32& mask, uint32_t color);

// Masks of equal size, at least 3 by 3; the rect (none: the whole mask) is
// kept off the border whose neighbours are missing, which is never written.
// Spread: each output pixel becomes the mean of its 8 neighbours in the input.
void SpreadCoverage8(CImage32& output, const CImage32& input, const CIntRect* rect);
// Smooth: each output pixel becomes the mean of itself and its left, upper
// and upper-left neighbours in the input.
void SmoothCoverage2x2(CImage32& output, const CImage32& input, const CIntRect* rect);

}  // namespace kvq
