/*
 * Plays a movie file as a scene node whose picture is the player's current frame. Start opens the
 * file and applies the sound settings, Enter begins playback, and UpdateActions marks a frame as
 * due, which RenderFrame then fetches once for the transform or drawing step. m_opened guards the
 * player's picture, m_playing records that the node was shown, and m_pausedByWindow tells pauses
 * made for the window from others. Window and configuration messages arrive through the stage,
 * between Listen and StopListening.
 */
#include "engine/movie_node.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/system_config.h"
#include "foundation/error_detail.h"
#include "foundation/exception.h"
#include "graphics/image32.h"
#include "script/compiler/movie_node_maker.h"
#include "script/values/script_object.h"
#include "sound/movie_player.h"
#include "sound/sound_levels.h"
#include "sound/sound_probe.h"

namespace kvq {
namespace {

// The general back end, or the AVI one without the media library.
constexpr int kDefaultPlayerKind = 0;

// Turns a percentage into the linear factor that LinearToDecibels takes: 50 becomes 0.5 and 100
// becomes 1.0.
int32_t BgmDecibels(int32_t volume) { return LinearToDecibels(static_cast<float>(volume) * 0.01f); }

class CMovieNodeFactory : public CMovieNodeMaker {
 public:
  std::unique_ptr<CNodeBase> MakeMovieNode(int z, const CFilePath& movie, bool repeat, bool audio, int blend,
                                           bool sampling) const override {
    return std::make_unique<CMovieNode>(0, 0, z, movie, repeat, audio, blend, sampling);
  }
};

}  // namespace

CMovieNode::CMovieNode(double x, double y, int z, const CFilePath& movie, bool repeat, bool audio, int blend,
                       bool sampling)
    : CPictureNode(x, y, z, blend, sampling),
      m_path(movie),
      m_player(std::make_unique<CMoviePlayer>(kDefaultPlayerKind)),
      m_audio(audio),
      m_loop(repeat) {}

// The copy has the default state from the header, so it is neither opened nor listening even when
// the source is; it needs its own Start.
CMovieNode::CMovieNode(const CMovieNode& other)
    : CPictureNode(other),
      CMessageListener(other),
      m_path(other.m_path),
      m_player(std::make_unique<CMoviePlayer>(kDefaultPlayerKind)),
      m_audio(other.m_audio),
      m_loop(other.m_loop) {}

CMovieNode::~CMovieNode() { StopListening(); }

void CMovieNode::Start() {
  // A second Start must first stop an opened movie and drop the old listener. Finalize also leaves
  // m_opened false, so a refused movie shows no picture.
  Finalize();
  Listen();
  CPictureNode::Start();
  const CSystemConfig& config = GetSystemConfig();
  if (!config.IsPlayMovie()) {
    m_opened = false;
    return;
  }
  m_player->SetUseAudio(SoundEnabled && m_audio);
  // A back end may answer a failure instead of throwing: either way the movie is refused, and
  // the box, shown where the refusal is caught, names the line that made the node.
  bool opened = false;
  try {
    opened = m_player->Open(m_path) == 0;
  } catch (const CException_Movie&) {
  }
  if (!opened) {
    CException_Movie refused;
    refused.SetReason(DescribeAtMadeLine("the movie node " + QuoteForDetail(GetPath()) +
                                         " cannot play: " + DescribeUnplayableMovie(m_path)));
    throw refused;
  }
  m_player->SetMute(!config.IsPlayBGM());
  m_player->SetVolume(BgmDecibels(config.GetBGMVolume()));
  m_player->SetLooping(m_loop);
  m_pausedByWindow = false;
  m_opened = true;
}

void CMovieNode::Enter(int /*ms*/) {
  if (!m_opened || !GetSystemConfig().IsPlayMovie()) return;
  m_player->Play();
  m_playing = true;
  // Makes the first draw fetch a frame even before UpdateActions has seen one.
  m_frameChanged = true;
  m_lastFrame = -1;
  SetDirtyFlag();
}

void CMovieNode::Stop() {
  StopListening();
  CPictureNode::Stop();
}

void CMovieNode::Finalize() {
  if (m_opened) {
    m_player->Stop();
    m_playing = false;
  }
  StopListening();
  CPictureNode::Finalize();
  m_opened = false;
  m_pausedByWindow = false;
}

void CMovieNode::Suspend() {
  if (IsSuspended()) return;
  // m_playing stays true through the pause, which is how Resume knows that there is playback to
  // continue.
  if (m_playing) m_player->Pause();
  StopListening();
  CPictureNode::Suspend();
}

void CMovieNode::Resume() {
  if (!IsSuspended()) return;
  if (m_playing) m_player->Resume();
  Listen();
  CPictureNode::Resume();
}

void CMovieNode::UpdateActions(int ms) {
  if (m_opened && m_player->IsPlaying()) {
    const int64_t frame = m_player->GetFrameIndex();
    // A player that keeps answering -1 has its picture refreshed on every update, since its index
    // cannot show a change. The same value in m_lastFrame makes frame 0 count as new after Enter.
    if (frame != m_lastFrame || frame == -1) {
      m_lastFrame = frame;
      SetDirtyFlag();
      m_frameChanged = true;
    }
  }
  CPictureNode::UpdateActions(ms);
}

void CMovieNode::UpdateTransform(const CDrawTransform& transform) {
  RenderFrame();
  CPictureNode::UpdateTransform(transform);
}

void CMovieNode::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  RenderFrame();
  CPictureNode::DrawSelf(target, transform, clip);
}

