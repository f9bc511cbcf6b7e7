/*
 * Carries out sound commands on a channel: immediate instructions do their work in Apply, while a
 * fade takes its start value in Start and writes an interpolated level on each Update. One
 * Serialize serves both saving and loading, so the order of its calls is the layout of the record.
 * Playing and loading test an overlap code before they change the channel. A load can also run in
 * two stages: MakePrepared copies the path and overlap code, Prepare opens the file in a separate
 * channel, and Apply hands that channel to the group, or loads in place when there is none.
 */
#include "sound/sound_instructions.h"

#include <algorithm>
#include <cmath>

#include "foundation/error_box.h"
#include "foundation/serial_stream.h"
#include "script/values/script_errors.h"
#include "sound/sound_channel_group.h"
#include "sound/sound_settings.h"

namespace kvq {
namespace {

// A file code and a line go to the error calls together; the shared helpers below take them as
// arguments so that an error is reported for the instruction that called.
constexpr int kPlayFileCode = 20385;
constexpr int kPlayFlowLine = 102;
constexpr int kPlayOverlapLine = 127;
constexpr int kFlowFileCode = 20391;
constexpr int kFlowLine = 73;
constexpr int kLoadFileCode = 20379;
constexpr int kLoadOverlapLine = 85;
constexpr int kLoadErrorLine = 101;
constexpr int kLoadFatalLine = 106;
constexpr int kPreparedFileCode = 20387;
constexpr int kPreparedOverlapLine = 70;
constexpr int kPreparedApplyErrorLine = 87;
constexpr int kPreparedApplyFatalLine = 92;
constexpr int kPrepareErrorLine = 123;
constexpr int kPrepareFatalLine = 128;

template <typename T>
void Transfer(CSerialStream& stream, T& value) {
  // Copies the raw memory of value in either direction, so T must be a plain type without
  // pointers, and changing its size changes the saved record.
  stream.TransferBytes(&value, sizeof value);
}

void TransferBool(CSerialStream& stream, bool& value) {
  // A bool travels as one byte of 0 or 1. Reading goes through an integer because a stray byte
  // such as 2 must become true rather than land directly in a bool.
  uint8_t byte = value ? 1 : 0;
  Transfer(stream, byte);
  value = byte != 0;
}

// A code read from a saved record must be one of 1 to 3; anything else is damage.
void TransferCode(CSerialStream& stream, int32_t& code) {
  Transfer(stream, code);
  if (!stream.IsWriting() && (code < 1 || code > 3)) stream.ThrowReadPastEnd();
}

// A saved real that is no number counts as the low end of its range.
double ClampLevel(double value, double low, double high) { return std::isnan(value) ? low : std::clamp(value, low, high); }

bool IsBgm(const CSoundChannel& channel) {
  // A channel without a group is not music, so Auto neither loops it nor keeps what it already
  // plays or holds.
  return channel.GetGroup() != nullptr && channel.GetGroup()->GetKind() == kSoundGroupBGM;
}

// Whether a flow code loops on this channel; Auto loops music only.
bool LoopsFromFlow(int32_t flow, const CSoundChannel& channel, int fileCode, int line) {
  switch (flow) {
    case kSoundFlowOnce: return false;
    case kSoundFlowRepeat: return true;
    case kSoundFlowAuto: return IsBgm(channel);
    default: RaiseScriptInternalError(fileCode, line);
  }
}

// Whether a load of path may go on under the overlap code (Reload, Continue, Auto).
bool LoadPassesOverlap(int32_t overlap, CSoundChannel& channel, const CFilePath& path, int fileCode, int line) {
  switch (overlap) {
    case kSoundOverlapReplay: return true;
    case kSoundOverlapContinue: return !channel.GetSound().GetPath().Equals(path);
    // Auto skips the load only when both hold: the channel is music and already has this path. A
    // sound effect with the same path is loaded again.
    case kSoundOverlapAuto: return !(IsBgm(channel) && channel.GetSound().GetPath().Equals(path));
    default: RaiseScriptInternalError(fileCode, line);
  }
}

// Result 3 is the load-error box the player may go on from; any other failure is fatal.
void ReportLoadResult(int result, int fileCode, int errorLine, int fatalLine) {
  if (result == 3) {
    ShowLoadError(fileCode, errorLine, 3);
  } else if (result != 0) {
    RaiseLoadError(fileCode, fatalLine, static_cast<uint32_t>(result));
  }
}

}  // namespace

CSoundPlayInstruction::CSoundPlayInstruction(double volume, double pan, double frequency, int32_t flow,
                                             int32_t overlap, bool sync)
    : m_volume(volume), m_pan(pan), m_frequency(frequency), m_flow(flow), m_overlap(overlap), m_sync(sync) {
  ClampLevels();
}

void CSoundPlayInstruction::ClampLevels() {
  // std::clamp would let a NaN through, since comparisons with it are false. ClampLevel turns it
  // into the low bound, so a NaN pan becomes -1.0, not the centre.
  m_volume = ClampLevel(m_volume, 0.0, 1.0);
  m_pan = ClampLevel(m_pan, -1.0, 1.0);
  m_frequency = ClampLevel(m_frequency, 0.0, 1.0);
}

void CSoundPlayInstruction::Serialize(CSerialStream& stream) {
  Transfer(stream, m_volume);
  Transfer(stream, m_pan);
  Transfer(stream, m_frequency);
  TransferCode(stream, m_flow);
  TransferCode(stream, m_overlap);
  TransferBool(stream, m_sync);
  // The constructor has clamped the levels of a new instruction, but loading overwrites the fields
  // directly, so the ranges must be restored here.
  if (!stream.IsWriting()) ClampLevels();
}

void CSoundPlayInstruction::Apply(CSoundChannel& channel) {
  // Resolved before the overlap test, so a bad flow code raises an error even when the playing
  // sound would be kept, and before anything on the channel has changed.
  const bool looping = LoopsFromFlow(m_flow, channel, kPlayFileCode, kPlayFlowLine);
  switch (m_overlap) {
    case kSoundOverlapReplay: break;
    case kSoundOverlapContinue:
      if (channel.IsPlaying()) return;
      break;
    case kSoundOverlapAuto:
      if (IsBgm(channel) && channel.IsPlaying()) return;
      break;
    default: RaiseScriptInternalError(kPlayFileCode, kPlayOverlapLine);
  }
  if (channel.IsPlaying()) channel.Stop();
  channel.SetLooping(looping);
  channel.SetVolume(static_cast<float>(m_volume));
  channel.SetPan(static_cast<float>(m_pan));
  channel.SetFrequency(static_cast<float>(m_frequency));
  channel.Play(m_sync);
}

void CSoundFlowInstruction::Serialize(CSerialStream& stream) { TransferCode(stream, m_flow); }

void CSoundFlowInstruction::Apply(CSoundChannel& channel) {
  channel.SetLooping(LoopsFromFlow(m_flow, channel, kFlowFileCode, kFlowLine));
}

void CSoundLoadInstruction::Serialize(CSerialStream& stream) {
  stream.TransferObject(m_path);
  TransferCode(stream, m_overlap);
  TransferCode(stream, m_buffer);
}

void CSoundLoadInstruction::Apply(CSoundChannel& channel) {
  // An empty path makes the whole instruction a no-op, and the overlap code is not even looked at.
  if (m_path.GetRawPath().empty()) return;
  if (!LoadPassesOverlap(m_overlap, channel, m_path, kLoadFileCode, kLoadOverlapLine)) return;
  // Stream and Auto leave the choice to the sound's length.
  ReportLoadResult(channel.Load(m_path, m_buffer == kSoundBufferStatic), kLoadFileCode, kLoadErrorLine,
                   kLoadFatalLine);
}

std::unique_ptr<CPreparedSoundLoadInstruction> CSoundLoadInstruction::MakePrepared() const {
  // The overlap code goes along because the rule is tested when the prepared load is applied,
  // against the path the channel holds at that moment.
  return std::make_unique<CPreparedSoundLoadInstruction>(m_path, m_overlap);
}

CPreparedSoundLoadInstruction::~CPreparedSoundLoadInstruction() = default;

void CPreparedSoundLoadInstruction::Serialize(CSerialStream& stream) {
  stream.TransferObject(m_path);
  TransferCode(stream, m_overlap);
}

int CPreparedSoundLoadInstruction::Prepare() {
  if (m_path.GetRawPath().empty()) return 0;
  auto channel = std::make_unique<CSoundChannel>();
  // The local pointer owns the new channel until the result has been reported. Result 3 raises no
  // fatal error here, so once the box returns, the channel is still kept as prepared.
  ReportLoadResult(channel->Load(m_path, false), kPreparedFileCode, kPrepareErrorLine, kPrepareFatalLine);
  m_prepared = std::move(channel);
  return 0;
}

void CPreparedSoundLoadInstruction::Apply(CSoundChannel& channel) {
  if (m_path.GetRawPath().empty()) return;
  if (!LoadPassesOverlap(m_overlap, channel, m_path, kPreparedFileCode, kPreparedOverlapLine)) return;
  CSoundChannelGroup* group = channel.GetGroup();
  // The swap needs both a prepared channel and a group to make it. Without Prepare, as in a fresh
  // clone, or outside a group, the file is loaded into the given channel instead.
  if (m_prepared && group != nullptr) {
    // The group deletes the given channel: nothing of it may be touched after this.
    group->ReplaceChannel(channel.GetId(), std::move(m_prepared));
    return;
  }
  ReportLoadResult(channel.Load(m_path, false), kPreparedFileCode, kPreparedApplyErrorLine,
                   kPreparedApplyFatalLine);
}

void CSoundFadeInstruction::Serialize(CSerialStream& stream) {
  Transfer(stream, m_target);
  TransferBool(stream, m_relative);
  // The start and end values are saved with the tween, so a restored fade continues between the
  // same two levels without another Start.
  Transfer(stream, m_startValue);
  Transfer(stream, m_endValue);
  stream.TransferObject(m_tween);
}

void CSoundFadeInstruction::Start(CSoundChannel& channel) {
  m_startValue = ReadValue(channel);
  // The end is not clamped here; WriteValue limits each step instead. A volume of 0.8 with a
  // relative target of 0.5 aims at 1.3, so the channel reaches 1.0 before the time is up and stays
  // there.
  m_endValue = m_relative ? m_startValue + m_target : m_target;
}

bool CSoundFadeInstruction::Update(CSoundChannel& channel, uint32_t ms) {
  m_tween.Advance(ms);
  // The value is written even on the step that finishes the tween, before false is returned, so
  // that last step is not lost.
  WriteValue(channel, m_tween.Interpolate(m_startValue, m_endValue));
  return m_tween.IsRunning();
}

double CSoundVolumeFade::ReadValue(const CSoundChannel& channel) const { return channel.GetVolume(); }
void CSoundVolumeFade::WriteValue(CSoundChannel& channel, double value) const {
  channel.SetVolume(static_cast<float>(ClampLevel(value, 0.0, 1.0)));
}

double CSoundPanFade::ReadValue(const CSoundChannel& channel) const { return channel.GetPan(); }
void CSoundPanFade::WriteValue(CSoundChannel& channel, double value) const {
  channel.SetPan(static_cast<float>(ClampLevel(value, -1.0, 1.0)));
}

double CSoundFrequencyFade::ReadValue(const CSoundChannel& channel) const { return channel.GetFrequency(); }
void CSoundFrequencyFade::WriteValue(CSoundChannel& channel, double value) const {
  channel.SetFrequency(static_cast<float>(ClampLevel(value, 0.0, 1.0)));
}

}  // namespace kvq
