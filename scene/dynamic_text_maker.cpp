/*
 * Keeps one process-wide pointer to the maker of dynamic text nodes and builds an edit's text
 * child through it, passing on size and z and leaving the other settings at their defaults.
 */
#include "scene/dynamic_text_maker.h"

#include "scene/edit_text.h"
#include "scene/node.h"

namespace kvq {
namespace {

// Returns a reference so that the setter can assign the static itself; it is null until a maker is
// registered.
const CDynamicTextMaker*& Maker() {
  static const CDynamicTextMaker* maker = nullptr;
  return maker;
}

}  // namespace

void SetDynamicTextMaker(const CDynamicTextMaker* maker) { Maker() = maker; }

const CDynamicTextMaker* GetDynamicTextMaker() { return Maker(); }

std::unique_ptr<CNodeBase> CreateEditText(int z, int width, int height) {
  if (Maker() == nullptr) return std::make_unique<CNode>(0, 0, z);
  CDynamicTextSettings settings;
  settings.width = width;
  settings.height = height;
  CDynamicTextCreation creation;
  creation.z = z;
  return Maker()->MakeDynamicText(settings, creation);
}

}  // namespace kvq
