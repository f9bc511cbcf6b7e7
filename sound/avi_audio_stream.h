#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/file_path.h"
#include "platform/sound_mixer.h"
#include "sound/movie_core.h"
#include "sound/sound_refill_timer.h"

namespace kvq {

// A movie's sound: its first audio track decoded into a looping buffer of
// about five seconds of the sound device, which the refill timer tops up
// every 100 ms behind the play cursor. The position is what the cursor has
// played since the last start. A looping stream starts its track again at
// the end; otherwise silence follows it.
class CAviAudioStream : public IRefillTarget {
 public:
  // Holds a use of the sound device for its whole life.
  CAviAudioStream();
  CAviAudioStream(const CAviAudioStream&) = delete;
  CAviAudioStream& operator=(const CAviAudioStream&) = delete;
  ~CAviAudioStream() override;

  // 0; -1 without a working device, an audio track or a buffer.
  int Open(const CFilePath& path, MediaContainers containers);
  int64_t GetStatedLengthMs() const { return m_track ? m_track->GetStatedLengthMs() : 0; }
  // The length at which a looping stream's position wraps (0: never).
  void SetLooping(bool looping, int64_t lengthMs);

  // Each -1 without a buffer.
  int Play();
  int Pause();
  int Resume();
  int Stop();
  int Seek(int64_t ms);
  int64_t GetPosition();
  int32_t SetVolume(int32_t volume);
  void SetMute(bool mute);
  int32_t GetVolume();

  void OnRefillTick() override;

 private:
  void FillFrom(int64_t ms);
  void Start();
  void StopPlayback();
  // Writes the next n bytes of the track (silence past its end) at the write position.
  void Write(uint32_t n);
  void Produce(uint8_t* out, uint32_t n);
  int32_t ApplyVolume();

  std::unique_ptr<CMediaAudioTrack> m_track;
  std::unique_ptr<CMixerBuffer> m_buffer;
  WAVEFORMATEX m_format;
  uint32_t m_bufferSize = 0;
  uint32_t m_writePosition = 0;
  std::vector<uint8_t> m_scratch;
  bool m_playing = false;
  bool m_paused = false;
  bool m_muted = false;
  bool m_ticking = false;
  bool m_looping = false;
  int64_t m_loopLengthMs = 0;
  int64_t m_pausedMs = 0;  // where playback was paused, or where the last fill began
  int32_t m_volume = 0;
  // Shared with the refill thread.
  std::mutex m_lock;
  uint32_t m_lastWrite = 0;
  uint64_t m_byteCount = 0;
};

}  // namespace kvq
