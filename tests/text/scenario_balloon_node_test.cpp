/*
 * Drives a scenario balloon through its entrances, exits and focus states and compares the scale,
 * opacity and drop it reports with closed formulas. The fixture puts a started balloon under a
 * parent node; Send delivers named commands and Run advances the clocks in frame-sized steps.
 * Expected values are computed at exact clock times, so the total passed to Run matters more than
 * its steps. An appearance clock, a focus clock and a soft clock run side by side, and several
 * tests check how a command restarts one or carries it over.
 */
#include "text/scenario_balloon_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>

#include "foundation/runtime_random.h"
#include "graphics/draw_transform.h"
#include "scene/action.h"
#include "scene/node.h"
#include "script/values/command_value.h"

namespace kvq {
namespace {

constexpr double kPi = std::numbers::pi;

// A started balloon of 200 by 100 under a plain parent, its text in the system's Gothic face.
class ScenarioBalloonNodeTest : public testing::Test {
 protected:
  void SetUp() override {
    m_parent.Show();
    m_balloon = Add(200, 100);
  }

  // Builds a balloon, hands it to the parent and starts it. Blend, tail and text placement are
  // given values the scenario balloon must override, which the first test checks. The seed is
  // fixed so that the copy test can compare it.
  CScenarioBalloonNode* Add(int32_t width, int32_t height) {
    BalloonSettings settings;
    settings.width = width;
    settings.height = height;
    settings.shape = CCommandValue("Ellipse");
    settings.text = "Hi";
    settings.seedGiven = true;
    settings.seed = 3;
    settings.blend = 2;
    settings.tail = true;
    settings.textPlacement = kBalloonTextBefore;
    auto node = std::make_unique<CScenarioBalloonNode>(settings);
    node->SetFitText(true);
    node->GetTextNode().GetFontState().face = "G";
    // The raw pointer is taken before the move because the parent owns the node from AddChild on;
    // it is valid only as long as the parent keeps the balloon.
    CScenarioBalloonNode* balloon = node.get();
    const std::string name = "b" + std::to_string(m_parent.GetChildCount());
    m_parent.AddChild(name, std::move(node));
    balloon->Start();
    balloon->Show();
    return balloon;
  }
  // Advances the balloon's clocks by ms, in steps of at most 16 ms as frames do.
  void Run(CScenarioBalloonNode& balloon, int ms) {
    // Run(50) makes steps of 16, 16, 16 and 2, so the clock lands exactly on the requested time.
    // Run(0) updates nothing, which the frame at 0 ms relies on.
    for (; ms > 0; ms -= 16) balloon.UpdateActions(std::min(ms, 16));
  }
  void Run(int ms) { Run(*m_balloon, ms); }
  void Send(const char* name) { m_balloon->OnCommand(CCommandValue(name)); }
  bool TextVisible() const { return m_balloon->FindTextChild()->IsVisible(); }

