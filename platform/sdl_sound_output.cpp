#include "platform/sdl_sound_output.h"

#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <string>

namespace kvq {
namespace {

constexpr int kRequestedRate = 44100;
constexpr Uint16 kBlockFrames = 1024;
constexpr int kFrameBytes = 4;  // two 16-bit channels

// ALSA tells of a machine without a sound card in eight lines on stderr while
// SDL probes it. The game runs silent there by design, so the probe keeps
// ALSA's reports to itself. SDL loads ALSA on its own; loaded here first, it is
// the same library, so the handler set here is the one SDL's calls report to.
class CQuietAlsa {
 public:
  CQuietAlsa() : m_library(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
    if (m_library == nullptr) return;
    m_setHandler = reinterpret_cast<SetHandler>(dlsym(m_library, "snd_lib_error_set_handler"));
    if (m_setHandler != nullptr) m_setHandler(&Ignore);
  }
  ~CQuietAlsa() {
    if (m_setHandler != nullptr) m_setHandler(nullptr);  // ALSA's own handler again
    if (m_library != nullptr) dlclose(m_library);
  }
  CQuietAlsa(const CQuietAlsa&) = delete;
  CQuietAlsa& operator=(const CQuietAlsa&) = delete;

 private:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  static void Ignore(const char*, int, const char*, int, const char*, ...) {}

  void* m_library;
  SetHandler m_setHandler = nullptr;
};

}  // namespace

CSdlSoundOutput::~CSdlSoundOutput() { Close(); }

int CSdlSoundOutput::Open(CSoundMixer& mixer) {
  Close();
  const CQuietAlsa quiet;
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

std::string GetSoundLibraryVersion() {
  SDL_version version;
  SDL_GetVersion(&version);
  return "SDL " + std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.patch);
}

}  // namespace kvq
