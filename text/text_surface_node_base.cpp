/*
 * Ties a text node to its stage's text opacity from Start to Stop. Without a stage no group is
 * joined, and WithJoinedTextAlpha leaves the opacity as it is.
 */
#include "text/text_surface_node_base.h"

#include "script/values/script_object.h"

namespace kvq {

void CTextSurfaceNodeBase::Start() {
  if (CScriptObject* stage = GetStage()) m_alphaLink.Join(stage->GetTextAlphaGroup(), this);
  CSurfaceNodeBase::Start();
}

void CTextSurfaceNodeBase::Stop() {
  m_alphaLink.Leave();
  CSurfaceNodeBase::Stop();
}

CDrawTransform CTextSurfaceNodeBase::GetChildTransform() const {
  return WithStageTextAlpha(CSurfaceNodeBase::GetChildTransform(), *this);
}

CDrawTransform CTextSurfaceNodeBase::GetLocalTransform() const {
  return WithStageTextAlpha(CSurfaceNodeBase::GetLocalTransform(), *this);
}

// Multiplies instead of replacing: opacity 0.5 in a group at 0.5 gives 0.25.
CDrawTransform CTextSurfaceNodeBase::WithJoinedTextAlpha(CDrawTransform transform) const {
  if (const CTextAlphaGroup* group = m_alphaLink.GetGroup()) transform.opacity *= group->GetAlpha();
  return transform;
}

}  // namespace kvq
