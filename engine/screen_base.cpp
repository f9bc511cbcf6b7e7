/*
 * Ties a screen to its stack's message listeners: Start registers it, Suspend and Resume switch
 * that registration while the screen stays attached, and Detach also drops its own listeners.
 */
#include "engine/screen_base.h"

#include "engine/screen_stack.h"

namespace kvq {

CScreenBase::~CScreenBase() {
  if (m_attached) Detach();
}

void CScreenBase::Detach() {
  if (m_owner != nullptr && m_attached) m_owner->Remove(this);
  m_attached = false;
  CMessageListenerList::Clear();
}

void CScreenBase::Start(CScreenStack& stack) {
  m_owner = &stack;
  stack.Add(this, 0);
  m_attached = true;
}

void CScreenBase::Suspend() {
  if (m_owner != nullptr) m_owner->Remove(this);
}

void CScreenBase::Resume() {
  if (m_owner != nullptr) m_owner->Add(this, 0);
}

}  // namespace kvq
