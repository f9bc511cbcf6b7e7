/*
 * Plays a sound of any length from a short ring that the platform loops. Each timer tick measures
 * how far the play cursor has moved past the write offset and refills that many bytes from the
 * decoder, while the main thread starts, seeks and stops. Two flags keep the sides apart: m_busy
 * covers the ring and the decoder, m_positionLock the byte count and offset from which the
 * position is computed. The main thread therefore stops the timer before it moves the decoder or
 * resets the ring. The loop list variant cuts each refill at its jump points.
 */
#include "sound/stream_sound_buffer.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "sound/sound_decoder.h"
#include "sound/sound_device.h"

namespace kvq {
namespace {

constexpr uint32_t kRingMs = 2000;

// 8-bit samples are unsigned around 128, so 0 gives 2 * 128 = 256; 16-bit samples are signed and
// little-endian, and -32768 gives 65536, cut to 65535.
uint16_t LevelOf(const uint8_t* sample, int bits) {
  if (bits == 8) return static_cast<uint16_t>(2 * std::abs(static_cast<int>(sample[0]) - 128));
  const auto value = static_cast<int16_t>(static_cast<uint16_t>(sample[0] | (sample[1] << 8)));
  // Twice the loudest sample would not fit in 16 bits.
  return static_cast<uint16_t>(std::min(2 * std::abs(static_cast<int>(value)), 0xFFFF));
}

}  // namespace

CStreamSoundBuffer::CStreamSoundBuffer() : CStreamSoundBuffer(CErrorLines{10152, 743, 77, 818, 907, 922}) {}

CStreamSoundBuffer::CStreamSoundBuffer(const CErrorLines& lines)
    : CPlayingSoundBuffer(lines.fileCode, lines.createLine), m_lines(lines) {}

CStreamSoundBuffer::~CStreamSoundBuffer() { CStreamSoundBuffer::Close(); }

bool CStreamSoundBuffer::Open(CSoundDecoder* decoder) {
  if (m_open) Close();
  if (GetDirectSound() == nullptr || decoder == nullptr || decoder->GetFormat() == nullptr) return false;
  m_decoder = decoder;
  m_length = decoder->GetLengthMs();
  // Fill goes back to the start at most once in a call, so it counts on a sound no shorter than
  // the ring.
  if (m_length < kRingMs) RaiseSoundError(m_lines.fileCode, m_lines.shortSoundLine);
  // At 176400 bytes per second the ring takes 352800 bytes.
  m_ringSize = static_cast<uint32_t>(decoder->GetAvgBytesPerSec() * kRingMs / 1000);
  CreatePlatformBuffer(m_ringSize);
  m_timerRunning = false;
  ResetAfterOpen();
  ResetRing();
  // Comes before the fill, because a loop list picks here the first point that FillAhead heads
  // for.
  OnRewound();
  FillAhead(m_ringSize);
  m_atStart = true;
  m_open = true;
  m_pendingError.RaiseIfSet();
  return true;
}

bool CStreamSoundBuffer::Close() {
  // Whatever the flags say, no refill may run once the platform buffer is gone.
  StopTimer();
  return CPlayingSoundBuffer::Close();
}

void CStreamSoundBuffer::ResetRing() {
  m_writeOffset = 0;
  m_bytesWritten = 0;
  m_writeSnapshot = 0;
}

// --- the refill thread's side -------------------------------------------

void CStreamSoundBuffer::OnRefillTick() {
  if (!m_playing) return;
  // A refill still running (or a level read) makes this tick pass.
  if (m_busy.exchange(1) == 1) return;
  RefillStep();
  m_busy = 0;
}

// The amount comes from the cursor and not from the number of ticks, so a skipped tick is made up
// by the next one.
void CStreamSoundBuffer::RefillStep() {
  if (!m_looping && !HasLoopList() && GetPositionMs() >= m_end) {
    // StopTimer cannot be used here: it would wait for m_busy, which OnRefillTick already holds.
    GetDevice()->GetRefillTimer().Remove(this);
    m_timerRunning = false;
    m_platform->Stop();
    m_playing = false;
    return;
  }
  DWORD cursor = 0;
  if (m_platform->GetCurrentPosition(&cursor, nullptr) != DS_OK) return;
  // The distance around the ring: with 1000 bytes, a write offset of 900 and the cursor at 100, n
  // is 200. A full lap looks like no movement, so refills must come less than one ring length
  // apart.
  const uint32_t n = cursor >= m_writeOffset ? cursor - m_writeOffset : cursor + m_ringSize - m_writeOffset;
  if (n > 0) FillAhead(n);
}

uint32_t CStreamSoundBuffer::Fill(uint32_t n) {
  if (n == 0 || n > m_ringSize) return 0;
  const uint64_t total = m_decoder->GetTotalBytes();
  const uint64_t position = m_decoder->GetPosition();
  uint32_t put = 0;
  if (position > total) {
    m_pendingError.Record(m_lines.fileCode, m_lines.pastEndLine, 0);
    put = Silence(n);
  } else if (total - position >= n) {
    put = ReadInto(n);
  } else if (total - position > 0) {
    // The sound ends inside this region: with 200 bytes left and n = 500, 200 are read, then 300
    // come from the start when looping or are silence when not.
    const auto remaining = static_cast<uint32_t>(total - position);
    put = ReadInto(remaining);
    if (m_looping) {
      m_decoder->Rewind();
      OnRewound();
      put += ReadInto(n - remaining);
    } else {
      put += Silence(n - remaining);
    }
  } else if (m_looping) {
    m_decoder->Rewind();
    OnRewound();
    put = ReadInto(n);
  } else {
    put = Silence(n);
  }
  CountWritten(put);
  return put;
}

// The snapshot is separate from m_writeOffset because ReadInto and Silence move that offset before
// their bytes are counted; a reader must see a count and an offset that belong together.
void CStreamSoundBuffer::CountWritten(uint32_t bytes) {
  TakeFlag(m_positionLock);
  m_bytesWritten += bytes;
  m_writeSnapshot = m_writeOffset;
  m_positionLock = 0;
}

uint32_t CStreamSoundBuffer::ReadInto(uint32_t n) {
  void* parts[2] = {};
  DWORD sizes[2] = {};
  // A region that passes the ring's end comes back in two parts: 300 bytes from offset 900 of 1000
  // are 100 at the end and 200 at the start.
  if (n == 0 || m_platform->Lock(m_writeOffset, n, &parts[0], &sizes[0], &parts[1], &sizes[1], 0) != DS_OK) return 0;
  const int lines[2] = {m_lines.shortReadLine, m_lines.shortReadSecondLine};
  bool failed = false;
  for (int i = 0; i < 2; ++i) {
    if (sizes[i] == 0) continue;
    auto* bytes = static_cast<uint8_t*>(parts[i]);
    // After a short read the second part is not read at all, only silenced, and the first error is
    // the one kept.
    const uint32_t read = failed ? 0 : m_decoder->Read(bytes, sizes[i]);
    if (read != sizes[i] && !failed) {
      failed = true;
      m_pendingError.Record(m_lines.fileCode, lines[i], static_cast<uint32_t>(m_decoder->GetLastReadResult()));
    }
    // What the decoder could not deliver plays as silence.
    std::memset(bytes + read, m_decoder->GetSilenceByte(), sizes[i] - read);
  }
  m_writeOffset = (m_writeOffset + sizes[0] + sizes[1]) % m_ringSize;
  m_platform->Unlock(parts[0], sizes[0], parts[1], sizes[1]);
  return sizes[0] + sizes[1];
}

// Silence moves the offset and is counted like sound, so the position runs on to m_end and
// RefillStep can stop playback there.
uint32_t CStreamSoundBuffer::Silence(uint32_t n) {
  void* parts[2] = {};
  DWORD sizes[2] = {};
  if (n == 0 || m_platform->Lock(m_writeOffset, n, &parts[0], &sizes[0], &parts[1], &sizes[1], 0) != DS_OK) return 0;
  for (int i = 0; i < 2; ++i) {
    if (sizes[i] > 0) std::memset(parts[i], m_decoder->GetSilenceByte(), sizes[i]);
  }
  m_writeOffset = (m_writeOffset + sizes[0] + sizes[1]) % m_ringSize;
  m_platform->Unlock(parts[0], sizes[0], parts[1], sizes[1]);
  return sizes[0] + sizes[1];
}

// Spins until the flag was 0; the holder frees it by storing 0. Not reentrant: a thread that takes
// a flag it already holds waits for ever.
void CStreamSoundBuffer::TakeFlag(std::atomic<int>& flag) {
  while (flag.exchange(1) != 0) std::this_thread::yield();
}

// --- the main thread's side ---------------------------------------------

void CStreamSoundBuffer::StopTimer() {
  if (!m_platform) return;
  if (m_timerRunning) {
    GetDevice()->GetRefillTimer().Remove(this);
    m_timerRunning = false;
  }
  // Removing the target does not rely on the timer to wait: holding m_busy makes sure that a
  // refill already under way has ended before the platform stops.
  TakeFlag(m_busy);
  m_platform->Stop();
  m_busy = 0;
}

void CStreamSoundBuffer::StartPlayback() {
  if (!m_playing || !m_platform) return;
  StopTimer();
  // The ring loops even for a sound that plays once; RefillStep ends that one.
  if (m_platform->Play(0, 0, DSBPLAY_LOOPING) != DS_OK) return;
  GetDevice()->GetRefillTimer().Add(this);
  m_timerRunning = true;
}

void CStreamSoundBuffer::PrepareToPlay() {
  StopTimer();
  PrimeFromStart();
  m_atStart = false;
}

void CStreamSoundBuffer::PrepareToResume() {
  StopTimer();
  m_atStart = false;
}

// Does nothing while the ring still holds the sound's start, as right after Open.
void CStreamSoundBuffer::PrimeFromStart() {
  if (m_atStart) return;
  m_decoder->Rewind();
  ResetRing();
  m_platform->SetCurrentPosition(0);
  OnRewound();
  FillAhead(m_ringSize);
  m_atStart = true;
}

bool CStreamSoundBuffer::SeekAndFill(uint32_t ms) {
  if (ms >= m_length && !m_looping) return false;
  // A looping sound of 5000 ms asked for 12000 ms starts at 2000.
  if (m_looping) ms = m_length == 0 ? 0 : ms % m_length;
  m_decoder->Seek(ByteOffsetOf(ms));
  ResetRing();
  m_platform->SetCurrentPosition(0);
  FillAhead(m_ringSize);
  m_atStart = false;
  return true;
}

void CStreamSoundBuffer::RestartFromPosition() {
  StopTimer();
  uint32_t target = 0;
  // A target at or past the end of a sound that does not loop makes SeekAndFill fail, and the
  // buffer stops.
  if (GetRestartTarget(target) && SeekAndFill(target)) {
    StartPlayback();
  } else {
    StopBuffer();
  }
}

void CStreamSoundBuffer::PlayFrom(uint32_t ms) {
  m_pendingError.RaiseIfSet();
  if (!m_platform) return;
  m_playing = true;
  m_positionOffset = ms;
  // Set back by ms, so that the clock-based position of a suspended buffer starts at ms and not at
  // 0.
  m_startTime = Now() - ms;
  m_end = m_length;
  if (m_paused) return;
  StopTimer();
  m_atStart = false;
  m_paused = false;
  // Nothing is sent to the platform here; GetPositionMs follows the clock instead.
  if (m_muted && IsSuspended()) return;
  SetPlatformVolume(m_muted ? DSBVOLUME_MIN : m_volume);
  RestartFromPosition();
  m_pendingError.RaiseIfSet();
}

bool CStreamSoundBuffer::IsPlaying() {
  m_pendingError.RaiseIfSet();
  if (!m_platform || !m_playing || m_paused) return false;
  if (m_looping || HasLoopList()) return true;
  return GetPositionMs() < m_end;
}

uint32_t CStreamSoundBuffer::GetPositionMs() {
  if (!m_platform || !m_playing) return 0;
  if (m_paused) return m_positionOffset;
  if (IsSuspended()) {
    const uint32_t t = Now() - m_startTime;
    return m_looping ? t : std::min<uint32_t>(t, m_end);
  }
  TakeFlag(m_positionLock);
  const uint64_t written = m_bytesWritten;
  const uint32_t snapshot = m_writeSnapshot;
  m_positionLock = 0;
  DWORD cursor = 0;
  if (m_platform->GetCurrentPosition(&cursor, nullptr) != DS_OK) return 0;
  const auto wraps = static_cast<int64_t>(written / m_ringSize);
  // Bytes at or after the snapshot are from the lap before. With a ring of 1000, 1300 written and
  // a snapshot of 300, cursor 200 means 1200 bytes played and cursor 700 means 700.
  const int64_t played = cursor + static_cast<int64_t>(m_ringSize) * (cursor >= snapshot ? wraps - 1 : wraps);
  const auto bytesPerSecond = static_cast<int64_t>(m_decoder->GetAvgBytesPerSec());
  // The ring's count restarts at each seek, so the start position is added back.
  const int64_t ms = std::max<int64_t>(0, played * 1000 / bytesPerSecond + m_positionOffset);
  const auto clamped = static_cast<uint32_t>(std::min<int64_t>(ms, UINT32_MAX));
  return m_looping ? clamped : std::min<uint32_t>(clamped, m_end);
}

uint32_t CStreamSoundBuffer::GetLoopPositionMs() { return m_length == 0 ? 0 : GetPositionMs() % m_length; }

int32_t CStreamSoundBuffer::ReadLevels(uint32_t count, uint16_t left[], uint16_t right[]) {
  if (!m_platform) return 1;
  // Keeps refills out while the ring is locked for reading; every path below must reach the
  // release at the end.
  TakeFlag(m_busy);
  int32_t result = 0;
  DWORD cursor = 0;
  void* parts[2] = {};
  DWORD sizes[2] = {};
  const WAVEFORMATEX& format = *m_decoder->GetFormat();
  const uint32_t align = format.nBlockAlign;
  if (m_platform->GetCurrentPosition(&cursor, nullptr) != DS_OK) {
    result = 1;
  } else if (count == 0 || count > m_ringSize / align ||
             m_platform->Lock(cursor, count * align, &parts[0], &sizes[0], &parts[1], &sizes[1], 0) != DS_OK) {
    result = 2;
  } else {
    const int bits = format.wBitsPerSample;
    // Mono has no second sample, so both sides get the same level.
    const uint32_t second = format.nChannels == 2 ? bits / 8 : 0;
    uint32_t frame = 0;
    for (int i = 0; i < 2; ++i) {
      const auto* bytes = static_cast<const uint8_t*>(parts[i]);
      for (uint32_t at = 0; at + align <= sizes[i] && frame < count; at += align, ++frame) {
        left[frame] = LevelOf(bytes + at, bits);
        right[frame] = LevelOf(bytes + at + second, bits);
      }
    }
    // Sizes of 0 tell the platform that nothing was written.
    m_platform->Unlock(parts[0], 0, parts[1], 0);
  }
  m_busy = 0;
  return result;
}

int32_t CStreamSoundBuffer::PeekLevels(uint16_t& left, uint16_t& right) {
  uint16_t l = 0;
  uint16_t r = 0;
  const int32_t result = ReadLevels(1, &l, &r);
  if (result == 0) {
    left = l;
    right = r;
  }
  return result;
}

// --- loop lists ------------------------------------------------------------

CLoopStreamSoundBuffer::CLoopStreamSoundBuffer(std::unique_ptr<CSoundLoopList> list)
    : CStreamSoundBuffer(CErrorLines{10148, 754, 80, 862, 953, 968}), m_list(std::move(list)) {}

CLoopStreamSoundBuffer::~CLoopStreamSoundBuffer() { CLoopStreamSoundBuffer::Close(); }

bool CLoopStreamSoundBuffer::Open(CSoundDecoder* decoder) {
  // Must precede the base Open, which already fills the ring through the list.
  if (decoder != nullptr && m_list) m_list->FitToSound(decoder->GetBlockAlign(), decoder->GetTotalBytes());
  return CStreamSoundBuffer::Open(decoder);
}

bool CLoopStreamSoundBuffer::Close() {
  // Stops the refills first, since they read m_list.
  CStreamSoundBuffer::Close();
  m_list.reset();
  m_current = -1;
  return true;
}

void CLoopStreamSoundBuffer::OnRewound() { m_current = m_list ? m_list->FindLoopPoint(0) : -1; }

// With the decoder at 1000, a jump from 1200 to 400 and n = 500, it writes 200 bytes, seeks to 400
// and writes the other 300, unless another point lies within them.
uint32_t CLoopStreamSoundBuffer::FillAhead(uint32_t n) {
  if (n > GetRingSize()) return 0;
  uint32_t put = 0;
  size_t idleJumps = 0;
  while (m_current >= 0) {
    const CSoundLoopPoint point = m_list->Get(static_cast<size_t>(m_current));
    const int64_t distance = point.from - static_cast<int64_t>(m_decoder->GetPosition());
    // A distance equal to n still jumps now, so the next call starts at the target.
    if (distance > n) break;
    // Jumps that write nothing can cycle between points for ever: after as
    // many of them in a row as the list has points, the loop points end here.
    if (distance <= 0 && ++idleJumps > m_list->GetCount()) {
      m_current = -1;
      break;
    }
    if (distance > 0) {
      idleJumps = 0;
      put += Fill(static_cast<uint32_t>(distance));
      n -= static_cast<uint32_t>(distance);
    }
    m_current = m_list->FindLoopPoint(point.to);
    m_decoder->Seek(static_cast<uint64_t>(point.to));
  }
  return put + Fill(n);
}

}  // namespace kvq
