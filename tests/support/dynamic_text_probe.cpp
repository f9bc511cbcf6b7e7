/*
 * Turns a text node's element list into plain strings that a test can compare.
 */
#include "tests/support/dynamic_text_probe.h"

#include "text/dynamic_text_node.h"

namespace kvq::test {

std::string ShownText(const CDynamicTextNode& node) {
  std::string shown;
  for (const auto& element : node.GetElements()) {
    // The kind is checked first because the static cast doesn't check the type itself. Kinds other
    // than these two add nothing.
    if (element->GetKind() == kDynamicCharacter) shown += static_cast<const CDynamicCharacterElement&>(*element).character;
    if (element->GetKind() == kDynamicLineBreak) shown += '\n';
  }
  return shown;
}

std::string ElementKinds(const CDynamicTextNode& node) {
  std::string kinds;
  for (const auto& element : node.GetElements()) {
    if (!kinds.empty()) kinds += ' ';
    kinds += std::to_string(element->GetKind());
  }
  return kinds;
}

}  // namespace kvq::test
