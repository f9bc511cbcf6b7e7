#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

class CImage32;

// The looks of the demo's extended button.
enum class DemoButtonLook { kNormal, kFocus, kDown, kInvalid };

// The demo button's pictures are this large.
constexpr int kDemoButtonWidth = 160;
constexpr int kDemoButtonHeight = 44;

// One look of the demo's button, opaque: a framed plate with a lit top edge and a bar where a
// label would go, in the evening colours of the title picture, drawn with the engine's own
// fills so that it looks the same on every machine. With a label (capital letters and
// blanks), the label's blocky letters stand where the bar would be.
void MakeDemoButton(CImage32& picture, DemoButtonLook look, const std::string& label = "");

// The file name of a look inside the demo's cg folder: "btn_normal.png", ..., and with a label
// "btn_start_focus.png" (the label in lower case, blanks as hyphens).
std::string DemoButtonFileName(DemoButtonLook look, const std::string& label = "");

// Draws the look and label a file name names (the base name, as DemoButtonFileName makes
// it); false when the name names none or its label has a letter the tool cannot draw.
bool MakeDemoButtonForFileName(CImage32& picture, const std::string& fileName);

// demo_button OUT.png: writes the look and label that the file's name names as a PNG file;
// returns the exit code.
int RunDemoButton(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
