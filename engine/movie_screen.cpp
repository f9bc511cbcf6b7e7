/*
 * Plays one movie across an 800 x 600 screen and closes itself when playback stops or a skip has
 * faded it out. Start opens and plays the file, messages change the state through SkipStep, and
 * Update counts the elapsed time, moves m_fade and closes the screen. Present draws by state: a
 * plain stretched frame while playing, a darkened one during either fade. m_fade holds
 * milliseconds and drives both brightness and volume.
 */
#include "engine/movie_screen.h"

#include <algorithm>

#include "engine/screen_stack.h"
#include "engine/system_config.h"
#include "foundation/exception.h"
#include "graphics/blit_kernels.h"
#include "graphics/direct_draw_display.h"
#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "graphics/rect_fills.h"
#include "script/runtime/frame_timing.h"
#include "sound/movie_player.h"
#include "sound/sound_levels.h"
#include "sound/sound_probe.h"

namespace kvq {
namespace {

constexpr int kGeneralKind = 2;
constexpr int kAviKind = 3;
constexpr int32_t kFadeMs = 1000;
constexpr int64_t kSkipAfterMs = 1000;
constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

}  // namespace

CMovieScreen::CMovieScreen(const CFilePath& path, bool useGeneral, bool smooth)
    : m_path(path),
      m_useGeneral(useGeneral),
      m_smooth(smooth),
      m_player(std::make_unique<CMoviePlayer>(useGeneral ? kGeneralKind : kAviKind)) {}

CMovieScreen::~CMovieScreen() { Clear(); }

void CMovieScreen::Start(CScreenStack& stack) {
  CScreenBase::Start(stack);
  SetTimeCritical(true);
  if (m_path.GetRawPath().empty()) throw CException_Movie();
  m_player->SetUseAudio(SoundEnabled);
  // A back end may answer a failure instead of throwing: either way the movie is refused.
  if (m_player->Open(m_path) != 0) throw CException_Movie();
  const CSystemConfig& config = GetSystemConfig();
  m_player->SetMute(!config.IsPlayBGM());
  m_player->SetVolume(LinearToDecibels(static_cast<float>(config.GetBGMVolume()) * 0.01f));
  m_player->Play();
  m_state = kPlaying;
  m_fade = 0;
  m_played = 0;
  m_active = true;
}

void CMovieScreen::Clear() {
  m_player->Close();
  Detach();
}

void CMovieScreen::OnLeave() {
  SetTimeCritical(false);
}

void CMovieScreen::Close() {
  if (GetOwner() != nullptr) GetOwner()->Pop("");
}

void CMovieScreen::SkipStep() {
  // Input in the first second is ignored. Later steps flip the direction of the fade without
  // touching m_fade, so a skip taken back at 400 ms needs about 400 ms to fade in again.
  if (m_played < kSkipAfterMs) return;
  m_state = m_state == kFadingOut ? kFadingIn : kFadingOut;
}

// The music volume, lowered by the fade so that the sound fades with the picture.
void CMovieScreen::ApplyVolume(int32_t bgmVolume) {
  // With a volume of 80 and a fade of 250 ms this is 80 * 0.75 * 0.01 = 0.6 as a linear factor.
  const double faded = static_cast<double>(bgmVolume) * (1.0 - m_fade * 0.001) * 0.01;
  m_player->SetVolume(LinearToDecibels(static_cast<float>(faded)));
}

void CMovieScreen::OnActivate(bool active) {
  m_active = active;
  const CSystemConfig& config = GetSystemConfig();
  if (active) {
    m_player->Resume();
    // The mute is set from the configuration again because IsAutoMute may have silenced the player
    // when the window became inactive.
    m_player->SetMute(!config.IsPlayBGM());
    return;
  }
  if (config.IsAutoPause()) m_player->Pause();
  if (config.IsAutoMute()) m_player->SetMute(true);
}

int CMovieScreen::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE);
      break;
    case WM_INITMENU:
      m_active = false;
      m_player->Pause();
      break;
    case WM_EXITMENULOOP:
      m_active = true;
      m_player->Resume();
      break;
    case WM_ENGINE_CONFIG_CHANGED:
      if (wParam == kConfigIsPlayBGM) m_player->SetMute(lParam == 0);
      if (wParam == kConfigBGMVolume) ApplyVolume(static_cast<int32_t>(lParam));
      break;
    case WM_ENGINE_KEYDOWN:
      SkipStep();
      break;
    case WM_LBUTTONDOWN:
      // Left clicks only start a skip and right clicks only take one back, whereas a key does
      // either.
      if (m_state != kFadingOut) SkipStep();
      break;
    case WM_RBUTTONDOWN:
      if (m_state == kFadingOut) SkipStep();
      break;
    case WM_MOUSEWHEEL: {
      // One wheel notch is 120; smaller turns divide to 0 and do nothing, and a turn of several
      // notches still makes a single step.
      const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / 120;
      if ((steps < 0 && m_state != kFadingOut) || (steps > 0 && m_state == kFadingOut)) SkipStep();
      break;
    }
    default:
      break;
  }
  return 0;
}

void CMovieScreen::Update(uint32_t ms) {
  // This comes before the IsPlaying test, so a movie paused for an inactive window is not taken
  // for a finished one, and neither m_played nor the fade advances.
  if (GetSystemConfig().IsAutoPause() && !m_active) return;
  m_played += ms;
  if (!m_player->IsPlaying()) {
    Close();
    return;
  }
  if (m_state == kFadingOut) {
    m_fade += static_cast<int32_t>(ms);
    if (m_fade > kFadeMs) {
      Close();
      return;
    }
  } else if (m_state == kFadingIn) {
    m_fade -= static_cast<int32_t>(ms);
    if (m_fade <= 0) {
      m_state = kPlaying;
      m_fade = 0;
    }
  }
  if (m_state != kPlaying) ApplyVolume(GetSystemConfig().GetBGMVolume());
}

void CMovieScreen::UpdateTransform(const CDrawTransform&) { m_player->UpdateFrame(); }

void CMovieScreen::Present(CImage32& picture, const CDrawTransform&, const CIntRect& rect) {
  if (m_state == kPlaying) {
    const CImage32* frame = m_player->GetFrameImage();
    if (frame == nullptr || !frame->IsValid()) return;
    const CDoubleRect whole{0, 0, kWidth, kHeight};
    if (m_smooth) {
      StretchImageSmooth(picture, &whole, *frame, nullptr, &rect);
    } else {
      StretchImage(picture, &whole, *frame, nullptr, &rect);
    }
    return;
  }
  m_player->DrawToDC(picture, 0, 0, kWidth, kHeight, nullptr);
  // A fade of 500 ms gives 255 - 127 = 128. The floor of 0 matters when the last step overshoots:
  // 1016 ms would give -4, a huge unsigned value.
  const auto factor = static_cast<uint32_t>(std::max(255 - m_fade * 255 / kFadeMs, 0));
  DarkenRect(picture, CIntRect{0, 0, kWidth, kHeight}, factor, nullptr);
}

void CMovieScreen::AfterPresent(CDirectDrawDisplay* display) {
  if (display != nullptr) display->Present(nullptr);
}

CScreenBase* CMovieScreen::Clone() const {
  auto* clone = new CMovieScreen(m_path, m_useGeneral, m_smooth);
  // The back end moves to the clone instead of being shared, so this screen's player has given it
  // up once Clone returns.
  clone->m_player->SetBackend(m_player->TakeBackend());
  return clone;
}

}  // namespace kvq
