// What the object commands compile to, for arguments at the ends of the int range.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "scene/animation_node.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "tests/support/memory_compile.h"
#include "tests/support/recorded_message_boxes.h"

namespace kvq {
namespace {

// The cell rectangle of the first cell command in "motion M() { <body> }".
bool CompiledCellRect(const std::string& body, CIntRect& rect) {
  CScriptClass compiled;
  CRecordedMessageBoxes boxes;
  test::CompileFromMemory({{"main.txt", "motion M() { " + body + " }"}}, "main.txt", nullptr, nullptr, 500, compiled);
  const CScriptMethod* motion = compiled.GetMembers().GetMethod("M");
  if (!motion) return false;
  for (int32_t i = 0; i < motion->GetCodeSize(); ++i) {
    const auto* carrier = dynamic_cast<const CActionInstruction*>(&motion->GetCodeEntry(i)->GetInstruction());
    // Entries such as the motion's push-frame carry no action, so the first cast gives null and
    // the loop moves on; an action that is carried is then tested for being a cell command.
    const auto* cell = carrier ? dynamic_cast<const CCellInstruction*>(&carrier->GetAction()) : nullptr;
    if (cell) {
      rect = cell->GetCellRect();
      return true;
    }
  }
  // rect is left as it was here, so a caller has to test the result before comparing the
  // rectangle.
  return false;
}

TEST(ObjectCommandCompile, SetSourceEdgesWrapAroundLikeIntSums) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  CIntRect rect{};
  ASSERT_TRUE(CompiledCellRect("SetSource(to=\"a\", x=2147483647, y=-2147483647, w=1, h=-2);", rect));
  // The last two numbers are x + w and y + h. 2147483647 + 1 wraps to kMin; -2147483647 is kMin +
  // 1, so adding -2 goes one below kMin and wraps to kMax.
  EXPECT_EQ(rect, (CIntRect{kMax, kMin + 1, kMin, kMax}));
  ASSERT_TRUE(CompiledCellRect("SetSource(to=\"a\", x=10, y=20, w=30, h=40);", rect));
  EXPECT_EQ(rect, (CIntRect{10, 20, 40, 60}));
}

}  // namespace
}  // namespace kvq
