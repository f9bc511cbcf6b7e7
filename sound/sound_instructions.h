#pragma once

#include <cstdint>
#include <memory>

#include "foundation/easing.h"
#include "foundation/file_path.h"
#include "foundation/tween.h"
#include "sound/sound_channel.h"
#include "sound/sound_sub_instruction.h"

namespace kvq {

// The numbers of the concrete sub-instructions (there is no 20009).
enum SoundInstructionTypeId : int32_t {
  kSoundPlayTypeId = 20000,
  kSoundStopTypeId = 20001,
  kSoundPauseTypeId = 20002,
  kSoundResumeTypeId = 20003,
  kSoundVolumeFadeTypeId = 20004,
  kSoundPanFadeTypeId = 20005,
  kSoundFrequencyFadeTypeId = 20006,
  kSoundFlowTypeId = 20007,
  kSoundLoadTypeId = 20008,
  kPreparedSoundLoadTypeId = 20011,
};

// The codes the sound commands turn their words into.
enum SoundFlow : int32_t { kSoundFlowOnce = 1, kSoundFlowRepeat = 2, kSoundFlowAuto = 3 };
// SoundPlay replays and SoundLoad reloads with code 1.
enum SoundOverlap : int32_t {
  kSoundOverlapReplay = 1,
  kSoundOverlapReload = 1,
  kSoundOverlapContinue = 2,
  kSoundOverlapAuto = 3,
};
enum SoundLoadBuffer : int32_t { kSoundBufferStatic = 1, kSoundBufferStream = 2, kSoundBufferAuto = 3 };

// A sub-instruction that acts at once; it has no time of its own.
class CSoundImmediateInstruction : public CSoundSubInstruction {
 public:
  int32_t GetKind() const override { return kSoundImmediate; }
  void Serialize(CSerialStream&) override {}
  void Start(CSoundChannel&) override {}
  bool Update(CSoundChannel&, uint32_t) override { return false; }
  uint32_t GetRemaining() const override { return 0; }
};

// An immediate sub-instruction with nothing stored, which calls one operation of the channel.
template <int32_t TypeId, void (CSoundChannel::*Operation)()>
class CSoundChannelCall : public CSoundImmediateInstruction {
 public:
  int32_t GetTypeId() const override { return TypeId; }
  void Apply(CSoundChannel& channel) override { (channel.*Operation)(); }

 protected:
  CSoundSubInstruction* CloneImpl() const override { return new CSoundChannelCall; }
};

using CSoundStopInstruction = CSoundChannelCall<kSoundStopTypeId, &CSoundChannel::Stop>;
using CSoundPauseInstruction = CSoundChannelCall<kSoundPauseTypeId, &CSoundChannel::Pause>;
using CSoundResumeInstruction = CSoundChannelCall<kSoundResumeTypeId, &CSoundChannel::Resume>;

// Does nothing to a channel: the group that applies it deletes the channel instead.
class CSoundClearInstruction : public CSoundImmediateInstruction {
 public:
  int32_t GetTypeId() const override { return kSoundClearTypeId; }
  void Apply(CSoundChannel&) override {}

 protected:
  CSoundSubInstruction* CloneImpl() const override { return new CSoundClearInstruction; }
};

// Starts the channel's sound with the given levels, unless the overlap rule keeps what plays.
class CSoundPlayInstruction : public CSoundImmediateInstruction {
 public:
  CSoundPlayInstruction() = default;
  CSoundPlayInstruction(double volume, double pan, double frequency, int32_t flow, int32_t overlap, bool sync);

  int32_t GetTypeId() const override { return kSoundPlayTypeId; }
  // A flow or overlap code out of range in a saved record is refused as damage.
  void Serialize(CSerialStream& stream) override;
  void Apply(CSoundChannel& channel) override;

  double GetVolume() const { return m_volume; }
  double GetPan() const { return m_pan; }
  double GetFrequency() const { return m_frequency; }
  int32_t GetFlow() const { return m_flow; }
  int32_t GetOverlap() const { return m_overlap; }
  bool IsSync() const { return m_sync; }

 protected:
  CSoundSubInstruction* CloneImpl() const override { return new CSoundPlayInstruction(*this); }

 private:
  void ClampLevels();

  double m_volume = 1.0;
  double m_pan = 0.0;
  double m_frequency = 1.0;
  int32_t m_flow = kSoundFlowAuto;
  int32_t m_overlap = kSoundOverlapContinue;
  bool m_sync = false;
};

// Switches looping on or off.
class CSoundFlowInstruction : public CSoundImmediateInstruction {
 public:
  CSoundFlowInstruction() = default;
  explicit CSoundFlowInstruction(int32_t flow) : m_flow(flow) {}

  int32_t GetTypeId() const override { return kSoundFlowTypeId; }
  void Serialize(CSerialStream& stream) override;
  void Apply(CSoundChannel& channel) override;
  int32_t GetFlow() const { return m_flow; }

 protected:
  CSoundSubInstruction* CloneImpl() const override { return new CSoundFlowInstruction(*this); }

