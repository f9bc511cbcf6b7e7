/*
 * Turns elapsed milliseconds into a value between two ends. Advance adds time, GetProgress rounds
 * it down to whole steps and applies the curve, and both interpolations scale by the result. Once
 * the time is up they return b itself, whatever the curve gives.
 */
#include "foundation/tween.h"

#include <algorithm>
#include <string>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/shift_jis.h"

namespace kvq {
namespace {

constexpr int kTweenFile = 10216;

}  // namespace

// A step below 1 is reported at line 56 from the constructor, 94 from Reset.
CTween::CTween(uint32_t duration, EasingFunction easing, int step) { Start(duration, easing, step, 56); }

void CTween::Reset(uint32_t duration, EasingFunction easing, int step) { Start(duration, easing, step, 94); }

void CTween::Start(uint32_t duration, EasingFunction easing, int step, int errorLine) {
  if (step < 1) {
    NoteErrorDetail(std::to_string(step) + " is below 1: the time passes in whole steps of at least 1 ms");
    RaiseFatalInternalError(kTweenFile, errorLine);
  }
  m_duration = duration;
  m_elapsed = 0;
  m_step = static_cast<uint32_t>(step);
  m_easing = easing;
}

void CTween::Advance(uint32_t ms) {
  // Added in 64 bits, since a 32-bit sum could wrap and set the time back.
  m_elapsed = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{m_elapsed} + ms, m_duration));
}

double CTween::GetProgress() const {
  // Also keeps a duration of 0 away from the division below.
  if (!IsRunning()) return 1.0;
  // With duration 100, step 30 and elapsed 70, 70 - 10 = 60 gives 0.6.
  const double q = static_cast<double>(m_elapsed - m_elapsed % m_step) / m_duration;
  return m_easing ? m_easing(q) : q;
}

double CTween::Interpolate(double a, double b) const {
  if (!IsRunning()) return b;
  return a + (b - a) * GetProgress();
}

int CTween::InterpolateInt(int a, int b) const {
  if (!IsRunning()) return b;
  // b is widened first because b - a can overflow an int.
  return RoundToInt(a + (static_cast<double>(b) - a) * GetProgress());
}

void CTween::Serialize(CSerialStream& stream) {
  // Set before the transfers for writing; reading overwrites it.
  uint32_t saveId = static_cast<uint32_t>(EasingToSaveId(m_easing));
  TransferUint32(stream, m_duration);
  TransferUint32(stream, m_elapsed);
  TransferUint32(stream, m_step);
  TransferUint32(stream, saveId);
  if (stream.IsWriting()) return;
  m_easing = EasingFromSaveId(static_cast<int>(saveId));
  // A damaged save must not leave a step of 0 (a division by zero) or time
  // past the end.
  m_step = std::max<uint32_t>(m_step, 1);
  m_elapsed = std::min(m_elapsed, m_duration);
}

}  // namespace kvq
