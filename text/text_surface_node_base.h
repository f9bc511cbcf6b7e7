#pragma once

#include "graphics/draw_transform.h"
#include "scene/surface_node_base.h"
#include "scene/text_alpha_group.h"

// The base of the nodes that show text (text, dynamic text, balloons): while
// one runs it belongs to the text opacity group of its stage, and its picture
// and its children take the stage's text opacity.
namespace kvq {

class CTextSurfaceNodeBase : public CSurfaceNodeBase {
 public:
  using CSurfaceNodeBase::CSurfaceNodeBase;

  void Start() override;
  void Stop() override;
  CDrawTransform GetChildTransform() const override;
  CDrawTransform GetLocalTransform() const override;

 protected:
  // The transform with its opacity times that of the group joined at the
  // start; unchanged before the start and after the stop.
  CDrawTransform WithJoinedTextAlpha(CDrawTransform transform) const;

 private:
  CTextAlphaLink m_alphaLink;
};

}  // namespace kvq
