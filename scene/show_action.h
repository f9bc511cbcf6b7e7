#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/tween.h"
#include "scene/action.h"

// Show and hide effects (kind 8, group 6): CEnterAction shows a hidden node
// and CExitAction hides a shown one, each through an extra transform of the
// node that scales it about the centre of its content and sets its opacity,
// or, for the shake styles, displaces it. The extra transform is switched off
// when the effect ends. An effect that does not apply (an Enter on a node
// already shown, an Exit on a hidden one) is refused at Start, so the node
// keeps the appearance action it has.
namespace kvq {

// Entrance style codes; 0 is no style.
enum EnterStyle : int {
  kEnterInstant = 1,
  kEnterFade = 2,
  kEnterTap = 3,
  kEnterTapSoft = 4,
  kEnterTapHard = 5,
  kEnterShock = 6,
  kEnterShockSoft = 7,
  kEnterShockHard = 8,
  kEnterBound = 9,
  kEnterBoundSoft = 10,
  kEnterBoundHard = 11,
  kEnterExpand = 12,
  kEnterExpandSoft = 13,
  kEnterExpandHard = 14,
  kEnterShrink = 15,
  kEnterShrinkSoft = 16,
  kEnterShrinkHard = 17,
  kEnterPush = 18,
  kEnterPushSoft = 19,
  kEnterPushHard = 20,
  kEnterShake = 24,
  kEnterShakeSoft = 25,
  kEnterShakeHard = 26,
};

// Exit style codes; 0 is no style.
enum ExitStyle : int {
  kExitInstant = 1,
  kExitFade = 2,
  kExitExpand = 3,
  kExitBound = 4,
  kExitTap = 5,
  kExitShock = 6,
};

// How a style scales, fades or displaces the node; defined with the styles.
struct ShowShape;

class CShowActionBase : public CAction {
 public:
  int GetKind() const override { return kActionShowHide; }
  int GetGroup() const override { return kGroupAppearance; }
  bool IsRunning() const override { return m_running && m_tween.IsRunning(); }
  uint32_t GetRestTime() const override { return m_running ? m_tween.GetRemaining() : 0; }
  int GetStyle() const { return m_style; }
  bool IsSubjectGroup() const { return m_subjectGroup; }

 protected:
  // "Instant" takes no time, whatever was asked.
  CShowActionBase(uint32_t duration, int style, const ShowShape& shape, bool subjectGroup, EasingFunction easing);
  CShowActionBase(const CShowActionBase&) = default;

  // Switches the extra transform on and reads the node's size and origin.
  void Begin(CNodeBase& node);
  // Sets the node's extra transform for the style's shape at progress x.
  void ApplyShape(CNodeBase& node, double x) const;

  int m_style;
  bool m_subjectGroup;
  bool m_running = false;
  CTween m_tween;

 private:
  const ShowShape* m_shape;
  int32_t m_width = 0;
  int32_t m_height = 0;
  double m_originX = 0.0;
  double m_originY = 0.0;
  // Makes the shake styles draw other offsets on every node they run on.
  uint32_t m_shakeSeed = 0;
};

class CEnterAction : public CShowActionBase {
 public:
  static constexpr int kTypeId = 40015;

  CEnterAction(uint32_t duration, int style, bool subjectGroup, EasingFunction easing);
  CEnterAction(const CEnterAction&) = default;
  // The style code of a name, or 0.
  static int StyleFromName(const std::string& name);

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CEnterAction>(*this); }
  int GetTypeId() const override { return kTypeId; }
  bool Start(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;
};

class CExitAction : public CShowActionBase {
 public:
  static constexpr int kTypeId = 40016;

  CExitAction(uint32_t duration, int style, bool subjectGroup, EasingFunction easing);
  CExitAction(const CExitAction&) = default;
  // The style code of a name, or 0.
  static int StyleFromName(const std::string& name);

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CExitAction>(*this); }
  int GetTypeId() const override { return kTypeId; }
  bool Start(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;
};

}  // namespace kvq
