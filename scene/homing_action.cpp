#include "scene/homing_action.h"

#include <cmath>

#include "scene/node_base.h"
#include "scene/node_path.h"

namespace kvq {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

double NormalizeDegrees(double degrees) {
  if (!std::isfinite(degrees)) return 0.0;
  // fmod instead of repeated steps of 360, which never end for huge angles.
  // A positive whole turn stays 360, as stepping down while above 360 leaves it.
  const double reduced = std::fmod(degrees, 360.0);
  if (reduced < 0.0) return reduced + 360.0;
  return reduced == 0.0 && degrees > 0.0 ? 360.0 : reduced;
}

CMoveHomingAction::CMoveHomingAction(const std::string& targetPath, double speed, double heading, double turnStep)
    : m_targetPath(targetPath),
      m_speed(std::isfinite(speed) ? speed : 0.0),
      m_heading(NormalizeDegrees(heading)),
      m_turnStep(std::isfinite(turnStep) ? turnStep : 0.0) {}

bool CMoveHomingAction::Start(CNodeBase& /*node*/) {
  m_timeToSpend = 0;
  return true;
}

void CMoveHomingAction::Update(CNodeBase& node, uint32_t ms) {
  m_timeToSpend += ms;
  while (m_timeToSpend > kTickMs) {
    m_timeToSpend -= kTickMs;
    // Without a target the update ends after this tick; the rest stays banked.
    if (!Tick(node)) return;
  }
}

bool CMoveHomingAction::Tick(CNodeBase& node) {
  CNodeBase* base = ResolveBaseNode(node, kBaseNodeScriptOwner);
  const CNodeBase* target = base ? base->FindChildByPath(m_targetPath) : nullptr;
  if (!target) return false;
  const CDoublePoint from = node.GetPosition();
  const CDoublePoint to = target->GetPosition();
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double turn = NormalizeDegrees(std::atan2(dy, dx) * kDegreesPerRadian - m_heading);
  m_heading = NormalizeDegrees(turn < 180.0 ? m_heading + m_turnStep : m_heading - m_turnStep);
  const double pace = m_speed * (std::sqrt(dx * dx + dy * dy) * 0.02 + 1.0);
  const double h = m_heading * kRadiansPerDegree;
  node.SetPosition(from.x + std::cos(h) * pace, from.y + std::sin(h) * pace);
  return true;
}

}  // namespace kvq
