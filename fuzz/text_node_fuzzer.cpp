// A text node built from script markup: the first byte picks the script version (100, 300, 400
// or 500), the direction, the wrapping and the horizontal alignment; the second is the spacing
// between characters, signed, and the third picks the vertical alignment and the indents; the
// rest is the markup. The node is laid out in a small box, typed for a few frames, typed out,
// drawn and hit-tested. Faults the engine reports end the program after their box
// (CException_Internal); anything else that leaves is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/exception.h"
#include "fuzz/fuzz_support.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "script/values/command_value.h"
#include "text/text_node.h"

namespace {

void TypeAndDraw(kvq::CTextNode& node, kvq::CImage32& target) {
  const kvq::CDrawTransform place;
  node.LoadResources();
  node.SetTypingState(kvq::kTextTyping);
  for (int frame = 0; frame < 4; ++frame) {
    node.UpdateActions(40);
    node.DrawSelf(target, place, nullptr);
    node.ContainsPoint(10, 10, place, true);
  }
  node.OnCommand(kvq::CCommandValue("TypeOut"));
  node.DrawSelf(target, place, nullptr);
  node.ContainsPoint(20, 8, place, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  kvq::fuzz::QuietBoxes();
  static constexpr int32_t kVersions[] = {100, 300, 400, 500};
  kvq::CTextNode node(0, 0, 0, 64, 48, std::string(reinterpret_cast<const char*>(data) + 3, size - 3));
  node.SetScriptVersion(kVersions[data[0] % 4]);
  node.SetHorizontal((data[0] & 4) == 0);
  node.SetFixedWidth((data[0] & 8) != 0);
  node.SetHAlign(1 + (data[0] >> 4) % 6);
  node.SetCharSpace(static_cast<int8_t>(data[1]));
  node.SetVAlign(1 + data[2] % 6);
  node.SetIndentHead(static_cast<int8_t>(data[2]) / 8);
  node.SetIndentNext(-static_cast<int8_t>(data[2]) / 8);
  node.SetAntiAliasMode(1 + (data[2] >> 6) % 3);
  node.GetFontState().face = std::string(1, 'G');
  node.SetBaseSize(12);
  node.SetBaseInterval(20);
  node.SetBaseSpeed(60);
  kvq::CImage32 target;
  target.CreateFilled(96, 64, 0xFF000000u);
  try {
    TypeAndDraw(node, target);
  } catch (const kvq::CException_Internal&) {
  }
  return 0;
}
