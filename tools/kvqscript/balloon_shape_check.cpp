#include "tools/kvqscript/balloon_shape_check.h"

#include "scene/node.h"
#include "text/balloon_shape_table.h"

namespace kvq {

bool CBalloonShapeCheck::IsBalloonShape(const std::string& name) const { return BalloonShapeCodeFromName(name) != 0; }

std::unique_ptr<CNodeBase> CBalloonShapeCheck::MakeBalloonNode(const CBalloonCreation& creation) const {
  return std::make_unique<CNode>(0, 0, creation.balloon.z);
}

// Markup may name the game's styles and faces: without its definitions there is nothing to
// check it against.
void CBalloonShapeCheck::CheckMarkup(CNodeBase&) const {}

}  // namespace kvq
