/*
 * Mixes a set of PCM buffers into one stereo stream and reports how far each has been heard. The
 * caller owns the buffers, while the mixer keeps plain pointers to them and both sides work under
 * the mixer's one lock. The output pulls blocks through Mix, which adds up the playing buffers as
 * floats and then clips the sum to 16 bits. Mixing runs ahead of the sound, so every mix leaves
 * its start, length and time in the buffer, and the play cursor is interpolated from these. Start
 * must succeed before buffers can be created.
 */
#include "platform/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/sdl_sound_output.h"

namespace kvq {
namespace {

// A static inside the function is built on first use, so a factory can be set even while other
// static objects are still being initialised.
SoundOutputFactory& OutputFactory() {
  static SoundOutputFactory factory;
  return factory;
}

// Hundredths of a decibel as a gain; the floor of the range is silence.
float GainOf(LONG hundredths) {
  if (hundredths <= DSBVOLUME_MIN) return 0.0f;
  // Twenty decibels are a factor of ten in amplitude: -2000 gives 0.1 and -600 about 0.5.
  return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

}  // namespace

bool IsPlayableFormat(const WAVEFORMATEX& format) {
  if (format.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (format.nChannels < 1 || format.nChannels > 2) return false;
  if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) return false;
  // Frame counts are divided by this value and ReadFrame strides by it, so it has to match the
  // samples: 16-bit stereo needs 2 * 16 / 8 = 4.
  if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8) return false;
  return format.nSamplesPerSec >= DSBFREQUENCY_MIN && format.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

void SetSoundOutputFactory(SoundOutputFactory factory) { OutputFactory() = std::move(factory); }

std::unique_ptr<ISoundOutput> CreateSoundOutput() {
  if (OutputFactory()) return OutputFactory()();
  return std::make_unique<CSdlSoundOutput>();
}

// ---------------------------------------------------------------------------
// Buffers

CMixerBuffer::CMixerBuffer(CSoundMixer* mixer, const DSBUFFERDESC& description)
    : m_mixer(mixer),
      m_format(*description.lpwfxFormat),
      m_flags(description.dwFlags),
      m_data(description.dwBufferBytes, m_format.wBitsPerSample == 8 ? 0x80 : 0),
      m_frames(description.dwBufferBytes / m_format.nBlockAlign) {}

// Leaving the list under the lock means that no mix is using the buffer when its members are
// destroyed.
CMixerBuffer::~CMixerBuffer() {
  if (m_mixer == nullptr) return;
  std::lock_guard<std::mutex> hold(m_mixer->m_lock);
  auto& list = m_mixer->m_buffers;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// An empty unique_lock tests false, which the public methods turn into DSERR_UNINITIALIZED. The
// mutex is not recursive, so a method that holds it must not call another one that takes it.
std::unique_lock<std::mutex> CMixerBuffer::Hold() {
  if (m_mixer == nullptr) return {};
  return std::unique_lock<std::mutex>(m_mixer->m_lock);
}

int32_t CMixerBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                           DWORD flags) {
  const auto hold = Hold();
  if (!hold) return DSERR_UNINITIALIZED;
  const auto size = static_cast<DWORD>(m_data.size());
  if (flags & DSBLOCK_ENTIREBUFFER) {
    offset = 0;
    bytes = size;
  }
  // The single staging copy serves one region at a time, so a second Lock is refused until Unlock
  // succeeds.
  if (m_locked || part1 == nullptr || bytes1 == nullptr || offset >= size || bytes == 0 || bytes > size) {
    return DSERR_INVALIDPARAM;
  }
  // A region that runs past the end wraps to the start. With 1000 bytes of data, offset 900 and
  // 300 bytes give a first part of 100 and a second of 200 from offset 0.
  const DWORD first = std::min(bytes, size - offset);
  const DWORD second = bytes - first;
  if (second > 0 && (part2 == nullptr || bytes2 == nullptr)) return DSERR_INVALIDPARAM;
  try {
    // Both parts lie back to back in the staging copy, so the second begins at m_lockFirst. They
    // start with the current data, and bytes the caller leaves alone go back unchanged.
    m_staging.assign(m_data.begin() + offset, m_data.begin() + offset + first);
    m_staging.insert(m_staging.end(), m_data.begin(), m_data.begin() + second);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  *part1 = m_staging.data();
  *bytes1 = first;
  if (part2 != nullptr) *part2 = second > 0 ? m_staging.data() + first : nullptr;
  if (bytes2 != nullptr) *bytes2 = second;
  m_locked = true;
  m_lockOffset = offset;
  m_lockFirst = first;
  return DS_OK;
}

int32_t CMixerBuffer::Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) {
  const auto hold = Hold();
  if (!hold) return DSERR_UNINITIALIZED;
  // The pointers must be those Lock handed out, and the counts may be smaller than what was
  // locked. A refused call leaves the region locked.
  if (!m_locked || part1 != m_staging.data() || bytes1 > m_lockFirst ||
      bytes2 > m_staging.size() - m_lockFirst || (bytes2 > 0 && part2 != m_staging.data() + m_lockFirst)) {
    return DSERR_INVALIDPARAM;
  }
  std::memcpy(m_data.data() + m_lockOffset, m_staging.data(), bytes1);
  if (bytes2 > 0) std::memcpy(m_data.data(), m_staging.data() + m_lockFirst, bytes2);
  m_locked = false;
  return DS_OK;
}

int32_t CMixerBuffer::Play(DWORD, DWORD, DWORD flags) {
  const auto hold = Hold();
  if (!hold) return DSERR_UNINITIALIZED;
  m_looping = (flags & DSBPLAY_LOOPING) != 0;
  // Play on a playing buffer changes only the looping flag. A fresh start sets an advance of 0,
  // which holds the play cursor still until the first mix.
  if (!m_playing) {
    m_playing = true;
    m_chunkStart = m_position;
    m_chunkAdvance = 0;
    m_chunkStartMs = m_mixer->NowMs();
  }
  return DS_OK;
}

int32_t CMixerBuffer::Stop() {
  const auto hold = Hold();
  if (!hold) return DSERR_UNINITIALIZED;
  // The cursor stays where playback was heard, not where mixing had got to.
  m_position = PlayFrame(m_mixer->NowMs());
  m_playing = false;
  return DS_OK;
}

int32_t CMixerBuffer::GetStatus(DWORD* status) {
  const auto hold = Hold();
  if (!hold) return DSERR_UNINITIALIZED;
  if (status == nullptr) return DSERR_INVALIDPARAM;
  *status = m_playing ? (DSBSTATUS_PLAYING | (m_looping ? DSBSTATUS_LOOPING : 0)) : 0;
  return DS_OK;
}

int32_t CMixerBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
  const auto hold = Hold();
  if (!hold) return DSERR_UNINITIALIZED;
  const DWORD align = m_format.nBlockAlign;
  // The fraction is dropped before multiplying, which keeps the cursor on a frame boundary: frame
  // 1000.7 of 16-bit stereo gives byte 4000.
  if (play != nullptr) *play = static_cast<DWORD>(PlayFrame(m_mixer->NowMs())) * align;
  if (write != nullptr) *write = static_cast<DWORD>(m_position) * align;
  return DS_OK;
}

int32_t CMixerBuffer::SetCurrentPosition(DWORD play) {
  const auto hold = Hold();
  if (!hold) return DSERR_UNINITIALIZED;
  if (play >= m_data.size()) return DSERR_INVALIDPARAM;
  m_position = play / m_format.nBlockAlign;
  // The record of the last mix is replaced as well, or the play cursor would go on from the old
  // place.
  m_chunkStart = m_position;
  m_chunkAdvance = 0;
  m_chunkStartMs = m_mixer->NowMs();
  return DS_OK;
}

int32_t CMixerBuffer::SetVolume(LONG volume) {
  const auto hold = Hold();
  if (!hold) return DSERR_UNINITIALIZED;
  if (!(m_flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  m_volume = volume;
  return DS_OK;
}

int32_t CMixerBuffer::GetVolume(LONG* volume) {
  const auto hold = Hold();
  if (!hold) return DSERR_UNINITIALIZED;
  if (volume == nullptr) return DSERR_INVALIDPARAM;
  *volume = m_volume;
  return DS_OK;
}

int32_t CMixerBuffer::SetPan(LONG pan) {
  const auto hold = Hold();
  if (!hold) return DSERR_UNINITIALIZED;
  if (!(m_flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  m_pan = pan;
  return DS_OK;
}

int32_t CMixerBuffer::GetPan(LONG* pan) {
  const auto hold = Hold();
  if (!hold) return DSERR_UNINITIALIZED;
  if (pan == nullptr) return DSERR_INVALIDPARAM;
  *pan = m_pan;
  return DS_OK;
}

int32_t CMixerBuffer::SetFrequency(DWORD frequency) {
  const auto hold = Hold();
  if (!hold) return DSERR_UNINITIALIZED;
  if (!(m_flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)) {
    return DSERR_INVALIDPARAM;
  }
  m_frequency = frequency;
  return DS_OK;
}

int32_t CMixerBuffer::GetFrequency(DWORD* frequency) {
  const auto hold = Hold();
  if (!hold) return DSERR_UNINITIALIZED;
  if (frequency == nullptr) return DSERR_INVALIDPARAM;
  *frequency = m_frequency == DSBFREQUENCY_ORIGINAL ? m_format.nSamplesPerSec : m_frequency;
  return DS_OK;
}

int32_t CMixerBuffer::GetCaps(DSBCAPS* caps) {
  const auto hold = Hold();
  if (!hold) return DSERR_UNINITIALIZED;
  // The five DWORD fields must fit into the size the caller states.
  if (caps == nullptr || caps->dwSize < sizeof(DWORD) * 5) return DSERR_INVALIDPARAM;
  caps->dwFlags = m_flags;
  caps->dwBufferBytes = static_cast<DWORD>(m_data.size());
  caps->dwUnlockTransferRate = 0;
  caps->dwPlayCpuOverhead = 0;
  return DS_OK;
}

// Mixing and the play cursor both take their speed from here.
double CMixerBuffer::GetFrameRate() const {
  return m_frequency == DSBFREQUENCY_ORIGINAL ? m_format.nSamplesPerSec : m_frequency;
}

double CMixerBuffer::PlayFrame(double nowMs) const {
  if (!m_playing) return m_position;
  // A block may be stamped with a time still to come, and until then the cursor waits at its
  // start.
  const double elapsed = std::max(0.0, nowMs - m_chunkStartMs);
  // The cursor never passes what has been mixed. At 22050 Hz, 10 ms make 220.5 frames; with an
  // advance of 220 from frame 900 that gives 1120, which wraps to 120 in a buffer of 1000 frames.
  double frame = m_chunkStart + std::min(elapsed * GetFrameRate() / 1000.0, m_chunkAdvance);
  if (frame >= m_frames) frame = std::fmod(frame, static_cast<double>(m_frames));
  return frame;
}

// Gives samples from -1 to just under 1, with mono copied to both sides. Eight-bit samples are
// unsigned around 128; 16-bit ones are signed with the low byte first, so 00 C0 becomes -0.5. The
// frame must be below m_frames, as nothing is checked here.
void CMixerBuffer::ReadFrame(uint32_t frame, float& left, float& right) const {
  const uint8_t* p = m_data.data() + static_cast<size_t>(frame) * m_format.nBlockAlign;
  if (m_format.wBitsPerSample == 8) {
    left = (static_cast<int>(p[0]) - 128) / 128.0f;
    right = m_format.nChannels == 2 ? (static_cast<int>(p[1]) - 128) / 128.0f : left;
    return;
  }
  const auto sample = [p](int index) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[index * 2] | (p[index * 2 + 1] << 8))) / 32768.0f;
  };
  left = sample(0);
  right = m_format.nChannels == 2 ? sample(1) : left;
}

// Adds to out rather than overwriting it, and runs with the lock held by Mix, which stamps
// m_chunkStartMs afterwards.
void CMixerBuffer::MixInto(float* out, uint32_t frames, uint32_t outputRate) {
  m_chunkStart = m_position;
  m_chunkAdvance = 0;
  // A locked region is written into a copy, so mixing goes on while it is locked.
  if (!m_playing || m_frames == 0) return;
  // Source frames per output frame: a 22050 Hz buffer on a 44100 Hz output moves by 0.5, so every
  // second value falls halfway between two samples.
  const double step = GetFrameRate() / outputRate;
  const float gain = GainOf(m_volume);
  // Panning only weakens the opposite side: a pan of 600 halves the left and leaves the right at
  // full gain.
  const float leftGain = gain * (m_pan > 0 ? GainOf(-m_pan) : 1.0f);
  const float rightGain = gain * (m_pan < 0 ? GainOf(m_pan) : 1.0f);
  double position = m_position;
  for (uint32_t i = 0; i < frames; ++i) {
    const auto index = static_cast<uint32_t>(position);
    const auto fraction = static_cast<float>(position - index);
    uint32_t next = index + 1;
    // The last frame has no successor: a loop blends into frame 0, and a single run repeats the
    // frame instead of reading past the data.
    if (next >= m_frames) next = m_looping ? 0 : index;
    float l0, r0, l1, r1;
    ReadFrame(index, l0, r0);
    ReadFrame(next, l1, r1);
    out[i * 2] += (l0 + (l1 - l0) * fraction) * leftGain;
    out[i * 2 + 1] += (r0 + (r1 - r0) * fraction) * rightGain;
    position += step;
    m_chunkAdvance += step;
    if (position >= m_frames) {
      // A finished buffer rewinds, so the next Play starts from the beginning, and the rest of the
      // block gets nothing from it.
      if (!m_looping) {
        m_playing = false;
        position = 0;
        break;
      }
      // One step can be longer than a very short buffer, so a single subtraction might not bring
      // the position back into range.
      position = std::fmod(position, static_cast<double>(m_frames));
    }
  }
  m_position = position;
}

// ---------------------------------------------------------------------------
// The mixer

CSoundMixer::CSoundMixer(std::unique_ptr<ISoundOutput> output) : m_output(std::move(output)) {}

CSoundMixer::~CSoundMixer() {
  // Closed before the lock is taken: an output that waits here for a running Mix would otherwise
  // deadlock, since Mix needs the same lock.
  if (m_open) m_output->Close();
  std::lock_guard<std::mutex> hold(m_lock);
  for (CMixerBuffer* buffer : m_buffers) buffer->m_mixer = nullptr;
}

int CSoundMixer::Start() {
  const int result = m_output->Open(*this);
  m_open = result == 0;
  return result;
}

int32_t CSoundMixer::CreateSoundBuffer(const DSBUFFERDESC& description, std::unique_ptr<CMixerBuffer>& buffer) {
  // Cleared first, so a refused creation leaves the caller with null. This also destroys a buffer
  // passed in, whose destructor takes the lock, so the lock is taken only further down.
  buffer.reset();
  if (description.dwSize < 20 || description.lpwfxFormat == nullptr) return DSERR_INVALIDPARAM;
  if (!IsPlayableFormat(*description.lpwfxFormat)) return DSERR_BADFORMAT;
  if (description.dwBufferBytes < DSBSIZE_MIN || description.dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  if (!m_open) return DSERR_UNINITIALIZED;
  // A sound decoded whole may be larger than the memory left: the creation fails like any other.
  try {
    buffer.reset(new CMixerBuffer(this, description));
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  std::lock_guard<std::mutex> hold(m_lock);
  m_buffers.push_back(buffer.get());
  return DS_OK;
}

// startMs must be on the same clock as the output's NowMs, because PlayFrame subtracts one from
// the other.
void CSoundMixer::Mix(int16_t* out, uint32_t frames, double startMs) noexcept {
  std::lock_guard<std::mutex> hold(m_lock);
  m_accumulator.assign(static_cast<size_t>(frames) * 2, 0.0f);
  const uint32_t rate = m_output->GetRate();
  for (CMixerBuffer* buffer : m_buffers) {
    buffer->MixInto(m_accumulator.data(), frames, rate);
    buffer->m_chunkStartMs = startMs;
  }
  for (size_t i = 0; i < m_accumulator.size(); ++i) {
    // Loud sums clip instead of wrapping round: two buffers at 0.75 add up to 1.5, or 49152, which
    // becomes 32767.
    const float value = std::clamp(m_accumulator[i] * 32768.0f, -32768.0f, 32767.0f);
    out[i] = static_cast<int16_t>(std::lrint(value));
  }
}

}  // namespace kvq
