/*
 * Takes a snapshot of one named mixer element's playback volumes and switches. GetMixerReader
 * picks the test's reader or the shared ALSA one; Read silences ALSA's messages around
 * ReadFromCard, which opens the mixer, finds the element and lets ReadElement copy its values.
 * Each reading opens and closes its own mixer, so no handle outlives it.
 */
#include "platform/system_mixer.h"

#include <alsa/asoundlib.h>

#include <array>
#include <utility>

namespace kvq {
namespace {

IMixerReader* g_testMixerReader = nullptr;

// ALSA reports a missing card on the standard error; a reading that nobody
// gives is simply unknown here. The handler is ours only while we read.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The channels a simple element may have, front left first.
constexpr std::array kMixerChannels = {
    SND_MIXER_SCHN_FRONT_LEFT, SND_MIXER_SCHN_FRONT_RIGHT, SND_MIXER_SCHN_REAR_LEFT, SND_MIXER_SCHN_REAR_RIGHT,
    SND_MIXER_SCHN_FRONT_CENTER, SND_MIXER_SCHN_WOOFER, SND_MIXER_SCHN_SIDE_LEFT, SND_MIXER_SCHN_SIDE_RIGHT,
    SND_MIXER_SCHN_REAR_CENTER};

CMixerElementReading ReadElement(snd_mixer_elem_t* element) {
  CMixerElementReading reading;
  const bool volume = snd_mixer_selem_has_playback_volume(element) != 0 &&
                      snd_mixer_selem_get_playback_volume_range(element, &reading.minimum, &reading.maximum) == 0;
  const bool playbackSwitch = snd_mixer_selem_has_playback_switch(element) != 0;
  for (const snd_mixer_selem_channel_id_t channel : kMixerChannels) {
    // Absent channels leave no gap, so an index into volumes or switches counts the values read
    // and is not a channel id.
    if (snd_mixer_selem_has_playback_channel(element, channel) == 0) continue;
    long value = 0;
    if (volume && snd_mixer_selem_get_playback_volume(element, channel, &value) == 0) reading.volumes.push_back(value);
    int on = 0;
    if (playbackSwitch && snd_mixer_selem_get_playback_switch(element, channel, &on) == 0) {
      reading.switches.push_back(on);
    }
  }
  // Stays false when no channel's value could be read, even if the range above was filled in.
  reading.hasVolume = !reading.volumes.empty();
  return reading;
}

}  // namespace

std::optional<CMixerElementReading> CAlsaMixerReader::Read(const std::string& name) {
  snd_lib_error_set_handler(IgnoreAlsaError);
  std::optional<CMixerElementReading> reading = ReadFromCard(name);
  snd_lib_error_set_handler(nullptr);
  return reading;
}

std::optional<CMixerElementReading> CAlsaMixerReader::ReadFromCard(const std::string& name) const {
  snd_mixer_t* mixer = nullptr;
  if (snd_mixer_open(&mixer, 0) != 0) return std::nullopt;
  std::optional<CMixerElementReading> reading;
  // The order matters: elements appear only after a card is attached, the simple element class
  // registered and the mixer loaded. The first failure skips the search but still reaches the
  // close below.
  if (snd_mixer_attach(mixer, m_card.c_str()) == 0 && snd_mixer_selem_register(mixer, nullptr, nullptr) == 0 &&
      snd_mixer_load(mixer) == 0) {
    snd_mixer_selem_id_t* id = nullptr;
    if (snd_mixer_selem_id_malloc(&id) == 0) {
      snd_mixer_selem_id_set_index(id, 0);
      snd_mixer_selem_id_set_name(id, name.c_str());
      if (snd_mixer_elem_t* element = snd_mixer_find_selem(mixer, id)) reading = ReadElement(element);
      snd_mixer_selem_id_free(id);
    }
  }
  // Closing frees the elements too, so the reading must hold copies by now.
  snd_mixer_close(mixer);
  return reading;
}

IMixerReader& GetMixerReader() {
  static CAlsaMixerReader system;
  return g_testMixerReader != nullptr ? *g_testMixerReader : system;
}

// Only the pointer is kept: the caller owns the reader and must leave it alive until another is
// installed.
IMixerReader* SetMixerReaderForTest(IMixerReader* reader) { return std::exchange(g_testMixerReader, reader); }

}  // namespace kvq
