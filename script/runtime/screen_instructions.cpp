#include "script/runtime/screen_instructions.h"

#include <string>

#include "script/runtime/frame_timing.h"
#include "script/values/screen_stack_control.h"
#include "script/values/script_object.h"

namespace kvq {

void CTimeCriticalInstruction::Execute(CScriptObject&) { SetTimeCritical(m_flag); }

void CSceneReturnInstruction::Execute(CScriptObject& object) {
  object.RequestDraw();
  // An object outside any stack of screens has nothing to leave.
  if (CScreenStackControl* stack = object.GetScreenStack()) stack->Pop(std::string());
}

}  // namespace kvq
