#include "tools/demo_picture/demo_picture.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "graphics/draw_transform.h"
#include "graphics/fill_blended.h"
#include "graphics/image32.h"
#include "tools/tool_arguments.h"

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

void Fill(CImage32& picture, uint32_t colour, double x, double y, double angle, int width, int height, BlendMode mode) {
  CTransformParams place(x, y, 1.0, 1.0, 1.0, angle);
  FillBlended(picture, colour, place.GetDrawTransform(), width, height, nullptr, mode);
}

}  // namespace

void MakeDemoPicture(CImage32& picture) {
  picture.Create(kWidth, kHeight);
  picture.SetHasAlpha(false);
  Sky(picture);
  Sun(picture, 560, 300, 90, 0xFFFFE8A0u);
  // A tilted translucent frame and a few screened squares over the sky.
  Fill(picture, 0x90FFFFFFu, 120, 90, 12, 260, 170, kBlendNormal);
  Fill(picture, 0xFF203060u, 132, 104, 12, 236, 146, kBlendNormal);
  for (int i = 0; i < 5; ++i) Fill(picture, 0xFF306090u, 150 + i * 40, 130 + i * 12, 12 + i * 9, 30, 30, kBlendScreen);
  // Hills: large rotated rectangles, the far ones lighter.
  Fill(picture, 0xFF3A2848u, -100, 420, -8, 700, 400, kBlendNormal);
  Fill(picture, 0xFF2A1C38u, 380, 380, 10, 700, 400, kBlendNormal);
  Fill(picture, 0xFF180E20u, -50, 500, 3, 1000, 300, kBlendNormal);
  // The fills' accelerated sets leave their own alpha bytes behind.
  for (int y = 0; y < kHeight; ++y) {
    for (uint32_t& pixel : std::span(picture.GetRow(y), kWidth)) pixel |= 0xFF000000u;
  }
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
    Fill(picture, 0xFF101848u, 460, 80, 0, 240, 200, kBlendNormal);
    Fill(picture, 0xFFF08838u, 460, 200, 0, 240, 80, kBlendNormal);
    Fill(picture, 0xFFD8C8A8u, 570, 80, 0, 20, 200, kBlendNormal);
    Fill(picture, 0xFF3A2C20u, 0, 470, 0, kWidth, 130, kBlendNormal);
    return;
  }
  if (fileName == "street.png") {
    // A street at night: the sky, a row of houses and a lamp.
    MakeStoryPicture(picture, kWidth, kHeight, 0xFF080C28u, 0xFF283058u);
    for (int i = 0; i < 4; ++i) Fill(picture, 0xFF181828u, 40 + i * 200, 260 - i % 2 * 40, 0, 160, 400, kBlendNormal);
    Fill(picture, 0xFF101010u, 380, 300, 0, 12, 220, kBlendNormal);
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
      Fill(picture, 0xFFFFF0D8u, 100, 40, 45, 50, 50, kBlendNormal);
    }
    // A pale rim inside a dark edge sets the card apart from a background of its own colour.
    const auto rim = [&](int inset, int width, uint32_t colour) {
      const int side = 150 - 2 * inset;
      Fill(picture, colour, inset, inset, 0, 200 - 2 * inset, width, kBlendNormal);
      Fill(picture, colour, inset, 150 - inset - width, 0, 200 - 2 * inset, width, kBlendNormal);
      Fill(picture, colour, inset, inset, 0, width, side, kBlendNormal);
      Fill(picture, colour, 200 - inset - width, inset, 0, width, side, kBlendNormal);
    };
    rim(0, 2, 0xFF201810u);
    rim(2, 4, 0xFFFFF0D8u);
    for (int y = 0; y < 150; ++y) {
      for (uint32_t& pixel : std::span(picture.GetRow(y), 200)) pixel |= 0xFF000000u;
    }
    return;
  }
  MakeDemoPicture(picture);
}

int RunDemoPicture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (const auto exit = CheckOneOutputArgument(args, "demo_picture OUT.png", out, err)) return *exit;
  CImage32 picture;
  MakeDemoPictureForFileName(picture, FileNameOf(args[0]));
  return WritePngOutput(picture, args[0], "demo_picture", err);
}

}  // namespace kvq
