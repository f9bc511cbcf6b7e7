/*
 * Turns a file name into a playable sound. Load picks a decoder by extension, or first reads a
 * loop list that names the real sound file, then opens the decoder and hands it to a static or
 * streaming buffer. The buffer gets a bare pointer to the decoder, so it has to be closed before
 * the decoder goes. With nothing loaded a null buffer takes the calls, which spares the callers a
 * check.
 */
#include "sound/sound.h"

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/file_stream.h"
#include "sound/avi_audio_decoder.h"
#include "sound/ogg_file_decoder.h"
#include "sound/sound_errors.h"
#include "sound/sound_loop_list.h"
#include "sound/static_sound_buffer.h"
#include "sound/stream_sound_buffer.h"
#include "sound/wave_decoder.h"

namespace kvq {
namespace {

constexpr int kSoundFile = 10128;
constexpr int kEmptyPathLine = 60;
constexpr int kListUnreadableLine = 85;
constexpr int kListExtensionLine = 103;
constexpr int kExtensionLine = 136;
constexpr int kOpenFailedLine = 147;
constexpr uint32_t kStreamFromMs = 2000;
constexpr char kLoopListExtension[] = "txt";

std::string LowerExtension(const CFilePath& path) {
  std::string extension = path.GetFileExtension();
  ToLowerPath(extension);
  return extension;
}

}  // namespace

std::unique_ptr<CSoundDecoder> CreateSoundDecoder(const std::string& extension) {
  if (extension == "wav") return std::make_unique<CWaveDecoder>();
  if (extension == "ogg") return std::make_unique<COggStreamDecoder>();
  if (extension == "avi") return std::make_unique<CAviAudioDecoder>();
  return nullptr;
}

std::string DescribeNoSound(const CFilePath& path) {
  return "\"" + ErrorPlaceName(path) +
         "\" is no sound: the game plays .wav, .ogg and .avi files and .txt loop lists, and stops with a Sound Error "
         "on any other";
}

bool IsSoundFileName(const CFilePath& path) {
  const std::string extension = LowerExtension(path);
  // Creating a decoder opens no file, so this judges the name alone.
  return extension == kLoopListExtension || CreateSoundDecoder(extension) != nullptr;
}

CSound::CSound() : m_buffer(std::make_unique<CNullSoundBuffer>()) {}

CSound::~CSound() {
  // Members are destroyed in reverse order, which would free the decoder before the buffer that
  // uses it; the buffer is therefore dropped here.
  m_buffer->Close();
  m_buffer.reset();
}

int CSound::Load(const CFilePath& path, bool oneShot) {
  if (path.GetRawPath().empty()) RaiseSoundError(kSoundFile, kEmptyPathLine);
  // Set before loading, so a failed load keeps the path while m_loaded stays false.
  m_path = path;
  if (m_loaded) Close();
  std::string extension = LowerExtension(path);
  CFilePath soundPath = path;
  std::unique_ptr<CSoundLoopList> list;
  if (extension == kLoopListExtension) {
    CFileStream file;
    if (const int result = file.Load(path, false); result != 0) {
      ShowLoadError(kSoundFile, kListUnreadableLine, static_cast<uint32_t>(result));
      return 3;
    }
    // Built with an explicit size, so the file data needs no terminating zero.
    const std::string text(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    std::string realPath;
    list = std::make_unique<CSoundLoopList>();
    ReadSoundLoopList(text, realPath, *list);
    soundPath = CFilePath(realPath);
    m_decoder = CreateSoundDecoder(LowerExtension(soundPath));
    if (!m_decoder) RaiseSoundError(kSoundFile, kListExtensionLine);
  } else {
    m_decoder = CreateSoundDecoder(extension);
    if (!m_decoder) {
      NoteErrorDetail(DescribeNoSound(path));
      RaiseSoundError(kSoundFile, kExtensionLine);
    }
  }
  if (const int result = m_decoder->Open(soundPath); result != 0) {
    // Without a decoder GetFormat returns null, which callers take as nothing loaded.
    m_decoder.reset();
    ShowLoadError(kSoundFile, kOpenFailedLine, static_cast<uint32_t>(result));
    return 3;
  }
  m_buffer->Close();
  m_buffer.reset();
  // A loop list is tested first and so streams whatever its length, even for a one-shot. Otherwise
  // 1999 ms still gives a static buffer and 2000 ms a streaming one, unless oneShot is set.
  if (list) {
    m_buffer = std::make_unique<CLoopStreamSoundBuffer>(std::move(list));
    m_streaming = true;
  } else if (m_decoder->GetLengthMs() < kStreamFromMs || oneShot) {
    m_buffer = std::make_unique<CStaticSoundBuffer>();
    m_streaming = false;
  } else {
    m_buffer = std::make_unique<CStreamSoundBuffer>();
    m_streaming = true;
  }
  m_buffer->Open(m_decoder.get());
  // The mute belongs to the sound and outlives its buffers, so the new one has to be told.
  m_buffer->SetMute(m_mute);
  m_loaded = true;
  return 0;
}

int CSound::Close() {
  // The buffer stops using the decoder here, before the decoder is freed below.
  m_buffer->Close();
  m_buffer = std::make_unique<CNullSoundBuffer>();
  m_decoder.reset();
  m_loaded = false;
  return 0;
}

void CSound::SetMute(bool mute) {
  m_mute = mute;
  m_buffer->SetMute(mute);
}

}  // namespace kvq
