#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/runtime/blocking_instruction.h"
#include "script/runtime/skippable_region.h"
#include "script/runtime/script_thread.h"
#include "script/values/script_object.h"

namespace kvq {

class IErrorPlace;

class CClassRegistry;
class CCodeEntry;
class CReadyRunner;
class CScriptClass;
class CScriptMethod;

// The part every script-running object shares: its thread, the per-frame loop that gives the
// thread the frame's time, the execution of entries by their kind, the one pending waiter and
// the stack of open skippable regions. The object supplies where entries come from, how its
// nodes advance and what instructions aimed at nodes do.
class CScriptRunner : public CScriptObject {
 public:
  // The pass of one update at which the possible-endless-loop box is shown.
  static constexpr uint32_t kPassesBeforeLoopWarning = 1000000;

  CScriptRunner() = default;
  CScriptRunner(const CScriptRunner&) = delete;
  CScriptRunner& operator=(const CScriptRunner&) = delete;
  ~CScriptRunner() override;

  // One frame of the object's script: statements run back to back until a wait, a blocking
  // instruction or the end, timed waits end at their exact millisecond, and the nodes and the
  // waiter receive the time in the slices between.
  void UpdateScript(uint32_t elapsed);

  void Execute(const std::string& target, CInstruction& instruction) override;
  using CScriptObject::Execute;
  CScriptThread* GetScriptThread() override { return &m_thread; }
  void RunCommand(const CCommandValue& command) override;
  void RunCommandAt(const CFilePath& scriptPath, const CCommandValue& command) override;
  void StopThread() override;
  bool RestartFrameClock() override;
  // The time-critical mode; stages add the modes of their main loop.
  bool IsFrameClockFixed() override;
  void SetRunning(bool running) override;
  bool IsFinished() override { return m_thread.IsFinished(); }
  bool IsRunnable() override { return m_running && m_inSlice; }
  void EndWaiter() override;
  void OnActionFinished(int group) override;
  // Ends and deletes every open skippable region, innermost first.
  void EndRegions();
  // Hands a value to the pending waiter.
  void PassToWaiter(const CVariant& value);

  CScriptThread& GetThread() { return m_thread; }
  const CScriptThread& GetThread() const { return m_thread; }
  // Inside UpdateScript: a call made now joins the running loop instead of starting one.
  bool IsUpdating() const { return m_updating; }
  CBlockingInstruction* GetWaiter() const { return m_waiter.get(); }
  // The class of the running frame's script in the registry; null when no frame runs. A running
  // frame whose class the registry lacks is an internal error at the file code and line.
  CScriptClass* RunningClass(CClassRegistry& registry, int fileCode, int missingLine);
  // The members of that class; null when no frame runs or the registry lacks its class.
  const CMemberTable* RunningMembers(CClassRegistry& registry);
  size_t GetOpenRegionCount() const { return m_regions.size(); }

 protected:
  // The next entry of the running method, fetched from the object's class or registry.
  virtual const CCodeEntry* FetchNextEntry() = 0;
  // The method of a script file; an unknown one is the object's error.
  virtual const CScriptMethod& FindMethod(const CFilePath& scriptPath, const std::string& name) = 0;
  // The script whose methods call runs when the thread has no frame.
  virtual CFilePath GetOwnScriptPath() = 0;
  // Binds the command's parameters and pushes the call of its method in the script of the path.
  void CallMethod(const CFilePath& scriptPath, const CCommandValue& command);
  // The object's nodes and their actions advance by the time.
  virtual void AdvanceNodes(uint32_t elapsed) = 0;
  // An instruction aimed at nodes (a target path), or of a kind the object hands to its nodes.
  virtual void ExecuteOnNodes(const std::string& target, CInstruction& instruction) = 0;
  // The object's ready runner: while it holds a prepared block, the loop gives it the time
  // instead of running the script.
  virtual CReadyRunner* GetReadyRunner() { return nullptr; }
  // The possible-endless-loop box of the object's kind.
  virtual void ReportEndlessLoop();
  // The fatal box of the object's kind for the end of a skippable region that none opened.
  virtual void RefuseStrayRegionEnd();
  // Ends the current slice whatever the timing mode (a start or a stop of the object).
  void EndSlice() { m_inSlice = false; }

 private:
  // The slice's time to the nodes (when above 0), the waiter and the innermost region.
  void AdvanceTime(uint32_t elapsed);
  // Executes the entry with the statement it was compiled from as the place of its boxes.
  void ExecuteEntry(const CCodeEntry& entry);
  const CCodeEntry* FetchAfterLastEntry();
  void BeginWaiter(const CBlockingInstruction& instruction);
  void OpenRegion(const CSkippableRegion& region);
  void CloseRegion();

  CScriptThread m_thread;
  // The place of the entry executed last, for the fetch that follows it.
  std::shared_ptr<const IErrorPlace> m_lastPlace;
  bool m_running = false;
  // Inside the current update's slice: cleared by a stop or an ended frame slice.
  bool m_inSlice = false;
  bool m_updating = false;
  std::unique_ptr<CBlockingInstruction> m_waiter;
  std::vector<std::unique_ptr<CSkippableRegion>> m_regions;
};

}  // namespace kvq
