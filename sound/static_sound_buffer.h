/*
 * Plays a sound from one buffer that holds all its data, so no refill has to run beside it; the
 * private overrides are the steps that differ from other kinds of playing buffer.
 */
#pragma once

#include "sound/playing_sound_buffer.h"

namespace kvq {

// A sound decoded whole into one platform buffer at Open.
class CStaticSoundBuffer : public CPlayingSoundBuffer {
 public:
  CStaticSoundBuffer();
  ~CStaticSoundBuffer() override;

  bool Open(CSoundDecoder* decoder) override;
  bool IsPlaying() override;
  uint32_t GetLoopPositionMs() override;
  uint32_t GetPositionMs() override;
  // 1 means no levels, as in the streaming buffer; the arrays stay untouched.
  int32_t ReadLevels(uint32_t, uint16_t[], uint16_t[]) override { return 1; }
  int32_t PeekLevels(uint16_t&, uint16_t&) override { return 1; }

 private:
  void HaltPlatform() override;
  void StopPlatform() override;
  void StartPlatform() override;
  void RestartFromPosition() override;
  void OnLoopingChange(bool looping) override;
  bool SeekTo(uint32_t ms);
  void Fill();

  uint64_t m_dataSize = 0;
};

}  // namespace kvq
