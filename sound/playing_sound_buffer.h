#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/sound_mixer.h"
#include "sound/sound_buffer.h"
#include "sound/sound_errors.h"

namespace kvq {

// The state and rules that the static and the streaming buffers share: the
// time kept across pauses, mutes and loops, and the suspension of a muted
// sound, which stops its platform buffer and tells the time by the clock.
// Flags read by the refill thread are atomic.
class CPlayingSoundBuffer : public CSoundBuffer {
 public:
  bool Close() override;
  void Play() override;
  void Stop() override;
  void Pause() override;
  void Resume() override;
  void SetMute(bool mute) override;
  void PlayFrom(uint32_t) override {}
  int32_t SetLooping(bool looping) override;
  int32_t SetPan(int32_t pan) override;
  int32_t SetVolume(int32_t volume) override;
  // 0 plays at the sound's own rate.
  int32_t SetFrequency(uint32_t frequency) override;
  int32_t SetSuspendWhileMuted(bool suspend) override;
  bool IsOpen() override { return m_open; }
  bool IsAtStart() override { return m_atStart; }
  bool IsPaused() override { return m_playing && m_paused; }
  bool IsMuted() override { return m_muted; }
  bool IsLooping() override { return m_looping; }
  bool IsSuspended() override;
  bool GetSuspendWhileMuted() override { return m_suspendWhileMuted; }
  int32_t GetPan() override;
  int32_t GetVolume() override { return m_platform ? m_volume : 0; }
  uint32_t GetFrequency() override;
  uint32_t GetLengthMs() override { return m_length; }
  void RaisePendingError() override { m_pendingError.RaiseIfSet(); }

 protected:
  // The source-file code of the buffer kind and the line of its creation failure.
  CPlayingSoundBuffer(int fileCode, int createLine) : m_fileCode(fileCode), m_createLine(createLine) {}

  // Creates the platform buffer for the decoder's format; fatal when the
  // platform refuses every set of controls.
  void CreatePlatformBuffer(uint32_t bytes);
  // Resets the time and switches to their state after Open.
  void ResetAfterOpen();
  void StopBuffer();
  int32_t SetPlatformVolume(int32_t volume);
  bool PlatformIsPlaying();
  // The volume a buffer starts or resumes sounding at: silent while muted. False when a muted
  // buffer is suspended instead, and so stays still.
  bool SetStartVolume();
  // Where a restart continues: in the pass that plays, or in the last pass
  // after looping was switched off. False when that lies before the start.
  bool GetRestartTarget(uint32_t& ms) const;
  // Milliseconds as a byte offset of a whole sample frame.
  uint64_t ByteOffsetOf(uint32_t ms) const;
  static uint32_t Now();

  // What each kind does with its platform buffer.
  virtual void HaltPlatform() = 0;         // keep the state, stop sounding
  virtual void StopPlatform() = 0;         // stop for good
  virtual void StartPlatform() = 0;        // sound from the current state
  virtual void PrepareToPlay() {}          // before a Play starts it from the beginning
  virtual void PrepareToResume() {}
  virtual void RestartFromPosition() = 0;
  virtual void OnLoopingChange(bool) {}
  virtual bool CanSuspend() const { return true; }
  void ReevaluateSuspension();

  std::unique_ptr<CMixerBuffer> m_platform;
  CSoundDecoder* m_decoder = nullptr;
  uint32_t m_length = 0;
  std::atomic<uint32_t> m_startTime{0};
  std::atomic<uint32_t> m_positionOffset{0};
  std::atomic<uint32_t> m_end{0};
  std::atomic<bool> m_atStart{false};
  bool m_open = false;
  std::atomic<bool> m_playing{false};
  std::atomic<bool> m_paused{false};
  std::atomic<bool> m_muted{false};
  std::atomic<bool> m_looping{false};
  std::atomic<bool> m_suspendWhileMuted{true};
  std::atomic<bool> m_frequencyChanged{false};
  int32_t m_volume = 0;
  // A failure of the refill thread, raised by the next call on the main thread.
  CPendingSoundError m_pendingError;

 private:
  int m_fileCode;
  int m_createLine;
};

}  // namespace kvq
