#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scene/action.h"

namespace kvq {

// Gives a control its key focus settings and the controls its arrow keys reach, at once (the
// scenario language builds it); nodes that are no controls ignore it.
class CKeyFocusInstruction : public CAction {
 public:
  static constexpr int kTypeId = 40028;

  CKeyFocusInstruction(bool focusable, int32_t order, std::string left, std::string right, std::string up,
                       std::string down)
      : m_focusable(focusable),
        m_order(order),
        m_left(std::move(left)),
        m_right(std::move(right)),
        m_up(std::move(up)),
        m_down(std::move(down)) {}

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CKeyFocusInstruction>(*this); }
  int GetKind() const override { return kActionInstant; }
  int GetTypeId() const override { return kTypeId; }
  int GetGroup() const override { return kGroupAny; }
  void Apply(CNodeBase& node) const override;

 private:
  bool m_focusable;
  int32_t m_order;
  std::string m_left;
  std::string m_right;
  std::string m_up;
  std::string m_down;
};

}  // namespace kvq
