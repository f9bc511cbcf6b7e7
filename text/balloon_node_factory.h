#pragma once

#include <memory>
#include <string>

#include "script/compiler/balloon_node_maker.h"

namespace kvq {

// Makes CreateBalloon's nodes: the balloon with its sizing and padding, and
// the settings of the text it lays out inside.
class CBalloonNodeFactory : public CBalloonNodeMaker {
 public:
  bool IsBalloonShape(const std::string& name) const override;
  std::unique_ptr<CNodeBase> MakeBalloonNode(const CBalloonCreation& creation) const override;
  void CheckMarkup(CNodeBase& node) const override;
};

// Hands the factory to the script compiler.
void RegisterBalloonNodes();

}  // namespace kvq
