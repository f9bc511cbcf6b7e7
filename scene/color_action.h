#pragma once

#include <cstdint>
#include <memory>

#include "scene/tween_action.h"

// Changes the colour of a node that has one (colour, line and surface nodes)
// towards a target colour, each of the four bytes on its own (kind 9, group
// 6). Other nodes ignore it.
namespace kvq {

class CColorAction : public CTweenAction<> {
 public:
  static constexpr int kTypeId = 40023;

  CColorAction(uint32_t duration, uint32_t color, EasingFunction easing);
  CColorAction(const CColorAction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CColorAction>(*this); }
  int GetKind() const override { return kActionColor; }
  int GetTypeId() const override { return kTypeId; }
  int GetGroup() const override { return kGroupAppearance; }
  // A change of no duration is over before the node's first update: the node
  // takes the target colour here already.
  bool Start(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;

 private:
  uint32_t m_target;
  uint32_t m_start = 0;
  uint32_t m_end = 0;
};

}  // namespace kvq
