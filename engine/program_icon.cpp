/*
 * Paints the lantern icon from a back-to-front list of coloured rectangles and registers it at
 * each size in kProgramIconSizes. DrawProgramIcon fills the picture with a marker colour, lets
 * FillShape scale and paint the rectangles, then turns the remaining marker pixels transparent.
 * InstallProgramIcon copies the finished pixels into the pictures it hands to SetProgramIcon.
 */
#include "engine/program_icon.h"

#include <cmath>
#include <utility>
#include <vector>

#include "graphics/draw_transform.h"
#include "graphics/fill_blended.h"
#include "graphics/image32.h"
#include "platform/program_icon.h"

namespace kvq {
namespace {

// A rectangle on the icon's grid of 48 x 48 steps, and its colour.
struct CIconShape {
  int x;
  int y;
  int width;
  int height;
  uint32_t colour;
};

constexpr int kIconGrid = 48;
// The background until the end, where it becomes transparent; no shape uses it.
constexpr uint32_t kIconClear = 0xFF000000u;

// Back to front: plate, stars, the glow around the lantern, the lantern.
constexpr CIconShape kIconShapes[] = {
    {4, 2, 40, 44, 0xFF1C2A5Au},  {2, 4, 44, 40, 0xFF1C2A5Au},  {4, 2, 40, 2, 0xFF3A4E8Cu},
    {8, 8, 2, 2, 0xFFE0E8FFu},    {38, 10, 2, 2, 0xFFE0E8FFu},  {39, 34, 2, 2, 0xFFB0C0F0u},
    {8, 30, 2, 2, 0xFFB0C0F0u},   {11, 14, 26, 26, 0xFF30386Au}, {13, 16, 22, 22, 0xFF4A4470u},
    {20, 6, 8, 2, 0xFFB08A38u},   {19, 7, 2, 5, 0xFFB08A38u},   {27, 7, 2, 5, 0xFFB08A38u},
    {16, 12, 16, 3, 0xFF6E5028u}, {14, 15, 20, 3, 0xFF8A6430u}, {15, 18, 18, 17, 0xFFF8C850u},
    {18, 20, 12, 13, 0xFFFFE8A0u}, {22, 23, 4, 8, 0xFFFF9A30u},  {23, 25, 2, 5, 0xFFFFF4D0u},
    {15, 18, 2, 17, 0xFF6E5028u}, {31, 18, 2, 17, 0xFF6E5028u}, {14, 35, 20, 3, 0xFF8A6430u},
    {17, 38, 14, 3, 0xFF6E5028u},
};

// A grid line's pixel at the picture's size.
int ToPixels(int grid, int size) { return static_cast<int>(std::lround(double(grid) * size / kIconGrid)); }

void FillShape(CImage32& picture, const CIconShape& shape, int size) {
  const int left = ToPixels(shape.x, size);
  const int top = ToPixels(shape.y, size);
  // Both edges are rounded and then subtracted, so shapes that share a grid line also share a
  // pixel edge. At size 16 the star at grid 8, 2 steps wide, runs from 3 to 3.
  const int width = ToPixels(shape.x + shape.width, size) - left;
  const int height = ToPixels(shape.y + shape.height, size) - top;
  // A shape that rounds to nothing, like that star, is left out at this size.
  if (width <= 0 || height <= 0) return;
  CTransformParams place(left, top, 1.0, 1.0, 1.0, 0.0);
  FillBlended(picture, shape.colour, place.GetDrawTransform(), width, height, nullptr, kBlendNormal);
}

}  // namespace

void DrawProgramIcon(CImage32& picture, int size) {
  picture.CreateFilled(size, size, kIconClear);
  for (const CIconShape& shape : kIconShapes) FillShape(picture, shape, size);
  for (int y = 0; y < size; ++y) {
    uint32_t* row = picture.GetRow(y);
    // Pixels still equal to the marker become 0; the others have their top byte forced to opaque,
    // whatever the fills left there.
    for (int x = 0; x < size; ++x) row[x] = row[x] == kIconClear ? 0u : row[x] | 0xFF000000u;
  }
  picture.SetHasAlpha(true);
}

void InstallProgramIcon() {
  std::vector<CIconPicture> pictures;
  for (const int size : kProgramIconSizes) {
    CImage32 picture;
    DrawProgramIcon(picture, size);
    const uint32_t* pixels = picture.GetPixels();
    // The pixels are copied, size * size of them (1024 at size 32), because picture is destroyed
    // at the end of each pass.
    pictures.push_back(CIconPicture{size, std::vector<uint32_t>(pixels, pixels + size * size)});
  }
  SetProgramIcon(std::move(pictures));
}

}  // namespace kvq
