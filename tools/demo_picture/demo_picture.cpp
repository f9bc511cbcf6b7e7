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

int RunDemoPicture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (const auto exit = CheckOneOutputArgument(args, "demo_picture OUT.png", out, err)) return *exit;
  CImage32 picture;
  MakeDemoPicture(picture);
  return WritePngOutput(picture, args[0], "demo_picture", err);
}

}  // namespace kvq
