// Edits on a stage fed by a main window on the headless back end: focus by hover, input begun
// and ended by clicks, typed characters, Enter and input-method results reaching the text
// child, the caret moved by keys and clicks, and the input method switched and placed.
#include "script/runtime/edit_node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/input_method.h"
#include "scene/color_node.h"
#include "tests/support/control_stage.h"
#include "tests/support/dynamic_text_probe.h"
#include "text/dynamic_text_node.h"

namespace kvq {
namespace {

using test::CControlStage;

const char kEditScript[] = R"(class Ed {
  string $log = "";
  method OnEdit_Focus() { operate $log = $log + "Focus;"; }
  method OnEdit_UnFocus() { operate $log = $log + "UnFocus;"; }
  method OnEdit_Begin() { operate $log = $log + "Begin;"; }
  method OnEdit_End() { operate $log = $log + "End;"; }
}
)";

// The edit stands at (100, 100), 200 x 40.
constexpr int kLeft = 100;
constexpr int kTop = 100;
// A half-width character of the edit's 16-pixel font.
constexpr int kCell = 8;

class Edits : public ::testing::Test {
 protected:
  Edits() {
    RegisterDynamicTextNodes();
    stage.Load({{"ed.txt", kEditScript}});
    DisableIme(stage.Window().GetHandle());  // as the engine starts
  }
  ~Edits() override { RestoreIme(stage.Window().GetHandle()); }

  CEditNode& AddEdit(const std::string& defaultText = "", bool withCaret = true) {
    CEditSettings settings;
    settings.width = 200;
    settings.height = 40;
    settings.format = "<FONT size=16>";
    settings.defaultText = defaultText;
    auto edit = std::make_unique<CEditNode>(kLeft, kTop, 0, CFilePath("ed.txt"), CCommandValue("Ed"), settings);
    edit->SetKeyFocus(true, 1);
    if (withCaret) edit->AddChild("Caret", std::make_unique<CNode>(0, 0, 1));
    // The text is hit only on its characters; the edit's script gives it a face to click.
    auto back = std::make_unique<CColorNode>(0, 0, -1, 200, 40, 0x80FFFFFF, kBlendNormal);
    back->SetVisible(true, false);
    edit->AddChild("Back", std::move(back));
    CEditNode& added = stage.Scene().AddObject("ed", std::move(edit));
    stage.RunFrame(0);
    return added;
  }
  static CDynamicTextNode& TextOf(CEditNode& edit) {
    return dynamic_cast<CDynamicTextNode&>(*edit.FindChildByPath("Text"));
  }
  static std::string Shown(CEditNode& edit) { return test::ShownText(TextOf(edit)); }
  std::string TakeLog(CEditNode& edit) {
    CVariant& log = edit.GetMemberVariables().Find("log")->GetValue();
    std::string text = log.ToString().GetString();
    log.SetString("");
    return text;
  }
  void Type(const std::string& characters) {
    for (const char c : characters) stage.Backend().InjectMessage(WM_CHAR, WPARAM(uint8_t(c)), 1);
    stage.Pump();
  }
  void Compose(const std::string& resultSjis) {
    stage.Backend().InjectComposition(resultSjis);
    stage.Pump();
  }
  CDoublePoint CaretPosition(CEditNode& edit) { return edit.FindChildByPath("Caret")->GetPosition(); }

  CControlStage stage;
};

TEST_F(Edits, TheTextChildShowsTheDefaultInItsFormatAtOnce) {
  CEditNode& edit = AddEdit("Name<BR>");
  EXPECT_EQ(edit.GetKind(), kNodeKindEdit);
  CDynamicTextNode& text = TextOf(edit);
  EXPECT_EQ(test::ShownText(text), "Name\n");
  EXPECT_EQ(text.GetSettings().baseText, "<FONT size=16>");
  EXPECT_EQ(text.GetFontState().interval, 0);
  EXPECT_EQ(text.GetHitMode(), kHitRect);
  EXPECT_TRUE(text.IsShown());
}

