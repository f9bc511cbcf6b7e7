/*
 * Drives the dialog helpers on windows built from one small template with an edit field, a track
 * bar and a combo box. The tests call a helper by control id, then look at the control's stored
 * text, ticks or selection, or at the value handed out.
 */
#include "engine/dialog_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvq {
namespace {

// The template is static, so the returned reference stays valid for every window built from it.
const CDialogTemplate& Controls() {
  static const CDialogTemplate dialog{1, "", 100, 100,
                                      {{10, DialogItemKind::Edit, "", 0, 0, 10, 10},
                                       {11, DialogItemKind::TrackBar, "", 0, 0, 10, 10},
                                       {12, DialogItemKind::ComboBox, "", 0, 0, 10, 10}}};
  return dialog;
}

TEST(DialogControls, ReadDialogIntTakesOnlyPlainDecimalNumbersAndClampsThem) {
  // Refused text leaves out at 77, while a number above the range becomes 9999. The long row of
  // nines does not fit in 64 bits and still clamps instead of wrapping.
  struct Case {
    const char* text;
    int32_t expected;  // out starts at 77
  } cases[] = {
      {"0", 0}, {"42", 42}, {"9999", 9999}, {"10000", 9999}, {"99999999999999999999999", 9999},
      {"", 77}, {"007", 77}, {"-5", 77}, {"+5", 77}, {"12a", 77}, {" 12", 77}, {"1.5", 77},
  };
  for (const Case& c : cases) {
    CDialogWindow window(Controls());
    SetDlgItemTextFormat(window, 10, "%s", c.text);
    int32_t out = 77;
    ReadDialogInt(window, 10, out, 0, 9999);
    EXPECT_EQ(out, c.expected) << '"' << c.text << '"';
  }
  CDialogWindow window(Controls());
  SetDlgItemTextFormat(window, 10, "3");
  int32_t out = 0;
  ReadDialogInt(window, 10, out, 5, 10);
  EXPECT_EQ(out, 5) << "the minimum holds too";
}

TEST(DialogControls, FormattedTextIsCutAt511Bytes) {
  CDialogWindow window(Controls());
  SetDlgItemTextFormat(window, 10, "%s", std::string(600, 'x').c_str());
  EXPECT_EQ(window.Find(10)->text.size(), 511u);
  SetDlgItemTextFormat(window, 99, "%d", 1);  // no such control: nothing happens
}

TEST(DialogControls, TrackBarTicksLieOnTheStepInsideTheRangeAndAtBothEnds) {
  // Ticks are multiples of the step counted from 0, not from the minimum: 5 to 100 by 10 gives 10,
  // 20 and so on to 90. The two ends follow last, the minimum first, and a step of 0 or one beyond
  // the range leaves them alone.
  struct Case {
    int min, max, step;
    std::vector<int> ticks;
  } cases[] = {
      {0, 100, 25, {25, 50, 75, 0, 100}},
      {5, 100, 10, {10, 20, 30, 40, 50, 60, 70, 80, 90, 5, 100}},
      {0, 10, 20, {0, 10}},
      {0, 10, 0, {0, 10}},
  };
  for (const Case& c : cases) {
    CDialogWindow window(Controls());
    SetupTrackBar(window, 11, c.min, c.max, 1, 5, c.step);
    EXPECT_EQ(window.Find(11)->ticks, c.ticks) << c.min << ".." << c.max << " by " << c.step;
  }
  CDialogWindow window(Controls());
  SetTrackBarPos(window, 11, 33);
  EXPECT_EQ(GetTrackBarPos(window, 11), 33);
}

TEST(DialogControls, ComboBoxItemsCarryTheirData) {
  CDialogWindow window(Controls());
  AddComboBoxItem(window, 12, "a", 30);
  AddComboBoxItem(window, 12, "b", 60);
  intptr_t out = 5;
  // With nothing selected the result is -1 and out keeps its old value.
  EXPECT_EQ(GetComboBoxSelectedData(window, 12, out), -1);
  EXPECT_EQ(out, 5);
  window.Find(12)->selected = 1;
  EXPECT_EQ(GetComboBoxSelectedData(window, 12, out), 60);
  EXPECT_EQ(out, 60);
}

TEST(DialogControls, ComboBoxSelectionByDataKeepsTheSelectionWhenNoEntryHasIt) {
  CDialogWindow window(Controls());
  AddComboBoxItem(window, 12, "a", 30);
  AddComboBoxItem(window, 12, "b", 60);
  // Two entries share the data 60, which lets the steps below tell a kept selection from a new
  // search.
  AddComboBoxItem(window, 12, "c", 60);
  SelectComboBoxItemByData(window, 12, 99);
  EXPECT_EQ(window.Find(12)->selected, -1) << "nothing was selected, and nothing is";
  SelectComboBoxItemByData(window, 12, 60);
  EXPECT_EQ(window.Find(12)->selected, 1) << "the first entry with the data";
  window.Find(12)->selected = 2;
  SelectComboBoxItemByData(window, 12, 60);
  EXPECT_EQ(window.Find(12)->selected, 2) << "the selected entry has it already";
  SelectComboBoxItemByData(window, 12, 7);
  EXPECT_EQ(window.Find(12)->selected, 2);
  SelectComboBoxItemByData(window, 12, 30);
  EXPECT_EQ(window.Find(12)->selected, 0);
}

}  // namespace
}  // namespace kvq
