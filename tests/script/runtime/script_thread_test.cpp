#include "script/runtime/script_thread.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/exception.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_method.h"
#include "script/runtime/control_instructions.h"
#include "tests/support/recorded_message_boxes.h"

namespace kvq {
namespace {

// A class with methods of the given sizes, each entry a label naming its method and index.
class CThreadClass {
 public:
  void AddMethod(const std::string& name, int size) {
    auto method = std::make_unique<CScriptMethod>();
    for (int i = 0; i < size; ++i) method->AppendInstruction(std::make_unique<CLabelInstruction>(name + std::to_string(i)));
    members.AddMethod(name, std::move(method));
  }
  // The label of the next fetched entry, "" for none.
  std::string Fetch(CScriptThread& thread) const {
    const CCodeEntry* entry = thread.FetchFromClass(members);
    return entry ? static_cast<const CLabelInstruction&>(entry->GetInstruction()).GetText() : std::string();
  }

  CMemberTable members;
};

TEST(ScriptThread, FetchRunsMethodsThroughCallsAndImplicitReturns) {
  CThreadClass code;
  code.AddMethod("Main", 2);
  code.AddMethod("Sub", 1);
  code.AddMethod("Empty", 0);
  CScriptThread thread;
  EXPECT_FALSE(thread.IsFinished());
  thread.Call(CFilePath(), "Main");
  EXPECT_EQ(code.Fetch(thread), "Main0");
  thread.CallInSameScript("Sub");
  // Below Main lies the "no frame" that the first call pushed.
  EXPECT_EQ(thread.GetCallDepth(), 2u);
  EXPECT_EQ(code.Fetch(thread), "Sub0");
  // Past Sub's end: back in Main at its second entry.
  EXPECT_EQ(code.Fetch(thread), "Main1");
  thread.CallInSameScript("Empty");
  EXPECT_EQ(code.Fetch(thread), "");
  // The method called on a thread without a frame has ended: the thread is finished.
  EXPECT_TRUE(thread.IsFinished());
  EXPECT_FALSE(thread.HasFrame());
  EXPECT_EQ(thread.GetCurrentName(), "");
}

TEST(ScriptThread, WaitsHoldFetchesAndReturnsKeepOrClearThem) {
  CThreadClass code;
  code.AddMethod("Main", 3);
  CScriptThread thread;
  thread.Call(CFilePath(), "Main");
  thread.AddWait(30);
  EXPECT_TRUE(thread.IsWaiting());
  EXPECT_EQ(code.Fetch(thread), "");
  thread.SubtractWait(30);
  EXPECT_EQ(code.Fetch(thread), "Main0");

  thread.CallInSameScript("Main");
  thread.AddWait(5);
  thread.Return();
  EXPECT_EQ(thread.GetWait(), 5) << "a return to a caller keeps the wait";
  thread.Return();
  EXPECT_FALSE(thread.HasFrame());
  EXPECT_FALSE(thread.IsFinished()) << "the \"no frame\" of the first call is current again";
  thread.Return();
  EXPECT_TRUE(thread.IsFinished());
  EXPECT_EQ(thread.GetWait(), 0) << "the outermost return finishes and clears the wait";

  CRecordedMessageBoxes boxes;
  thread.AddWait(7);
  EXPECT_THROW(thread.AddWait(-1), CException_Internal);
  EXPECT_THROW(thread.SubtractWait(-1), CException_Internal);
  EXPECT_EQ(thread.GetWait(), 7);
  EXPECT_EQ(boxes.GetBoxes().size(), 2u);
  // A sum past the counter's range stays at its largest value.
  thread.AddWait(INT32_MAX);
  EXPECT_EQ(thread.GetWait(), INT32_MAX);
}

TEST(ScriptThread, JumpsWrapAtSixteenBits) {
  CThreadClass code;
  code.AddMethod("Main", 12);
  CScriptThread thread;
  thread.Call(CFilePath(), "Main");
  thread.Jump(11);
  thread.JumpRelative(-3);
  EXPECT_EQ(thread.GetProgramCounter(), 8);
  thread.Jump(0);
  thread.JumpRelative(-1);
  EXPECT_EQ(thread.GetProgramCounter(), 65535);
  // No entry there: the method returns at the next fetch.
  EXPECT_EQ(code.Fetch(thread), "");
  EXPECT_TRUE(thread.IsFinished());
}

TEST(ScriptThread, WithoutAFrameJumpsCallsInTheSameScriptAndRestoresDoNothing) {
  CScriptThread thread;
  thread.Jump(4);
  thread.JumpRelative(3);
  thread.CallInSameScript("Main");
  thread.RestorePosition();
  EXPECT_FALSE(thread.HasFrame());
  EXPECT_EQ(thread.GetCallDepth(), 0u);
  EXPECT_FALSE(thread.SavePosition());
  EXPECT_EQ(thread.GetSavedPositionCount(), 0u);
}

TEST(ScriptThread, RestorePositionUnwindsCallsMadeSinceTheSave) {
  CThreadClass code;
  code.AddMethod("Main", 6);
  code.AddMethod("A", 3);
  code.AddMethod("B", 3);
  CScriptThread thread;
  thread.Call(CFilePath("s.txt"), "Main");
  thread.Jump(2);
  EXPECT_TRUE(thread.SavePosition());
  thread.CallInSameScript("A");
  thread.CallInSameScript("B");
  EXPECT_EQ(thread.GetCallDepth(), 3u);
  thread.RestorePosition();
  EXPECT_EQ(thread.GetCallDepth(), 1u);
  EXPECT_EQ(thread.GetCurrentName(), "Main");
  EXPECT_EQ(thread.GetCurrentPath().GetLowerFullPath(), CFilePath("s.txt").GetLowerFullPath());
  EXPECT_EQ(code.Fetch(thread), "Main2");
  EXPECT_EQ(thread.GetSavedPositionCount(), 0u);

  // Reset keeps the saved positions; a restore after it builds a frame again.
  thread.SavePosition();
  thread.Reset();
  EXPECT_EQ(thread.GetSavedPositionCount(), 1u);
  thread.RestorePosition();
  EXPECT_FALSE(thread.IsFinished());
  EXPECT_EQ(code.Fetch(thread), "Main3");
}

TEST(ScriptThread, GotoMethodKeepsTheCallStack) {
  CThreadClass code;
  code.AddMethod("Main", 2);
  code.AddMethod("Other", 2);
  CScriptThread thread;
  thread.Call(CFilePath(), "Main");
  thread.CallInSameScript("Main");
  thread.GotoMethod("Other");
  EXPECT_EQ(thread.GetCallDepth(), 2u);
  EXPECT_EQ(code.Fetch(thread), "Other0");
}

TEST(ScriptThread, CallsNestFarBeyondTenThousandLevels) {
  CThreadClass code;
  code.AddMethod("Main", 1);
  CScriptThread thread;
  constexpr size_t kLevels = 100000;
  for (size_t i = 0; i < kLevels; ++i) thread.Call(CFilePath(), "Main");
  EXPECT_EQ(thread.GetCallDepth(), kLevels);
  // Each level runs its one entry and returns into the level below.
  size_t fetched = 0;
  while (code.Fetch(thread) == "Main0") ++fetched;
  EXPECT_EQ(fetched, kLevels);
  EXPECT_TRUE(thread.IsFinished());
}

}  // namespace
}  // namespace kvq
