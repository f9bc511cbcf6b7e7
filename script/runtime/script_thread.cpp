/*
 * Keeps the place where a script stands: the current frame, its callers, an idle time and a stack
 * of saved positions. Instructions move that place through calls, returns and jumps, while Fetch
 * looks up the entry there and steps past it. When the lookup finds no entry, Fetch returns to the
 * caller and tries again, so a method needs no closing return. Reset raises the finished flag, and
 * the methods that move the position clear it.
 */
#include "script/runtime/script_thread.h"

#include <cstdint>
#include <new>
#include <utility>

#include "script/compiler/class_registry.h"
#include "script/compiler/member_table.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kScriptThreadFile = 20513;
// Fixed report lines of this file.
constexpr int kLineNegativeAdd = 1;
constexpr int kLineNegativeSubtract = 2;
constexpr int kLineCallDepth = 3;

}  // namespace

void CScriptThread::Call(const CFilePath& scriptPath, const std::string& methodName) {
  // Calls nest as deep as memory allows; only where no more can be had is the call an error.
  try {
    m_callStack.emplace_back();
  } catch (const std::bad_alloc&) {
    RaiseScriptInternalError(kScriptThreadFile, kLineCallDepth);
  }
  m_finished = false;
  // The slot was added first, so a failed growth leaves the current frame intact. On an idle
  // thread the slot stores "no frame".
  m_callStack.back() = std::move(m_frame);
  m_frame = CCallFrame{scriptPath, methodName, 0};
}

void CScriptThread::CallInSameScript(const std::string& methodName) {
  if (!m_frame) return;
  // Copied, because Call moves the current frame away before it reads the path.
  const CFilePath path = m_frame->scriptPath;
  Call(path, methodName);
}

void CScriptThread::GotoMethod(const std::string& methodName) {
  m_finished = false;
  if (!m_frame) return;
  // The frame is reused and the callers stay, so the new method returns to where the old one would
  // have.
  m_frame->methodName = methodName;
  m_frame->programCounter = 0;
}

void CScriptThread::Return() {
  if (m_callStack.empty()) {
    Reset();
    return;
  }
  m_finished = false;
  // The caller may be "no frame"; the thread then becomes finished at the next fetch, through
  // Reset.
  m_frame = std::move(m_callStack.back());
  m_callStack.pop_back();
}

void CScriptThread::Jump(uint16_t position) {
  if (!m_frame) return;
  m_finished = false;
  m_frame->programCounter = position;
}

void CScriptThread::JumpRelative(int32_t offset) {
  if (!m_frame) return;
  m_finished = false;
  // Negative offsets work by wrapping in 16 bits: from 5, an offset of -3 adds 65533, and 65538
  // wraps to 2.
  m_frame->programCounter = static_cast<uint16_t>(m_frame->programCounter + static_cast<uint16_t>(offset));
}

template <typename Lookup>
const CCodeEntry* CScriptThread::Fetch(Lookup lookup) {
  if (m_finished || m_wait > 0) return nullptr;
  while (m_frame) {
    if (const CCodeEntry* entry = lookup(*m_frame)) {
      // The counter moves on before the entry runs, so relative jumps count from the following
      // entry and a call comes back to it.
      ++m_frame->programCounter;
      return entry;
    }
    Return();
  }
  Reset();
  return nullptr;
}

const CCodeEntry* CScriptThread::FetchViaRegistry(CClassRegistry& registry) {
  return Fetch([&registry](const CCallFrame& frame) {
    return registry.FetchCodeEntry(frame.scriptPath, frame.methodName, frame.programCounter);
  });
}

const CCodeEntry* CScriptThread::FetchFromClass(const CMemberTable& members) {
  return Fetch(
      [&members](const CCallFrame& frame) { return members.GetCodeEntry(frame.methodName, frame.programCounter); });
}

void CScriptThread::Reset() {
  m_finished = true;
  m_wait = 0;
  m_frame.reset();
  m_callStack.clear();
}

void CScriptThread::AddWait(int32_t milliseconds) {
  if (milliseconds < 0) RaiseScriptInternalError(kScriptThreadFile, kLineNegativeAdd);
  // A sum past the counter's range waits as long as the counter can.
  m_wait = milliseconds > INT32_MAX - m_wait ? INT32_MAX : m_wait + milliseconds;
}

// The amount must not exceed the current wait; UpdateScript keeps to this by taking the smaller of
// the wait and the time left.
void CScriptThread::SubtractWait(int32_t milliseconds) {
  if (milliseconds < 0) RaiseScriptInternalError(kScriptThreadFile, kLineNegativeSubtract);
  m_wait -= milliseconds;
}

CFilePath CScriptThread::GetCurrentPath() const { return m_frame ? m_frame->scriptPath : CFilePath(); }

std::string CScriptThread::GetCurrentName() const { return m_frame ? m_frame->methodName : std::string(); }

bool CScriptThread::SavePosition() {
  if (!m_frame) return false;
  m_savedPositions.push_back({*m_frame, m_callStack.size()});
  return true;
}

void CScriptThread::RestorePosition() {
  if (m_savedPositions.empty()) return;
  const CSavedPosition& saved = m_savedPositions.back();
  while (saved.callDepth < m_callStack.size()) Return();
  // The frame is missing after a Reset made since the save. An empty one is created to take the
  // copy, but the callers that Reset dropped do not come back.
  if (!m_frame) {
    m_finished = false;
    m_frame.emplace();
  }
  *m_frame = saved.frame;
  m_savedPositions.pop_back();
}

}  // namespace kvq
