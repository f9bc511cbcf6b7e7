#include "script/runtime/skippable_region.h"

#include "platform/win_types.h"
#include "script/runtime/script_thread.h"
#include "script/values/scope_stack.h"
#include "script/values/script_object.h"

namespace kvq {

void CSkippableRegion::Begin(CScriptObject& owner) {
  m_clicked = false;
  m_done = false;
  m_owner = &owner;
  owner.AddMessageListener(this, 0);
  CScriptThread* thread = owner.GetScriptThread();
  m_saved = thread && thread->SavePosition();
  Update(0);
}

void CSkippableRegion::Leave(int32_t offset) {
  m_done = true;
  CScriptThread* thread = m_owner->GetScriptThread();
  if (!m_saved || !thread) return;
  const size_t depth = thread->GetCallDepth();
  thread->RestorePosition();
  // The methods the thread returned from lose their local variables as a return would take them.
  CScopeStack& scopes = m_owner->GetScopeStack();
  for (size_t i = thread->GetCallDepth(); i < depth && scopes.GetFrameCount() > 0; ++i) scopes.PopFrame();
  thread->JumpRelative(offset);
}

void CSkippableRegion::Update(uint32_t) {
  if (m_clicked && !m_done) Leave(m_jumpOffset);
}

void CSkippableRegion::End() {
  // After a normal end of the body this leaves the thread where it already is, past the marker.
  if (!m_done) Leave(static_cast<uint16_t>(m_jumpOffset + 1));
  m_owner->RemoveMessageListener(this);
}

int CSkippableRegion::OnMessage(HWND, UINT message, WPARAM, LPARAM) {
  if (message != WM_LBUTTONDOWN && message != WM_ENGINE_KEYDOWN && message != WM_ENGINE_KEYREPEAT) return 0;
  m_clicked = true;
  return 1;
}

}  // namespace kvq
