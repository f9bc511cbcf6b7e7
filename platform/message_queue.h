#pragma once

#include <cstddef>
#include <deque>

#include "platform/win_types.h"

namespace kvq {

// The thread's queue of posted messages. Toolkit input is posted here too, so
// posted messages and input keep the order in which they happened.
class CMessageQueue {
 public:
  void Post(const MSG& message) { m_messages.push_back(message); }
  // Takes the oldest message; false when the queue is empty.
  bool Take(MSG& message);
  size_t GetCount() const { return m_messages.size(); }
  void Clear() { m_messages.clear(); }

 private:
  std::deque<MSG> m_messages;
};

}  // namespace kvq
