#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvq {

// What one element of the system mixer answers: the range of its playback
// volume with every channel's value, and every channel's playback switch
// (nonzero: the channel sounds). A part the element lacks stays empty.
struct CMixerElementReading {
  bool hasVolume = false;
  long minimum = 0;
  long maximum = 0;
  std::vector<long> volumes;
  std::vector<int> switches;
};

class IMixerReader {
 public:
  virtual ~IMixerReader() = default;
  // The element of that name ("Master", "PCM"); nothing when no mixer answers
  // or it has no such element.
  virtual std::optional<CMixerElementReading> Read(const std::string& element) = 0;
};

// ALSA's simple mixer on one card; "default" also reaches PulseAudio's or
// PipeWire's mixer where the system routes the default device to them.
class CAlsaMixerReader : public IMixerReader {
 public:
  explicit CAlsaMixerReader(std::string card = "default") : m_card(std::move(card)) {}
  std::optional<CMixerElementReading> Read(const std::string& element) override;

 private:
  std::optional<CMixerElementReading> ReadFromCard(const std::string& element) const;

  std::string m_card;
};

// The reader in use: ALSA's default card, unless a test has put its own in place.
IMixerReader& GetMixerReader();
// Installs a reader (null restores the system's); returns the previous one.
IMixerReader* SetMixerReaderForTest(IMixerReader* reader);

}  // namespace kvq
