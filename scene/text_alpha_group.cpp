#include "scene/text_alpha_group.h"

#include <algorithm>
#include <cmath>

#include "scene/node_base.h"

namespace kvq {

void CTextAlphaGroup::SetAlpha(double alpha) {
  if (std::fabs(m_opacity - alpha) < kTransformEpsilon) return;
  m_opacity = alpha;
  for (CNodeBase* node : m_members) node->Invalidate();
}

void CTextAlphaGroup::Unregister(CNodeBase* node) {
  m_members.erase(std::remove(m_members.begin(), m_members.end(), node), m_members.end());
}

}  // namespace kvq
