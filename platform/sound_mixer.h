#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win_types.h"

// The software mixer that stands in for the sound card's secondary buffers.
// Every buffer keeps its own PCM format (8 or 16 bits, 1 or 2 channels, any
// rate from 100 Hz) and is mixed with linear resampling into one stereo
// 16-bit stream at the output's rate. One lock guards every buffer's state;
// the output's thread touches nothing else.
namespace kvq {

// The sample format record the buffers are described with (18 bytes on disk).
struct WAVEFORMATEX {
  WORD wFormatTag = 0;
  WORD nChannels = 0;
  DWORD nSamplesPerSec = 0;
  DWORD nAvgBytesPerSec = 0;
  WORD nBlockAlign = 0;
  WORD wBitsPerSample = 0;
  WORD cbSize = 0;
};

constexpr WORD WAVE_FORMAT_PCM = 1;

struct DSBUFFERDESC {
  DWORD dwSize = 20;
  DWORD dwFlags = 0;
  DWORD dwBufferBytes = 0;
  DWORD dwReserved = 0;
  const WAVEFORMATEX* lpwfxFormat = nullptr;
};

struct DSBCAPS {
  DWORD dwSize = 20;
  DWORD dwFlags = 0;
  DWORD dwBufferBytes = 0;
  DWORD dwUnlockTransferRate = 0;
  DWORD dwPlayCpuOverhead = 0;
};

constexpr int32_t DS_OK = 0;
constexpr int32_t DSERR_INVALIDPARAM = static_cast<int32_t>(0x80070057);
constexpr int32_t DSERR_OUTOFMEMORY = static_cast<int32_t>(0x8007000E);
constexpr int32_t DSERR_CONTROLUNAVAIL = static_cast<int32_t>(0x8878001E);
constexpr int32_t DSERR_INVALIDCALL = static_cast<int32_t>(0x88780032);
constexpr int32_t DSERR_BADFORMAT = static_cast<int32_t>(0x88780064);
constexpr int32_t DSERR_BUFFERLOST = static_cast<int32_t>(0x88780096);
constexpr int32_t DSERR_UNINITIALIZED = static_cast<int32_t>(0x887800AA);

constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x8000;
constexpr DWORD DSBPLAY_LOOPING = 1;
constexpr DWORD DSBSTATUS_PLAYING = 1;
constexpr DWORD DSBSTATUS_LOOPING = 4;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 2;
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

// True for the formats the mixer plays: PCM, 8 or 16 bits, 1 or 2 channels,
// the block alignment that follows from them and a rate it can resample.
bool IsPlayableFormat(const WAVEFORMATEX& format);

class CSoundMixer;

// One secondary buffer. Lock hands out a copy of the region; Unlock puts the
// written bytes back under the mixer's lock, so the output never reads a
// half-written region.
class CMixerBuffer {
 public:
  CMixerBuffer(const CMixerBuffer&) = delete;
  CMixerBuffer& operator=(const CMixerBuffer&) = delete;
  ~CMixerBuffer();

  int32_t Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2, DWORD flags);
  int32_t Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2);
  int32_t Play(DWORD reserved, DWORD priority, DWORD flags);
  int32_t Stop();
  int32_t Restore() { return DS_OK; }
  int32_t GetStatus(DWORD* status);
  // The play cursor moves smoothly between the output's mixes; the write
  // cursor is the first byte the output has not taken yet.
  int32_t GetCurrentPosition(DWORD* play, DWORD* write);
  int32_t SetCurrentPosition(DWORD play);
  int32_t SetVolume(LONG volume);
  int32_t GetVolume(LONG* volume);
  int32_t SetPan(LONG pan);
  int32_t GetPan(LONG* pan);
  // 0 (DSBFREQUENCY_ORIGINAL) plays at the format's own rate.
  int32_t SetFrequency(DWORD frequency);
  int32_t GetFrequency(DWORD* frequency);
  int32_t GetCaps(DSBCAPS* caps);

 private:
  friend class CSoundMixer;
  CMixerBuffer(CSoundMixer* mixer, const DSBUFFERDESC& description);

  // The mixer's lock; none (false) once the mixer is gone.
  std::unique_lock<std::mutex> Hold();
  // Everything below is guarded by the mixer's lock.
  double GetFrameRate() const;
  double PlayFrame(double nowMs) const;
  void MixInto(float* out, uint32_t frames, uint32_t outputRate);
  void ReadFrame(uint32_t frame, float& left, float& right) const;

  CSoundMixer* m_mixer;
  WAVEFORMATEX m_format;
  DWORD m_flags;
  std::vector<uint8_t> m_data;
  uint32_t m_frames;
  bool m_playing = false;
  bool m_looping = false;
  double m_position = 0;     // next frame to mix, fractional
  double m_chunkStart = 0;   // where the last mix began
  double m_chunkAdvance = 0; // frames the last mix moved on
  double m_chunkStartMs = 0;
  LONG m_volume = 0;
  LONG m_pan = 0;
  DWORD m_frequency = 0;
  std::vector<uint8_t> m_staging;
  bool m_locked = false;
  DWORD m_lockOffset = 0;
  DWORD m_lockFirst = 0;
};

class CSoundMixer;

// Where the mixed stream goes: the sound card or memory.
class ISoundOutput {
 public:
  virtual ~ISoundOutput() = default;
  // 0; 2 when the audio system does not start; 3 when no device opens.
  virtual int Open(CSoundMixer& mixer) = 0;
  virtual void Close() = 0;
  virtual uint32_t GetRate() const = 0;
  // The output's time in milliseconds, for the play cursors between mixes.
  virtual double NowMs() const = 0;
  // An output that keeps time itself calls tick every period of its time and
  // answers true; otherwise the caller keeps the period with a thread.
  virtual bool TakePeriodicTick(std::function<void()> tick, uint32_t periodMs) = 0;
};

using SoundOutputFactory = std::function<std::unique_ptr<ISoundOutput>()>;
// The output the next sound device opens; null chooses the sound card.
void SetSoundOutputFactory(SoundOutputFactory factory);
std::unique_ptr<ISoundOutput> CreateSoundOutput();

class CSoundMixer {
 public:
  explicit CSoundMixer(std::unique_ptr<ISoundOutput> output);
  CSoundMixer(const CSoundMixer&) = delete;
  CSoundMixer& operator=(const CSoundMixer&) = delete;
  // Closes the output first; buffers still alive answer DSERR_UNINITIALIZED.
  ~CSoundMixer();

  // Opens the output: its result.
  int Start();
  int32_t CreateSoundBuffer(const DSBUFFERDESC& description, std::unique_ptr<CMixerBuffer>& buffer);
  ISoundOutput& GetOutput() { return *m_output; }

  // Called by the output: mixes frames of interleaved stereo that begin to
  // sound at startMs. Never throws.
  void Mix(int16_t* out, uint32_t frames, double startMs) noexcept;

 private:
  friend class CMixerBuffer;
  double NowMs() const { return m_output->NowMs(); }

  std::unique_ptr<ISoundOutput> m_output;
  bool m_open = false;
  std::mutex m_lock;
  std::vector<CMixerBuffer*> m_buffers;
  std::vector<float> m_accumulator;
};

}  // namespace kvq
