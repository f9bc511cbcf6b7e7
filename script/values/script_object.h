#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/point.h"
#include "script/values/function_call.h"
#include "script/values/resolved_function.h"
#include "script/values/script_type.h"
#include "script/values/struct_declaration.h"
#include "script/values/variable_slot.h"
#include "script/values/variant.h"

// The interfaces through which compiled scripts run inside the objects of the scene: the class
// nodes and the controls, the sub-stages and the screens. Expressions reach an object's names
// only through its CObjectScope and CFunctionResolver.
namespace kvq {

class CClassRegistry;
class CCommandValue;
class CCompiledExpression;
class CControlGroupRegistry;
class CFilePath;
class CFocusNavigator;
class CInputSurroundings;
class CInstruction;
class CMemberTable;
class CMessageListener;
class CScriptThread;
class CSoundChannelStatus;
class CScopeStack;
class CScreenStackControl;
class CNodeBase;
class CTextAlphaGroup;
class CVariable;
class CVariableTable;

// Where the variables and struct declarations that an object's scripts name are found.
class CObjectScope {
 public:
  virtual ~CObjectScope() = default;

  // The variable the name stands for, or null.
  virtual CVariable* FindVariable(const std::string& name) = 0;
  // The declaration of a struct (its member declarations and functions), or null.
  virtual const CStructDeclaration* FindStruct(const std::string& className) = 0;
  // A variable of the surroundings beyond the object (for a screen, the shared variables), or null.
  virtual CVariable* FindOuterVariable(const std::string&) { return nullptr; }
  // The script version the object's scripts compile with (engine screens 500, game screens 100).
  virtual int32_t GetScriptVersion() { return 0; }

  // Where a name's variable lives, settled when an expression compiles: the variable (for its
  // type) or null. By default the variable itself, which must outlive the compiled code.
  virtual CVariable* ResolveVariable(const std::string& name, CVariableSlot& slot) {
    CVariable* variable = FindVariable(name);
    slot = CVariableSlot::Direct(variable);
    return variable;
  }
  // The variable at a settled place while code runs, or null.
  virtual CVariable* GetSlotVariable(const CVariableSlot& slot) {
    return slot.place == CVariableSlot::kDirect ? slot.variable : nullptr;
  }
  // The stack whose top frame holds the locals that GetSlotVariable reaches by their slots, so
  // that a name scope reaches them itself; null where locals are reached otherwise.
  virtual CScopeStack* GetLocalSlots() { return nullptr; }
  // The type test of a tree whose names were settled here has ended (an empty expression when it
  // failed): a scope whose members can still be declared keeps the tree to settle them again.
  virtual void OnTreeChecked(const CCompiledExpression& /*expression*/) {}
};

// The functions an object offers to its expressions; names it does not know fall to the
// built-in functions.
class CFunctionResolver {
 public:
  virtual ~CFunctionResolver() = default;

  // The object, or a place it asks, knows a function of that name.
  virtual bool HasFunction(const std::string& name) = 0;
  // The result type of a call; the empty type (kind 0) when the name is not the resolver's.
  // Argument types that do not fit a known function throw CException_Operate.
  virtual CScriptType GetCallType(const std::string& name, const std::vector<CScriptType>& argumentTypes) = 0;
  // Whether the name is known; when it is, flag is set to the function's side-effect flag.
  virtual bool GetSideEffect(const std::string& name, bool& flag) = 0;
  // Carries out the call and stores its value.
  virtual void CallFunction(CVariant& result, const CFunctionCall& call) = 0;
  // The script function a call of the name reaches, settled while compiling; empty where calls
  // of the name must go by name.
  virtual CResolvedFunction ResolveFunction(const std::string& /*name*/) { return {}; }
  // Calls a settled function (with the call's arguments; its name decides nothing more) and
  // answers true where the object reaches that function by the name as well: its running class
  // is the table it was found in, or, for a class nested in another, the enclosing class's table
  // that its stage runs. False, and nothing called, otherwise (the call then goes by name).
  virtual bool CallResolved(CVariant& /*result*/, const CResolvedFunction& /*function*/,
                            const CFunctionCall& /*call*/) {
    return false;
  }
  // Runs a function of a struct's class with the struct value's members visible as variables.
  virtual void CallStructFunction(CVariant& result, CVariableTable& members, const std::string& structName,
                                  const CFunctionCall& call) = 0;
};

// A script position that a position-marker statement hands to its stage.
struct CScriptPositionMark {
  std::string scriptPath;
  int32_t number = 0;
  std::string methodName;
  int32_t entry = 0;
};

// An object that owns a script thread and runs compiled scripts.
class CScriptObject {
 public:
  virtual ~CScriptObject() = default;

