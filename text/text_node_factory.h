#pragma once

#include <memory>
#include <string>

#include "script/compiler/text_node_maker.h"

namespace kvq {

// Makes CreateText's nodes: the style, the settings in the command's order,
// then a check of the markup.
class CTextNode;

class CTextNodeFactory : public CTextNodeMaker {
 public:
  bool HasTextStyle(const std::string& name) const override;
  std::unique_ptr<CNodeBase> MakeTextNode(const CTextCreation& creation) const override;
  void CheckMarkup(CNodeBase& node) const override;
};

// The style and the settings of the creation, in the command's order, on a text node.
void ConfigureTextNode(CTextNode& node, const CTextCreation& creation);

// Hands the factory to the script compiler.
void RegisterTextNodes();

}  // namespace kvq
