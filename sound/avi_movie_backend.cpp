/*
 * Opens ".avi" files for the shared playback object and hands the play, pause, resume and stop
 * commands on to it, dropping their results.
 */
#include "sound/avi_movie_backend.h"

#include "foundation/exception.h"

namespace kvq {

int CAviMovieBackend::Open(const CFilePath& path) {
  // The earlier movie is closed before any check, so a refused path leaves nothing of it playing.
  // The extension is compared in lower case: "INTRO.AVI" passes.
  Close();
  if (path.GetRawPath().empty()) throw CException_Movie();
  std::string extension = path.GetFileExtension();
  ToLowerPath(extension);
  if (extension != "avi") throw CException_Movie();
  if (m_playback.Open(path, MediaContainers::kAviOnly, m_useAudio) != 0) throw CException_Movie();
  return 0;
}


int CAviMovieBackend::Play() {
  m_playback.Play();
  return 0;
}

int CAviMovieBackend::Resume() {
  m_playback.Resume();
  return 0;
}

int CAviMovieBackend::Stop() {
  m_playback.Stop();
  return 0;
}

int CAviMovieBackend::Pause() {
  m_playback.Pause();
  return 0;
}



void CAviMovieBackend::DrawToDC(CImage32& target, int32_t x, int32_t y, int32_t width, int32_t height,
                                const CIntRect* clip) {
  if (m_playback.IsOpen()) m_playback.DrawTo(target, x, y, width, height, clip, true);
}

}  // namespace kvq
