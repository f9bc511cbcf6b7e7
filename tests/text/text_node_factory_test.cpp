// CreateText compiled from engine scripts and run on a stage: the node it makes, the settings its
// arguments give, and what it refuses while the script compiles.
#include "text/text_node_factory.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/text_reader.h"
#include "foundation/token_source.h"
#include "platform/sjis_utf8.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/script_stage_driver.h"
#include "text/text_node.h"
#include "text/text_style.h"

namespace kvq {
namespace {

// The node maker and the style table are global, so the fixture sets both before each test and
// takes them back afterwards. The style table holds just one style, Red, whose values differ from
// the node's base values so a test can tell which of the two won.
class TextNodeFactoryTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetErrorBoxFlags();
    RegisterTextNodes();
    const std::string styles = "style Red { color = red, effect = \"Fade\", size = 40 }";
    CTextReader reader(styles, true);
    // The reader needs its operators before Parse splits the style text with it.
    reader.SetOperators(InitDefaultOperators());
    GetTextStyleTable().Parse(reader);
  }
  void TearDown() override {
    SetTextNodeMaker(nullptr);
    GetTextStyleTable().Clear();
    ResetErrorBoxFlags();
  }

  // Puts the arguments straight after name="t", so they must be empty or begin with a comma. The
  // frame of 0 ms runs Main far enough to create the node. The result is null when no text node
  // named t is found, and otherwise stays in the stage's tree.
  CTextNode* Run(const std::string& arguments) {
    stage.Load({{"main.txt", "motion Main() { CreateText(name=\"t\"" + arguments + "); }"}});
    stage.Start();
    stage.RunFrame(0);
    return dynamic_cast<CTextNode*>(stage.Scene().Root().FindChildByPath("t"));
  }
  // The arguments must be refused while the script compiles with one box of the file code and line.
  void ExpectRefused(const std::string& arguments, int fileCode, int line) {
    // A driver of its own keeps the failed load away from the fixture's stage.
    test::CScriptStageDriver other;
    // The recorder has to exist before Load, or the box would be raised with nothing to catch it.
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(other.Load({{"main.txt", "motion Main() { CreateText(name=\"t\"" + arguments + "); }"}}),
                 CException_Internal)
        << arguments;
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << arguments;
    // For 20508 and 438 this looks for "-20508-438 ". The closing space keeps a shorter number
    // such as 43 from matching 438.
    EXPECT_NE(boxes.GetBoxes()[0].text.find("-" + std::to_string(fileCode) + "-" + std::to_string(line) + " "),
              std::string::npos)
        << arguments << "\n"
        << boxes.GetBoxes()[0].text;
    ResetErrorBoxFlags();
  }

  test::CScriptStageDriver stage;
};

TEST_F(TextNodeFactoryTest, TheNodeTakesItsArgumentsInOrder) {
  const CTextNode* text = Run(", w=300, text_base=\"A\", text=\"B\", line_space=3, char_space=2, h_align=\"Center\","
                              " v_align=\"Top\", direction=\"Vertical\", base_size=20, base_speed=50,"
                              " base_interval=30, ruby_size=9, indent_head=4, id=\"L\", log_bracket=\"DKey\", z=7");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetKind(), kNodeKindText);
  EXPECT_EQ(text->GetZ(), 7);
  // text_base goes ahead of text, so "A" and "B" give "AB".
  EXPECT_EQ(text->GetText(), "AB");
  EXPECT_EQ(text->GetBoxWidth(), 300);
  EXPECT_TRUE(text->IsFixedWidth());
  EXPECT_FALSE(text->IsHorizontal());
  EXPECT_EQ(text->GetFontState().size, 20);
  EXPECT_EQ(text->GetFontState().speed, 50);
  EXPECT_EQ(text->GetFontState().interval, 30);
  EXPECT_EQ(text->GetFontState().effect, 1);
  EXPECT_EQ(text->GetScriptVersion(), 500);
  EXPECT_TRUE(text->IsBuilt());
}

TEST_F(TextNodeFactoryTest, RequestsTypeTheTextOutAndEraseIt) {
  // The waits match the frames run below: the 0 ms frame stops at the first wait, the next 100 ms
  // reaches TypeOut, and another 100 ms reaches Erase.
  stage.Load({{"main.txt", "motion Main() { CreateText(name=\"t\", text=\"abc\"); Enter(to=\"t\", time=0);"
                           " wait 100; Request(to=\"t\", order=@TypeOut()); wait 100;"
                           " Request(to=\"t\", order=@Erase()); }"}});
  stage.Start();
  stage.RunFrame(0);
  auto* text = dynamic_cast<CTextNode*>(stage.Scene().Root().FindChildByPath("t"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetTypingState(), kTextTyping);
  stage.RunFrame(100);
  EXPECT_EQ(text->GetTypingState(), kTextTypedOut);
  stage.RunFrame(100);
  EXPECT_EQ(text->GetTypingState(), kTextErased);
}

TEST_F(TextNodeFactoryTest, AnAutomaticBoxDoesNotWrap) {
  const CTextNode* automatic = Run(", w=\"Auto\", h=\"Auto\"");
  ASSERT_NE(automatic, nullptr);
  EXPECT_EQ(automatic->GetBoxWidth(), 0);
  EXPECT_FALSE(automatic->IsFixedWidth());
}

TEST_F(TextNodeFactoryTest, AStyleGivesWhatTheBaseValuesLeave) {
  const CTextNode* text = Run(", style=\"Red\", text=\"a\"");
  ASSERT_NE(text, nullptr);
  // The style's color survives because no argument competes with it: red becomes opaque
  // 0xFFFF0000.
  EXPECT_EQ(text->GetFontState().color, 0xFFFF0000u);
  EXPECT_EQ(text->GetFontState().effect, 1);  // typing starts Normal whatever the style says
  EXPECT_EQ(text->GetFontState().size, 16);  // base_size decides
}

TEST_F(TextNodeFactoryTest, BadWordsAndMarkupAreRefusedWhileCompiling) {
  struct Case {
    const char* arguments;
    int fileCode;
    int line;
  };
  // Words are matched by case and by argument: "Auto" is accepted for w but "auto" is not, and
  // "Center" serves h_align but not v_align. The last two cases are markup faults, which carry the
  // file code 20109 because the text itself is checked during compilation.
  const Case cases[] = {
      {", w=\"auto\"", 20508, 438},
      {", h=1.5", 20508, 440},
      {", h_align=\"Middle\"", 20508, 430},
      {", v_align=\"Center\"", 20508, 432},
      {", direction=\"Horizontal\"", 20508, 434},
      {", voice_flow=\"Loop\"", 20508, 436},
      {", log_bracket=\"Brace\"", 20508, 442},
      {", style=\"Blue\"", 20508, 444},
      {", text=\"<BOLD>x\"", 20109, 796},
      {", text=\"<WAIT time=1.5>\"", 20109, 378},
  };
  for (const Case& c : cases) ExpectRefused(c.arguments, c.fileCode, c.line);
}

}  // namespace
}  // namespace kvq
