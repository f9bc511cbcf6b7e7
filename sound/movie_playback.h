#pragma once

#include <cstdint>
#include <memory>

#include "foundation/file_path.h"
#include "foundation/stopwatch.h"
#include "graphics/image32.h"
#include "sound/movie_backend.h"
#include "sound/movie_core.h"

namespace kvq {

class CAviAudioStream;
class CMediaVideoTrack;
struct CIntRect;

// Whether a looping movie's sound starts again with the movie, or plays once
// and then silence (the position being the sound's, such a movie ends at its
// length).
enum class MovieSoundLoop { kWithTheMovie, kOnce };

// What both movie back ends share: the video track and its frame picture, the
// sound through our mixer, and the clock. The clock is the sound's position
// when the movie has sound, otherwise a stopwatch on the engine's clock (so a
// virtual clock plays movies deterministically). The leading track (video,
// else audio) gives the length.
class CMoviePlayback {
 public:
  explicit CMoviePlayback(MovieSoundLoop soundLoop);
  CMoviePlayback(const CMoviePlayback&) = delete;
  CMoviePlayback& operator=(const CMoviePlayback&) = delete;
  ~CMoviePlayback();

  // 0, or a kMedia result when the file has neither a video track nor usable
  // sound. A missing track only clears its flag.
  int Open(const CFilePath& path, MediaContainers containers, bool useAudio);
  void Close();
  bool IsOpen() const { return m_open; }
  bool HasVideo() const { return m_video != nullptr; }
  bool HasAudio() const { return m_audio != nullptr; }
  bool IsStarted() const { return m_playing; }
  bool IsPaused() const { return m_paused; }

  void Play();
  void Pause();
  void Resume();
  void Stop();
  void Seek(int64_t ms);
  // Started, not stopped, not ended by a failure, and before the end.
  bool IsPlaying();
  bool IsLooping() const { return m_looping; }
  void SetLooping(bool looping);
  int64_t GetPosition();
  int64_t GetLength() const { return m_lengthMs; }

  // The sound's result; -1 without sound.
  int32_t SetVolume(int32_t volume);
  // The sound's volume, or the kept one without sound.
  int32_t GetVolume();
  void SetMute(bool mute);

  // The frame of the present position, at most the last; -1 without video.
  int64_t GetFrameIndex();
  // Decodes the frame of the present position when it is another than the
  // one shown. A frame that cannot be decoded ends the movie.
  void UpdateFrame();
  // The index of the frame in the picture (-1 before the first).
  int64_t GetShownFrame() const { return m_shownFrame; }
  const CImage32* GetFrameImage() const { return m_video ? &m_picture : nullptr; }
  void GetVideoSize(int32_t& width, int32_t& height) const;
  // Stretches the frame into the target (bilinear when smooth), clipped to
  // the clip rectangle when given (in the frame's own coordinates).
  void DrawTo(CImage32& target, int32_t x, int32_t y, int32_t width, int32_t height, const CIntRect* clip,
              bool smooth);

 private:
  bool IsSoundLooping() const { return m_looping && m_soundLoop == MovieSoundLoop::kWithTheMovie; }

  MovieSoundLoop m_soundLoop;
  std::unique_ptr<CMediaVideoTrack> m_video;
  std::unique_ptr<CAviAudioStream> m_audio;
  CImage32 m_picture;
  CStopwatch m_stopwatch;
  int64_t m_offsetMs = 0;
  int64_t m_lengthMs = 0;
  int64_t m_shownFrame = -1;
  int32_t m_volume = 0;
  bool m_muted = false;
  bool m_open = false;
  bool m_playing = false;
  bool m_paused = false;
  bool m_looping = false;
  bool m_failed = false;
};

// The operations both movie back ends over a playback answer alike.
class CPlaybackMovieBackend : public CMovieBackend {
 public:
  explicit CPlaybackMovieBackend(MovieSoundLoop soundLoop) : m_playback(soundLoop) {}
  int Close() override;
  bool IsPlaying() override { return m_playback.IsPlaying(); }
  bool IsLooping() override { return m_playback.IsLooping(); }
  int SetLooping(bool looping) override;
  int Seek(int64_t ms) override;
  bool HasAudio() override { return m_playback.HasAudio(); }
  bool HasVideo() override { return m_playback.HasVideo(); }
  void SetMute(bool mute) override { m_playback.SetMute(mute); }
  void SetUseAudio(bool use) override { m_useAudio = use; }
  void GetVideoSize(int32_t& width, int32_t& height) override { m_playback.GetVideoSize(width, height); }
  const CImage32* GetFrameImage() override { return m_playback.GetFrameImage(); }

 protected:
  CMoviePlayback m_playback;
  bool m_useAudio = true;
};

}  // namespace kvq
