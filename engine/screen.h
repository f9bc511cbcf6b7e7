#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/screen_base.h"
#include "engine/screen_input.h"
#include "foundation/file_path.h"
#include "graphics/int_rect.h"
#include "scene/color_node.h"
#include "scene/control_group.h"
#include "scene/dirty_grid.h"
#include "scene/focus_navigator.h"
#include "scene/node_screen.h"
#include "script/compiler/class_registry.h"
#include "script/runtime/ready_runner.h"
#include "script/runtime/script_runner.h"
#include "script/runtime/struct_call.h"
#include "script/values/scope_stack.h"
#include "script/values/script_object.h"

namespace kvq {

class CScriptClass;

// The file code that a screen's errors carry, whichever of its parts raises them.
inline constexpr int kScreenFileCode = 20529;

// The engine's full-window screen: an 800 x 600 display root, a dirty grid so
// that only changed tiles are drawn and copied, and the script of its path,
// whose page (the start command) runs on the screen's thread from the start.
class CScreen : public CScreenBase,
                public CScriptRunner,
                public CObjectScope,
                public CFunctionResolver,
                public CNodeScreen {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  static constexpr int kGridColumns = 8;
  static constexpr int kGridRows = 8;

  // The engine's screens compile their scripts with this version, the game's screens with 100.
  static constexpr int32_t kEngineScriptVersion = 500;

  // Starts nothing: the stack starts the screen.
  CScreen(const CFilePath& scriptPath, const std::string& startCommand);
  CScreen(const CScreen& other);
  ~CScreen() override;

  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Start(CScreenStack& stack) override;
  void Clear() override;
  void PreUpdate() override;
  void Update(uint32_t ms) override;
  void UpdateTransform(const CDrawTransform& transform) override;
  void Present(CImage32& picture, const CDrawTransform& transform, const CIntRect& rect) override;
  void AfterPresent(CDirectDrawDisplay* display) override;
  CScreenBase* Clone() const override;
  void Suspend() override;
  void Resume() override;
  void Invalidate() override;
  void OnCommand(int /*command*/) override {}
  int GetKind() const override { return 1; }
  bool HasRootNode() const override { return true; }
  // A child screen with a picture of its own took the focus away at the push: it comes back.
  void OnChildResult(CScreenBase& child, const std::string& result) override;

  // Advances the shared sound channels and the node tree by ms.
  void UpdateObjects(uint32_t ms);
  // Adds, starts and shows the node under the root at the path.
  void AddObject(const std::string& path, std::unique_ptr<CNodeBase> node);
  void RemoveObjects(const std::string& path);
  int PushScreen(std::unique_ptr<CScreenBase> screen);
  int ReplaceScreen(std::unique_ptr<CScreenBase> screen);
  // The pop result, or -1 when the screen is on no stack.
  int Close(const std::string& result);
  void GetMousePosition(int& x, int& y) const;
  std::string GetHitNameAtMouse() override;
  std::unique_ptr<CImage32> TakeSnapshot();

  // The merged rectangles the last Present drew, empty when nothing changed.
  const std::vector<CIntRect>& GetPresentedRects() const { return m_rects; }
  CColorNode& GetRoot() { return *m_root; }
  const CFilePath& GetScriptPath() const { return m_scriptPath; }
  const std::string& GetStartCommand() const { return m_startCommand; }
  bool IsStarted() const { return m_started; }

  // Starts the page the command names in the script of the path (nothing for an empty name),
  // in place of whatever ran, and runs it up to its first wait.
  void RunScript(const CFilePath& path, const CCommandValue& command);
  // The classes of the screen's scripts.
  CClassRegistry& GetRegistry() { return m_registry; }
  // The position a position marker left; false when none is set.
  bool GetPositionMark(CScriptPositionMark& mark) const;

  // The system functions (engine/system_functions.h), where the screen's name
  // lookups end. A call checks its arguments against the signature first
  // (CException_Operate); an unknown name leaves the result empty.
  bool HasSystemFunction(const std::string& name) const;
  CScriptType GetSystemFunctionType(const std::string& name, const std::vector<CScriptType>& argumentTypes) const;
  bool GetSystemFunctionFlag(const std::string& name, bool& flag) const;
  void CallSystemFunction(CVariant& result, const std::string& name, const std::vector<CVariant>& arguments);

  // -- Script object: what the nodes and the statements see ----------------------------
  CVariant Evaluate(const CCompiledExpression& expression) override;
  void RefuseMissingValue() override;
  // Ends the screen's slice of the frame and redraws the next one in full, except while a movie
  // plays or the clock follows a sound.
  bool RestartFrameClock() override;
  bool IsFrameClockFixed() override;
  const CMemberTable* GetMemberTable() override;
  CClassRegistry* GetClassRegistry() override { return &m_registry; }
  CNodeBase* GetRootNode() override { return m_root.get(); }
  CScopeStack& GetScopeStack() override { return m_scopes; }
  void AddMessageListener(CMessageListener* listener, int priority) override { Add(listener, priority); }
  void RemoveMessageListener(CMessageListener* listener) override { Remove(listener); }
  CScriptObject* GetScriptObject() override { return this; }
  CScreenStackControl* GetScreenStack() override;
  CFocusNavigator* GetFocusNavigator() override { return &m_navigator; }
  CControlGroupRegistry* GetControlGroupRegistry() override { return &m_groups; }
  CInputSurroundings* GetInputSurroundings() override { return &m_input; }
  // The sound channels of the stack the screen is on.
  CSoundChannelStatus* GetSoundChannels() override;
  bool BeginReady(int32_t time) override { return m_ready.Begin(time); }
  void EndReady() override { m_ready.End(); }
  // The configuration's IsReadyable.
  bool IsReadyable() override;
  void SetPositionMark(const CScriptPositionMark& mark) override;
  void ClearPositionMark(const CScriptPositionMark& mark) override;

  // -- Names of the screen's scripts: locals, the running class, then the shared variables ------
  CVariable* FindVariable(const std::string& name) override;
  // The shared variables of the game; null when the screen is on no stack or none has the name.
  CVariable* FindOuterVariable(const std::string& name) override;
  CVariable* ResolveVariable(const std::string& name, CVariableSlot& slot) override;
  CVariable* GetSlotVariable(const CVariableSlot& slot) override;
  const CStructDeclaration* FindStruct(const std::string& className) override;
  int32_t GetScriptVersion() override { return kEngineScriptVersion; }
  bool HasFunction(const std::string& name) override;
  CScriptType GetCallType(const std::string& name, const std::vector<CScriptType>& argumentTypes) override;
  bool GetSideEffect(const std::string& name, bool& flag) override;
  void CallFunction(CVariant& result, const CFunctionCall& call) override;
  bool CallResolved(CVariant& result, const CResolvedFunction& function,
                    const CFunctionCall& call) override;
  void CallStructFunction(CVariant& result, CVariableTable& members, const std::string& structName,
                          const CFunctionCall& call) override;

 protected:
  virtual void OnStart(CScreenStack& stack);

  // -- Running -------------------------------------------------------------------------
  const CCodeEntry* FetchNextEntry() override { return GetThread().FetchViaRegistry(m_registry); }
  const CScriptMethod& FindMethod(const CFilePath& scriptPath, const std::string& name) override;
  CFilePath GetOwnScriptPath() override { return m_scriptPath; }
  void AdvanceNodes(uint32_t elapsed) override { UpdateObjects(elapsed); }
  void ExecuteOnNodes(const std::string& target, CInstruction& instruction) override;
  CReadyRunner* GetReadyRunner() override { return &m_ready; }
  void ReportEndlessLoop() override;
  void RefuseStrayRegionEnd() override;

 private:
  void StoreMousePosition();
  // The class of the script the running frame belongs to; null when nothing runs. A frame whose
  // class is not registered is an internal error reported at the line.
  CScriptClass* CurrentClass(int missingLine);
  const CScriptMethod* FindOwnFunction(const std::string& name, int missingLine);

  // Before the tree: the controls leave the navigator and their groups as the tree goes.
  CScreenInput m_input{*this};
  CFocusNavigator m_navigator{&m_input};
  CControlGroupRegistry m_groups;
  std::unique_ptr<CColorNode> m_root;
  CClassRegistry m_registry;
  CScopeStack m_scopes;
  CReadyRunner m_ready;
  CStructCall m_structCall;
  CFilePath m_scriptPath;
  std::string m_startCommand;
  bool m_started = false;
  bool m_positionMarked = false;
  CScriptPositionMark m_positionMark;
  CDirtyGrid m_grid;
  std::vector<CIntRect> m_rects;
  int m_mouseX = 0;
  int m_mouseY = 0;
  std::string m_hitName;
};

}  // namespace kvq
