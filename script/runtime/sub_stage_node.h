#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_path.h"
#include "foundation/message_listener.h"
#include "graphics/draw_transform.h"
#include "scene/text_alpha_group.h"
#include "script/compiler/class_registry.h"
#include "script/runtime/decor_builtins.h"
#include "script/runtime/ready_runner.h"
#include "script/runtime/nested_script_node.h"
#include "script/runtime/struct_call.h"
#include "script/values/command_value.h"

namespace kvq {

class CScriptClass;

// The built-in functions of sub-stages, made on first use.
const CDecorBuiltins& RegisterSubStageBuiltins();

// Stage actions that a sub-stage keeps apart from its node actions.
enum StageActionTypeId : int {
  kTypeStageAlphaAction = 50010,
  kTypeTextAlphaAction = 50011,
  kTypeStageHoldAction = 50012,
};

// A node that is itself a stage (kind 3004): a nested 800 x 600 scene with its own script
// thread, classes, window-message listeners, ready runner and text opacity. Its children take
// it as their stage; focus, control groups, sound, the screen stack and the accept tests come
// from the stage that encloses it. Children with z below 0 are drawn in a layer of their own
// that the stage's opacity does not touch.
class CSubStageNode : public CNestedScriptNode {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  // The page's name is the method to run ("Main" when empty), its parameters the arguments.
  CSubStageNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& page);
  // Path, page, layers and switches; nothing of the running script.
  CSubStageNode(const CSubStageNode& other);
  ~CSubStageNode() override;

  // -- Node ------------------------------------------------------------------
  void Start() override;
  void Stop() override;
  void Finalize() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  void ProcessReady() override;
  void Update(uint32_t elapsed) override;
  // "ControlLock" and "ControlRelease"; other commands are ignored.
  void OnCommand(const CCommandValue& command) override;
  void AttachAction(const CAction& action) override;
  void Suspend() override;
  void Resume() override;
  int GetKind() const override { return kNodeKindSubStage; }
  CIntSize GetSize() const override { return {kWidth, kHeight}; }
  bool IsBusy(int type) const override;
  uint32_t GetRestTime(int type) const override;
  // The enclosing stage, as a node sees it.
  CScriptObject* GetStage() const override { return CNode::GetStage(); }
  CScriptObject* GetStageForChildren() const override;
  void OnStageDetach() override;

  // -- Own operations -------------------------------------------------------------
  // Runs the command's method of the stage's script in place of whatever ran.
  virtual void Restart(const CCommandValue& command);
  // Replaces the script; with clear set the children go too.
  virtual void Load(const CFilePath& scriptPath, const CCommandValue& page, bool clear);
  const CFilePath& GetScriptPath() const { return m_scriptPath; }
  void SetStageAlpha(double alpha);
  double GetStageAlpha() const { return m_layers[0].GetOpacity(); }
  void SetControlLock(bool locked) { m_listeners.locked = locked; }
  bool IsControlLocked() const { return m_listeners.locked; }
  // The hold action runs in the node's tempo.
  void SetHoldTempoScaled(bool scaled) { m_holdTempoScaled = scaled; }
  void SetListenerPriority(int priority) { m_listenerPriority = priority; }
  // Text notices of the nodes inside go on to the enclosing stage (off until switched on).
  void SetForwardTextHooks(bool forward) { m_forwardTextHooks = forward; }
  bool IsHoldFinished() const;
  bool IsHoldRunning() const;
  // Deletes the hold action; the script stays where the hold left it.
  void EndHold();
  // Ends the hold at once: the script goes on, and the hold is deleted.
  void CancelHold();
  // Answers a pending key wait; false when the waiter is no key wait.
  bool EndPendingWait();
  // The layer a child is drawn in: z below 0 the second, else the first (the stage's opacity).
  CDrawTransform GetLayerTransform(const CNodeBase& child) const;
  CReadyRunner& GetReady() { return m_ready; }
  CMessageListener& GetListenerList() { return m_listeners; }

