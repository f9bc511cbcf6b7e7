#pragma once

#include <cstdint>
#include <memory>

#include "scene/move_action.h"

// Shakes a node about the place where the shake began, a new random offset
// every interval, until another position motion replaces it or the node goes;
// leaving, it puts the node back where it began.
namespace kvq {

class CShakeAction : public CMoveActionBase {
 public:
  static constexpr int kTypeId = 40030;

  // An interval below 1 or an amplitude below 0 has no meaning: the commands
  // refuse them, and the action treats such values as 1 and 0.
  CShakeAction(int32_t amplitudeX, int32_t amplitudeY, int32_t interval);
  CShakeAction(const CShakeAction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CShakeAction>(*this); }
  int GetTypeId() const override { return kTypeId; }
  void Detach(CNodeBase& node) override;
  bool Start(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;
  bool IsRunning() const override { return true; }
  uint32_t GetRestTime() const override { return kEndlessRestTime; }

 private:
  int32_t m_amplitudeX;
  int32_t m_amplitudeY;
  int32_t m_interval;
  double m_baseX = 0.0;
  double m_baseY = 0.0;
  int32_t m_offsetX = 0;
  int32_t m_offsetY = 0;
  int32_t m_elapsed = 0;
};

}  // namespace kvq
