/*
 * Picks the back end a movie player forwards to, lets owners swap it, and words the reason a file
 * would not play. The player's methods call m_backend without a check, so it must always hold an
 * object.
 */
#include "sound/movie_player.h"

#include "foundation/error_detail.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"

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
  // The general back end is built first because the probe is asked of the object itself; it is
  // dropped when that fails.
  if (!general->IsProbeAvailable()) return std::make_unique<CAviMovieBackend>();
  return general;
}

}  // namespace

CMoviePlayer::CMoviePlayer(int kind) : m_backend(MakeBackend(kind)) {}

CMoviePlayer::~CMoviePlayer() = default;

std::unique_ptr<CMovieBackend> CMoviePlayer::TakeBackend() {
  auto taken = std::move(m_backend);
  // The move leaves m_backend empty, so a null back end takes its place and later calls still have
  // a target.
  m_backend = std::make_unique<CNullMovieBackend>();
  return taken;
}

// The back end held before is destroyed here; the new one must not be null.
void CMoviePlayer::SetBackend(std::unique_ptr<CMovieBackend> backend) { m_backend = std::move(backend); }

std::string DescribeUnplayableMovie(const CFilePath& path) {
  if (path.GetRawPath().empty()) return "no movie file is given";
  const std::string file = "\"" + ErrorPlaceName(path) + "\"";
  if (!FileExists(path)) {
    return "the game's folder has no file " + file + " (a movie is a loose file there, not in an archive)";
  }
  return file + " is damaged or is no movie the players take";
}

}  // namespace kvq
