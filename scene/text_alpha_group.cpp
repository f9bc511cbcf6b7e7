/*
 * Shares one opacity among registered nodes and multiplies it into their transforms. A
 * CTextAlphaLink does the registering and remembers group and node, so that Leave can undo it.
 */
#include "scene/text_alpha_group.h"

#include <algorithm>
#include <cmath>

#include "scene/node_base.h"
#include "script/values/script_object.h"

namespace kvq {

void CTextAlphaGroup::SetAlpha(double alpha) {
  // Compared with the last accepted value, so a run of tiny steps takes effect once their sum is
  // large enough.
  if (std::fabs(m_opacity - alpha) < kTransformEpsilon) return;
  m_opacity = alpha;
  for (CNodeBase* node : m_members) node->Invalidate();
}

void CTextAlphaGroup::Register(CNodeBase* node) {
  if (std::find(m_members.begin(), m_members.end(), node) == m_members.end()) m_members.push_back(node);
}

void CTextAlphaGroup::Unregister(CNodeBase* node) {
  m_members.erase(std::remove(m_members.begin(), m_members.end(), node), m_members.end());
}

void CTextAlphaLink::Join(CTextAlphaGroup* group, CNodeBase* node) {
  // The first group stays: joining another one needs a Leave before it.
  if (m_group || !group) return;
  m_group = group;
  m_node = node;
  m_group->Register(node);
}

void CTextAlphaLink::Leave() {
  if (!m_group) return;
  // The group is used here, so it must outlive the links joined to it.
  m_group->Unregister(m_node);
  m_group = nullptr;
  m_node = nullptr;
}

CDrawTransform WithStageTextAlpha(CDrawTransform transform, const CNodeBase& node) {
  CScriptObject* stage = node.GetStage();
  const CTextAlphaGroup* group = stage != nullptr ? stage->GetTextAlphaGroup() : nullptr;
  if (group != nullptr) transform.opacity *= group->GetAlpha();
  return transform;
}

}  // namespace kvq
