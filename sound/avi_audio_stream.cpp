/*
 * Plays a decoded track through a ring buffer: the caller's thread fills most of the ring and
 * starts it, then refill ticks write into the space that the play cursor has freed. Each start
 * passes through FillFrom, which resets the ring and the byte count from which GetPosition works
 * out the time. The track and the write position are used without a lock, so StopPlayback has to
 * take the stream off the timer before FillFrom may run.
 */
#include "sound/avi_audio_stream.h"

#include <algorithm>
#include <cstring>

#include "sound/sound_device.h"

namespace kvq {
namespace {

constexpr uint32_t kBufferSeconds = 5;

}  // namespace

CAviAudioStream::CAviAudioStream() { AddSoundDeviceUser(); }

CAviAudioStream::~CAviAudioStream() {
  // The refill tick uses m_buffer, so it is taken off the timer before the buffer goes. The use of
  // the device that the constructor took is given back last.
  StopPlayback();
  m_buffer.reset();
  ReleaseSoundDevice();
}

int CAviAudioStream::Open(const CFilePath& path, MediaContainers containers) {
  CSoundDevice* device = GetSoundDevice();
  if (device == nullptr || device->GetDirectSound() == nullptr) return -1;
  auto track = std::make_unique<CMediaAudioTrack>();
  if (track->Open(path, containers, MediaPcm::kMovieSound) != 0) return -1;
  m_format = track->GetFormat();
  // For 44100 Hz stereo in 16 bits this is 4 * 44100 * 5 = 882000 bytes.
  m_bufferSize = m_format.nBlockAlign * m_format.nSamplesPerSec * kBufferSeconds;
  DSBUFFERDESC description;
  description.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
  description.dwBufferBytes = m_bufferSize;
  description.lpwfxFormat = &m_format;
  if (device->GetDirectSound()->CreateSoundBuffer(description, m_buffer) != DS_OK) return -1;
  // Stored once the buffer has been made: the later methods test m_buffer alone and then use
  // m_track.
  m_track = std::move(track);
  ApplyVolume();
  return 0;
}

void CAviAudioStream::SetLooping(bool looping, int64_t lengthMs) {
  m_looping = looping;
  m_loopLengthMs = looping ? std::max<int64_t>(lengthMs, 0) : 0;
}

int CAviAudioStream::Play() {
  if (!m_buffer) return -1;
  Stop();
  m_playing = true;
  m_paused = false;
  FillFrom(0);
  Start();
  return 0;
}

int CAviAudioStream::Pause() {
  if (!m_buffer) return -1;
  if (!m_playing || m_paused) return 0;
  // Read before anything changes: once m_paused is set or the ticking has ended, GetPosition
  // answers m_pausedMs itself.
  m_pausedMs = GetPosition();
  m_paused = true;
  StopPlayback();
  return 0;
}

int CAviAudioStream::Resume() {
  if (!m_buffer) return -1;
  if (!m_playing || !m_paused) return 0;
  m_paused = false;
  FillFrom(m_pausedMs);
  Start();
  return 0;
}

int CAviAudioStream::Stop() {
  if (!m_buffer) return -1;
  if (!m_playing) return 0;
  m_paused = false;
  StopPlayback();
  m_playing = false;
  return 0;
}

int CAviAudioStream::Seek(int64_t ms) {
  if (!m_buffer) return -1;
  if (!m_playing) return 0;
  if (m_paused) {
    // Nothing is decoded yet; Resume fills the ring from this time.
    m_pausedMs = std::max<int64_t>(ms, 0);
    return 0;
  }
  StopPlayback();
  FillFrom(std::max<int64_t>(ms, 0));
  Start();
  return 0;
}

int64_t CAviAudioStream::GetPosition() {
  if (!m_buffer) return -1;
  if (m_paused || !m_ticking) return std::max<int64_t>(m_pausedMs, 0);
  uint32_t lastWrite;
  uint64_t count;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    lastWrite = m_lastWrite;
    count = m_byteCount;
  }
  DWORD play = 0, write = 0;
  m_buffer->GetCurrentPosition(&play, &write);
  // The cursor is in the same lap as the write position when it is below it, else one lap behind.
  // With a ring of 800 bytes and 1000 written, lastWrite is 200: play at 100 means 900 bytes
  // played, play at 500 means 500.
  const int64_t laps = static_cast<int64_t>(count / m_bufferSize) - (play < lastWrite ? 0 : 1);
  const int64_t played = static_cast<int64_t>(play) + static_cast<int64_t>(m_bufferSize) * laps;
  const int64_t ms = m_pausedMs + std::max<int64_t>(played, 0) * 1000 / m_format.nAvgBytesPerSec;
  return m_loopLengthMs > 0 ? ms % m_loopLengthMs : ms;
}