  CNode m_parent{0, 0, 0};
  CScenarioBalloonNode* m_balloon = nullptr;
};

// Compares the whole effect in one call; the tolerance only absorbs rounding, so the tests hold
// the balloon to the exact curve.
void ExpectEffect(const BalloonEffect& effect, double sx, double sy, double opacity, double drop) {
  EXPECT_NEAR(effect.scaleX, sx, 1e-9);
  EXPECT_NEAR(effect.scaleY, sy, 1e-9);
  EXPECT_NEAR(effect.opacity, opacity, 1e-9);
  EXPECT_NEAR(effect.drop, drop, 1e-9);
}

// The fixture asked for blend 2, a tail and text placed before; the balloon reports 1, none and
// after, while the requested size is kept.
TEST_F(ScenarioBalloonNodeTest, TheScenarioFixesBlendSamplingTailAndPlacement) {
  const BalloonSettings& settings = m_balloon->GetSettings();
  EXPECT_EQ(settings.blend, 1);
  EXPECT_FALSE(settings.sampling);
  EXPECT_FALSE(settings.tail);
  EXPECT_EQ(settings.textPlacement, kBalloonTextAfter);
  EXPECT_EQ(m_balloon->GetKind(), kNodeKindBalloon);
  EXPECT_EQ(m_balloon->GetSize().width, 200);
}

struct TapFrame {
  int ms;
  double sx, sy, opacity;
};

// Opacity rises over 200 ms while the balloon grows from 0.9 with 8 px of extra width and 6 of
// extra height at 100 ms; then it squeezes slightly until 300 ms.
TEST_F(ScenarioBalloonNodeTest, ItTapsInAndTypesItsTextFrom300Milliseconds) {
  const double base100 = std::sin(kPi / 4) * 0.1 + 0.9;
  const double e50 = std::sin(kPi / 4);  // q = 64 of the swell
  const TapFrame frames[] = {
      {0, 0.9, 0.9, 0.0},
      {50, std::sin(64 * kPi / 512) * 0.1 + 0.9 + e50 * 8 / 200, std::sin(64 * kPi / 512) * 0.1 + 0.9 + e50 * 6 / 100,
       0.25},
      {100, base100 + 8.0 / 200, base100 + 6.0 / 100, 0.5},
      {200, 1.0, 1.0, 1.0},
      {250, 1 - 4.0 / 200, 1 - 3.0 / 100, 1.0},
      {300, 1.0, 1.0, 1.0},
  };
  int clock = 0;
  for (const TapFrame& frame : frames) {
    SCOPED_TRACE(frame.ms);
    // Frame times are absolute, so only the difference from the last frame is run.
    Run(frame.ms - clock);
    clock = frame.ms;
    EXPECT_EQ(m_balloon->GetAppearanceClock(), frame.ms);
    ExpectEffect(m_balloon->GetEffect(), frame.sx, frame.sy, frame.opacity, 0);
    EXPECT_EQ(TextVisible(), frame.ms >= 300);
    // The entrance keeps a wait for its whole 300 ms, under its own group and under any group but
    // not under the move group. The text appears in the same update that ends the wait.
    EXPECT_EQ(m_balloon->IsBusy(kGroupAny), frame.ms < 300);
    EXPECT_EQ(m_balloon->IsBusy(kGroupAppearance), frame.ms < 300);
    EXPECT_FALSE(m_balloon->IsBusy(kGroupMove));
    EXPECT_EQ(m_balloon->GetRestTime(kGroupAny), static_cast<uint32_t>(300 - frame.ms));
  }
  EXPECT_EQ(m_balloon->GetAppearance(), kBalloonShown);
}

TEST_F(ScenarioBalloonNodeTest, TheEffectScalesAboutTheCentreForTheBalloonAndItsText) {
  Run(100);
  const BalloonEffect effect = m_balloon->GetEffect();
  // The balloon draws with the local transform and its text with the child transform; both must
  // carry the same scale and opacity or the text would drift out of the balloon. With the centre
  // (100, 50) fixed, the corner (0, 0) moves outwards when the scale exceeds 1.
  for (const CDrawTransform& transform : {m_balloon->GetLocalTransform(), m_balloon->GetChildTransform()}) {
    CDoublePoint centre{100, 50};
    transform.TransformPoint(centre);
    EXPECT_NEAR(centre.x, 100, 1e-9);
    EXPECT_NEAR(centre.y, 50, 1e-9);
    CDoublePoint corner{0, 0};
    transform.TransformPoint(corner);
    EXPECT_NEAR(corner.x, 100 - 100 * effect.scaleX, 1e-9);
    EXPECT_NEAR(corner.y, 50 - 50 * effect.scaleY, 1e-9);
    EXPECT_NEAR(transform.opacity, 0.5, 1e-9);
  }
}

// The bulge of a few pixels divided by the size is left out for a balloon without width or
// height, which would otherwise scale by an infinite or undefined factor.
TEST_F(ScenarioBalloonNodeTest, ABalloonWithoutWidthOrHeightTapsInWithoutTheBulge) {
  // One missing side switches the bulge off for both axes: the 90 by 0 balloon is expected to have
  // the plain scale in width too.
  for (const auto& [w, h] : {std::pair{0, 60}, std::pair{90, 0}, std::pair{0, 0}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    CScenarioBalloonNode& flat = *Add(w, h);
    // At 100 ms the swell's bulge is at its height, at 250 ms the squeeze.
    for (const int clock : {100, 250}) {
      // The balloon keeps its clock between the two checks, so 150 more milliseconds lead from 100
      // to 250.
      Run(flat, clock == 100 ? 100 : 150);
      const BalloonEffect effect = flat.GetEffect();
      const double expected = clock == 100 ? std::sin(kPi / 4) * 0.1 + 0.9 : 1.0;
      EXPECT_NEAR(effect.scaleX, expected, 1e-9) << clock;
      EXPECT_NEAR(effect.scaleY, expected, 1e-9) << clock;
      const CDrawTransform transform = flat.GetLocalTransform();
      for (const double value : {transform.m00, transform.m11, transform.m20, transform.m21}) {
        EXPECT_TRUE(std::isfinite(value)) << clock;
      }
    }
  }
}

TEST_F(ScenarioBalloonNodeTest, ExitFadesOverHalfASecondAndThenLeavesTheParent) {
  Run(400);
  Send("SetFocus");
  Send("Exit");
  EXPECT_EQ(m_balloon->GetFocus(), kBalloonFocusNone) << "an appearance event ends the focus";
  Run(250);
  ExpectEffect(m_balloon->GetEffect(), 1, 1, 0.5, 0);
  EXPECT_FALSE(m_balloon->IsBusy(kGroupAny)) << "leaving does not keep a wait";
  Run(250);
  // The fade includes its last millisecond, so at exactly 500 ms the balloon is still leaving; one
  // more turns it to gone, with a zero effect.
  EXPECT_EQ(m_balloon->GetAppearance(), kBalloonExit) << "500 ms is not past the fade";
  Run(*m_balloon, 1);
  EXPECT_EQ(m_balloon->GetAppearance(), kBalloonGone);
  ExpectEffect(m_balloon->GetEffect(), 0, 0, 0, 0);
  EXPECT_EQ(m_parent.GetChildCount(), 1u);
  // The balloon takes itself out of the parent during its own update. The parent therefore keeps
  // it in a removed list, since deleting it there would destroy the object whose method is
  // running. The 16 ms make a single step, so no update follows the removal.
  Run(*m_balloon, 16);
  EXPECT_EQ(m_parent.GetChildCount(), 0u) << "gone: removed on the next update";
  EXPECT_EQ(m_parent.GetRemovedCount(), 1u) << "and deleted later";
}

// Vanish holds full opacity for 1000 ms and then fades over 500 ms, so 1250 ms gives 0.5, and 1501
// ms is the first moment it is gone. Unlike Exit, it leaves the focus untouched.
TEST_F(ScenarioBalloonNodeTest, SelectionFadesAfterASecondAndDroppingFallsAHundredPixels) {
  Run(400);
  Send("Zoom");
  Run(100);
  Send("Vanish");
  EXPECT_EQ(m_balloon->GetFocus(), kBalloonFocused) << "selection keeps the focus";
  Run(1000);
  EXPECT_NEAR(m_balloon->GetEffect().opacity, 1.0, 1e-9);
  Run(250);
  EXPECT_NEAR(m_balloon->GetEffect().opacity, 0.5, 1e-9);
  Run(250);
  EXPECT_EQ(m_balloon->GetAppearance(), kBalloonVanish);
  Run(*m_balloon, 1);
  EXPECT_EQ(m_balloon->GetAppearance(), kBalloonGone);

  CScenarioBalloonNode& dropped = *Add(200, 100);
  dropped.OnCommand(CCommandValue("Unselect"));
  Run(dropped, 250);
  // The fall grows with the square of the time: 250 of 500 ms is step 128 of 256, and 128 * 128 *
  // 100/65536 = 25 pixels, a quarter of the way at half the time. The command also replaces the
  // entrance at once, so the scale is 1 although the balloon had only just started.
  ExpectEffect(dropped.GetEffect(), 1, 1, 0.5, 128 * 128 * 0.00152587890625);
  Run(dropped, 250);
  ExpectEffect(dropped.GetEffect(), 1, 1, 0, 100);
}

TEST_F(ScenarioBalloonNodeTest, FocusZoomsToOneAndAHalfAndTurnsBackFromTheSizeReached) {
  Run(400);
  Send("OnSelect_Focus");
  EXPECT_EQ(m_balloon->GetFocus(), kBalloonFocused);
  // The floating fades in over the first second: after 100 ms a tenth of its 0.025 swing applies,
  // after 500 ms half of it.
  const double floatIn100 = std::sin(2 * kPi * 100 / 1000) * 0.025 * 0.1;
  Run(100);
  const double zoom100 = std::sin(2 * kPi * 100 / 1000) * 0.5 + 1;
  EXPECT_NEAR(m_balloon->GetEffect().scaleX, (1 + floatIn100) * zoom100, 1e-9);
  Send("KillFocus");
  EXPECT_EQ(m_balloon->GetFocus(), kBalloonUnfocusing);
  // The zoom follows a sine for 250 ms and the way back a cosine of the same length, so turning
  // round at clock t continues at 250 - t: 100 becomes 150 here, and 150 becomes 100 on the next
  // SetFocus. Both clocks give a zoom of about 1.294, so the size does not jump.
  EXPECT_EQ(m_balloon->GetFocusClock(), 150);
  EXPECT_NEAR(std::cos(2 * kPi * 150 / 1000) * 0.5 + 1, zoom100, 1e-12) << "the same size";
  Send("SetFocus");
  EXPECT_EQ(m_balloon->GetFocus(), kBalloonFocused);
  EXPECT_EQ(m_balloon->GetFocusClock(), 100);
  Run(400);
  const BalloonEffect full = m_balloon->GetEffect();
  const double floatIn500 = std::sin(2 * kPi * 500 / 1000) * 0.025 * 0.5;
  // The zoom stays at 1.5 once 250 ms have passed. At 500 ms the scale's swing crosses zero, so
  // the drop is what shows the floating at half strength.
  EXPECT_NEAR(full.scaleX, (1 + floatIn500) * 1.5, 1e-9);
  EXPECT_NEAR(full.drop, std::sin(kPi * 500 / 2000) * 8 * 0.5, 1e-9);
  Send("UnZoom");
  EXPECT_EQ(m_balloon->GetFocusClock(), 0) << "from the full zoom the way back starts at its beginning";
  Run(250);
  // The 250 ms way back has ended at size 1, so the zoom begins from 0 again, and repeating the
  // command leaves the clock there.
  Send("Zoom");
  Send("Zoom");
  EXPECT_EQ(m_balloon->GetFocusClock(), 0);
}

TEST_F(ScenarioBalloonNodeTest, SoftFloatsOutOfStepAndUnSoftFadesTheFloatingOut) {
  Run(400);
  Send("UnSoft");
  EXPECT_EQ(m_balloon->GetFocus(), kBalloonFocusNone) << "UnSoft without Soft changes nothing";
  // Soft draws a random starting phase; seeding makes the run repeatable, while the checks hold
  // only its range, above -1000 and up to 0.
  srand(7);
  Send("Soft");
  const int32_t phase = m_balloon->GetSoftClock();
  EXPECT_LE(phase, 0);
  EXPECT_GT(phase, -1000);
  Run(16);
  Send("Soft");
  EXPECT_EQ(m_balloon->GetSoftClock(), phase + 16) << "a second Soft keeps the first phase";
  Run(5000);
  const int32_t s = m_balloon->GetSoftClock();
  EXPECT_NEAR(m_balloon->GetEffect().scaleY, 1 + std::sin(2 * kPi * s / 1000) * 0.025, 1e-9);
  EXPECT_NEAR(m_balloon->GetEffect().drop, std::sin(kPi * s / 2000) * 8, 1e-9);
  Send("UnSoft");
  EXPECT_EQ(m_balloon->GetFocus(), kBalloonUnsoft);
  // Scale repeats every 1000 ms and drop every 4000 ms, so taking the clock modulo 4000 keeps both
  // where they were. The focus clock counted 16 + 5000 ms since Soft and becomes 2016.
  EXPECT_EQ(m_balloon->GetSoftClock(), s % 4000);
  EXPECT_EQ(m_balloon->GetFocusClock(), 5016 % 3000);
  // The reduced soft clock is at most 1016, so the difference is positive. At 4500 the fade is
  // half done: 8 * sin(45°) * cos(45°) leaves a drop of 4 pixels.
  Run(4500 - m_balloon->GetSoftClock());
  EXPECT_NEAR(m_balloon->GetEffect().drop, std::sin(kPi * 4500 / 2000) * 8 * std::cos(0.5 * kPi / 2), 1e-9);
  Run(1500);
  ExpectEffect(m_balloon->GetEffect(), 1, 1, 1, 0);
  // The faded-out balloon's clocks run on, and it is still marked.
  m_balloon->CommitDirtyRects();
  Run(16);
  EXPECT_TRUE(m_balloon->NeedsRedraw());
  EXPECT_EQ(m_balloon->GetFocus(), kBalloonUnsoft);
  EXPECT_EQ(m_balloon->GetSoftClock(), 6016);
  // A zoom floats in step with the clock that ran on.
  Send("Zoom");
  Run(300);
  EXPECT_EQ(m_balloon->GetSoftClock(), 6316);
  // The full swing of 8 pixels applies only 300 ms after the zoom, because the soft clock is long
  // past its first second; a zoom without Soft had a tenth of it after 100 ms.
  EXPECT_NEAR(m_balloon->GetEffect().drop, std::sin(kPi * 6316 / 2000) * 8, 1e-9);
}

// Erase takes away drawing and hit testing together, and Show brings both back with the text at
// once, without an entrance to wait for.
TEST_F(ScenarioBalloonNodeTest, EraseHidesTheBalloonUntilAnotherAppearance) {
  Run(400);
  Send("Erase");
  EXPECT_FALSE(m_balloon->HasContent(CDrawTransform()));
  EXPECT_FALSE(m_balloon->ContainsPoint(100, 50, CDrawTransform(), true));
  Send("Show");
  EXPECT_TRUE(TextVisible());
  EXPECT_TRUE(m_balloon->HasContent(CDrawTransform()));
  EXPECT_TRUE(m_balloon->ContainsPoint(100, 50, CDrawTransform(), true));
  EXPECT_FALSE(m_balloon->IsBusy(kGroupAny));
}

struct EntranceCase {
  const char* command;
  int ms;
  double scale, opacity;
};

// Each command replaces the entrance before it and starts from 0, so the cases need no pause
// between them. BoundEnter is half opaque at 150 ms and opaque by 400 ms, where its scale is
// settling at 0.99.
TEST_F(ScenarioBalloonNodeTest, TheOtherEntrancesLastHalfASecond) {
  const EntranceCase cases[] = {
      {"Enter", 250, 1, 0.5},
      {"ExpandEnter", 250, (std::sin(kPi / 4) + 1) * 0.5, 0.5},
      {"BoundEnter", 150, (std::sin(kPi / 4) + 1) * 0.5 + 0.15, 0.5},
      {"BoundEnter", 400, 1 - 0.01, 1},
      {"ShockEnter", 0, 1, 1},
      {"ShockEnter", 250, 1, 1},
      {"ShockEnter", 500, 1, 1},
  };
  Run(400);
  for (const EntranceCase& entrance : cases) {
    SCOPED_TRACE(std::string(entrance.command) + " " + std::to_string(entrance.ms));
    Send(entrance.command);
    EXPECT_TRUE(m_balloon->IsBusy(kGroupAppearance));
    EXPECT_EQ(m_balloon->GetRestTime(kGroupAppearance), 500u);
    Run(entrance.ms);
    const BalloonEffect effect = m_balloon->GetEffect();
    EXPECT_NEAR(effect.scaleX, entrance.scale, 1e-9);
    EXPECT_NEAR(effect.opacity, entrance.opacity, 1e-9);
  }
  Run(500);
  EXPECT_EQ(m_balloon->GetAppearance(), kBalloonShown);
  EXPECT_TRUE(TextVisible());
}

TEST_F(ScenarioBalloonNodeTest, ShockEnterSwellsToDoubleAndShrinksToNothingAt250) {
  Send("ShockEnter");
  Run(83);  // q = 84: a quarter of the way through three half turns
  // 83 ms is step 84 of 256 over the first 250 ms, near the first peak of the sine. After 249 ms
  // the step is 254 and the scale falls below 0.001; one millisecond later it is 1 again, as the
  // entrance table expects.
  EXPECT_NEAR(m_balloon->GetEffect().scaleX, std::sin(84 / 256.0 * 3 * kPi / 2) + 1, 1e-9);
  EXPECT_GT(m_balloon->GetEffect().scaleX, 1.99);
  Run(166);
  EXPECT_LT(m_balloon->GetEffect().scaleX, 0.001);
}

// The copy is made from a shown, focused balloon, yet starting it gives a fresh entrance without
// focus. Settings such as the seed are carried over.
TEST_F(ScenarioBalloonNodeTest, ACopyStartsItsOwnEntrance) {
  Run(400);
  Send("SetFocus");
  std::unique_ptr<CNodeBase> copy = m_balloon->Clone();
  // The cast to a reference throws if Clone returned another node type, so losing the type fails
  // the test here.
  auto& balloon = dynamic_cast<CScenarioBalloonNode&>(*copy);
  balloon.Start();
  EXPECT_EQ(balloon.GetAppearance(), kBalloonTapEnter);
  EXPECT_EQ(balloon.GetFocus(), kBalloonFocusNone);
  EXPECT_EQ(balloon.GetAppearanceClock(), 0);
  EXPECT_EQ(balloon.GetSeed(), 3);
}

}  // namespace
}  // namespace kvq
