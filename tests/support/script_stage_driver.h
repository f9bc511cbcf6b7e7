#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win_types.h"
#include "foundation/message_listener.h"
#include "script/compiler/class_registry.h"
#include "script/compiler/script_class.h"
#include "script/compiler/shared_class_cache.h"
#include "script/runtime/script_runner.h"
#include "script/values/command_value.h"
#include "script/values/input_surroundings.h"
#include "script/values/name_scope.h"
#include "script/values/scope_stack.h"
#include "script/values/variable_table.h"
#include "tests/support/memory_compile.h"
#include "tests/support/scene_frame_driver.h"

namespace kvq::test {

// A stage that runs compiled engine scripts over the scene frame driver's tree, as a screen
// would: its thread fetches through a class registry holding the classes compiled from script
// files in memory, its nodes are the driver's, and the messages a test posts reach the
// listeners that waits, menus and regions add. Window and input state are plain fields.
class CScriptStageDriver : public CScriptRunner,
                           public CObjectScope,
                           public CFunctionResolver,
                           public CInputSurroundings {
 public:
  CScriptStageDriver();
  ~CScriptStageDriver() override;
  CScriptStageDriver(const CScriptStageDriver&) = delete;
  CScriptStageDriver& operator=(const CScriptStageDriver&) = delete;

  // Compiles every file (name, UTF-8 text) and registers its class under its name; the member
  // variables of main.txt become the stage's variables.
  void Load(const std::map<std::string, std::string>& files);
  // Registers a class built by hand under a script name.
  void AddClass(const std::string& name, std::unique_ptr<CScriptClass> scriptClass);
  const CScriptClass* FindClass(const std::string& name) const { return m_registry.Find(CFilePath(name)); }
  // A stage variable, for hand-built code.
  void Declare(const std::string& name, const CVariant& value);
  CCompiledExpression Compile(const std::string& text);
  // Runs a method of main.txt on a thread without a frame and makes the stage runnable.
  void Start(const std::string& method = "Main");
  // One frame: the script's time, then the scene's passes and drawing.
  void RunFrame(uint32_t elapsed);
  // Frames of the given length until the elapsed total is reached (the last may be shorter).
  void RunFor(uint32_t total, uint32_t frame = 17);
  int Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  int PostKey(int virtualKey) { return Post(0x800A, static_cast<WPARAM>(virtualKey)); }
  int PostClick(int x, int y);
  // The stage's listeners, where a window's messages enter the stage.
  CMessageListenerList& GetListeners() { return m_listeners; }
  // A member variable of main.txt's class.
  CVariant& ValueOf(const std::string& name);
  CSceneFrameDriver& Scene() { return m_scene; }
  // The total time the driver gave the script since Start.
  uint32_t GetTime() const { return m_time; }

  // CScriptObject
  CVariant Evaluate(const CCompiledExpression& expression) override;
  CScopeStack& GetScopeStack() override { return m_scopes; }
  CNodeBase* GetRootNode() override { return &m_scene.Root(); }
  CClassRegistry* GetClassRegistry() override { return &m_registry; }
  void AddMessageListener(CMessageListener* listener, int priority) override { m_listeners.Add(listener, priority); }
  void RemoveMessageListener(CMessageListener* listener) override { m_listeners.Remove(listener); }
  CSoundChannelStatus* GetSoundChannels() override { return soundChannels; }
  CScreenStackControl* GetScreenStack() override { return screenStack; }
  CInputSurroundings* GetInputSurroundings() override { return this; }
  bool IsFrameClockFixed() override { return movieOrSoundTiming || CScriptRunner::IsFrameClockFixed(); }
  bool BeginReady(int32_t time) override;
  void EndReady() override { hooks.push_back("EndReady"); }
  bool IsReadyable() override { return readyable; }
  void BeginKeyWait() override { hooks.push_back("BeginKeyWait"); }
  void EndKeyWait() override { hooks.push_back("EndKeyWait"); }
  void BeginSkippableWait(const std::string& channels) override { hooks.push_back("BeginSkippableWait " + channels); }
  void EndSkippableWait() override { hooks.push_back("EndSkippableWait"); }
  void BeginSelect() override { hooks.push_back("BeginSelect"); }
  void EndSelectChosen() override { hooks.push_back("EndSelectChosen"); }
  void EndSelectCancelled() override { hooks.push_back("EndSelectCancelled"); }
  void OnTextPageBegin(CNodeBase*) override { hooks.push_back("OnTextPageBegin"); }
  void OnTextNodeStop(CNodeBase*) override { hooks.push_back("OnTextNodeStop"); }
  void PostCommand(const CCommandValue& command) override {
    hooks.push_back("PostCommand " + std::string(command.GetName()));
  }
  void Trace(const std::string& text, bool flag) override { hooks.push_back("Trace " + text + (flag ? " 1" : " 0")); }
  void OnActionFinished(int group) override {
    finishedGroups.push_back(group);
    CScriptRunner::OnActionFinished(group);
  }

  // CObjectScope and CFunctionResolver: locals, then the members and functions of main.txt.
  CVariable* FindVariable(const std::string& name) override;
  CVariable* ResolveVariable(const std::string& name, CVariableSlot& slot) override {
    return ResolveLocalOrMember(m_scopes, &m_members, name, slot);
  }
  CVariable* GetSlotVariable(const CVariableSlot& slot) override { return ReachLocalOrMember(m_scopes, &m_members, slot); }
  const CStructDeclaration* FindStruct(const std::string&) override { return nullptr; }
  int32_t GetScriptVersion() override { return 500; }
  bool HasFunction(const std::string& name) override;
  CScriptType GetCallType(const std::string& name, const std::vector<CScriptType>& argumentTypes) override;
  bool GetSideEffect(const std::string& name, bool& flag) override;
  void CallFunction(CVariant& result, const CFunctionCall& call) override;
  bool CallResolved(CVariant& result, const CResolvedFunction& function, const CFunctionCall& call) override;
  // The calls that reached the stage by their name.
  int callsByName = 0;
  void CallStructFunction(CVariant& result, CVariableTable& members, const std::string& structName,
                          const CFunctionCall& call) override;

  // CInputSurroundings
  bool IsWindowActive() override { return windowActive; }
  bool IsAutoPause() override { return autoPause; }
  bool IsKeyDown(int virtualKey) override { return virtualKey == 16 && shiftDown; }
  void GetCursorPosition(int& x, int& y) override {
    x = cursorX;
    y = cursorY;
  }
  bool IsCursorHidden() override { return cursorHidden; }

  bool windowActive = true;
  bool autoPause = false;
  bool shiftDown = false;
  bool cursorHidden = false;
  int cursorX = -1;
  int cursorY = -1;
  CSoundChannelStatus* soundChannels = nullptr;
  CScreenStackControl* screenStack = nullptr;
  // A movie plays or a sound leads the clock, as the main loop of a screen would report it.
  bool movieOrSoundTiming = false;
  // The player's setting that lets ready sections be prepared ahead.
  bool readyable = true;
  // The hooks called on the stage, in order ("BeginKeyWait", "BeginReady 100", ...).
  std::vector<std::string> hooks;
  // Instructions handed to nodes: target and type id. Those carrying actions are attached too.
  std::vector<std::pair<std::string, uint32_t>> handedOn;
  // The groups of the actions that left the stage's nodes, in order.
  std::vector<int> finishedGroups;

 protected:
  const CCodeEntry* FetchNextEntry() override;
  const CScriptMethod& FindMethod(const CFilePath& scriptPath, const std::string& name) override;
  CFilePath GetOwnScriptPath() override;
  void AdvanceNodes(uint32_t elapsed) override;
  void ExecuteOnNodes(const std::string& target, CInstruction& instruction) override;

 private:
  const CScriptMethod* FindFunction(const std::string& name) const;

  CSceneFrameDriver m_scene;
  CSharedClassCache m_cache;
  CClassRegistry m_registry;
  CScopeStack m_scopes;
  CVariableTable m_members;
  CMessageListenerList m_listeners;
  uint32_t m_time = 0;
};

}  // namespace kvq::test
