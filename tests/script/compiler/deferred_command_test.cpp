#include "script/compiler/deferred_command_instruction.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "foundation/error_detail.h"
#include "foundation/exception.h"
#include "script/compiler/script_method.h"
#include "tests/script/values/value_builders.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/table_scope.h"

namespace kvq {
namespace {

using namespace test;

CCommandExpression Command(CTableScope& object, const std::string& name, const std::string& argument) {
  CCommandExpression command(name);
  command.AddParam("x", object.Compile(argument));
  return command;
}

// A deferred command evaluates its arguments in the running object and compiles again with the
// values of that moment, through the motion command table.
TEST(DeferredCommand, CompilesAgainWithTheObjectsValues) {
  CTableScope object;
  object.Declare("t", Int(3));
  CDeferredCommandInstruction deferred(Command(object, "CreateScrollBar", "$t + 1"),
                                       {CFilePath("sc\\a.txt"), "sc\\", "sc\\", std::nullopt});
  const std::unique_ptr<CInstruction> clone(deferred.Clone());
  EXPECT_EQ(clone->GetTypeId(), kTypeDeferredCommand);
  EXPECT_EQ(clone->GetKind(), kKindStatement);
  CScriptMethod code;
  deferred.Compile(object, code);
  EXPECT_EQ(code.GetCodeSize(), 0) << "this command compiles to nothing";
  static_cast<CStatementInstruction&>(*clone).Execute(object);
  EXPECT_TRUE(object.handedOn.empty());
}

// A handler that fails at run time shows its own box; the deferred command's report of the
// same failure would only repeat it. Its detail names the line the command was written on.
TEST(DeferredCommand, FailuresAtRunTimeAreInternalErrors) {
  CTableScope object;
  object.Declare("t", Int(3));
  CDeferredCommandInstruction deferred(Command(object, "CreateImage", "$t"),
                                       {CFilePath("a.txt"), "", "", CSourceLine("sc/a.txt", 7)});
  CRecordedMessageBoxes boxes;
  EXPECT_THROW(deferred.Execute(object), CException_Internal);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Sintax Error");
  EXPECT_EQ(boxes.GetBoxes()[0].detail.rfind("sc/a.txt:7: ", 0), 0u) << boxes.GetBoxes()[0].detail;
}

}  // namespace
}  // namespace kvq
