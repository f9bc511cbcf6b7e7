#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/file_path.h"

namespace kvq {

class CClassRegistry;
class CCodeEntry;
class CMemberTable;

// One activation of a method: the script file whose class holds it (empty for class nodes,
// which fetch from their own class), its name and the index of the next entry.
struct CCallFrame {
  CFilePath scriptPath;
  std::string methodName;
  uint16_t programCounter = 0;
};

// A place to come back to: a copy of a frame and the call depth when it was saved.
struct CSavedPosition {
  CCallFrame frame;
  size_t callDepth = 0;
};

// The execution position of a script object: which method, at which entry, where to go back on
// return, how long to stay idle and positions saved for later. It holds no values and runs
// nothing itself; its owner fetches entries and executes them, and the instructions move it.
// Program counters are 16 bits and wrap.
class CScriptThread {
 public:
  CScriptThread() = default;
  CScriptThread(const CScriptThread&) = delete;
  CScriptThread& operator=(const CScriptThread&) = delete;
  virtual ~CScriptThread() = default;

  void Call(const CFilePath& scriptPath, const std::string& methodName);
  // A call in the current frame's script; nothing without a current frame.
  void CallInSameScript(const std::string& methodName);
  void GotoMethod(const std::string& methodName);
  // Back to the caller, or finished after the outermost method.
  void Return();
  // The jumps do nothing without a current frame.
  void Jump(uint16_t position);
  void JumpRelative(int32_t offset);
  // The next entry to run, or null while waiting, when finished or when nothing is left.
  const CCodeEntry* FetchViaRegistry(CClassRegistry& registry);
  const CCodeEntry* FetchFromClass(const CMemberTable& members);
  // Finished, no frame, no calls, no wait; the saved positions stay.
  void Reset();

  void AddWait(int32_t milliseconds);
  void SubtractWait(int32_t milliseconds);
  void ClearWait() { m_wait = 0; }
  bool IsWaiting() const { return m_wait > 0; }
  int32_t GetWait() const { return m_wait; }
  bool IsFinished() const { return m_finished; }
  CFilePath GetCurrentPath() const;
  std::string GetCurrentName() const;
  // Nothing is saved without a current frame; the answer tells whether a position was saved.
  bool SavePosition();
  // Back to the newest saved position, returning from the calls made since; nothing without one.
  void RestorePosition();

  bool HasFrame() const { return m_frame.has_value(); }
  uint16_t GetProgramCounter() const { return m_frame ? m_frame->programCounter : 0; }
  size_t GetCallDepth() const { return m_callStack.size(); }
  size_t GetSavedPositionCount() const { return m_savedPositions.size(); }

 private:
  template <typename Lookup>
  const CCodeEntry* Fetch(Lookup lookup);

  std::optional<CCallFrame> m_frame;
  bool m_finished = false;
  int32_t m_wait = 0;
  // Callers, newest last; an element may be "no frame".
  std::vector<std::optional<CCallFrame>> m_callStack;
  std::deque<CSavedPosition> m_savedPositions;
};

}  // namespace kvq
