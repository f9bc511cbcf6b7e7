#pragma once

#include <cstdint>
#include <memory>

namespace kvq {

class CSerialStream;
class CSoundChannel;

// What a sub-instruction does to a channel: at once, or as a timed fade of
// the volume, the pan or the frequency.
enum SoundFadeKind : int32_t {
  kSoundImmediate = 17,
  kSoundVolumeFade = 18,
  kSoundPanFade = 19,
  kSoundFrequencyFade = 20,
};

// The type of the sub-instruction that deletes the channels it is applied to.
constexpr int32_t kSoundClearTypeId = 20010;

// One sound command's effect on a channel. The sound commands make the
// concrete ones; a channel runs them through this interface alone.
class CSoundSubInstruction {
 public:
  virtual ~CSoundSubInstruction() = default;

  std::unique_ptr<CSoundSubInstruction> Clone() const { return std::unique_ptr<CSoundSubInstruction>(CloneImpl()); }
  virtual int32_t GetKind() const = 0;
  virtual int32_t GetTypeId() const = 0;
  virtual void Serialize(CSerialStream& stream) = 0;
  // Immediate sub-instructions act here.
  virtual void Apply(CSoundChannel& channel) = 0;
  // Fades: Start takes the value they begin from; Update moves on by ms and
  // answers whether the fade still runs.
  virtual void Start(CSoundChannel& channel) = 0;
  virtual bool Update(CSoundChannel& channel, uint32_t ms) = 0;
  virtual uint32_t GetRemaining() const = 0;

 protected:
  virtual CSoundSubInstruction* CloneImpl() const = 0;
};

}  // namespace kvq
