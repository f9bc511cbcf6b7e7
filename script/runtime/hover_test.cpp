/*
 * Hands out a pending hover request once, clearing it, or leaves it for a later update.
 */
#include "script/runtime/hover_test.h"

#include "script/values/input_surroundings.h"

namespace kvq {

bool CHoverTest::TakeDue(CInputSurroundings* input, bool needsInput) {
  if (!m_requested || (input ? input->IsKeyboardInput() : needsInput)) return false;
  m_requested = false;
  return true;
}

}  // namespace kvq
