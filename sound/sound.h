#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/file_path.h"
#include "sound/sound_buffer.h"
#include "sound/sound_decoder.h"

namespace kvq {

// One loaded sound: the decoder of its file and the buffer that plays it.
class CSound {
 public:
  CSound();
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;
  virtual ~CSound();

  // 0, or 3 when a load error was shown and the player chose to go on.
  int Load(const CFilePath& path, bool oneShot);
  int Close();
  const WAVEFORMATEX* GetFormat() const { return m_decoder ? m_decoder->GetFormat() : nullptr; }
  bool IsStreaming() const { return m_streaming; }
  bool IsLoaded() const { return m_loaded; }
  const CFilePath& GetPath() const { return m_path; }
  CSoundBuffer& GetBuffer() { return *m_buffer; }

  void Play() { m_buffer->Play(); }
  void Stop() { m_buffer->Stop(); }
  void Pause() { m_buffer->Pause(); }
  void Resume() { m_buffer->Resume(); }
  void SetMute(bool mute);
  int32_t SetLooping(bool looping) { return m_buffer->SetLooping(looping); }
  int32_t SetPan(int32_t pan) { return m_buffer->SetPan(pan); }
  int32_t SetVolume(int32_t volume) { return m_buffer->SetVolume(volume); }
  int32_t SetFrequency(uint32_t frequency) { return m_buffer->SetFrequency(frequency); }
  int32_t SetSuspendWhileMuted(bool suspend) { return m_buffer->SetSuspendWhileMuted(suspend); }
  bool IsAtStart() { return m_buffer->IsAtStart(); }
  bool IsPlaying() { return m_buffer->IsPlaying(); }
  uint32_t GetLengthMs() { return m_buffer->GetLengthMs(); }
  uint32_t GetPositionMs() { return m_buffer->GetPositionMs(); }

 private:
  std::unique_ptr<CSoundBuffer> m_buffer;
  std::unique_ptr<CSoundDecoder> m_decoder;
  bool m_loaded = false;
  CFilePath m_path;
  bool m_mute = false;
  bool m_streaming = false;
};

// The decoder for a lower-case file extension ("wav", "ogg", "avi"), or none.
std::unique_ptr<CSoundDecoder> CreateSoundDecoder(const std::string& extension);
// Whether CSound::Load takes the file by its name: a decoder's extension or a loop list's. Any
// other name is a fatal sound error when it is loaded.
bool IsSoundFileName(const CFilePath& path);
// What the fatal sound error of such a file says of it (UTF-8).
std::string DescribeNoSound(const CFilePath& path);

}  // namespace kvq
