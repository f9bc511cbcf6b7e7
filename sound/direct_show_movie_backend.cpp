/*
 * Puts the shared playback object behind the status codes of the general movie player. Each
 * command checks the state first and answers a code when it does not apply, so the playback object
 * sees Resume, Stop and Pause in fitting states alone.
 */
#include "sound/direct_show_movie_backend.h"

#include "foundation/exception.h"
#include "sound/movie_core.h"

namespace kvq {
namespace {

constexpr int kNotOpened = 1;
constexpr int kNotPlaying = 2;
constexpr int kPaused = 3;
constexpr int kUnavailable = 2;

// Holds the result of the probe built last, for callers that own no probe.
bool g_available = false;

}  // namespace

bool IsDirectShowAvailable() { return g_available; }

CDirectShowProbe::CDirectShowProbe() : m_available(InitialiseMediaLibrary()) { g_available = m_available; }

int CDirectShowMovieBackend::Open(const CFilePath& path) {
  // Both of these answers come before Close, so a movie already open stays open; a file that fails
  // after it has replaced the earlier one.
  if (path.GetRawPath().empty()) return kNotOpened;
  if (!m_probe.IsAvailable()) return kUnavailable;
  Close();
  if (m_playback.Open(path, MediaContainers::kMovies, m_useAudio) != 0) throw CException_Movie();
  return 0;
}

int CDirectShowMovieBackend::Play() {
  if (!m_playback.IsOpen()) return kNotOpened;
  m_playback.Play();
  return 0;
}

int CDirectShowMovieBackend::Resume() {
  if (!m_playback.IsOpen()) return kNotOpened;
  // A running movie answers 2, one neither running nor paused answers 3; past both tests the movie
  // is paused and m_pausedAtMs holds the time that Pause stored.
  if (m_playback.IsStarted() && !m_playback.IsPaused()) return kNotPlaying;
  if (!m_playback.IsPaused()) return kPaused;
  m_playback.Seek(m_pausedAtMs);
  m_playback.Resume();
  return 0;
}

int CDirectShowMovieBackend::Stop() {
  if (!m_playback.IsOpen()) return kNotOpened;
  if (!m_playback.IsStarted()) return kNotPlaying;
  m_playback.Stop();
  return 0;
}

int CDirectShowMovieBackend::Pause() {
  if (!m_playback.IsOpen()) return kNotOpened;
  if (!m_playback.IsStarted()) return kNotPlaying;
  if (m_playback.IsPaused()) return kPaused;
  m_pausedAtMs = m_playback.GetPosition();
  m_playback.Pause();
  return 0;
}

int32_t CDirectShowMovieBackend::SetVolume(int32_t volume) {
  if (!m_playback.HasAudio()) return -1;
  return m_playback.SetVolume(volume);
}

void CDirectShowMovieBackend::UpdateFrame() {
  if (m_playback.IsStarted()) m_playback.UpdateFrame();
}

void CDirectShowMovieBackend::DrawToDC(CImage32& target, int32_t x, int32_t y, int32_t width, int32_t height,
                                       const CIntRect* clip) {
  if (m_playback.IsOpen()) m_playback.DrawTo(target, x, y, width, height, clip, false);
}

}  // namespace kvq
