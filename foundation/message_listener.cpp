/*
 * Offers a message to listeners by priority until one returns nonzero. The dispatch depth ties the
 * methods together: at depth zero a removal unlinks entries, during a dispatch it only marks them,
 * and the end of the outermost dispatch unlinks what was marked.
 */
#include "foundation/message_listener.h"

#include <algorithm>

namespace kvq {

void CMessageListenerList::Add(CMessageListener* listener, int priority) {
  // Stops at the first strictly lower priority, so a new 5 added to 9, 5, 1 lands between the old
  // 5 and the 1.
  const auto before = std::find_if(m_entries.begin(), m_entries.end(),
                                   [priority](const CEntry& entry) { return entry.priority < priority; });
  m_entries.insert(before, CEntry{true, listener, priority});
}

void CMessageListenerList::Remove(CMessageListener* listener) {
  RemoveWhere([listener](const CEntry& entry) { return entry.listener == listener; });
}

void CMessageListenerList::Clear() {
  RemoveWhere([](const CEntry&) { return true; });
}

template <typename Predicate>
void CMessageListenerList::RemoveWhere(Predicate predicate) {
  if (m_depth == 0) {
    m_entries.remove_if(predicate);
    return;
  }
  for (CEntry& entry : m_entries) {
    if (entry.active && predicate(entry)) {
      entry.active = false;
      m_purgePending = true;
    }
  }
}

int CMessageListenerList::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_depth == 0) m_purgePending = false;
  ++m_depth;
  // A listener may throw; the depth must still come down, or no purge would ever run again.
  struct CDepthGuard {
    CMessageListenerList& list;
    ~CDepthGuard() { list.EndDispatch(); }
  } guard{*this};
  for (const CEntry& entry : m_entries) {
    if (!entry.active) continue;
    if (const int result = entry.listener->OnMessage(window, message, wParam, lParam)) return result;
  }
  return 0;
}

void CMessageListenerList::EndDispatch() {
  // An inner dispatch must not purge: the outer loop may still stand on a marked entry.
  if (--m_depth == 0 && m_purgePending) {
    m_entries.remove_if([](const CEntry& entry) { return !entry.active; });
    m_purgePending = false;
  }
}

}  // namespace kvq
