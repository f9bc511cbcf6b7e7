#include "tools/demo_node_pictures/demo_node_pictures.h"

#include <cstdint>

#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "tools/drawing/picture_tools.h"
#include "tools/drawing/tool_fills.h"

namespace kvq {
namespace {

constexpr uint32_t kGold = 0xFFFFD060u;
constexpr uint32_t kEmber = 0x30FFD060u;
constexpr uint32_t kMoonLit = 0xFFF8E8A8u;
constexpr uint32_t kMoonDark = 0xFF303860u;
constexpr uint32_t kLampOn = 0xFF60F0C0u;
constexpr uint32_t kLampOff = 0xFF205048u;

bool InsideCircle(int x, int y, int cx, int cy, int radius) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// Segments a to g of a seven-segment digit: top, upper right, lower right, bottom, lower left,
// upper left, middle.
constexpr unsigned kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void DrawDigit(CImage32& picture, int left, int digit) {
  struct Bar {
    int x, y, w, h;
  };
  constexpr Bar kBars[7] = {{5, 2, 10, 3}, {15, 5, 3, 10}, {15, 17, 3, 10}, {5, 27, 10, 3},
                            {2, 17, 3, 10}, {2, 5, 3, 10},  {5, 14, 10, 3}};
  for (int s = 0; s < 7; ++s) {
    const Bar& bar = kBars[s];
    // Unlit segments glow faintly, as on a real display.
    const CIntRect place{left + bar.x, bar.y, left + bar.x + bar.w, bar.y + bar.h};
    picture.Fill((kSegments[digit] >> s & 1) ? kGold : kEmber, &place);
  }
}

void MakeDigits(CImage32& picture) {
  StartPicture(picture, kDigitWidth * 10, kDigitHeight);
  for (int digit = 0; digit < 10; ++digit) DrawDigit(picture, digit * kDigitWidth, digit);
}

// Light at the centre, dark at the rim, with fine diagonal ripples so that a dissolve through it
// shows grain as well as the ring.
void MakeRule(CImage32& picture) {
  constexpr int kWidth = 160, kHeight = 120;
  picture.Create(kWidth, kHeight);
  picture.SetHasAlpha(false);
  constexpr int kReach = 80 * 80 + 60 * 60;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int dx = x - kWidth / 2, dy = y - kHeight / 2;
      int grey = 255 - (dx * dx + dy * dy) * 224 / kReach - (x + y) % 8 * 4;
      if (grey < 0) grey = 0;
      const uint32_t g = static_cast<uint32_t>(grey);
      picture.GetRow(y)[x] = 0xFF000000u | g << 16 | g << 8 | g;
    }
  }
}

// Phase 0 to 3: the shadow slides across the disc from the left to the right.
void MakeOrb(CImage32& picture, int phase) {
  StartPicture(picture, kOrbSide, kOrbSide);
  constexpr int kCentre = kOrbSide / 2, kRadius = 26;
  const int shadow = kCentre - 40 + phase * 18;
  for (int y = 0; y < kOrbSide; ++y) {
    for (int x = 0; x < kOrbSide; ++x) {
      if (!InsideCircle(x, y, kCentre, kCentre, kRadius)) continue;
      picture.GetRow(y)[x] = InsideCircle(x, y, shadow, kCentre, kRadius) ? kMoonDark : kMoonLit;
    }
  }
}

// Cell k lights the quarter of the ring that lies k quarter turns clockwise from the top right.
void MakeLamp(CImage32& picture) {
  StartPicture(picture, kLampSide * 4, kLampSide);
  constexpr int kCentre = kLampSide / 2;
  for (int cell = 0; cell < 4; ++cell) {
    for (int y = 0; y < kLampSide; ++y) {
      for (int x = 0; x < kLampSide; ++x) {
        if (!InsideCircle(x, y, kCentre, kCentre, 22) || InsideCircle(x, y, kCentre, kCentre, 12)) continue;
        const bool right = x >= kCentre, lower = y >= kCentre;
        const int quarter = right ? (lower ? 1 : 0) : (lower ? 2 : 3);
        picture.GetRow(y)[cell * kLampSide + x] = quarter == cell ? kLampOn : kLampOff;
      }
    }
  }
}

}  // namespace

std::vector<std::string> DemoNodePictureNames() {
  return {"digits.png", "rule.png", "orb0.png", "orb1.png", "orb2.png", "orb3.png", "lamp.png"};
}

bool MakeDemoNodePicture(const std::string& name, CImage32& picture) {
  if (name == "digits.png") {
    MakeDigits(picture);
  } else if (name == "rule.png") {
    MakeRule(picture);
  } else if (name == "lamp.png") {
    MakeLamp(picture);
  } else if (name.size() == 8 && name.rfind("orb", 0) == 0 && name[3] >= '0' && name[3] <= '3' &&
             name.substr(4) == ".png") {
    MakeOrb(picture, name[3] - '0');
  } else {
    return false;
  }
  return true;
}

int RunDemoNodePictures(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunNamedPictureTool(args, "demo_node_pictures OUT.png (named digits, rule, orb0 to orb3 or lamp)",
                             [](CImage32& picture, const std::string& name) { return MakeDemoNodePicture(name, picture); },
                             out, err);
}

}  // namespace kvq
