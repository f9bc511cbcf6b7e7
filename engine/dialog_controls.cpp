/*
 * Reads and writes the state of a settings page's controls, kept as CControlState records that
 * page.Find looks up by id. Setters change fields of the record directly, and getters read the
 * same fields back. Numbers typed by the user go through ParsePlainNumber before they reach a
 * setting. Track bar positions are clamped to the range stored in the record, so SetupTrackBar has
 * to run before SetTrackBarPos.
 */
#include "engine/dialog_controls.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace kvq {
namespace {

constexpr size_t kFormatBufferSize = 512;
constexpr size_t kReadTextLimit = 256;

// The text's value when it is a plain decimal number, saturated at max + 1 so
// that any length of digits clamps.
bool ParsePlainNumber(const std::string& text, int64_t ceiling, int64_t& value) {
  // "0" passes, while "" and "007" are refused.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    // Stopping at the ceiling on each digit keeps the product far inside 64 bits. With a ceiling
    // of 101, "1500" goes 1, 15, 101, 101.
    value = std::min(value * 10 + (c - '0'), ceiling);
  }
  return true;
}

}  // namespace

void SetCheckBox(CDialogWindow& page, int id, bool flag) {
  if (CControlState* control = page.Find(id); control && control->checked != flag) control->checked = flag;
}

void SetDlgItemTextFormat(CDialogWindow& page, int id, const char* format, ...) {
  char buffer[kFormatBufferSize];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  // vsnprintf has already cut and terminated the buffer, so the comparison sees exactly the text
  // that would be stored.
  if (CControlState* control = page.Find(id); control && control->text != buffer) control->text = buffer;
}

void ReadDialogInt(CDialogWindow& page, int id, int32_t& out, int32_t min, int32_t max) {
  const CControlState* control = page.Find(id);
  if (!control) return;
  int64_t value = 0;
  // The addition is done in 64 bits because max may be the largest int32_t. For 0 to 100, "150"
  // parses as 101 and is then clamped to 100.
  if (!ParsePlainNumber(control->text.substr(0, kReadTextLimit), int64_t{max} + 1, value)) return;
  out = static_cast<int32_t>(std::clamp<int64_t>(value, min, max));
}

void SetupTrackBar(CDialogWindow& page, int id, int min, int max, int lineSize, int pageSize, int tickStep) {
  CControlState* control = page.Find(id);
  if (!control) return;
  control->rangeMin = min;
  control->rangeMax = max;
  control->pageSize = pageSize;
  control->lineSize = lineSize;
  // A position left from an earlier range is pulled into the new one. The inner std::max keeps the
  // clamp's bounds in order even when max is below min.
  control->position = std::clamp(control->position, min, std::max(min, max));
  control->ticks.clear();
  if (tickStep > 0) {
    // For 0 to 100 in steps of 10 this adds 10 to 90; the ends are added after the loop.
    for (int tick = (min / tickStep + 1) * tickStep; tick <= (max / tickStep - 1) * tickStep; tick += tickStep) {
      control->ticks.push_back(tick);
    }
  }
  control->ticks.push_back(min);
  control->ticks.push_back(max);
}

// Like the control itself, the position stays inside the range.
void SetTrackBarPos(CDialogWindow& page, int id, int value) {
  if (CControlState* control = page.Find(id)) control->position = std::clamp(value, control->rangeMin, control->rangeMax);
}

int GetTrackBarPos(const CDialogWindow& page, int id) {
  const CControlState* control = page.Find(id);
  return control ? control->position : 0;
}

void AddComboBoxItem(CDialogWindow& page, int id, const std::string& text, intptr_t value) {
  if (CControlState* control = page.Find(id)) control->entries.emplace_back(text, value);
}

intptr_t GetComboBoxSelectedData(const CDialogWindow& page, int id, intptr_t& out) {
  const CControlState* control = page.Find(id);
  // The index is checked against both ends because it is stored apart from the entries.
  if (!control || control->selected < 0 || static_cast<size_t>(control->selected) >= control->entries.size()) {
    return -1;
  }
  out = control->entries[static_cast<size_t>(control->selected)].second;
  return out;
}

void SelectComboBoxItemByData(CDialogWindow& page, int id, intptr_t value) {
  CControlState* control = page.Find(id);
  if (!control) return;
  intptr_t selected = 0;
  // The getter also returns -1 for no selection, so the index is tested first; otherwise a search
  // for the value -1 would stop here with nothing selected. When two entries share the value, a
  // selected second one stays selected.
  if (control->selected >= 0 && GetComboBoxSelectedData(page, id, selected) == value) return;
  for (size_t i = 0; i < control->entries.size(); ++i) {
    if (control->entries[i].second != value) continue;
    control->selected = static_cast<int>(i);
    return;
  }
}

void EnableDlgItem(CDialogWindow& page, int id, bool enabled) {
  if (CControlState* control = page.Find(id)) control->enabled = enabled;
}

void LimitDlgItemText(CDialogWindow& page, int id, size_t limit) {
  if (CControlState* control = page.Find(id)) control->textLimit = limit;
}

}  // namespace kvq
