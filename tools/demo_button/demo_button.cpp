/*
 * Paints one button in a given look, with a label or a plain bar, and translates between that pair
 * and a file name. MakeDemoButtonForFileName takes a name apart, checks the label and then calls
 * MakeDemoButton, which does not check its label itself. Building and reading names both take the
 * look's word from LookName, so the name of a drawable label reads back to the same picture.
 */
#include "tools/demo_button/demo_button.h"

#include <cstdint>

#include "graphics/image32.h"
#include "tools/drawing/picture_tools.h"
#include "tools/drawing/tool_fills.h"
#include "tools/fixtures/block_letters.h"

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

// Each dot is a square of this many pixels; a letter and the gap after it take six dots.
constexpr int kDot = 2;
constexpr int kAdvance = (kBlockLetterColumns + 1) * kDot;

bool IsDrawable(const std::string& label) {
  for (const char c : label) {
    if (c != ' ' && (c < 'A' || c > 'Z')) return false;
  }
  // The gap after the last letter counts too: at 12 pixels a letter, twelve letters take 144 of
  // the 148 pixels, while thirteen would need 156 and are refused.
  return label.size() * kAdvance <= static_cast<size_t>(kDemoButtonWidth - 12);
}

// The looks a file name is matched against; a look left out here could be drawn but not asked for
// by name.
constexpr DemoButtonLook kLooks[] = {DemoButtonLook::kNormal, DemoButtonLook::kFocus, DemoButtonLook::kDown,
                                     DemoButtonLook::kInvalid};

const char* LookName(DemoButtonLook look) {
  switch (look) {
    case DemoButtonLook::kFocus:
      return "focus";
    case DemoButtonLook::kDown:
      return "down";
    case DemoButtonLook::kInvalid:
      return "invalid";
    case DemoButtonLook::kNormal:
    default:
      return "normal";
  }
}

}  // namespace

void MakeDemoButton(CImage32& picture, DemoButtonLook look, const std::string& label) {
  const CButtonColours colours = ColoursOf(look);
  picture.Create(kDemoButtonWidth, kDemoButtonHeight);
  picture.SetHasAlpha(false);
  FillPlaced(picture, colours.frame, 0, 0, kDemoButtonWidth, kDemoButtonHeight);
  FillPlaced(picture, colours.plate, 3, 3, kDemoButtonWidth - 6, kDemoButtonHeight - 6);
  // A pressed plate is lit from below, the others from above.
  const double edgeY = look == DemoButtonLook::kDown ? kDemoButtonHeight - 7 : 3;
  // Four rows just inside the frame: 37 to 40, the plate's last, when pressed, otherwise 3 to 6,
  // its first.
  FillPlaced(picture, colours.edge, 3, edgeY, kDemoButtonWidth - 6, 4);
  const int shift = look == DemoButtonLook::kDown ? 1 : 0;
  if (label.empty()) {
    FillPlaced(picture, colours.label, 40 + shift, 19 + shift, kDemoButtonWidth - 80, 6);
  } else {
    DrawCentredBlockLetters(picture, label, kDot, colours.label, shift);
  }
  MakeOpaque(picture);
}

std::string DemoButtonFileName(DemoButtonLook look, const std::string& label) {
  std::string name = "btn_";
  for (const char c : label) name += c == ' ' ? '-' : static_cast<char>(c - 'A' + 'a');
  if (!label.empty()) name += "_";
  return name + LookName(look) + ".png";
}

bool MakeDemoButtonForFileName(CImage32& picture, const std::string& fileName) {
  const std::string prefix = "btn_";
  const std::string suffix = ".png";
  // The length test comes first, so the subtractions below cannot wrap and the stem has at least
  // one character: "btn_.png" is refused.
  if (fileName.size() <= prefix.size() + suffix.size() || fileName.rfind(prefix, 0) != 0 ||
      fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  const std::string stem = fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
  // The last underscore parts label from look: "go-on_down" gives "GO ON" and "down". Without one
  // the whole stem is the look, and the button gets its bar.
  const size_t underscore = stem.find_last_of('_');
  std::string label;
  if (underscore != std::string::npos) {
    for (const char c : stem.substr(0, underscore)) {
      if (c != '-' && (c < 'a' || c > 'z')) return false;
      label += c == '-' ? ' ' : static_cast<char>(c - 'a' + 'A');
    }
    // An empty label before an underscore, as in "btn__focus.png", is refused rather than drawn as
    // a bar.
    if (label.empty() || !IsDrawable(label)) return false;
  }
  const std::string lookName = underscore == std::string::npos ? stem : stem.substr(underscore + 1);
  // The picture is first touched once a look matches, so a refused name leaves it as it was.
  for (const DemoButtonLook look : kLooks) {
    if (lookName != LookName(look)) continue;
    MakeDemoButton(picture, look, label);
    return true;
  }
  return false;
}

int RunDemoButton(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunNamedPictureTool(args,
                             "demo_button OUT.png (named btn_LOOK.png or btn_LABEL_LOOK.png; LOOK normal, focus, "
                             "down or invalid, LABEL letters and hyphens)",
                             MakeDemoButtonForFileName, out, err);
}

}  // namespace kvq