 private:
  int32_t m_flow = kSoundFlowAuto;
};

class CPreparedSoundLoadInstruction;

// Loads a file into the channel, unless the overlap rule keeps the one it holds.
class CSoundLoadInstruction : public CSoundImmediateInstruction {
 public:
  CSoundLoadInstruction() = default;
  CSoundLoadInstruction(CFilePath path, int32_t overlap, int32_t buffer)
      : m_path(std::move(path)), m_overlap(overlap), m_buffer(buffer) {}

  int32_t GetTypeId() const override { return kSoundLoadTypeId; }
  void Serialize(CSerialStream& stream) override;
  void Apply(CSoundChannel& channel) override;
  // The same load, to be opened ahead of time (the buffer kind is not carried over).
  std::unique_ptr<CPreparedSoundLoadInstruction> MakePrepared() const;

  const CFilePath& GetPath() const { return m_path; }
  int32_t GetOverlap() const { return m_overlap; }
  int32_t GetBuffer() const { return m_buffer; }

 protected:
  CSoundSubInstruction* CloneImpl() const override { return new CSoundLoadInstruction(*this); }

 private:
  CFilePath m_path;
  int32_t m_overlap = kSoundOverlapAuto;
  int32_t m_buffer = kSoundBufferAuto;
};

// A load whose file a channel outside any group opened ahead; applying it installs that channel.
class CPreparedSoundLoadInstruction : public CSoundImmediateInstruction {
 public:
  CPreparedSoundLoadInstruction() = default;
  CPreparedSoundLoadInstruction(CFilePath path, int32_t overlap) : m_path(std::move(path)), m_overlap(overlap) {}
  ~CPreparedSoundLoadInstruction() override;

  int32_t GetTypeId() const override { return kPreparedSoundLoadTypeId; }
  void Serialize(CSerialStream& stream) override;
  void Apply(CSoundChannel& channel) override;
  // Opens the file into a channel of its own; always 0.
  int Prepare();

  const CFilePath& GetPath() const { return m_path; }
  int32_t GetOverlap() const { return m_overlap; }
  bool HasPreparedChannel() const { return m_prepared != nullptr; }

 protected:
  // A copy starts without a prepared channel.
  CSoundSubInstruction* CloneImpl() const override { return new CPreparedSoundLoadInstruction(m_path, m_overlap); }

 private:
  CFilePath m_path;
  int32_t m_overlap = kSoundOverlapAuto;
  std::unique_ptr<CSoundChannel> m_prepared;
};

// A timed change of the volume, the pan or the frequency ratio towards a target.
class CSoundFadeInstruction : public CSoundSubInstruction {
 public:
  CSoundFadeInstruction() = default;
  CSoundFadeInstruction(uint32_t timeMs, double target, bool relative, EasingFunction curve)
      : m_target(target), m_relative(relative), m_tween(timeMs, curve, 1) {}

  void Serialize(CSerialStream& stream) override;
  void Apply(CSoundChannel&) override {}
  void Start(CSoundChannel& channel) override;
  bool Update(CSoundChannel& channel, uint32_t ms) override;
  uint32_t GetRemaining() const override { return m_tween.GetRemaining(); }

  double GetTarget() const { return m_target; }
  bool IsRelative() const { return m_relative; }
  double GetStartValue() const { return m_startValue; }
  double GetEndValue() const { return m_endValue; }

 protected:
  // The value the fade changes, read and set on one channel.
  virtual double ReadValue(const CSoundChannel& channel) const = 0;
  virtual void WriteValue(CSoundChannel& channel, double value) const = 0;

 private:
  double m_target = 0.0;
  bool m_relative = false;
  double m_startValue = 0.0;
  double m_endValue = 0.0;
  CTween m_tween;
};

class CSoundVolumeFade : public CSoundFadeInstruction {
 public:
  using CSoundFadeInstruction::CSoundFadeInstruction;
  int32_t GetKind() const override { return kSoundVolumeFade; }
  int32_t GetTypeId() const override { return kSoundVolumeFadeTypeId; }

 protected:
  CSoundSubInstruction* CloneImpl() const override { return new CSoundVolumeFade(*this); }
  double ReadValue(const CSoundChannel& channel) const override;
  void WriteValue(CSoundChannel& channel, double value) const override;
};

class CSoundPanFade : public CSoundFadeInstruction {
 public:
  using CSoundFadeInstruction::CSoundFadeInstruction;
  int32_t GetKind() const override { return kSoundPanFade; }
  int32_t GetTypeId() const override { return kSoundPanFadeTypeId; }

 protected:
  CSoundSubInstruction* CloneImpl() const override { return new CSoundPanFade(*this); }
  double ReadValue(const CSoundChannel& channel) const override;
  void WriteValue(CSoundChannel& channel, double value) const override;
};

class CSoundFrequencyFade : public CSoundFadeInstruction {
 public:
  using CSoundFadeInstruction::CSoundFadeInstruction;
  int32_t GetKind() const override { return kSoundFrequencyFade; }
  int32_t GetTypeId() const override { return kSoundFrequencyFadeTypeId; }

 protected:
  CSoundSubInstruction* CloneImpl() const override { return new CSoundFrequencyFade(*this); }
  double ReadValue(const CSoundChannel& channel) const override;
  void WriteValue(CSoundChannel& channel, double value) const override;
};

}  // namespace kvq
