// The engine script's CreateDynamicText, TextAdd and TextClear run on a stage: the node's
// settings, its first text arriving by a TextAdd after the node exists, W marks released by
// "Next", OBJECT children made from the script's classes, and the stage's notices.
#include <gtest/gtest.h>

#include <string>

#include "foundation/exception.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "tests/support/dynamic_text_probe.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/script_stage_driver.h"
#include "text/dynamic_text_node.h"

namespace kvq {
namespace {

// The constructor registers the dynamic text nodes before a test loads a script; the stage member
// is already built by then.
class DynamicTextCommands : public ::testing::Test {
 protected:
  DynamicTextCommands() { RegisterDynamicTextNodes(); }

  // Puts the declarations in more before Main and runs one frame of 0 ms, so the commands before
  // the first wait have run while no typing time has passed.
  void Run(const std::string& body, const std::string& more = "") {
    stage.Load({{"main.txt", more + "motion Main() { " + body + " }"}});
    stage.Start();
    stage.RunFrame(0);
  }
  CDynamicTextNode& Text(const std::string& path = "t") {
    // The path must exist, as the result of the search is dereferenced at once; a node of another
    // kind makes the cast throw std::bad_cast.
    return dynamic_cast<CDynamicTextNode&>(*stage.Scene().Root().FindChildByPath(path));
  }
  // The body is refused while it compiles, after the declarations in front of it.
  void ExpectRefused(const std::string& body, const std::string& more = "", const std::string& line = "") {
    // A separate stage keeps the refused script away from the fixture's. The recorder has to stand
    // before Load, since the box appears while the script compiles.
    test::CScriptStageDriver other;
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(other.Load({{"main.txt", more + "motion Main() { " + body + " }"}}), CException_Internal) << body;
    ASSERT_FALSE(boxes.GetBoxes().empty()) << body;
    // With an empty line any line number passes; a given one ends in a space so that 426 does not
    // match 4260.
    EXPECT_NE(boxes.GetBoxes()[0].text.find("-20508-" + line), std::string::npos) << body;
  }

  test::CScriptStageDriver stage;
};

TEST_F(DynamicTextCommands, TheNodeTakesItsSettingsAndItsTextAfterItExists) {
  Run("CreateDynamicText(name=\"t\", w=300, text=\"ab\", base=\"<B>\", line_space=4, h_align=\"Center\","
      " v_align=\"Top\", base_size=20, base_interval=50, base_speed=0, shadow=RGB(0,0,0), shadow_thick=3,"
      " indent_head=2, ruby_face=\"M\");"
      "Enter(to=\"t\");");
  CDynamicTextNode& text = Text();
  EXPECT_EQ(text.GetKind(), kNodeKindDynamicText);
  const CDynamicTextSettings& settings = text.GetSettings();
  EXPECT_EQ(settings.width, 300);
  EXPECT_TRUE(settings.fixedWidth);
  EXPECT_EQ(settings.height, 0);
  EXPECT_EQ(settings.lineSpace, 4);
  EXPECT_EQ(settings.hAlign, 2);
  EXPECT_EQ(settings.vAlign, 1);
  EXPECT_EQ(settings.shadow, 0xFF000000u);
  EXPECT_EQ(settings.shadowThick, 3);
  EXPECT_EQ(settings.indentHead, 2);
  EXPECT_EQ(settings.rubyFace, "M");
  EXPECT_EQ(settings.sourcePath.GetRawPath(), "main.txt");
  EXPECT_EQ(text.GetFontState().size, 20);
  EXPECT_EQ(text.GetFontState().interval, 50);
  // The base comes first, then the text argument, and both stay in the markup though the tags are
  // not shown.
  EXPECT_EQ(text.GetText(), "<B>ab");
  EXPECT_EQ(test::ShownText(text), "ab");
  // Two characters at an interval of 50 and speed 0 need 100 ms in all.
  stage.RunFrame(100);
  EXPECT_EQ(text.GetState(), kDynamicTextTypedOut);
}

TEST_F(DynamicTextCommands, TextAddAndTextClearReachTheNode) {
  Run("CreateDynamicText(name=\"t\", base_interval=100, base_speed=0);"
      "Enter(to=\"t\");"
      "TextAdd(to=\"t\", text=\"a<W>b\", id=\"L1\");"
      "wait 150;"
      "Request(to=\"t\", order=@Next());"
      "wait 500;"
      "TextClear(to=\"t\");"
      "TextAdd(to=\"t\", text=\"c\");");
  CDynamicTextNode& text = Text();
  EXPECT_EQ(test::ShownText(text), "ab");
  // The clock in milliseconds: a ends at 100 at the W mark, Next comes after the wait of 150, b is
  // still typing at 200, and the clear after another 500 has made room for c by 800.
  stage.RunFrame(100);
  EXPECT_EQ(text.GetState(), kDynamicTextWaiting);
  stage.RunFor(100, 50);
  EXPECT_EQ(text.GetState(), kDynamicTextTyping) << "released by Next";
  stage.RunFor(600, 50);
  EXPECT_EQ(test::ShownText(text), "c");
}

TEST_F(DynamicTextCommands, AnObjectChildStandsInTheText) {
  Run("CreateDynamicText(name=\"t\", base_size=16, base_speed=0, text=\"a<OBJECT src=@Box()>b\");"
      "Enter(to=\"t\");",
      "class Box { method Box() { CreateColor(name=\"c\", w=20, h=10, color=RGB(255,0,0)); } }\n");
  CDynamicTextNode& text = Text();
  CNodeBase* object = text.FindChildByPath("OBJECT000");
  ASSERT_NE(object, nullptr);
  // a (8 wide), the object (20 wide), b
  EXPECT_EQ(object->GetPosition().x, 8.0);
  // Searching back from one past the last index finds the last placed element, which is b and not
  // the marker that closes the piece.
  const int b = text.FindPreviousPlacedElement(static_cast<int>(text.GetElements().size()));
  CDoublePoint point{};
  ASSERT_EQ(text.GetElementPosition(b, point), 0);
  EXPECT_EQ(point.x, 28.0);
  EXPECT_EQ(test::ShownText(text), "ab");
}

TEST_F(DynamicTextCommands, BadWordsAreRefused) {
  ExpectRefused("CreateDynamicText(name=\"t\", h_align=\"Middle\");");
  ExpectRefused("CreateDynamicText(name=\"t\", direction=\"Horizontal\");");
  ExpectRefused("CreateDynamicText(name=\"t\", w=\"auto\");");
  ExpectRefused("CreateDynamicText(name=\"t\", style=\"nothing\");");
  // A variable argument leaves the command to run time; its constant sizes are checked now.
  ExpectRefused("CreateDynamicText(name=\"t\", x=$x, w=\"auto\");", "float $x = 1.0;\n", "426 ");
  ExpectRefused("CreateDynamicText(name=\"t\", x=$x, h=1.5);", "float $x = 1.0;\n", "428 ");
}

}  // namespace
}  // namespace kvq
