#pragma once

#include <atomic>
#include <memory>

#include "sound/playing_sound_buffer.h"
#include "sound/sound_loop_list.h"
#include "sound/sound_refill_timer.h"

namespace kvq {

// A ring of two seconds that always plays looped while the refill timer puts
// the coming data where the play cursor has just been. Failures on the
// refill thread are recorded, the region is filled with silence, and the
// next call on the main thread raises them.
class CStreamSoundBuffer : public CPlayingSoundBuffer, public IRefillTarget {
 public:
  CStreamSoundBuffer();
  ~CStreamSoundBuffer() override;

  bool Open(CSoundDecoder* decoder) override;
  bool Close() override;
  void PlayFrom(uint32_t ms) override;
  bool IsPlaying() override;
  uint32_t GetLoopPositionMs() override;
  uint32_t GetPositionMs() override;
  int32_t ReadLevels(uint32_t count, uint16_t left[], uint16_t right[]) override;
  int32_t PeekLevels(uint16_t& left, uint16_t& right) override;

  void OnRefillTick() override;

 protected:
  struct CErrorLines {
    int fileCode;
    int createLine;
    int shortSoundLine;
    int pastEndLine;
    int shortReadLine;
    int shortReadSecondLine;
  };
  explicit CStreamSoundBuffer(const CErrorLines& lines);

  // The data that follows the decoder's position, n bytes of it.
  virtual uint32_t FillAhead(uint32_t n) { return Fill(n); }
  // The decoder went back to its start (looping) or the ring to the sound's start.
  virtual void OnRewound() {}
  virtual bool HasLoopList() const { return false; }
  uint32_t Fill(uint32_t n);
  uint32_t GetRingSize() const { return m_ringSize; }

 private:
  void HaltPlatform() override { StopTimer(); }
  void StopPlatform() override { StopTimer(); }
  void StartPlatform() override { StartPlayback(); }
  void PrepareToPlay() override;
  void PrepareToResume() override;
  void RestartFromPosition() override;

  void StopTimer();
  void StartPlayback();
  void PrimeFromStart();
  bool SeekAndFill(uint32_t ms);
  void ResetRing();
  void RefillStep();
  uint32_t ReadInto(uint32_t n);
  uint32_t Silence(uint32_t n);
  void CountWritten(uint32_t bytes);
  void TakeFlag(std::atomic<int>& flag);

  CErrorLines m_lines;
  uint32_t m_ringSize = 0;
  std::atomic<bool> m_timerRunning{false};
  std::atomic<int> m_busy{0};
  uint32_t m_writeOffset = 0;
  uint64_t m_bytesWritten = 0;
  uint32_t m_writeSnapshot = 0;
  std::atomic<int> m_positionLock{0};
};

// The streaming buffer that jumps between the points of a loop list.
class CLoopStreamSoundBuffer : public CStreamSoundBuffer {
 public:
  // Takes the list (none is allowed).
  explicit CLoopStreamSoundBuffer(std::unique_ptr<CSoundLoopList> list);
  ~CLoopStreamSoundBuffer() override;

  bool Open(CSoundDecoder* decoder) override;
  bool Close() override;
  int GetCurrentLoopPoint() const { return m_current; }

 private:
  uint32_t FillAhead(uint32_t n) override;
  void OnRewound() override;
  bool HasLoopList() const override { return m_list && !m_list->IsEmpty(); }
  bool CanSuspend() const override { return !HasLoopList(); }

  std::unique_ptr<CSoundLoopList> m_list;
  int m_current = -1;
};

}  // namespace kvq