  // -- Script object -----------------------------------------------------------------
  void RefuseMissingValue() override;
  bool RestartFrameClock() override;
  const CMemberTable* GetMemberTable() override;
  CClassRegistry* GetClassRegistry() override { return &m_registry; }
  void AddMessageListener(CMessageListener* listener, int priority) override { m_listeners.Add(listener, priority); }
  void RemoveMessageListener(CMessageListener* listener) override { m_listeners.Remove(listener); }
  CScriptObject* GetStage() override { return this; }
  CScriptObject* GetParentStage() override { return Enclosing(); }
  CTextAlphaGroup* GetTextAlphaGroup() override { return &m_textAlpha; }
  bool BeginReady(int32_t time) override { return m_ready.Begin(time); }
  void EndReady() override { m_ready.End(); }
  bool CanReady() override;
  bool IsReadyable() override;
  void OnTextLine(const std::string& id, const std::string& text, const std::string& voicePath, bool bracketed,
                  int sameLabel) override;
  void OnTextPageBegin(CNodeBase* textNode) override;
  void OnTextPageEnd(CNodeBase* textNode, const CIntPoint& endPoint, int count) override;
  void OnTextNodeStop(CNodeBase* node) override;
  bool AcceptsMouseMessage(int message) override;
  bool AcceptsKey(int key) override;
  bool AcceptsSelectMouseMessage(int message) override;
  bool AcceptsSelectKey(int key) override;
  bool AcceptsControlMouseMessage(int message) override;
  bool AcceptsControlKey(int key) override;

  // -- Object scope and functions ------------------------------------------------------
  CVariable* FindVariable(const std::string& name) override;
  CVariable* ResolveVariable(const std::string& name, CVariableSlot& slot) override;
  CVariable* GetSlotVariable(const CVariableSlot& slot) override;
  const CStructDeclaration* FindStruct(const std::string& className) override;
  void CallFunction(CVariant& result, const CFunctionCall& call) override;
  bool CallResolved(CVariant& result, const CResolvedFunction& function, const CFunctionCall& call) override;
  void CallStructFunction(CVariant& result, CVariableTable& members, const std::string& structName,
                          const CFunctionCall& call) override;

 protected:
  const CCodeEntry* FetchNextEntry() override { return GetThread().FetchViaRegistry(m_registry); }
  const CScriptMethod& FindMethod(const CFilePath& scriptPath, const std::string& name) override;
  CFilePath GetOwnScriptPath() override { return m_scriptPath; }
  void ReportEndlessLoop() override;
  void RefuseStrayRegionEnd() override;
  CReadyRunner* GetReadyRunner() override { return &m_ready; }
  const CDecorBuiltins& GetBuiltins() const override { return RegisterSubStageBuiltins(); }
  // A function of the running struct first, then one of the class the current frame runs.
  const CScriptMethod* FindOwnFunction(const std::string& name, FunctionQuery query) override;
  const CDrawTransform& ChildLayerTransform(const CDrawTransform& children, const CNodeBase& child,
                                            CDrawTransform& scratch) const override;

 private:
  // The sub-stage's listeners; while the control lock is set, mouse and engine key messages
  // stop here as not handled.
  struct CStageListenerList : public CMessageListenerList {
    int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool locked = false;
  };

  // The class of the script the current frame runs; null when the thread has finished.
  CScriptClass* CurrentClass(int missingLine);
  // What Stop and Finalize share: waiter, stage actions, ready block, thread and locals go.
  void ClearScript();
  void JoinEnclosing();
  void LeaveEnclosing();
  void AttachStageAction(const CAction& action);

  CFilePath m_scriptPath;
  CCommandValue m_page;
  CClassRegistry m_registry;
  CStructCall m_structCall;
  CReadyRunner m_ready;
  int m_listenerPriority = 0;
  bool m_holdTempoScaled = false;
  bool m_forwardTextHooks = false;
  bool m_listening = false;
  mutable std::array<CTransformParams, 2> m_layers;
  CTextAlphaGroup m_textAlpha;
  CStageListenerList m_listeners;
  std::unique_ptr<CAction> m_stageAlphaAction;
  std::unique_ptr<CAction> m_textAlphaAction;
  std::unique_ptr<CAction> m_holdAction;
};

}  // namespace kvq
