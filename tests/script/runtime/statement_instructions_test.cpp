// The statement and control instructions one at a time: their steps inside function runs,
// switch matching by type, and copies.
#include "script/runtime/statement_instructions.h"

#include <gtest/gtest.h>

#include <memory>

#include "script/compiler/declare_local_instruction.h"
#include "script/compiler/function_run.h"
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
  for (const bool lend : {true, false}) {
    SCOPED_TRACE(lend ? "in the run's own scope" : "through the object");
    object.lendNames = lend;
    CFunctionRun run(object);
    EXPECT_EQ(run.IsDirect(), lend);
    EXPECT_EQ(CJumpInstruction(-3, true).RunInFunction(run, 10), 7);
    EXPECT_EQ(CJumpInstruction(4, false).RunInFunction(run, 10), 4);
    EXPECT_EQ(CConditionalJump(object.Compile("$x == 2"), 5).RunInFunction(run, 4), 4)
        << "a true condition falls through";
    EXPECT_EQ(CConditionalJump(object.Compile("$x == 3"), 5).RunInFunction(run, 4), 9);
    EXPECT_EQ(CConditionalJump(object.Compile("$x == 2 && \"a\" == \"b\""), 5).RunInFunction(run, 4), 9)
        << "a condition of mixed kinds goes through a value";
  }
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
  CFunctionRun run(object);
  EXPECT_EQ(onString.RunInFunction(run, 0), 3);
  CSwitchInstruction onFloat(object.Compile("2.0"));
  onFloat.AddCase(Int(2), 1);
  onFloat.SetDefault(6);
  EXPECT_EQ(onFloat.RunInFunction(run, 0), 6) << "the float 2.0 is not the int 2";
  // A copy holds its own case values.
  std::unique_ptr<CInstruction> copy(onString.Clone());
  onString.AddCase(String("c"), 9);
  EXPECT_EQ(static_cast<CSwitchInstruction&>(*copy).GetCases().size(), 2u);

  CRecordedMessageBoxes boxes;
  CTableScope withoutThread;
  CFunctionRun runWithoutThread(withoutThread);
  EXPECT_THROW(onString.RunInFunction(runWithoutThread, 0), CException_Internal);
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

// An initial value that evaluates to nothing (a method a container does not have) is the
// declaration's own fatal report.
TEST(StatementInstructions, ALocalWhoseInitialValueIsNothingEndsTheRun) {
  CTableScope object;
  object.Declare("l", Vector({Int(1)}));
  CDeclareLocalInstruction declaration("v", 0, CScriptType(kKindVariant), object.Compile("$l.no_such_method()"));
  CRecordedMessageBoxes boxes;
  CFunctionRun run(object);
  EXPECT_THROW(declaration.RunInFunction(run, 0), CException_Internal);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Internal Error");
  EXPECT_NE(boxes.GetBoxes()[0].text.find("-20327-"), std::string::npos) << boxes.GetBoxes()[0].text;
}

}  // namespace
}  // namespace kvq
