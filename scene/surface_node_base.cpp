/*
 * Adds blend mode, sampling and a colour with its own motion to a node. Colour actions go to
 * m_colorMotion and other kinds to CNode, so updates and the busy and rest queries have to consult
 * both.
 */
#include "scene/surface_node_base.h"

#include <algorithm>

#include "scene/action.h"

namespace kvq {

CSurfaceNodeBase::CSurfaceNodeBase(double x, double y, int z, int blend, bool sampling)
    : CNode(x, y, z), m_blend(blend), m_sampling(sampling) {}

CSurfaceNodeBase::CSurfaceNodeBase(const CSurfaceNodeBase& other)
    : CNode(other),
      CSamplingInterface(),
      CBlendInterface(),
      CColorInterface(),
      m_blend(other.m_blend),
      m_sampling(other.m_sampling),
      m_color(other.m_color) {}

// The motion is dropped here as well as in Finalize, so a node destroyed without Finalize still
// releases it.
CSurfaceNodeBase::~CSurfaceNodeBase() { m_colorMotion.Drop(*this); }

void CSurfaceNodeBase::Finalize() {
  m_colorMotion.Drop(*this);
  CNode::Finalize();
}

void CSurfaceNodeBase::AttachAction(const CAction& action) {
  if (action.GetKind() != kActionColor) {
    CNode::AttachAction(action);
    return;
  }
  m_colorMotion.Attach(action, *this);
}

void CSurfaceNodeBase::UpdateActions(int ms) {
  m_colorMotion.Update(*this, *this, ms);
  CNode::UpdateActions(ms);
}

bool CSurfaceNodeBase::IsBusy(int type) const {
  if (CNode::IsBusy(type)) return true;
  return AsksAppearance(type) && m_colorMotion.IsRunning();
}

uint32_t CSurfaceNodeBase::GetRestTime(int type) const {
  const uint32_t rest = CNode::GetRestTime(type);
  // The longer of the two counts: 200 from CNode and 500 from the colour motion give 500.
  return AsksAppearance(type) ? std::max(rest, m_colorMotion.GetRestTime()) : rest;
}

void CSurfaceNodeBase::SetSampling(int sampling) {
  // Any nonzero value means on, so 2 on a node that already samples changes nothing and does not
  // mark it dirty.
  if ((sampling != 0) == m_sampling) return;
  m_sampling = sampling != 0;
  SetDirtyFlag();
}

void CSurfaceNodeBase::SetBlend(int blend) {
  if (blend == m_blend) return;
  m_blend = blend;
  SetDirtyFlag();
}

void CSurfaceNodeBase::SetColor(uint32_t color) {
  if (color == m_color) return;
  m_color = color;
  SetDirtyFlag();
}

}  // namespace kvq
