#pragma once

#include <memory>
#include <string>

#include "script/compiler/balloon_node_maker.h"

namespace kvq {

// The balloon maker of a check without the game's data: a shape must be one of the shape
// table's names, as the game requires, while the text's styles and faces, which only the game's
// definitions decide, are left alone. Its nodes are plain.
class CBalloonShapeCheck : public CBalloonNodeMaker {
 public:
  bool IsBalloonShape(const std::string& name) const override;
  std::unique_ptr<CNodeBase> MakeBalloonNode(const CBalloonCreation& creation) const override;
  void CheckMarkup(CNodeBase& node) const override;
};

}  // namespace kvq
