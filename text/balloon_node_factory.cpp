/*
 * Answers the compiler's questions about balloons and builds their nodes, passing text settings to
 * the template that layout later clones.
 */
#include "text/balloon_node_factory.h"

#include "text/balloon_node.h"
#include "text/balloon_shape_table.h"
#include "text/text_node_factory.h"

namespace kvq {

bool CBalloonNodeFactory::IsBalloonShape(const std::string& name) const {
  // Code 0 stands for an unknown name.
  return BalloonShapeCodeFromName(name) != 0;
}

std::unique_ptr<CNodeBase> CBalloonNodeFactory::MakeBalloonNode(const CBalloonCreation& creation) const {
  auto node = std::make_unique<CBalloonNode>(creation.balloon);
  node->SetAutoSize(creation.autoWidth, creation.autoHeight);
  node->SetPadding(creation.paddingLeft, creation.paddingTop, creation.paddingRight, creation.paddingBottom);
  ConfigureTextNode(node->GetTextNode(), creation.text);
  return node;
}

void CBalloonNodeFactory::CheckMarkup(CNodeBase& node) const {
  // Nodes of other kinds are ignored.
  if (auto* balloon = dynamic_cast<CBalloonNode*>(&node)) balloon->GetTextNode().ParseAndRefresh();
}

void RegisterBalloonNodes() {
  // Static, so that the registered pointer stays valid after this function returns.
  static const CBalloonNodeFactory factory;
  SetBalloonNodeMaker(&factory);
}

}  // namespace kvq
