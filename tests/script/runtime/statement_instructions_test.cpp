// The statement and control instructions one at a time: their steps inside function runs,
// switch matching by type, and copies.
#include "script/runtime/statement_instructions.h"

#include <gtest/gtest.h>

#include <memory>

#include "script/compiler/scope_instruction.h"
#include "script/compiler/script_method.h"
#include "foundation/exception.h"
#include "script/runtime/control_instructions.h"
#include "script/runtime/script_thread.h"
#include "tests/script/values/value_builders.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/table_scope.h"

namespace kvq {
namespace {

using namespace test;

TEST(StatementInstructions, StepsInsideFunctionRuns) {
  CTableScope object;
  object.Declare("x", Int(2));
  int32_t pc = 10;
  CJumpInstruction(-3, true).AdvanceInFunction(pc);
  EXPECT_EQ(pc, 7);
  CJumpInstruction(4, false).AdvanceInFunction(pc);
  EXPECT_EQ(pc, 4);
  CConditionalJump(object.Compile("$x == 2"), 5).AdvanceInFunction(object, pc);
  EXPECT_EQ(pc, 4) << "a true condition falls through";
  CConditionalJump(object.Compile("$x == 3"), 5).AdvanceInFunction(object, pc);
  EXPECT_EQ(pc, 9);
}

// A table scope with a script thread, which a switch asks for even inside a function run.
class CThreadedScope : public CTableScope {
 public:
  CScriptThread* GetScriptThread() override { return &thread; }
  CScriptThread thread;
};

TEST(StatementInstructions, SwitchCasesMatchValueAndType) {
  CThreadedScope object;
  CSwitchInstruction onString(object.Compile("\"b\""));
  onString.AddCase(String("a"), 0);
  onString.AddCase(String("b"), 3);
  onString.SetDefault(7);
  EXPECT_EQ(onString.NextProgramCounter(object, 0), 3);
  CSwitchInstruction onFloat(object.Compile("2.0"));
  onFloat.AddCase(Int(2), 1);
  onFloat.SetDefault(6);
  EXPECT_EQ(onFloat.NextProgramCounter(object, 0), 6) << "the float 2.0 is not the int 2";
  // A copy holds its own case values.
  std::unique_ptr<CInstruction> copy(onString.Clone());
  onString.AddCase(String("c"), 9);
  EXPECT_EQ(static_cast<CSwitchInstruction&>(*copy).GetCases().size(), 2u);

  CRecordedMessageBoxes boxes;
  CTableScope withoutThread;
  EXPECT_THROW(onString.NextProgramCounter(withoutThread, 0), CException_Internal);
  EXPECT_EQ(boxes.GetBoxes().size(), 1u);
}

TEST(StatementInstructions, AFunctionJumpingBeforeItsFirstEntryEnds) {
  // The counter of a function run is not wrapped: a jump below 0 ends the run instead of
  // reading before the body.
  CTableScope object;
  CScriptMethod function;
  function.AppendInstruction(std::make_unique<CScopeInstruction>(CScopeInstruction::kPushFrame, 0));
  function.AppendInstruction(std::make_unique<CJumpInstruction>(-5, true));
  CVariant result;
  function.CallFunction(result, object, {});
  EXPECT_TRUE(result.GetType().Is(kKindVoid));
}

}  // namespace
}  // namespace kvq
