// What CreateBalloon compiles to: the balloon prototype of its create entry with the settings
// its arguments give, and the refusal of each bad word with its own line.
#include <gtest/gtest.h>

#include <string>

#include "foundation/exception.h"
#include "scene/create_entry.h"
#include "scene/origin_action.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/code_entry.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "tests/support/memory_compile.h"
#include "tests/support/recorded_message_boxes.h"
#include "text/balloon_node.h"
#include "text/balloon_node_factory.h"
#include "text/text_node_factory.h"

namespace kvq {
namespace {

// What one call of Compile leaves behind. The balloon stays null when no create entry was
// compiled, so tests look at the boxes before they use it.
struct Compiled {
  std::vector<CRecordedMessageBoxes::Box> boxes;
  std::unique_ptr<CNodeBase> balloon;
  std::vector<std::string> targets;  // of the actions after the create entry
  bool textOrigin = false;
};

// Wraps the body in a motion M, compiles it from memory and sorts M's actions into the create
// entry's balloon and the targets of the others. The node factories are registered first so that
// the compiler can find the balloon and its text.
Compiled Compile(const std::string& body) {
  RegisterTextNodes();
  RegisterBalloonNodes();
  CScriptClass compiled;
  CRecordedMessageBoxes boxes;
  Compiled result;
  try {
    // A refused script may throw. The exception is dropped because the recorded boxes already hold
    // the message the tests compare.
    test::CompileFromMemory({{"main.txt", "motion M() { " + body + " }"}}, "main.txt", nullptr, nullptr, 500, compiled);
  } catch (const CException&) {
  }
  result.boxes = boxes.GetBoxes();
  const CScriptMethod* motion = compiled.GetMembers().GetMethod("M");
  // A compile that stopped early may have no M; the boxes are then the whole result.
  if (motion == nullptr) return result;
  for (int32_t i = 0; i < motion->GetCodeSize(); ++i) {
    const CCodeEntry* entry = motion->GetCodeEntry(i);
    const auto* carrier = dynamic_cast<const CActionInstruction*>(&entry->GetInstruction());
    if (carrier == nullptr) continue;
    if (const auto* create = dynamic_cast<const CCreateEntry*>(&carrier->GetAction())) {
      // A copy, because the compiled class that holds the prototype ends with this function.
      result.balloon = create->GetPrototype().Clone();
    } else {
      result.targets.push_back(entry->GetTarget());
      result.textOrigin = result.textOrigin || dynamic_cast<const COriginAction*>(&carrier->GetAction()) != nullptr;
    }
  }
  return result;
}

// Needs a compiled balloon. The reference points into the argument, so it must not outlive it.
const CBalloonNode& Balloon(const Compiled& compiled) {
  return dynamic_cast<const CBalloonNode&>(*compiled.balloon);
}

TEST(BalloonCreationCompile, DefaultsMakeAnAutomaticPolyRectBalloon) {
  const Compiled compiled = Compile("CreateBalloon(name=\"b\", text=\"B\", text_base=\"A\");");
  ASSERT_TRUE(compiled.boxes.empty());
  const CBalloonNode& balloon = Balloon(compiled);
  const BalloonSettings& s = balloon.GetSettings();
  EXPECT_EQ(s.shape.GetName(), "PolyRect");
  EXPECT_FALSE(s.tail);
  EXPECT_FALSE(s.seedGiven);
  EXPECT_EQ(s.rimEffect, 3);
  EXPECT_EQ(s.bodyColor, 0xF5FFFFFFu);
  EXPECT_EQ(s.rimColor, 0xFF000000u);
  EXPECT_EQ(s.textPlacement, kBalloonTextAfter);
  // The base text goes in front: "A" and "B" make "AB".
  EXPECT_EQ(s.text, "AB");
  EXPECT_TRUE(balloon.IsAutoWidth());
  EXPECT_TRUE(balloon.IsAutoHeight());
  EXPECT_EQ(balloon.GetPadding(), BalloonPadding{});
  // No text offset was given, so no origin action was compiled.
  EXPECT_FALSE(compiled.textOrigin);
}

TEST(BalloonCreationCompile, ArgumentsReachTheBalloon) {
  const Compiled compiled = Compile(
      "CreateBalloon(name=\"b\", w=300, shape=@Star(vertex=7, depth=30.0), tail=45, seed=7, rim_shape=\"Vivide\","
      " text_enter=\"Before\", padding=\"4,8\", text_ox=10);");
  ASSERT_TRUE(compiled.boxes.empty()) << compiled.boxes[0].text;
  const CBalloonNode& balloon = Balloon(compiled);
  const BalloonSettings& s = balloon.GetSettings();
  EXPECT_EQ(s.shape.GetName(), "Star");
  // The two values inside the brackets of Star, vertex and depth.
  EXPECT_EQ(s.shape.GetCount(), 2);
  EXPECT_TRUE(s.tail);
  EXPECT_EQ(s.tailAngle, 45);
  EXPECT_TRUE(s.seedGiven);
  EXPECT_EQ(s.seed, 7);
  EXPECT_EQ(s.rimEffect, 2);
  EXPECT_EQ(s.textPlacement, kBalloonTextBefore);
  EXPECT_EQ(s.width, 300);
  // Giving w fixes the width, while the height, not given, stays automatic.
  EXPECT_FALSE(balloon.IsAutoWidth());
  EXPECT_TRUE(balloon.IsAutoHeight());
  // Two numbers are horizontal and vertical.
  EXPECT_EQ(balloon.GetPadding(), (BalloonPadding{4, 4, 8, 8}));
  EXPECT_TRUE(compiled.textOrigin);
  ASSERT_FALSE(compiled.targets.empty());
  // The offset is an action of the text, not of the balloon, so its target is the child's path.
  EXPECT_EQ(compiled.targets.back(), "b/Text");
  // Four numbers are left, right, top and bottom in that order.
  EXPECT_EQ(Balloon(Compile("CreateBalloon(name=\"b\", padding=\"1,2,3,4\");")).GetPadding(),
            (BalloonPadding{1, 2, 3, 4}));
}

TEST(BalloonCreationCompile, BadWordsAreRefusedWithTheirLines) {
  struct Case {
    const char* arguments;
    int line;
  };
  // Wrong types and unknown words are both refused. For shape they have lines of their own, 460
  // against 462, while both kinds of bad tail share 466. The case of letters counts: "urchin" is
  // no shape.
  const Case cases[] = {
      {"shape=12", 460},         {"shape=\"Elipse\"", 462},     {"shape=@urchin()", 462},
      {"rim_shape=\"Glow\"", 464}, {"tail=\"Left\"", 466},      {"tail=1.5", 466},
      {"w=\"auto\"", 468},       {"h=2.0", 470},                {"text_enter=\"Later\"", 472},
      {"seed=\"random\"", 474},  {"text_h_align=\"Middle\"", 430}, {"text_direction=\"Horizontal\"", 434},
      {"log_bracket=\"Brace\"", 442}, {"text_style=\"Nothing\"", 444},
  };
  for (const Case& c : cases) {
    const Compiled compiled = Compile(std::string("CreateBalloon(name=\"b\", ") + c.arguments + ");");
    // One box exactly: a refusal must not set off further messages. The assertion also guards the
    // index below.
    ASSERT_EQ(compiled.boxes.size(), 1u) << c.arguments;
    EXPECT_EQ(compiled.boxes[0].caption, "Pavane - Sintax Error") << c.arguments;
    // The dash before and the space after the line number keep a longer number from matching.
    EXPECT_NE(compiled.boxes[0].text.find("-20508-" + std::to_string(c.line) + " "), std::string::npos)
        << c.arguments << ": " << compiled.boxes[0].text;
  }
}

}  // namespace
}  // namespace kvq
