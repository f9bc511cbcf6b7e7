#pragma once

#include <cstdint>

#include "foundation/file_path.h"

namespace kvq {

class CImage32;
struct CIntRect;

// What plays a movie: the owners open a file, play it, bring its picture up
// to the present each frame and ask whether it still plays. Volumes are in
// hundredths of a decibel (0 full, -10000 silent); positions in milliseconds.
class CMovieBackend {
 public:
  CMovieBackend() = default;
  CMovieBackend(const CMovieBackend&) = delete;
  CMovieBackend& operator=(const CMovieBackend&) = delete;
  virtual ~CMovieBackend() = default;

  // 0 on success; a back end may throw CException_Movie instead.
  virtual int Open(const CFilePath& path) = 0;
  virtual int Close() = 0;
  // From the beginning.
  virtual int Play() = 0;
  virtual int Resume() = 0;
  virtual int Stop() = 0;
  virtual int Pause() = 0;
  // Started, not stopped, and the position before the end.
  virtual bool IsPlaying() = 0;
  virtual bool IsLooping() = 0;
  // 1 when the value was already set, else 0.
  virtual int SetLooping(bool looping) = 0;
  virtual int64_t GetPosition() = 0;
  virtual int Seek(int64_t ms) = 0;
  virtual int64_t GetLength() = 0;
  // The back end's result; -1 without audio.
  virtual int32_t SetVolume(int32_t volume) = 0;
  virtual int32_t GetVolume() = 0;
  virtual bool HasAudio() = 0;
  virtual bool HasVideo() = 0;
  // The video frame of the present position, -1 when the back end has none.
  virtual int64_t GetFrameIndex() = 0;
  // Brings the frame picture up to the present position.
  virtual void UpdateFrame() = 0;
  // While muted the audio plays at -10000 and the set volume stays stored.
  virtual void SetMute(bool mute) = 0;
  // Set before Open: whether the audio track is opened at all.
  virtual void SetUseAudio(bool use) = 0;
  virtual void GetVideoSize(int32_t& width, int32_t& height) = 0;
  // The present frame, or null.
  virtual const CImage32* GetFrameImage() = 0;
  // Draws the present frame into the picture at (x, y) in width by height
  // (-1: the video's), only inside the clip when one is given.
  virtual void DrawToDC(CImage32& target, int32_t x, int32_t y, int32_t width, int32_t height,
                        const CIntRect* clip) = 0;
};

// The back end that plays nothing and never fails.
class CNullMovieBackend : public CMovieBackend {
 public:
  int Open(const CFilePath&) override { return 0; }
  int Close() override { return 0; }
  int Play() override { return 0; }
  int Resume() override { return 0; }
  int Stop() override { return 0; }
  int Pause() override { return 0; }
  bool IsPlaying() override { return false; }
  bool IsLooping() override { return false; }
  int SetLooping(bool) override { return 0; }
  int64_t GetPosition() override { return -1; }
  int Seek(int64_t) override { return -1; }
  int64_t GetLength() override { return -1; }
  int32_t SetVolume(int32_t) override { return -1; }
  int32_t GetVolume() override { return -10000; }
  bool HasAudio() override { return false; }
  bool HasVideo() override { return false; }
  int64_t GetFrameIndex() override { return -1; }
  void UpdateFrame() override {}
  void SetMute(bool) override {}
  void SetUseAudio(bool) override {}
  void GetVideoSize(int32_t& width, int32_t& height) override { width = height = 0; }
  const CImage32* GetFrameImage() override { return nullptr; }
  void DrawToDC(CImage32&, int32_t, int32_t, int32_t, int32_t, const CIntRect*) override {}
};

}  // namespace kvq