int32_t CAviAudioStream::SetVolume(int32_t volume) {
  m_volume = volume;
  return m_buffer ? ApplyVolume() : -1;
}

void CAviAudioStream::SetMute(bool mute) {
  m_muted = mute;
  if (m_buffer) ApplyVolume();
}

// Asks the buffer, so while muted it answers DSBVOLUME_MIN and not the volume that SetVolume
// stored.
int32_t CAviAudioStream::GetVolume() {
  LONG volume = DSBVOLUME_MIN;
  if (m_buffer) m_buffer->GetVolume(&volume);
  return volume;
}

int32_t CAviAudioStream::ApplyVolume() { return m_buffer->SetVolume(m_muted ? DSBVOLUME_MIN : m_volume); }

void CAviAudioStream::OnRefillTick() {
  DWORD play = 0, write = 0;
  if (m_buffer->GetCurrentPosition(&play, &write) != DS_OK) return;
  // The bytes from the write position round to the play cursor: in a ring of 800, writing at 700
  // with play at 300 leaves 400, of which 100 lie before the wrap.
  const uint32_t free = (play + m_bufferSize - m_writePosition) % m_bufferSize;
  if (free == 0) return;
  Write(free);
  std::lock_guard<std::mutex> hold(m_lock);
  m_lastWrite = m_writePosition;
  m_byteCount += free;
}

// The ring starts over at 0 with the track's sample for the time; seven
// eighths of it are written before it plays.
void CAviAudioStream::FillFrom(int64_t ms) {
  m_buffer->SetCurrentPosition(0);
  m_writePosition = 0;
  const int64_t start = m_loopLengthMs > 0 ? ms % m_loopLengthMs : ms;
  // GetPosition adds the time played in the new ring to this start.
  m_pausedMs = start;
  if (m_track->Restart()) {
    // Divided before the block size is applied, so the skip ends on a whole sample frame: 1500 ms
    // at 44100 Hz is 66150 frames, or 264600 bytes at 4 bytes each.
    uint64_t skip = static_cast<uint64_t>(start) * m_format.nSamplesPerSec / 1000 * m_format.nBlockAlign;
    std::vector<uint8_t> skipped(64 * 1024);
    while (skip > 0) {
      const size_t got = m_track->Read(skipped.data(), static_cast<size_t>(std::min<uint64_t>(skip, skipped.size())));
      if (got == 0) break;
      skip -= got;
    }
  }
  const uint32_t first = m_bufferSize / 8 * 7 / m_format.nBlockAlign * m_format.nBlockAlign;
  Write(first);
  std::lock_guard<std::mutex> hold(m_lock);
  m_lastWrite = m_writePosition;
  m_byteCount = first;
}

void CAviAudioStream::Start() {
  if (m_buffer->Play(0, 0, DSBPLAY_LOOPING) != DS_OK) return;
  if (!m_ticking) {
    GetSoundDevice()->GetRefillTimer().Add(this);
    m_ticking = true;
  }
}

void CAviAudioStream::StopPlayback() {
  if (m_ticking) {
    // Waits for a refill in progress.
    GetSoundDevice()->GetRefillTimer().Remove(this);
    m_ticking = false;
  }
  if (m_buffer) m_buffer->Stop();
}

void CAviAudioStream::Write(uint32_t n) {
  void* part1 = nullptr;
  void* part2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 0;
  // A range that crosses the end of the ring comes back as two parts, the second starting at the
  // ring's beginning.
  if (m_buffer->Lock(m_writePosition, n, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) return;
  Produce(static_cast<uint8_t*>(part1), bytes1);
  if (part2 != nullptr) Produce(static_cast<uint8_t*>(part2), bytes2);
  m_buffer->Unlock(part1, bytes1, part2, bytes2);
  m_writePosition = (m_writePosition + n) % m_bufferSize;
}

void CAviAudioStream::Produce(uint8_t* out, uint32_t n) {
  uint32_t done = 0;
  bool restarted = false;
  while (done < n) {
    const auto got = static_cast<uint32_t>(m_track->Read(out + done, n - done));
    done += got;
    if (got > 0) {
      restarted = false;
      continue;
    }
    // The track has ended: a looping movie hears it again (once per gap, so
    // a track that yields nothing cannot spin), any other silence.
    if (!m_looping || restarted || !m_track->Restart()) break;
    restarted = true;
  }
  // Zero is silence here because kMovieSound is delivered as signed 16-bit samples.
  std::memset(out + done, 0, n - done);
}

}  // namespace kvq
