#include "sound/movie_player.h"

#include "sound/avi_movie_backend.h"
#include "sound/direct_show_movie_backend.h"

namespace kvq {
namespace {

constexpr int kNullKind = 1;
constexpr int kAviKind = 3;

std::unique_ptr<CMovieBackend> MakeBackend(int kind) {
  if (kind == kNullKind) return std::make_unique<CNullMovieBackend>();
  if (kind == kAviKind) return std::make_unique<CAviMovieBackend>();
  auto general = std::make_unique<CDirectShowMovieBackend>();
  if (!general->IsProbeAvailable()) return std::make_unique<CAviMovieBackend>();
  return general;
}

}  // namespace

CMoviePlayer::CMoviePlayer(int kind) : m_backend(MakeBackend(kind)) {}

CMoviePlayer::~CMoviePlayer() = default;

std::unique_ptr<CMovieBackend> CMoviePlayer::TakeBackend() {
  auto taken = std::move(m_backend);
  m_backend = std::make_unique<CNullMovieBackend>();
  return taken;
}

void CMoviePlayer::SetBackend(std::unique_ptr<CMovieBackend> backend) { m_backend = std::move(backend); }

}  // namespace kvq