void CMovieNode::RenderFrame() {
  if (!m_opened || !m_frameChanged) return;
  m_player->UpdateFrame();
  m_frameChanged = false;
}

bool CMovieNode::HasContent(const CDrawTransform& transform) const {
  return m_playing && CPictureNode::HasContent(transform);
}

bool CMovieNode::HoldsWaits(int type) const {
  // A repeating movie does not end by itself, so a script waiting for it would not get on.
  return (type == kGroupAny || type == kGroupAppearance) && !m_loop && m_player->IsPlaying();
}

bool CMovieNode::IsBusy(int type) const { return HoldsWaits(type) || CPictureNode::IsBusy(type); }

uint32_t CMovieNode::GetRestTime(int type) const {
  if (!HoldsWaits(type)) return CPictureNode::GetRestTime(type);
  const int64_t rest = m_player->GetLength() - m_player->GetPosition();
  // A position past the length would wrap as unsigned: 5000 - 5010 gives -10, which is raised to 0
  // instead of becoming 4294967286.
  return static_cast<uint32_t>(std::max<int64_t>(rest, 0));
}

std::unique_ptr<CNodeBase> CMovieNode::Clone() const { return std::make_unique<CMovieNode>(*this); }

const CImage32* CMovieNode::GetPicture() const { return m_opened ? m_player->GetFrameImage() : nullptr; }

CIntSize CMovieNode::GetPictureSize() const {
  const CImage32* picture = GetPicture();
  if (picture == nullptr || !picture->IsValid()) return {0, 0};
  return {picture->GetWidth(), picture->GetHeight()};
}

int CMovieNode::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE: {
      // The high word of WM_ACTIVATE is nonzero for a minimised window, which therefore counts as
      // inactive even while it is being activated.
      const bool active = HIWORD(wParam) == 0 && (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE);
      if (GetSystemConfig().IsAutoPause() && !active && m_player->IsPlaying()) {
        PauseForWindow();
      } else {
        ResumeForWindow();
      }
      break;
    }
    case WM_INITMENU:
      if (m_player->IsPlaying()) PauseForWindow();
      break;
    case WM_EXITMENULOOP:
      ResumeForWindow();
      break;
    case WM_ENGINE_CONFIG_CHANGED:
      if (wParam == kConfigIsPlayBGM) m_player->SetMute(lParam == 0);
      if (wParam == kConfigBGMVolume) m_player->SetVolume(BgmDecibels(static_cast<int32_t>(lParam)));
      break;
    case WM_ENGINE_SCREENMODE_CHANGED:
      // UpdateActions marks frames only while the movie plays, so a paused one needs this to have
      // its picture fetched again.
      m_frameChanged = true;
      break;
    default:
      break;
  }
  return 0;
}

void CMovieNode::PauseForWindow() {
  m_pausedByWindow = true;
  m_player->Pause();
}

void CMovieNode::ResumeForWindow() {
  // Playback that PauseForWindow did not stop is left alone.
  if (!m_pausedByWindow) return;
  m_pausedByWindow = false;
  m_player->Resume();
}

void CMovieNode::Listen() {
  if (m_listenedStage != nullptr) return;
  m_listenedStage = GetStage();
  if (m_listenedStage != nullptr) m_listenedStage->AddMessageListener(this, 0);
}

void CMovieNode::StopListening() {
  if (m_listenedStage == nullptr) return;
  std::exchange(m_listenedStage, nullptr)->RemoveMessageListener(this);
}

void RegisterMovieNodes() {
  // The maker is handed over by address, so it must outlive this call; static storage keeps it.
  static const CMovieNodeFactory factory;
  SetMovieNodeMaker(&factory);
}

}  // namespace kvq
