#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/game_screen.h"

namespace kvq {

class CImage32;

// Full-screen pictures one at a time over the picture of the screen that opened it: each new
// picture fades in over the last, a click, a key or the wheel turned down steps forwards, the
// wheel turned up steps back, the right button leaves. Past either end the viewer fades out and
// closes with an empty result, or, when it loops, starts again from the other end. It has no
// screen script.
class CPictureViewerScreen : public CGameScreen {
 public:
  enum Phase : int { kPhaseShowing = 1, kPhaseFadingIn = 2, kPhaseClosing = 3 };
  static constexpr uint32_t kFadeInMs = 200;
  static constexpr uint32_t kFadeOutMs = 200;
  static constexpr uint32_t kCloseMs = 300;

  explicit CPictureViewerScreen(bool loops);
  CPictureViewerScreen(const CPictureViewerScreen& other);
  ~CPictureViewerScreen() override;
  CScreenBase* Clone() const override;

  // The opener's picture, shown under the pictures; without one the viewer is black below.
  void SetBackground(std::unique_ptr<CImage32> picture);
  void AddPicture(const std::string& path) { m_pictures.push_back(path); }

  void Start(CScreenStack& stack) override;
  void Clear() override;
  void Update(uint32_t ms) override;
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  int GetPhase() const { return m_phase; }
  int GetIndex() const { return m_index; }
  const std::vector<std::string>& GetPictures() const { return m_pictures; }

 private:
  void AddBase();
  void ShowPicture(const std::string& path);
  void Next();
  void Previous();
  void Finish();

  std::vector<std::string> m_pictures;
  bool m_loops;
  // Shared with copies made before the start: whichever starts shows it.
  std::shared_ptr<const CImage32> m_background;
  int m_phase = kPhaseShowing;
  uint32_t m_timer = 0;
  int m_index = 0;
};

}  // namespace kvq
