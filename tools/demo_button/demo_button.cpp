#include "tools/demo_button/demo_button.h"

#include <span>
#include <stdexcept>

#include "graphics/draw_transform.h"
#include "graphics/fill_blended.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/tool_arguments.h"

namespace kvq {
namespace {

struct CButtonColours {
  uint32_t frame;
  uint32_t plate;
  uint32_t edge;
  uint32_t label;
};

CButtonColours ColoursOf(DemoButtonLook look) {
  switch (look) {
    case DemoButtonLook::kFocus:
      return {0xFFFFE8A0u, 0xFF3050A0u, 0xFF80A0E0u, 0xFFFFE8A0u};
    case DemoButtonLook::kDown:
      return {0xFFF08838u, 0xFF182040u, 0xFF101830u, 0xFFF08838u};
    case DemoButtonLook::kInvalid:
      return {0xFF707070u, 0xFF404040u, 0xFF505050u, 0xFF606060u};
    case DemoButtonLook::kNormal:
    default:
      return {0xFF90A0D0u, 0xFF203060u, 0xFF405890u, 0xFFC0C8E0u};
  }
}

void Fill(CImage32& picture, uint32_t colour, double x, double y, int width, int height) {
  CTransformParams place(x, y, 1.0, 1.0, 1.0, 0.0);
  FillBlended(picture, colour, place.GetDrawTransform(), width, height, nullptr, kBlendNormal);
}

}  // namespace

void MakeDemoButton(CImage32& picture, DemoButtonLook look) {
  const CButtonColours colours = ColoursOf(look);
  picture.Create(kDemoButtonWidth, kDemoButtonHeight);
  picture.SetHasAlpha(false);
  Fill(picture, colours.frame, 0, 0, kDemoButtonWidth, kDemoButtonHeight);
  Fill(picture, colours.plate, 3, 3, kDemoButtonWidth - 6, kDemoButtonHeight - 6);
  // A pressed plate is lit from below, the others from above.
  const double edgeY = look == DemoButtonLook::kDown ? kDemoButtonHeight - 7 : 3;
  Fill(picture, colours.edge, 3, edgeY, kDemoButtonWidth - 6, 4);
  const double shift = look == DemoButtonLook::kDown ? 1 : 0;
  Fill(picture, colours.label, 40 + shift, 19 + shift, kDemoButtonWidth - 80, 6);
  // The fills' accelerated sets leave their own alpha bytes behind.
  for (int y = 0; y < kDemoButtonHeight; ++y) {
    for (uint32_t& pixel : std::span(picture.GetRow(y), kDemoButtonWidth)) pixel |= 0xFF000000u;
  }
}

std::string DemoButtonFileName(DemoButtonLook look) {
  switch (look) {
    case DemoButtonLook::kFocus:
      return "btn_focus.png";
    case DemoButtonLook::kDown:
      return "btn_down.png";
    case DemoButtonLook::kInvalid:
      return "btn_invalid.png";
    case DemoButtonLook::kNormal:
    default:
      return "btn_normal.png";
  }
}

int RunDemoButton(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::string usage = "demo_button OUT.png (named btn_normal, btn_focus, btn_down or btn_invalid)";
  if (const auto exit = CheckOneOutputArgument(args, usage, out, err)) return *exit;
  const size_t slash = args[0].find_last_of('/');
  const std::string name = slash == std::string::npos ? args[0] : args[0].substr(slash + 1);
  for (const DemoButtonLook look :
       {DemoButtonLook::kNormal, DemoButtonLook::kFocus, DemoButtonLook::kDown, DemoButtonLook::kInvalid}) {
    if (name != DemoButtonFileName(look)) continue;
    CImage32 picture;
    MakeDemoButton(picture, look);
    std::vector<uint8_t> png;
    if (EncodePng(&picture, png) != kPngOk) {
      err << "demo_button: the picture could not be encoded\n";
      return 1;
    }
    try {
      WriteOutputFile(args[0], png);
    } catch (const std::runtime_error& error) {
      err << "demo_button: " << error.what() << "\n";
      return 1;
    }
    return 0;
  }
  err << "usage: " << usage << "\n";
  return 2;
}

}  // namespace kvq
