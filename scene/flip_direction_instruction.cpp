/*
 * Sets the mirroring of a node's picture from the path direction of a reference node. The
 * reference is looked up by path on each call, so no pointer to it is kept between calls.
 */
#include "scene/flip_direction_instruction.h"

#include "scene/node_base.h"
#include "scene/node_path.h"
#include "scene/picture_node.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kFlipDirectionInstructionFile = 20350;
constexpr int kLineNoReference = 61;

}  // namespace

static_assert(CFlipDirectionInstruction::kTypeId == kFlipDirectionTypeId);

void CFlipDirectionInstruction::Apply(CNodeBase& node) const {
  CNodeBase* reference = &node;
  if (!m_referencePath.empty()) {
    CNodeBase* base = ResolveBaseNode(node, m_baseMode);
    reference = base ? base->FindChildByPath(m_referencePath) : nullptr;
  }
  // This comes before the picture test, so a missing reference is an error even on a node without
  // a picture.
  if (!reference) RaiseScriptInternalError(kFlipDirectionInstructionFile, kLineNoReference);
  CPictureInterface* picture = node.GetPictureInterface();
  if (!picture) return;
  const double direction = reference->GetPathDirection();
  // The limits differ: exactly 90 or -90 leaves the picture unmirrored horizontally, while 0 and
  // -180 both flip it vertically. Each flag is also cleared again once the direction leaves its
  // range.
  if (m_flipH) picture->SetFlipH(direction < -90.0 || direction > 90.0);
  if (m_flipV) picture->SetFlipV(direction >= -180.0 && direction <= 0.0);
}

}  // namespace kvq
