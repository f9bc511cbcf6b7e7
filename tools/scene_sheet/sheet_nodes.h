#pragma once

#include <memory>
#include <string>

#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "scene/node.h"

namespace kvq::sheet {

constexpr int32_t kSheetWidth = 800;
constexpr int32_t kPageHeight = 600;

// Adds, starts and shows a node under the parent.
template <typename Node>
Node& Place(CNodeBase& parent, const std::string& name, std::unique_ptr<Node> node) {
  Node& added = *node;
  parent.AddChild(name, std::move(node));
  added.Start();
  added.Show();
  return added;
}

// Draws the whole tree onto the sheet as it stands.
inline void DrawTree(CNode& root, CImage32& sheet) {
  const CDrawTransform identity;
  root.UpdateTransform(identity);
  root.Draw(sheet, identity, nullptr);
}

}  // namespace kvq::sheet
