#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/values/function_call.h"
#include "script/values/script_type.h"
#include "script/values/struct_declaration.h"
#include "script/values/variable_slot.h"
#include "script/values/variant.h"

// The interfaces through which compiled scripts run inside the objects of the scene: the class
// nodes and the controls, the sub-stages and the screens. Expressions reach an object's names
// only through its CObjectScope and CFunctionResolver.
namespace kvq {

class CCommandValue;
class CCompiledExpression;
class CFilePath;
class CInputSurroundings;
class CInstruction;
class CMessageListener;
class CScriptThread;
class CSoundChannelStatus;
class CScopeStack;
class CNodeBase;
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
  // Runs a function of a struct's class with the struct value's members visible as variables.
  virtual void CallStructFunction(CVariant& result, CVariableTable& members, const std::string& structName,
                                  const CFunctionCall& call) = 0;
};

// An object that owns a script thread and runs compiled scripts.
class CScriptObject {
 public:
  virtual ~CScriptObject() = default;

  // The value of an expression in the object's names; a value without a type is an internal error.
  virtual CVariant Evaluate(const CCompiledExpression& expression) = 0;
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
  virtual bool RestartFrameClock() { return false; }
  bool RequestDraw() { return RestartFrameClock(); }
  // Clears the thread's wait counter and stores the running flag.
  virtual void SetRunning(bool /*running*/) {}
  virtual bool IsFinished() { return true; }
  // Running, and still inside its slice of the frame.
  virtual bool IsRunnable() { return false; }
  // Ends the pending blocking instruction (its End) and deletes it; nothing when none is pending.
  virtual void EndWaiter() {}
  virtual void AddMessageListener(CMessageListener* /*listener*/, int /*priority*/) {}
  virtual void RemoveMessageListener(CMessageListener* /*listener*/) {}
  // The stage this object acts as, and the stage at the end of the chain, where the hooks of
  // key waits and menus are called.
  virtual CScriptObject* GetStage() { return this; }
  virtual CScriptObject* GetHostStage() { return this; }
  // The state of the sound channels that sound waits ask; null without sound.
  virtual CSoundChannelStatus* GetSoundChannels() { return nullptr; }
  // Window and input state that menus read; null when there is none.
  virtual CInputSurroundings* GetInputSurroundings() { return nullptr; }
  // A ready section of the stage (a time advance of that many milliseconds) starts and ends.
  virtual bool BeginReady(int32_t /*time*/) { return false; }
  virtual void EndReady() {}
  // Hooks of the blocking instructions on the host stage.
  virtual void BeginKeyWait() {}
  virtual void EndKeyWait() {}
  virtual void BeginSoundWait(const std::string& /*channels*/) {}
  virtual void EndSoundWait() {}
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

 private:
  static constexpr int kLeftButtonDown = 513;
  static constexpr int kKeyEnter = 13;
  static constexpr int kKeySpace = 32;
};

}  // namespace kvq
