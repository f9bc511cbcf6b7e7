#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/balloon_node.h"

// The speech balloon of the scenario's balloon commands. It animates its own
// appearance: it taps in when it starts and types its text once that is over,
// and named commands replay an entrance, fade it out, zoom it for focus, let
// it float softly or drop it; once it has vanished it leaves its parent. The
// animation is an extra transform of the balloon that its text follows.
namespace kvq {

enum ScenarioBalloonAppearance : int32_t {
  kBalloonErase = 1,
  kBalloonEnter = 2,
  kBalloonTapEnter = 3,
  kBalloonExpandEnter = 4,
  kBalloonBoundEnter = 5,
  kBalloonShockEnter = 6,
  kBalloonShown = 7,
  kBalloonShow = 8,
  kBalloonExit = 9,
  kBalloonGone = 10,
  kBalloonVanish = 11,
  kBalloonDrop = 12,
};

enum ScenarioBalloonFocus : int32_t {
  kBalloonFocusNone = 1,
  kBalloonFocused = 2,
  kBalloonUnfocusing = 3,
  kBalloonSoft = 4,
  kBalloonUnsoft = 5,
};

// What the animation does to the balloon at one moment.
struct BalloonEffect {
  double scaleX = 1.0;
  double scaleY = 1.0;
  double opacity = 1.0;
  double drop = 0.0;  // downward offset in pixels, before the scale
};

class CScenarioBalloonNode : public CBalloonNode {
 public:
  // Blend 1, no smoothing, no tail, the text shown after the entrance; the
  // other settings as given.
  explicit CScenarioBalloonNode(const BalloonSettings& settings);
  // The balloon's settings; the animation starts anew when the copy starts.
  CScenarioBalloonNode(const CScenarioBalloonNode& other) = default;

  int32_t GetAppearance() const { return m_appearance; }
  int32_t GetFocus() const { return m_focus; }
  int32_t GetAppearanceClock() const { return m_appearanceClock; }
  int32_t GetFocusClock() const { return m_focusClock; }
  int32_t GetSoftClock() const { return m_softClock; }
  // The animation's state now.
  BalloonEffect GetEffect() const;

  void Start() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  void OnCommand(const CCommandValue& command) override;
  // The words OnCommand acts on, in its order.
  static std::vector<std::string> GetCommandWords();
  bool HasContent(const CDrawTransform& transform) const override;
  bool IsBusy(int type) const override;
  bool IsLeaving() const override;
  uint32_t GetRestTime(int type) const override;
  bool ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const override;
  // The animation shows the text, not the show effects.
  void Enter(int /*ms*/) override {}
  void EnterDone(int /*ms*/) override {}
  CDrawTransform GetChildTransform() const override;
  CDrawTransform GetLocalTransform() const override;
  void UpdateActions(int ms) override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;

 private:
  // What a command does: a new appearance (with a command for the text), the text shown at
  // once with it, the floating or the focus zoom started or ended, or the appearance restarted
  // with the focus kept.
  enum Act { kAppear, kShowText, kSoften, kUnsoften, kUnfocus, kFocus, kRestart };
  struct Command {
    const char* word;
    Act act;
    int32_t appearance;
    const char* textCommand;
  };
  static const Command kCommands[22];

  // 0 to 256 through span ms from start on the appearance clock.
  int32_t Progress(int32_t span, int32_t start) const;
  void SetAppearance(int32_t appearance, const std::string& textCommand);
  void Restart(int32_t appearance);
  void Focus();
  void Unfocus();
  void Soften();
  void Unsoften();
  bool IsEntering() const;
  // Collects the children's old areas and marks the subtree for redraw.
  void RedrawMoving();
  void AppearanceEffect(BalloonEffect& effect) const;
  void TapEnterEffect(BalloonEffect& effect) const;
  void FocusEffect(BalloonEffect& effect) const;
  void AppendEffect(CDrawTransform& transform) const;

  int32_t m_appearance = kBalloonTapEnter;
  int32_t m_focus = kBalloonFocusNone;
  int32_t m_appearanceClock = 0;
  int32_t m_focusClock = 0;
  int32_t m_softClock = 0;
};

}  // namespace kvq
