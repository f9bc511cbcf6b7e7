// Dynamic text markup from scripts, appended piece by piece to a dynamic text node: the first
// byte picks the script version (100, 300, 400 or 500) and whether lines wrap, the rest is split
// into pieces at each 0x01 byte. Markup the node refuses ends the program after its box
// (CException_Internal); anything else that leaves is a finding. What was appended is typed
// out, hit and written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/exception.h"
#include "fuzz/fuzz_support.h"
#include "text/dynamic_text_node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kvq::fuzz::QuietBoxes();
  static constexpr int32_t kVersions[] = {100, 300, 400, 500};
  kvq::CDynamicTextNode node(0, 0, 0, 120, 80);
  node.SetScriptVersion(kVersions[data[0] % 4]);
  node.SetFixedWidth((data[0] & 4) != 0);
  node.SetHangingMarksEnabled(true);
  node.AddHangingMarks({"\x81\x42", "\x81\x41"});
  node.SetShadow(0xFF000000);
  node.SetShadowThick(2);
  node.Start();
  node.SetVisible(true, false);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    size_t start = 0;
    for (size_t end = 0; end <= text.size(); ++end) {
      if (end < text.size() && text[end] != '\x01') continue;
      node.AppendText(text.substr(start, end - start), (data[0] & 8) != 0 ? "log" : "");
      node.UpdateActions(50);
      start = end + 1;
    }
    node.OnCommand(kvq::CCommandValue("Next"));
    node.UpdateActions(1000);
    node.HitElement(10, 10, kvq::CDrawTransform(), true);
    node.TypeOut();
  } catch (const kvq::CException_Internal&) {
  }
  node.WriteMarkup(0, static_cast<int>(node.GetElements().size()), true);
  return 0;
}
