#pragma once

#include <cstdint>
#include <string>

#include "platform/dialog_window.h"

// The control helpers of the settings pages. Each takes the page's window and
// a control id; a control the page does not have is left alone.
namespace kvq {

// Sets the check state only when it differs.
void SetCheckBox(CDialogWindow& page, int id, bool flag);
// Formats into 512 bytes (longer text is cut) and sets the text only when it differs.
void SetDlgItemTextFormat(CDialogWindow& page, int id, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The control's text (its first 256 characters) as a plain decimal number:
// digits only, no sign, no leading zero but in "0". When it is one, out gets
// it clamped to min..max; otherwise out keeps its value.
void ReadDialogInt(CDialogWindow& page, int id, int32_t& out, int32_t min, int32_t max);
// Range, page and line size, and ticks at the step's multiples strictly inside
// the range plus at both ends (a step of 0 or less: only the ends).
void SetupTrackBar(CDialogWindow& page, int id, int min, int max, int lineSize, int pageSize, int tickStep);
void SetTrackBarPos(CDialogWindow& page, int id, int value);
int GetTrackBarPos(const CDialogWindow& page, int id);
// Text is Shift_JIS.
void AddComboBoxItem(CDialogWindow& page, int id, const std::string& text, intptr_t value);
// The selected entry's item data, stored into out and returned (-1 and out
// untouched when nothing is selected).
intptr_t GetComboBoxSelectedData(const CDialogWindow& page, int id, intptr_t& out);
// Selects the first entry whose item data is value, unless the selected one
// already has it; with no such entry the selection stays as it was.
void SelectComboBoxItemByData(CDialogWindow& page, int id, intptr_t value);
void EnableDlgItem(CDialogWindow& page, int id, bool enabled);
// The most characters an edit takes.
void LimitDlgItemText(CDialogWindow& page, int id, size_t limit);

}  // namespace kvq
