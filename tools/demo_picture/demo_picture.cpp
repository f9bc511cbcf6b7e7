#include "tools/demo_picture/demo_picture.h"

#include <algorithm>
#include <cmath>

#include "graphics/image32.h"
#include "tools/drawing/picture_tools.h"
#include "tools/drawing/tool_fills.h"

namespace kvq {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

uint32_t Mix(uint32_t from, uint32_t to, double t) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const double a = (from >> shift) & 0xFF;
    const double b = (to >> shift) & 0xFF;
    out |= uint32_t(std::lround(a + (b - a) * t)) << shift;
  }
  return out;
}

void Sky(CImage32& picture) {
  for (int y = 0; y < kHeight; ++y) {
    const uint32_t colour = Mix(0xFF101848u, 0xFFF08838u, double(y) / (kHeight - 1));
    std::fill_n(picture.GetRow(y), kWidth, colour);
  }
}

// A disc with a soft edge one pixel wide.
void Sun(CImage32& picture, double cx, double cy, double radius, uint32_t colour) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      const double cover = std::clamp(radius + 0.5 - d, 0.0, 1.0);
      if (cover > 0) picture.GetRow(y)[x] = Mix(picture.GetPixel(x, y), colour, cover);
    }
  }
}

}  // namespace

void MakeDemoPicture(CImage32& picture) {
  picture.Create(kWidth, kHeight);
  picture.SetHasAlpha(false);
  Sky(picture);
  Sun(picture, 560, 300, 90, 0xFFFFE8A0u);
  // A tilted translucent frame and a few screened squares over the sky.
  FillPlaced(picture, 0x90FFFFFFu, 120, 90, 260, 170, 12);
  FillPlaced(picture, 0xFF203060u, 132, 104, 236, 146, 12);
  for (int i = 0; i < 5; ++i) FillPlaced(picture, 0xFF306090u, 150 + i * 40, 130 + i * 12, 30, 30, 12 + i * 9, kBlendScreen);
  // Hills: large rotated rectangles, the far ones lighter.
  FillPlaced(picture, 0xFF3A2848u, -100, 420, 700, 400, -8);
  FillPlaced(picture, 0xFF2A1C38u, 380, 380, 700, 400, 10);
  FillPlaced(picture, 0xFF180E20u, -50, 500, 1000, 300, 3);
  MakeOpaque(picture);
}

void MakeStoryPicture(CImage32& picture, int width, int height, uint32_t top, uint32_t bottom) {
  picture.Create(width, height);
  picture.SetHasAlpha(false);
  for (int y = 0; y < height; ++y) {
    std::fill_n(picture.GetRow(y), width, Mix(top, bottom, double(y) / (height - 1)));
  }
}

void MakeDemoPictureForFileName(CImage32& picture, const std::string& fileName) {
  if (fileName == "room.png") {
    // A room at dusk: a wall, a window with the evening sky and a floor.
    MakeStoryPicture(picture, kWidth, kHeight, 0xFF5A4A3Cu, 0xFF2E241Cu);
    FillPlaced(picture, 0xFF101848u, 460, 80, 240, 200);
    FillPlaced(picture, 0xFFF08838u, 460, 200, 240, 80);
    FillPlaced(picture, 0xFFD8C8A8u, 570, 80, 20, 200);
    FillPlaced(picture, 0xFF3A2C20u, 0, 470, kWidth, 130);
    return;
  }
  if (fileName == "street.png") {
    // A street at night: the sky, a row of houses and a lamp.
    MakeStoryPicture(picture, kWidth, kHeight, 0xFF080C28u, 0xFF283058u);
    for (int i = 0; i < 4; ++i) FillPlaced(picture, 0xFF181828u, 40 + i * 200, 260 - i % 2 * 40, 160, 400);
    FillPlaced(picture, 0xFF101010u, 380, 300, 12, 220);
    Sun(picture, 386, 296, 26, 0xFFFFE8A0u);
    return;
  }
  if (fileName == "choice_a.png" || fileName == "choice_b.png") {
    // The two cards of the choice: a blue one with a disc, an orange one with a diamond.
    const bool a = fileName == "choice_a.png";
    MakeStoryPicture(picture, 200, 150, a ? 0xFF3050A0u : 0xFFC06020u, a ? 0xFF182860u : 0xFF703010u);
    if (a) {
      for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
          if (std::hypot(x + 0.5 - 100, y + 0.5 - 75) < 40) picture.GetRow(y)[x] = 0xFFE8F0FFu;
        }
      }
    } else {
      FillPlaced(picture, 0xFFFFF0D8u, 100, 40, 50, 50, 45);
    }
    // A pale rim inside a dark edge sets the card apart from a background of its own colour.
    const auto rim = [&](int inset, int width, uint32_t colour) {
      const int side = 150 - 2 * inset;
      FillPlaced(picture, colour, inset, inset, 200 - 2 * inset, width);
      FillPlaced(picture, colour, inset, 150 - inset - width, 200 - 2 * inset, width);
      FillPlaced(picture, colour, inset, inset, width, side);
      FillPlaced(picture, colour, 200 - inset - width, inset, width, side);
    };
    rim(0, 2, 0xFF201810u);
    rim(2, 4, 0xFFFFF0D8u);
    MakeOpaque(picture);
    return;
  }
  MakeDemoPicture(picture);
}

int RunDemoPicture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto draw = [](CImage32& picture, const std::string& name) {
    MakeDemoPictureForFileName(picture, name);
    return true;
  };
  return RunNamedPictureTool(args, "demo_picture OUT.png", draw, out, err);
}

}  // namespace kvq
