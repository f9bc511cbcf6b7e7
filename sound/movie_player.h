#pragma once

#include <memory>
#include <string>

#include "sound/movie_backend.h"

namespace kvq {

// The movie facade its owners hold: every operation goes to the back end it
// owns. Kinds: 0 and 2 the general back end (the AVI one when the media
// library does not answer), 1 the null back end, 3 the AVI back end; any
// other kind is taken as 0.
class CMoviePlayer : public CMovieBackend {
 public:
  explicit CMoviePlayer(int kind);
  ~CMoviePlayer() override;

  // Owners that hand their back end on (a screen's clone) take it and put another in.
  std::unique_ptr<CMovieBackend> TakeBackend();
  void SetBackend(std::unique_ptr<CMovieBackend> backend);

  int Open(const CFilePath& path) override { return m_backend->Open(path); }
  int Close() override { return m_backend->Close(); }
  int Play() override { return m_backend->Play(); }
  int Resume() override { return m_backend->Resume(); }
  int Stop() override { return m_backend->Stop(); }
  int Pause() override { return m_backend->Pause(); }
  bool IsPlaying() override { return m_backend->IsPlaying(); }
  bool IsLooping() override { return m_backend->IsLooping(); }
  int SetLooping(bool looping) override { return m_backend->SetLooping(looping); }
  int64_t GetPosition() override { return m_backend->GetPosition(); }
  int Seek(int64_t ms) override { return m_backend->Seek(ms); }
  int64_t GetLength() override { return m_backend->GetLength(); }
  int32_t SetVolume(int32_t volume) override { return m_backend->SetVolume(volume); }
  int32_t GetVolume() override { return m_backend->GetVolume(); }
  bool HasAudio() override { return m_backend->HasAudio(); }
  bool HasVideo() override { return m_backend->HasVideo(); }
  int64_t GetFrameIndex() override { return m_backend->GetFrameIndex(); }
  void UpdateFrame() override { m_backend->UpdateFrame(); }
  void SetMute(bool mute) override { m_backend->SetMute(mute); }
  void SetUseAudio(bool use) override { m_backend->SetUseAudio(use); }
  void GetVideoSize(int32_t& width, int32_t& height) override { m_backend->GetVideoSize(width, height); }
  const CImage32* GetFrameImage() override { return m_backend->GetFrameImage(); }
  void DrawToDC(CImage32& target, int32_t x, int32_t y, int32_t width, int32_t height,
                const CIntRect* clip) override {
    m_backend->DrawToDC(target, x, y, width, height, clip);
  }

 private:
  std::unique_ptr<CMovieBackend> m_backend;
};

// Why a movie file that no player opened cannot be played, for the detail of its box (UTF-8):
// no file given, a file the game's folder lacks, or one that is no movie the players take.
std::string DescribeUnplayableMovie(const CFilePath& path);

}  // namespace kvq
