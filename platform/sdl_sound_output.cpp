#include "platform/sdl_sound_output.h"

#include <SDL.h>

#include <chrono>

namespace kvq {
namespace {

constexpr int kRequestedRate = 44100;
constexpr Uint16 kBlockFrames = 1024;
constexpr int kFrameBytes = 4;  // two 16-bit channels

}  // namespace

CSdlSoundOutput::~CSdlSoundOutput() { Close(); }

int CSdlSoundOutput::Open(CSoundMixer& mixer) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 2;
  SDL_AudioSpec wanted{};
  wanted.freq = kRequestedRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kBlockFrames;
  wanted.callback = &CSdlSoundOutput::Callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the card takes.
  m_mixer = &mixer;
  m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (m_device == 0) {
    m_mixer = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 3;
  }
  m_rate = static_cast<uint32_t>(obtained.freq);
  SDL_PauseAudioDevice(m_device, 0);
  return 0;
}

void CSdlSoundOutput::Close() {
  if (m_device == 0) return;
  // Closing waits for a callback in progress; none runs afterwards.
  SDL_CloseAudioDevice(m_device);
  m_device = 0;
  m_mixer = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double CSdlSoundOutput::NowMs() const {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void CSdlSoundOutput::Callback(void* user, uint8_t* stream, int length) {
  auto* self = static_cast<CSdlSoundOutput*>(user);
  self->m_mixer->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length / kFrameBytes), self->NowMs());
}

}  // namespace kvq
