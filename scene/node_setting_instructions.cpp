/*
 * Applies each setting instruction to the node it is given, mostly by one call on the node or on
 * an interface it exposes, where null means that the kind lacks the setting. Deleting has to
 * choose between removal at once and removal after the running update.
 */
#include "scene/node_setting_instructions.h"

#include "scene/node_base.h"
#include "scene/node_interfaces.h"
#include "scene/picture_node.h"

namespace kvq {

void CDeleteInstruction::Apply(CNodeBase& node) const {
  // The node is the one whose script runs this instruction: it and its ancestors are in the
  // middle of their updates.
  node.VisitByPath(m_path, [&node](CNodeBase& found) {
    // ContainsSubtree does not count the node itself, hence the separate comparison. Queued nodes
    // go when the parent's UpdateChildren gets back from this node's Update.
    if (&found == &node || found.ContainsSubtree(node)) {
      node.RemoveAfterUpdate(found);
    } else if (CNodeBase* parent = found.GetParent()) {
      parent->RemoveChildNode(found);
    }
    // False keeps the walk going to the other matches.
    return false;
  });
}

void CRenameInstruction::Apply(CNodeBase& node) const { node.RenameChild(m_oldPath, m_newPath); }

void CHitModeInstruction::Apply(CNodeBase& node) const { node.SetHitMode(m_mode); }

void CLockInstruction::Apply(CNodeBase& node) const { node.Lock(); }

void CUnlockInstruction::Apply(CNodeBase& node) const { node.Unlock(); }

void CDepthInstruction::Apply(CNodeBase& node) const { node.SetZ(m_relative ? node.GetZ() + m_z : m_z); }

void CBlendInstruction::Apply(CNodeBase& node) const {
  if (CBlendInterface* blend = node.GetBlendInterface()) blend->SetBlend(m_blend);
}

void CSamplingInstruction::Apply(CNodeBase& node) const {
  if (CSamplingInterface* sampling = node.GetSamplingInterface()) sampling->SetSampling(m_sampling);
}

void CFlipInstruction::Apply(CNodeBase& node) const {
  CPictureInterface* picture = node.GetPictureInterface();
  if (!picture) return;
  if (m_changeH) picture->SetFlipH(m_flipH);
  if (m_changeV) picture->SetFlipV(m_flipV);
}

}  // namespace kvq
