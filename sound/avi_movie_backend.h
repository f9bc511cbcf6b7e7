#pragma once

#include "sound/movie_playback.h"

namespace kvq {

// Plays ".avi" files (any case) with their own sound through our mixer. Every
// failure to open throws CException_Movie; the other operations answer 0.
// The sound plays once, so a looping movie with sound ends at its length;
// only a silent one wraps.
class CAviMovieBackend : public CPlaybackMovieBackend {
 public:
  CAviMovieBackend() : CPlaybackMovieBackend(MovieSoundLoop::kOnce) {}

  int Open(const CFilePath& path) override;
  int Play() override;
  int Resume() override;
  int Stop() override;
  int Pause() override;
  int64_t GetPosition() override { return m_playback.GetPosition(); }
  int64_t GetLength() override { return m_playback.GetLength(); }
  int32_t SetVolume(int32_t volume) override { return m_playback.SetVolume(volume); }
  int32_t GetVolume() override { return m_playback.GetVolume(); }
  int64_t GetFrameIndex() override { return m_playback.GetFrameIndex(); }
  void UpdateFrame() override { m_playback.UpdateFrame(); }
  void DrawToDC(CImage32& target, int32_t x, int32_t y, int32_t width, int32_t height,
                const CIntRect* clip) override;
};

}  // namespace kvq
