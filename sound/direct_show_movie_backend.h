#pragma once

#include "sound/movie_playback.h"

namespace kvq {

// Whether the media library answered; set by each probe built (false before any).
bool IsDirectShowAvailable();

// Checks once per owner that the media library answers, under the name its
// owners have always known the general movie player by.
class CDirectShowProbe {
 public:
  CDirectShowProbe();
  bool IsAvailable() const { return m_available; }

 private:
  bool m_available;
};

// The general movie back end: any of the movie containers, its sound through
// our mixer, looping by starting again at the end. A paused movie is stopped
// until resumed, so it does not count as playing; resuming goes back to the
// time at which it was paused, even when it was sought in between. Operations that do not
// apply answer small codes: 1 not opened, 2 not playing (or, for Resume,
// playing), 3 already paused (or, for Resume, not paused); a file that
// cannot be opened throws CException_Movie.
class CDirectShowMovieBackend : public CPlaybackMovieBackend {
 public:
  CDirectShowMovieBackend() : CPlaybackMovieBackend(MovieSoundLoop::kWithTheMovie) {}

  bool IsProbeAvailable() const { return m_probe.IsAvailable(); }

  int Open(const CFilePath& path) override;
  int Play() override;
  int Resume() override;
  int Stop() override;
  int Pause() override;
  bool IsPlaying() override { return !m_playback.IsPaused() && m_playback.IsPlaying(); }
  int64_t GetPosition() override { return m_playback.IsOpen() ? m_playback.GetPosition() : -1; }
  int64_t GetLength() override { return m_playback.IsOpen() ? m_playback.GetLength() : -1; }
  int32_t SetVolume(int32_t volume) override;
  int32_t GetVolume() override { return m_playback.HasAudio() ? m_playback.GetVolume() : -1; }
  int64_t GetFrameIndex() override { return -1; }
  void UpdateFrame() override;
  void DrawToDC(CImage32& target, int32_t x, int32_t y, int32_t width, int32_t height,
                const CIntRect* clip) override;

 private:
  CDirectShowProbe m_probe;
  int64_t m_pausedAtMs = 0;
};

}  // namespace kvq
