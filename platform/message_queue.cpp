/*
 * Hands out messages oldest first; an empty queue leaves message untouched.
 */
#include "platform/message_queue.h"

namespace kvq {

bool CMessageQueue::Take(MSG& message) {
  if (m_messages.empty()) return false;
  message = m_messages.front();
  m_messages.pop_front();
  return true;
}

}  // namespace kvq
