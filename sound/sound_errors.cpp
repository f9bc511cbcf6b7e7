/*
 * Raises fatal sound errors, and holds one recorded failure until RaiseIfSet is called to raise
 * it.
 */
#include "sound/sound_errors.h"

#include <string>

#include "foundation/error_box.h"
#include "platform/sjis_utf8.h"

namespace kvq {

void RaiseSoundError(int fileCode, int line, uint32_t systemError) {
  static const std::string text = Utf8ToSjis("サウンド処理中に不正な処理を行いました");
  RaiseFatalError(fileCode, line, systemError, "Sound Error", text);
}

void CPendingSoundError::Record(int fileCode, int line, uint32_t systemError) {
  int expected = kClear;
  // Only the caller that moves the state from kClear to kWriting may fill the fields; later
  // failures are dropped until RaiseIfSet clears the state.
  if (!m_state.compare_exchange_strong(expected, kWriting, std::memory_order_acquire)) return;
  m_fileCode = fileCode;
  m_line = line;
  m_systemError = systemError;
  m_state.store(kSet, std::memory_order_release);
}

void CPendingSoundError::RaiseIfSet() {
  if (!IsSet()) return;
  // Copied out and cleared before raising: after the clear another thread may write the fields,
  // and RaiseSoundError does not return.
  const int fileCode = m_fileCode;
  const int line = m_line;
  const uint32_t systemError = m_systemError;
  m_state.store(kClear, std::memory_order_release);
  RaiseSoundError(fileCode, line, systemError);
}

}  // namespace kvq
