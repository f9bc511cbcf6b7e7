#pragma once

#include <cstdint>

namespace kvq {

class CImage32;
class CNodeBase;

// A saved game's picture of the node's tree: drawn at 800 x 600 over transparent white, then
// halved twice and brought to width x height by bilinear steps, so that the small picture
// stays smooth.
void MakeThumbnail(CNodeBase& node, CImage32& picture, int32_t width, int32_t height);

}  // namespace kvq