  // The value of an expression in the object's names; a value without a type is an internal error.
  virtual CVariant Evaluate(const CCompiledExpression& expression) = 0;
  // The names Evaluate evaluates in, lent to code that evaluates many expressions in a row (a
  // function body) so that it opens one name scope over them for all: false where Evaluate is
  // more than a name scope over them followed by RefuseMissingValue.
  virtual bool LendNames(CObjectScope*& /*variables*/, CFunctionResolver*& /*functions*/) { return false; }
  // What Evaluate does with a value without a type (only a broken function gives one).
  virtual void RefuseMissingValue() {}
  // The local variables of the running calls.
  virtual CScopeStack& GetScopeStack() = 0;
  // Runs one instruction on the object by its kind or, with a non-empty target, hands it to the
  // nodes the target path selects; the object copies what it keeps.
  virtual void Execute(const std::string& target, CInstruction& instruction) = 0;
  void Execute(CInstruction& instruction) { Execute(std::string(), instruction); }
  // The root of the object's node tree: the node itself for class nodes and sub-stages, a
  // screen's display root for a screen.
  virtual CNodeBase* GetRootNode() = 0;
  // An action of the group (1 to 7) left a node of this stage.
  virtual void OnActionFinished(int /*group*/) {}
  void NotifyActionEnded(int group) { OnActionFinished(group); }

