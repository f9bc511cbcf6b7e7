#pragma once

#include <cstdint>
#include <memory>

#include "engine/screen_base.h"
#include "foundation/file_path.h"

namespace kvq {

class CMoviePlayer;

// A screen that plays one movie over the whole window and closes itself (an
// empty result) when the movie ends. After its first second a key, a click
// or a wheel turn towards the player starts a one-second fade to black that
// closes the screen; a right click or a wheel turn away from the player takes
// the skip back, and the picture fades in again over the time the fade ran.
// The movie's sound follows the BGM settings and fades with the picture.
class CMovieScreen : public CScreenBase {
 public:
  static constexpr int kPlaying = 1;
  static constexpr int kFadingOut = 2;
  static constexpr int kFadingIn = 3;

  // useGeneral: the general back end opened the movie (else the AVI one);
  // smooth: the picture is stretched bilinearly. Nothing is opened yet.
  CMovieScreen(const CFilePath& path, bool useGeneral, bool smooth);
  ~CMovieScreen() override;

  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Throws CException_Movie when the movie cannot be opened.
  void Start(CScreenStack& stack) override;
  void Clear() override;
  void PreUpdate() override {}
  void Update(uint32_t ms) override;
  void UpdateTransform(const CDrawTransform& transform) override;
  void Present(CImage32& picture, const CDrawTransform& transform, const CIntRect& rect) override;
  void AfterPresent(CDirectDrawDisplay* display) override;
  // The same movie and flags; the clone takes this screen's back end over.
  CScreenBase* Clone() const override;
  void Invalidate() override {}
  void OnCommand(int /*command*/) override {}
  void OnLeave() override;

  int GetState() const { return m_state; }
  int GetFade() const { return m_fade; }
  CMoviePlayer& GetPlayer() { return *m_player; }

 private:
  void SkipStep();
  void Close();
  void ApplyVolume(int32_t bgmVolume);
  void OnActivate(bool active);

  CFilePath m_path;
  bool m_useGeneral;
  bool m_smooth;
  std::unique_ptr<CMoviePlayer> m_player;
  int m_state = kPlaying;
  int32_t m_fade = 0;
  int64_t m_played = 0;
  bool m_active = true;
};

}  // namespace kvq
