#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scene/move_action.h"

// Steers a node towards another node without end: every 16 ms the heading
// turns a step towards the target and the node moves along it, faster the
// farther away the target is. The target is named by a path from the root of
// the moving node's script owner; while it does not exist the node waits, and
// each update then spends one tick and banks the rest of its time.
namespace kvq {

class CMoveHomingAction : public CMoveActionBase {
 public:
  static constexpr int kTypeId = 40008;
  static constexpr uint32_t kTickMs = 16;

  // speed in pixels per tick at distance 0; angles in degrees.
  CMoveHomingAction(const std::string& targetPath, double speed, double heading, double turnStep);
  CMoveHomingAction(const CMoveHomingAction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CMoveHomingAction>(*this); }
  int GetTypeId() const override { return kTypeId; }
  bool Start(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;
  bool IsRunning() const override { return true; }
  uint32_t GetRestTime() const override { return kEndlessRestTime; }

  double GetHeading() const { return m_heading; }

 private:
  // One step towards the target; false when there is no target.
  bool Tick(CNodeBase& node);

  std::string m_targetPath;
  double m_speed;
  double m_heading;
  double m_turnStep;
  uint32_t m_timeToSpend = 0;
};

// An angle in degrees brought into 0..360; anything not finite is 0.
double NormalizeDegrees(double degrees);

}  // namespace kvq
