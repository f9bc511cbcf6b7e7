#pragma once

#include <memory>

#include "scene/action.h"
#include "script/values/variant.h"

// Sets a node's origin from a number, a percentage of its size or a word
// ("Center", "Left", "Right", "Intact", "EvenCenter" and their vertical
// names). Creation commands attach one when an origin is given, and
// SetOrigin attaches one; with the save flag the node moves so that its
// content stays where it is on screen.
namespace kvq {

class COriginAction : public CAction {
 public:
  static constexpr int kTypeId = 40019;

  COriginAction(const CVariant& horizontal, const CVariant& vertical, bool save);
  COriginAction(const COriginAction& other) = default;

  // Compile-time checks of an origin value: numbers and percents pass, a string must be a word
  // of its axis, anything else is a syntax error.
  static void CheckX(const CVariant& value);
  static void CheckY(const CVariant& value);

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<COriginAction>(*this); }
  int GetKind() const override { return kActionInstant; }
  int GetTypeId() const override { return kTypeId; }
  int GetGroup() const override { return kGroupAny; }
  void Apply(CNodeBase& node) const override;

 private:
  CVariant m_horizontal;
  CVariant m_vertical;
  bool m_save;
};

}  // namespace kvq
