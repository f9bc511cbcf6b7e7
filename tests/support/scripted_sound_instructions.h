/*
 * Two sound sub-instructions for tests: one calls a function on the channel at once, the other
 * changes a channel property over time. The immediate one does its work in Apply and has an empty
 * Start and Update; the fade does the reverse.
 */
#pragma once

#include <cstdint>
#include <functional>

#include "sound/sound_sub_instruction.h"

namespace kvq {

// An immediate sub-instruction that runs a test's action on each channel.
class CActionSoundInstruction : public CSoundSubInstruction {
 public:
  explicit CActionSoundInstruction(std::function<void(CSoundChannel&)> action, int32_t typeId = 20001)
      : m_action(std::move(action)), m_typeId(typeId) {}

  int32_t GetKind() const override { return kSoundImmediate; }
  int32_t GetTypeId() const override { return m_typeId; }
  void Serialize(CSerialStream&) override {}
  void Apply(CSoundChannel& channel) override { m_action(channel); }
  void Start(CSoundChannel&) override {}
  // False means that nothing is left to do, which fits the remaining time of 0.
  bool Update(CSoundChannel&, uint32_t) override { return false; }
  uint32_t GetRemaining() const override { return 0; }

 protected:
  // The clone copies the function object, so whatever the action captured by reference is shared
  // between the clones and must outlive them.
  CSoundSubInstruction* CloneImpl() const override { return new CActionSoundInstruction(m_action, m_typeId); }

 private:
  std::function<void(CSoundChannel&)> m_action;
  int32_t m_typeId;
};

// A straight-line fade of the volume, pan or frequency (by its kind) to a
// target over a time.
class CLinearSoundFade : public CSoundSubInstruction {
 public:
  CLinearSoundFade(int32_t kind, uint32_t timeMs, float target) : m_kind(kind), m_time(timeMs), m_target(target) {}

  int32_t GetKind() const override { return m_kind; }
  // Type ids follow the order of the kinds, counted from the volume fade, which gets 20004.
  int32_t GetTypeId() const override { return 20004 + (m_kind - kSoundVolumeFade); }
  void Serialize(CSerialStream&) override {}
  void Apply(CSoundChannel&) override {}
  void Start(CSoundChannel& channel) override;
  bool Update(CSoundChannel& channel, uint32_t ms) override;
  // Cannot wrap below zero, because Update caps m_elapsed at m_time; 60 ms into a fade of 100
  // leaves 40.
  uint32_t GetRemaining() const override { return m_time - m_elapsed; }

 protected:
  // Only the settings are copied. The clone has no start value or elapsed time of its own until
  // Start reads them from its channel.
  CSoundSubInstruction* CloneImpl() const override { return new CLinearSoundFade(m_kind, m_time, m_target); }

 private:
  int32_t m_kind;
  uint32_t m_time;
  float m_target;
  float m_start = 0.0f;
  uint32_t m_elapsed = 0;
};

}  // namespace kvq
