/*
 * Plays a movie by joining a video track and a sound stream under one clock. Open sets up
 * whichever tracks the file yields and the length; Play, Pause, Resume and Seek then act on the
 * stopwatch and the sound together. Nothing advances a picture by itself: UpdateFrame turns the
 * present position into a frame index and decodes that frame into m_picture, from which DrawTo
 * paints. Looping, volume and mute outlive Close and go to the next file's sound.
 */
#include "sound/movie_playback.h"

#include <algorithm>
#include <cmath>

#include "graphics/blit_kernels.h"
#include "graphics/int_rect.h"
#include "sound/avi_audio_stream.h"

namespace kvq {

CMoviePlayback::CMoviePlayback(MovieSoundLoop soundLoop) : m_soundLoop(soundLoop) {}

CMoviePlayback::~CMoviePlayback() { Close(); }

int CMoviePlayback::Open(const CFilePath& path, MediaContainers containers, bool useAudio) {
  Close();
  auto video = std::make_unique<CMediaVideoTrack>();
  const int videoResult = video->Open(path, containers);
  // The track is kept only together with a picture of its size, since DecodeFrame needs one;
  // otherwise the movie goes on as sound alone.
  if (videoResult == 0 && m_picture.CreateFilled(video->GetWidth(), video->GetHeight(), 0xFF000000u) == 0) {
    m_video = std::move(video);
    // 250 frames at 25 per second give 10000 ms; part milliseconds are dropped.
    m_lengthMs = static_cast<int64_t>(std::floor(m_video->GetFrameCount() * 1000.0 / m_video->GetFrameRate()));
  }
  if (useAudio) {
    auto audio = std::make_unique<CAviAudioStream>();
    if (audio->Open(path, containers) == 0) m_audio = std::move(audio);
  }
  if (!m_video && m_audio) m_lengthMs = m_audio->GetStatedLengthMs();
  if (!m_video && !m_audio) return videoResult != 0 && videoResult != kMediaNoStream ? videoResult : kMediaNoStream;
  // Comes after the length is settled, because the sound's looping is given it.
  if (m_audio) {
    m_audio->SetVolume(m_volume);
    m_audio->SetMute(m_muted);
    m_audio->SetLooping(IsSoundLooping(), m_lengthMs);
  }
  m_open = true;
  return 0;
}

void CMoviePlayback::Close() {
  // Must run while m_open is still set, or Stop would return early and leave m_playing true.
  Stop();
  m_audio.reset();
  m_video.reset();
  m_picture.Destroy();
  m_open = false;
  m_failed = false;
  m_lengthMs = 0;
  m_shownFrame = -1;
}

void CMoviePlayback::Play() {
  if (!m_open) return;
  Stop();
  m_paused = false;
  m_playing = true;
  m_failed = false;
  m_offsetMs = 0;
  m_stopwatch.Restart();
  if (m_audio) m_audio->Play();
  // Started again so that the time the sound took to start does not count as played.
  m_stopwatch.Restart();
}

void CMoviePlayback::Pause() {
  if (!m_open || !m_playing || m_paused) return;
  m_stopwatch.Pause();
  m_paused = true;
  if (m_audio) m_audio->Pause();
}

void CMoviePlayback::Resume() {
  if (!m_open || !m_playing || !m_paused) return;
  m_paused = false;
  m_stopwatch.Resume();
  if (m_audio) m_audio->Resume();
}

void CMoviePlayback::Stop() {
  if (!m_open || !m_playing) return;
  m_playing = false;
  m_paused = false;
  if (m_audio) m_audio->Stop();
}

void CMoviePlayback::Seek(int64_t ms) {
  m_offsetMs = std::max<int64_t>(ms, 0);
  m_stopwatch.Restart();
  // Restart sets the watch running, so a paused movie has to be halted again to stay at the new
  // offset.
  if (m_paused) m_stopwatch.Pause();
  if (m_audio) m_audio->Seek(m_offsetMs);
}

// Reaching the end does not clear m_playing; only the position tells. A length of 0 therefore
// never counts as playing.
bool CMoviePlayback::IsPlaying() { return m_open && m_playing && !m_failed && GetPosition() < m_lengthMs; }

void CMoviePlayback::SetLooping(bool looping) {
  m_looping = looping;
  if (m_audio) m_audio->SetLooping(IsSoundLooping(), m_lengthMs);
}

int64_t CMoviePlayback::GetPosition() {
  if (!m_open) return 0;
  if (m_audio) return m_audio->GetPosition();
  const int64_t ms = static_cast<int64_t>(m_stopwatch.GetElapsed()) + m_offsetMs;
  // With a length of 10000, 12500 ms becomes 2500 when looping; otherwise the position runs on
  // past the end.
  return m_looping && m_lengthMs > 0 ? ms % m_lengthMs : ms;
}

int32_t CMoviePlayback::SetVolume(int32_t volume) {
  m_volume = volume;
  return m_audio ? m_audio->SetVolume(volume) : -1;
}

int32_t CMoviePlayback::GetVolume() { return m_audio ? m_audio->GetVolume() : m_volume; }

void CMoviePlayback::SetMute(bool mute) {
  m_muted = mute;
  if (m_audio) m_audio->SetMute(mute);
}

int64_t CMoviePlayback::GetFrameIndex() {
  if (!m_video) return -1;
  const auto frame = static_cast<int64_t>(std::floor(GetPosition() * m_video->GetFrameRate() / 1000.0));
  // At 10000 ms a 250-frame movie at 25 per second computes frame 250, which is held to 249.
  return std::clamp<int64_t>(frame, 0, m_video->GetFrameCount() - 1);
}

void CMoviePlayback::UpdateFrame() {
  if (!m_video || m_failed) return;
  const int64_t frame = GetFrameIndex();
  if (frame == m_shownFrame) return;
  const int64_t shown = m_video->DecodeFrame(frame, m_picture);
  if (shown < 0) {
    // Stays set until Play or Close, so a broken stream is not decoded again on each update.
    m_failed = true;
    return;
  }
  m_shownFrame = shown;
}

void CMoviePlayback::GetVideoSize(int32_t& width, int32_t& height) const {
  if (!m_video) return;
  width = m_video->GetWidth();
  height = m_video->GetHeight();
}

void CMoviePlayback::DrawTo(CImage32& target, int32_t x, int32_t y, int32_t width, int32_t height,
                            const CIntRect* clip, bool smooth) {
  if (!m_video) return;
  const int32_t w = width == -1 ? m_picture.GetWidth() : width;
  const int32_t h = height == -1 ? m_picture.GetHeight() : height;
  CIntRect area{x, y, x + w, y + h};
  if (clip != nullptr) {
    CIntRect shifted = *clip;
    // The clip moves with the drawing position but is not scaled: {0, 0, 50, 50} drawn at (100,
    // 20) becomes {100, 20, 150, 70}.
    shifted.Offset(x, y);
    if (!IntersectIntRects(area, area, shifted)) return;
  }
  // Keeps the full unclipped rectangle, so clipping cuts the picture without changing its scale.
  const CDoubleRect to{static_cast<double>(x), static_cast<double>(y), static_cast<double>(x) + w,
                       static_cast<double>(y) + h};
  if (!smooth && w == m_picture.GetWidth() && h == m_picture.GetHeight()) {
    // At its own size a frame is a plain copy, which costs a movie less per frame.
    BlitCopy(target, x, y, m_picture, nullptr, &area);
  } else if (smooth) {
    StretchImageSmooth(target, &to, m_picture, nullptr, &area);
  } else {
    StretchImage(target, &to, m_picture, nullptr, &area);
  }
}

int CPlaybackMovieBackend::Close() {
  m_playback.Close();
  return 0;
}

int CPlaybackMovieBackend::SetLooping(bool looping) {
  const bool unchanged = m_playback.IsLooping() == looping;
  m_playback.SetLooping(looping);
  // 1 means the setting was already so, 0 that it changed.
  return unchanged ? 1 : 0;
}

int CPlaybackMovieBackend::Seek(int64_t ms) {
  if (!m_playback.IsOpen()) return -1;
  m_playback.Seek(ms);
  return 0;
}

}  // namespace kvq
