#pragma once

#include <memory>
#include <string>

#include "script/compiler/text_node_maker.h"

namespace kvq {

// Makes CreateText's nodes: the style, the settings, then a check of the markup.
class CFontState;
class CTextNode;

class CTextNodeFactory : public CTextNodeMaker {
 public:
  bool HasTextStyle(const std::string& name) const override;
  std::unique_ptr<CNodeBase> MakeTextNode(const CTextCreation& creation) const override;
  void CheckMarkup(CNodeBase& node) const override;
};

// The font a created text or dynamic text starts with: the style's (none when
// the name is empty or unknown), then 16 pixels, typing Normal every 100 ms at
// speed 200, whatever the style said.
void ApplyCreationFont(CFontState& font, const std::string& style);

// The creation font and the settings of the creation on a text node.
void ConfigureTextNode(CTextNode& node, const CTextCreation& creation);

// Hands the factory to the script compiler.
void RegisterTextNodes();

}  // namespace kvq
