/*
 * Declares the interface through which a sound is controlled whatever way its data reaches the
 * platform, and a null version that accepts the calls without effect. The owner can swap one
 * buffer for another behind the same pointer. Control calls go down to the buffer, while state and
 * times in milliseconds are read back from it.
 */
#pragma once

#include <cstdint>

namespace kvq {

class CSoundDecoder;
class CSoundDevice;
class CSoundMixer;

// What a sound plays through. Every buffer is a user of the sound device for
// as long as it exists.
class CSoundBuffer {
 public:
  CSoundBuffer();
  // A copy would release the device in its destructor without having been added as a user.
  CSoundBuffer(const CSoundBuffer&) = delete;
  CSoundBuffer& operator=(const CSoundBuffer&) = delete;
  // Virtual because owners delete through this base. It runs after the derived destructor, so the
  // device use ends only when the derived members, such as a platform buffer, are gone.
  virtual ~CSoundBuffer();

  // The decoder stays the caller's property and has to outlive its use by the buffer, until Close.
  virtual bool Open(CSoundDecoder* decoder) = 0;
  virtual bool Close() = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void SetMute(bool mute) = 0;
  virtual void PlayFrom(uint32_t ms) = 0;
  // The null buffer answers 1 to this and the setters below, meaning that the setting was not
  // taken; 0 is success.
  virtual int32_t SetLooping(bool looping) = 0;
  virtual int32_t SetPan(int32_t pan) = 0;
  // In hundredths of a decibel, as DirectSound counts: 0 is full volume and -10000 silence.
  virtual int32_t SetVolume(int32_t volume) = 0;
  virtual int32_t SetFrequency(uint32_t frequency) = 0;
  virtual int32_t SetSuspendWhileMuted(bool suspend) = 0;
  virtual bool IsOpen() = 0;
  virtual bool IsAtStart() = 0;
  virtual bool IsPaused() = 0;
  virtual bool IsMuted() = 0;
  virtual bool IsPlaying() = 0;
  virtual bool IsLooping() = 0;
  // True when the mute would stop the platform buffer rather than turn its volume down; a sound
  // that is not playing can answer true as well.
  virtual bool IsSuspended() = 0;
  virtual bool GetSuspendWhileMuted() = 0;
  virtual int32_t GetPan() = 0;
  virtual int32_t GetVolume() = 0;
  virtual uint32_t GetFrequency() = 0;
  virtual uint32_t GetLengthMs() = 0;
  virtual uint32_t GetLoopPositionMs() = 0;
  virtual uint32_t GetPositionMs() = 0;
  virtual int32_t ReadLevels(uint32_t count, uint16_t left[], uint16_t right[]) = 0;
  virtual int32_t PeekLevels(uint16_t& left, uint16_t& right) = 0;
  // Raises a failure that a background refill recorded; only streaming
  // buffers refill in the background.
  virtual void RaisePendingError() {}

 protected:
  CSoundDevice* GetDevice() const { return m_device; }
  // The mixer, or null without a working device.
  CSoundMixer* GetDirectSound() const;

 private:
  // Not owned: the count of users decides the device's life, so it is never deleted here.
  CSoundDevice* m_device;
};

// The buffer of a sound with nothing loaded.
class CNullSoundBuffer : public CSoundBuffer {
 public:
  bool Open(CSoundDecoder*) override { return false; }
  bool Close() override { return false; }
  void Play() override {}
  void Stop() override {}
  void Pause() override {}
  void Resume() override {}
  void SetMute(bool) override {}
  void PlayFrom(uint32_t) override {}
  int32_t SetLooping(bool) override { return 1; }
  int32_t SetPan(int32_t) override { return 1; }
  int32_t SetVolume(int32_t) override { return 1; }
  int32_t SetFrequency(uint32_t) override { return 1; }
  int32_t SetSuspendWhileMuted(bool) override { return 1; }
  bool IsOpen() override { return false; }
  bool IsAtStart() override { return false; }
  bool IsPaused() override { return false; }
  bool IsMuted() override { return false; }
  bool IsPlaying() override { return false; }
  bool IsLooping() override { return false; }
  bool IsSuspended() override { return false; }
  bool GetSuspendWhileMuted() override { return false; }
  int32_t GetPan() override { return 0; }
  int32_t GetVolume() override { return 0; }
  uint32_t GetFrequency() override { return 0; }
  uint32_t GetLengthMs() override { return 0; }
  uint32_t GetLoopPositionMs() override { return 0; }
  uint32_t GetPositionMs() override { return 0; }
  // The level arrays are left unwritten, so a caller has to look at the result before using them.
  int32_t ReadLevels(uint32_t, uint16_t[], uint16_t[]) override { return 1; }
  int32_t PeekLevels(uint16_t&, uint16_t&) override { return 1; }
};

}  // namespace kvq