TEST_F(Edits, ClicksInsideBeginInputAndClicksOutsideEndIt) {
  CEditNode& edit = AddEdit();
  stage.MoveMouse(kLeft + 10, kTop + 10);
  EXPECT_TRUE(edit.IsFocused());
  EXPECT_EQ(TakeLog(edit), "Focus;");
  EXPECT_FALSE(stage.Backend().IsInputMethodEnabled());

  stage.PressMouse();
  EXPECT_TRUE(edit.IsEditing());
  EXPECT_TRUE(stage.Backend().IsInputMethodEnabled());
  stage.ReleaseMouse();
  stage.PressMouse();  // a second click inside restarts input
  EXPECT_EQ(TakeLog(edit), "Begin;End;Begin;");

  // Outside: input ends, the focus stays until the mouse moves.
  stage.MoveMouse(kLeft + 10, kTop + 300);
  EXPECT_TRUE(edit.IsFocused()) << "no focus change while editing";
  stage.PressMouse();
  EXPECT_FALSE(edit.IsEditing());
  EXPECT_FALSE(stage.Backend().IsInputMethodEnabled());
  EXPECT_TRUE(edit.IsFocused());
  stage.MoveMouse(kLeft + 12, kTop + 300);
  EXPECT_FALSE(edit.IsFocused());
  EXPECT_EQ(TakeLog(edit), "End;UnFocus;");
}

// The game's keys must reach it as keys again once the field taking text is gone.
TEST_F(Edits, RemovingAnEditWhileInputRunsSwitchesTheInputMethodOff) {
  AddEdit();
  stage.Click(kLeft + 10, kTop + 10);
  ASSERT_TRUE(stage.Backend().IsInputMethodEnabled());
  stage.Scene().Root().RemoveByPath("ed");
  EXPECT_FALSE(stage.Backend().IsInputMethodEnabled());
}

TEST_F(Edits, TypedCharactersAndEnterAreAppendedWhileEditingAndNothingDeletes) {
  CEditNode& edit = AddEdit();
  Type("xy");
  EXPECT_EQ(Shown(edit), "") << "nothing is taken before input begins";
  stage.Click(kLeft + 10, kTop + 10);
  Type("ab\r");
  EXPECT_EQ(Shown(edit), "ab\n");
  Type("\b\x7f\t\x1b");  // backspace, delete and other controls change nothing
  stage.Backend().InjectMessage(WM_CHAR, 0x82, 1);  // a lone byte of a double-byte character
  stage.Pump();
  EXPECT_EQ(Shown(edit), "ab\n");
  stage.KeyDown(VK_BACK);
  EXPECT_EQ(Shown(edit), "ab\n");
}

// Typed markup characters show as themselves and never change the text's formatting.
TEST_F(Edits, TypedMarkupCharactersAreEscaped) {
  CEditNode& edit = AddEdit();
  stage.Click(kLeft + 10, kTop + 10);
  const std::string typed = "<B>(a/b),.&x";
  Type(typed);
  EXPECT_EQ(Shown(edit), typed);
  Compose("(<I>)");
  EXPECT_EQ(Shown(edit), typed + "(<I>)");
}

TEST_F(Edits, InputMethodResultsAreAppendedUnlessTooLong) {
  CEditNode& edit = AddEdit();
  Compose("\x93\xfa\x96\x7b");
  EXPECT_EQ(Shown(edit), "") << "nothing is taken before input begins";
  stage.Click(kLeft + 10, kTop + 10);
  Compose("\x93\xfa\x96\x7b");
  EXPECT_EQ(Shown(edit), "\x93\xfa\x96\x7b");
  Compose(std::string(300, 'a'));
  Compose(std::string(256, 'b'));
  EXPECT_EQ(Shown(edit), "\x93\xfa\x96\x7b") << "a result over 255 bytes is dropped whole";
  Compose(std::string(255, 'c'));
  EXPECT_EQ(Shown(edit), "\x93\xfa\x96\x7b" + std::string(255, 'c'));
}

