/*
 * Tests the slot in which a node keeps its one draw effect, apart from the node types that use it.
 * A host node is started and its pending redraws are committed, so that a later redraw request can
 * come just from the slot. Attaching, asking and updating go through the slot with the node passed
 * in, and the checks compare the slot's answer, the effect's rest time and the node's wish to
 * redraw.
 */
#include "scene/draw_effect_slot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "scene/color_node.h"
#include "tests/support/test_actions.h"
#include "tests/support/test_draw_effect.h"

// The steps the nodes with a draw effect share: what they do with an attached action, their
// busy and rest-time answers and their update.
namespace kvq {
namespace {

using test::CTestDrawEffect;
using test::CTestMotion;

// A node to hold the effect, started and with no redraw pending.
std::unique_ptr<CColorNode> MakeSlotHost() {
  auto node = std::make_unique<CColorNode>(0, 0, 0, 20, 20, 0xFF000000u, kBlendNormal);
  node->Start();
  node->CommitDirtyRects();
  return node;
}

TEST(DrawEffectSlotTest, OnlyADrawEffectThatStartsTakesThePlaceAndRedrawsTheNode) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<CAction>()> make;
    CDrawEffectSlot::AttachAnswer answer;
    uint32_t rest;  // of the effect in the slot afterwards: 50 is the one there before
  };
  const Case cases[] = {
      {"a motion of another kind", [] { return std::make_unique<CTestMotion>(kActionMove, kGroupMove, 100); },
       CDrawEffectSlot::kOtherKind, 50},
      {"an action that names the kind but is no draw effect",
       [] { return std::make_unique<CTestMotion>(kActionDrawEffect, kGroupAppearance, 100); },
       CDrawEffectSlot::kRefused, 50},
      {"a draw effect", [] { return std::make_unique<CTestDrawEffect>(100, CTestDrawEffect::Answers{}); },
       CDrawEffectSlot::kStarted, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<CColorNode> node = MakeSlotHost();
    CDrawEffectSlot slot;
    // A 50 ms effect already sits in the slot, so the rest time tells afterwards which one is
    // there: 50 for the old, 100 for the new.
    ASSERT_TRUE(slot.Attach(CTestDrawEffect(50, {}), *node));
    // The first attach asks for a redraw too. Committing it here leaves just the second attach to
    // be measured.
    node->CommitDirtyRects();
    // The kind number is not enough: an action that names the draw effect kind without being one
    // is refused and must not push out the running effect. Other kinds get an answer of their own,
    // so the caller can tell the two apart.
    EXPECT_EQ(slot.AttachToNode(*c.make(), *node), c.answer);
    EXPECT_EQ(node->NeedsRedraw(), c.answer == CDrawEffectSlot::kStarted);
    EXPECT_EQ(slot.GetRestTime(), c.rest);
    // Dropping takes the node, so the slot is emptied while the node still exists.
    slot.Drop(*node);
  }
}

TEST(DrawEffectSlotTest, OnlyTheQueriesOfTheAppearanceActionsSeeTheEffect) {
  struct Case {
    int group;
    bool busy;
    uint32_t rest;
  };
  // The effect counts as an appearance action. A query for moves or tempo gets the answers of an
  // empty slot: not busy, and a rest of 0.
  const Case cases[] = {
      {kGroupAny, true, 30}, {kGroupAppearance, true, 30}, {kGroupMove, false, 0}, {kGroupTempo, false, 0}};
  const std::unique_ptr<CColorNode> node = MakeSlotHost();
  CDrawEffectSlot slot;
  // The empty slot is asked first, so the answers after attaching are known to come from the
  // effect.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    EXPECT_FALSE(slot.IsBusy(c.group));
    EXPECT_EQ(slot.GetRestTime(c.group), 0u);
  }
  slot.Attach(CTestDrawEffect(30, {}), *node);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    EXPECT_EQ(slot.IsBusy(c.group), c.busy);
    EXPECT_EQ(slot.GetRestTime(c.group), c.rest);
  }
  slot.Drop(*node);
}

TEST(DrawEffectSlotTest, TheNodeRedrawsOnceItsEffectHasLeft) {
  struct Case {
    const char* what;
    uint32_t duration;  // 0: no effect
    int ms;
    bool stays;
    bool redraws;
  };
  // The redraw belongs to the moment of leaving: at 99 of 100 ms the effect runs on and nothing is
  // asked for, at exactly 100 it ends and the node must be drawn without it. A slot that was empty
  // before the update asks for nothing.
  const Case cases[] = {
      {"no effect", 0, 100, false, false},
      {"a negative time counts as none", 100, -5, true, false},
      {"the effect still runs", 100, 99, true, false},
      {"the effect has ended", 100, 100, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<CColorNode> node = MakeSlotHost();
    CDrawEffectSlot slot;
    if (c.duration > 0) slot.Attach(CTestDrawEffect(c.duration, {}), *node);
    // Clears the redraw that attaching asked for, which would otherwise hide what the update does.
    node->CommitDirtyRects();
    slot.UpdateAndRedrawWhenGone(*node, c.ms);
    EXPECT_EQ(static_cast<bool>(slot), c.stays);
    EXPECT_EQ(node->NeedsRedraw(), c.redraws);
    slot.Drop(*node);
  }
}

}  // namespace
}  // namespace kvq
