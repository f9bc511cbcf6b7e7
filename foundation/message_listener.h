#pragma once

#include <list>

#include "platform/win_types.h"

namespace kvq {

// Anything that wants the main window's messages.
class CMessageListener {
 public:
  virtual ~CMessageListener() = default;
  // 0: not handled, the next listener is asked. Anything else ends the
  // dispatch and becomes the window procedure's result.
  virtual int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Listeners asked in priority order (higher first, equal ones in the order they
// were added). A list is itself a listener, so lists nest. Listeners may add
// and remove listeners, themselves included, while a dispatch runs, and may
// dispatch again: removed entries are skipped at once and unlinked when the
// outermost dispatch ends.
class CMessageListenerList : public CMessageListener {
 public:
  CMessageListenerList() = default;
  CMessageListenerList(const CMessageListenerList&) = delete;
  CMessageListenerList& operator=(const CMessageListenerList&) = delete;

  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    return Dispatch(window, message, wParam, lParam);
  }

  void Add(CMessageListener* listener, int priority);
  // Every entry of the listener goes.
  void Remove(CMessageListener* listener);
  void Clear();
  int Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct CEntry {
    bool active = true;
    CMessageListener* listener = nullptr;
    int priority = 0;
  };

  // Entries whose predicate holds are unlinked now, or only deactivated while a dispatch runs.
  template <typename Predicate>
  void RemoveWhere(Predicate predicate);
  void EndDispatch();

  // A list keeps its entries where they are while others are inserted, so a
  // running dispatch can go on walking it.
  std::list<CEntry> m_entries;
  int m_depth = 0;
  bool m_purgePending = false;
};

}  // namespace kvq