TEST_F(Edits, LeftAndRightMoveTheCaretBetweenCharactersWhileEditing) {
  CEditNode& edit = AddEdit("abc");
  // The base's piece comes first, then the default's: its start, a font, then a, b and c.
  constexpr int a = 6, b = 7, c = 8;
  ASSERT_EQ(test::ElementKinds(TextOf(edit)), "13 2 2 14 13 2 1 1 1 14");
  stage.KeyDown(VK_RIGHT);
  EXPECT_EQ(edit.GetCaretIndex(), 0) << "not editing: keys are not the edit's";
  stage.Click(kLeft + 1, kTop + 2);  // on "a"
  EXPECT_EQ(edit.GetCaretIndex(), a);
  stage.KeyDown(VK_LEFT);
  EXPECT_EQ(edit.GetCaretIndex(), a) << "no move before the first character";
  stage.KeyDown(VK_RIGHT);
  stage.KeyDown(VK_RIGHT);
  EXPECT_EQ(edit.GetCaretIndex(), c);
  EXPECT_EQ(CaretPosition(edit).x, 2.0 * kCell);
  stage.KeyDown(VK_RIGHT);
  EXPECT_EQ(edit.GetCaretIndex(), c) << "no move after the last character";
  stage.KeyDown(VK_LEFT);
  EXPECT_EQ(edit.GetCaretIndex(), b);
  EXPECT_EQ(CaretPosition(edit).x, 1.0 * kCell);

  stage.Click(kLeft + 2 * kCell + 3, kTop + 5);  // on "c"
  EXPECT_EQ(edit.GetCaretIndex(), c);
  stage.Click(kLeft + 150, kTop + 5);  // inside the edit, past the text: the caret stays
  EXPECT_EQ(edit.GetCaretIndex(), c);
}

// The input method shows its composition at the caret, in the picture's place in the window.
TEST_F(Edits, TheCompositionIsPlacedAtTheCaretOnTheScreen) {
  CEditNode& edit = AddEdit("abc");
  stage.Click(kLeft + 2 * kCell + 1, kTop + 1);
  EXPECT_EQ(stage.Backend().GetCompositionSpot().x, kLeft + 2 * kCell);
  EXPECT_EQ(stage.Backend().GetCompositionSpot().y, kTop);
  EXPECT_EQ(stage.Backend().GetCompositionFontHeight(), 16);
  stage.KeyDown(VK_LEFT);
  EXPECT_EQ(stage.Backend().GetCompositionSpot().x, kLeft + kCell);
  edit.SetPosition(300, 200);
  stage.RunFrame(0);
  stage.Backend().InjectMessage(WM_IME_STARTCOMPOSITION, 0, 0);
  stage.Pump();
  EXPECT_EQ(stage.Backend().GetCompositionSpot().x, 300 + kCell);
  EXPECT_EQ(stage.Backend().GetCompositionSpot().y, 200);
}

// The wheel reports where it turned on the screen; the edit is hit where the cursor is in the
// picture, wherever the window stands.
TEST_F(Edits, TheWheelBeginsInputWhereTheCursorIsInAMovedWindow) {
  CEditNode& edit = AddEdit();
  stage.wheelPresses = true;
  SetWindowPos(stage.Window().GetHandle(), 400, 300, 0, 0, SWP_NOSIZE);
  stage.MoveMouse(kLeft + 10, kTop + 10);
  stage.Wheel(1);
  EXPECT_TRUE(edit.IsEditing());
  stage.MoveMouse(kLeft + 10, kTop + 300);
  stage.Wheel(-1);
  EXPECT_FALSE(edit.IsEditing()) << "a wheel press outside ends input";
}

TEST_F(Edits, AHiddenOrLockedEditNeitherFocusesNorBeginsInput) {
  CEditNode& edit = AddEdit();
  edit.OnCommand(CCommandValue("#Lock"));
  stage.Click(kLeft + 10, kTop + 10);
  EXPECT_FALSE(edit.IsFocused());
  EXPECT_FALSE(edit.IsEditing());
  edit.OnCommand(CCommandValue("#Unlock"));
  edit.SetVisible(false, true);
  stage.Click(kLeft + 12, kTop + 10);
  EXPECT_FALSE(edit.IsFocused());
  EXPECT_FALSE(edit.IsEditing());
  EXPECT_EQ(TakeLog(edit), "");
}

}  // namespace
}  // namespace kvq