  // The thread the object's methods run on; null for objects that run no scripts.
  virtual CScriptThread* GetScriptThread() { return nullptr; }
  // Calls the method the command names in the object's own script with the command's
  // parameters bound to the method's.
  virtual void RunCommand(const CCommandValue& /*command*/) {}
  // The same in the script file of the path.
  virtual void RunCommandAt(const CFilePath& /*scriptPath*/, const CCommandValue& /*command*/) {}
  // Resets the thread, clears the local variables and stops the object.
  virtual void StopThread() {}
  // Ends the object's slice of the current frame: no further statement and no more time.
  // The main loop's timing modes refuse it.
  virtual bool RestartFrameClock() { return false; }
  // Whether one of the main loop's timing modes is on (time-critical, a movie playing, a sound
  // leading the clock): frame breaks have no effect then.
  virtual bool IsFrameClockFixed() { return false; }
  bool RequestDraw() { return RestartFrameClock(); }
  // Clears the thread's wait counter and stores the running flag.
  virtual void SetRunning(bool /*running*/) {}
  virtual bool IsFinished() { return true; }
  // Running, and still inside its slice of the frame.
  virtual bool IsRunnable() { return false; }
  // Ends the pending blocking instruction (its End) and deletes it; nothing when none is pending.
  virtual void EndWaiter() {}
  // The class whose code runs; null when none runs.
  virtual const CMemberTable* GetMemberTable() { return nullptr; }
  // Where the object's scripts are compiled and found; null without one.
  virtual CClassRegistry* GetClassRegistry() { return nullptr; }
  // A command handed to the stage.
  virtual void PostCommand(const CCommandValue& /*command*/) {}
  virtual void AddMessageListener(CMessageListener* /*listener*/, int /*priority*/) {}
  virtual void RemoveMessageListener(CMessageListener* /*listener*/) {}
  // The stage this object acts as, the stage it belongs to, and the stage at the end of the
  // chain, where the hooks of key waits and menus are called.
  virtual CScriptObject* GetStage() { return this; }
  virtual CScriptObject* GetParentStage() { return this; }
  virtual CScriptObject* GetTopStage() { return GetHostStage(); }
  virtual CScriptObject* GetHostStage() { return this; }
  // The stack of screens the object lives in; null outside one.
  virtual CScreenStackControl* GetScreenStack() { return nullptr; }
  // What the stage shares with its nodes; null where it has none.
  virtual CTextAlphaGroup* GetTextAlphaGroup() { return nullptr; }
  virtual CFocusNavigator* GetFocusNavigator() { return nullptr; }
  virtual CControlGroupRegistry* GetControlGroupRegistry() { return nullptr; }
  // The factor the text markup applies to font sizes.
  virtual double GetZoom() { return 1.0; }
  // Debug text of the Trace built-in and command.
  virtual void Trace(const std::string& /*text*/, bool /*flag*/) {}
  // The state of the sound channels that sound waits ask; null without sound.
  virtual CSoundChannelStatus* GetSoundChannels() { return nullptr; }
  // Window and input state that menus read; null when there is none.
  virtual CInputSurroundings* GetInputSurroundings() { return nullptr; }
  // A ready section of the stage (a time advance of that many milliseconds) starts and ends.
  virtual bool BeginReady(int32_t /*time*/) { return false; }
  virtual void EndReady() {}
  // Whether the stage allows a ready section to be prepared ahead.
  virtual bool CanReady() { return true; }
  // Whether the player's settings let ready sections be prepared ahead, asked each time.
  virtual bool IsReadyable() { return true; }
  // A position-marker statement keeps or drops a script position on the stage.
  virtual void SetPositionMark(const CScriptPositionMark& /*mark*/) {}
  virtual void ClearPositionMark(const CScriptPositionMark& /*mark*/) {}
  // Notices of the text nodes: a line typed (its id, text, voice path, whether it is
  // bracketed, whether the label repeats), a page begun, a page typed out (end point and
  // character count) and a text node stopped.
  virtual void OnTextLine(const std::string& /*id*/, const std::string& /*text*/, const std::string& /*voicePath*/,
                          bool /*bracketed*/, int /*sameLabel*/) {}
  virtual void OnTextPageBegin(CNodeBase* /*textNode*/) {}
  virtual void OnTextPageEnd(CNodeBase* /*textNode*/, const CIntPoint& /*endPoint*/, int /*count*/) {}
  virtual void OnTextNodeStop(CNodeBase* /*node*/) {}
  virtual void OnPositionMarker(const std::string& /*scriptPath*/, int32_t /*number*/, const std::string& /*methodName*/,
                                int32_t /*entry*/) {}
  // Hooks of the blocking instructions on the host stage.
  virtual void BeginKeyWait() {}
  virtual void EndKeyWait() {}
  // A wait that a click may cut short starts (with the sound channels it waits on) and ends.
  virtual void BeginSkippableWait(const std::string& /*channels*/) {}
  virtual void EndSkippableWait() {}
  virtual void BeginSelect() {}
  virtual void EndSelectChosen() {}
  virtual void EndSelectCancelled() {}
  void EndSelect() { EndSelectChosen(); }
  void CancelSelect() { EndSelectCancelled(); }
  // Which mouse messages and keys end a key wait or choose in a menu: the left button, Enter
  // and Space unless the object says otherwise.
  virtual bool AcceptsMouseMessage(int message) { return message == kLeftButtonDown; }
  virtual bool AcceptsKey(int key) { return key == kKeyEnter || key == kKeySpace; }
  virtual bool AcceptsSelectMouseMessage(int message) { return message == kLeftButtonDown; }
  virtual bool AcceptsSelectKey(int key) { return key == kKeyEnter || key == kKeySpace; }
  // Which mouse messages and keys press a control of the stage.
  virtual bool AcceptsControlMouseMessage(int message) { return message == kLeftButtonDown; }
  virtual bool AcceptsControlKey(int key) { return key == kKeyEnter || key == kKeySpace; }

 private:
  static constexpr int kLeftButtonDown = 513;
  static constexpr int kKeyEnter = 13;
  static constexpr int kKeySpace = 32;
};

}  // namespace kvq
