#pragma once

#include <cstdint>

#include "foundation/message_listener.h"
#include "script/runtime/blocking_instruction.h"
#include "script/runtime/statement_instructions.h"

namespace kvq {

// A stretch of a method that a left click or a key cuts short: the thread leaves whatever it
// does inside the body, called methods included, and goes on at the end marker. It does not
// hold the thread; stages keep open regions in a stack of their own.
class CSkippableRegion : public CBlockingInstruction, public CMessageListener {
 public:
  // The offset leads from the body's first entry to the end marker.
  explicit CSkippableRegion(int32_t jumpOffset) : m_jumpOffset(jumpOffset) {}
  CSkippableRegion(const CSkippableRegion& other)
      : CBlockingInstruction(other), CMessageListener(), m_jumpOffset(other.m_jumpOffset) {}
  CBlockingInstruction* CloneBlocking() const override { return new CSkippableRegion(*this); }
  uint32_t GetTypeId() const override { return kTypeSkippableRegion; }

  void Begin(CScriptObject& owner) override;
  void End() override;
  void Update(uint32_t elapsed) override;
  void OnActionEnded(int) override {}
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  int32_t GetJumpOffset() const { return m_jumpOffset; }
  // The thread has been moved past the body.
  bool IsDone() const { return m_done; }

 private:
  // Back to the body's first entry, then on by the offset.
  void Leave(int32_t offset);

  int32_t m_jumpOffset;
  CScriptObject* m_owner = nullptr;
  bool m_clicked = false;
  bool m_done = false;
  // Begin saved a position (it saves none on a thread without a frame).
  bool m_saved = false;
};

}  // namespace kvq
