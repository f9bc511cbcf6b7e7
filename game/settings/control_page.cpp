/*
 * Lets the player choose a function code for the key map slots named in kKeyLists. OnInit gives
 * the lists the same functions, OnRefresh selects the entry whose item data equals the slot's
 * code, and OnApply copies the selections into the key map passed in by reference. Until OnApply
 * runs, changing a list leaves the key map alone.
 */
#include "game/settings/control_page.h"

#include "engine/dialog_controls.h"
#include "platform/sjis_utf8.h"
#include "resources/dialogs.h"

namespace kvq {
namespace {

struct CKeyList {
  int id;
  // Index into the key map. Slots should not repeat in the table: OnApply goes through it in
  // order, so a later list would overwrite an earlier one's choice.
  int slot;
};

// In the order the lists are filled.
constexpr CKeyList kKeyLists[] = {
    {1113, CKeyMap::kSlotLeftButton}, {1111, CKeyMap::kSlotRightButton}, {1112, CKeyMap::kSlotMiddleButton},
    {1274, CKeyMap::kSlotWheelAway},  {1115, CKeyMap::kSlotWheelToward}, {1083, 18},
    {1084, 19},                       {1085, 20},                        {1086, 21},
    {1087, 22},                       {1088, 23},                        {1089, 24},
    {1090, 25},                       {1091, 26},                        {1092, 27},
    {1093, 28},                       {1094, 29},                        {1100, 7},
    {1101, 8},                        {1102, 14},                        {1103, 15},
    {1104, 13},                       {1105, 16},                        {1106, 9},
    {1107, 10},                       {1108, 11},                        {1109, 12},
    {1110, 17},                       {1114, 6},
};

}  // namespace

void FillKeyFunctionList(CDialogWindow& window, int id) {
  for (const ListedKeyFunction& function : GetListedKeyFunctions()) {
    // With the code as item data, selecting and reading back depend neither on the entry's
    // position nor on its text.
    AddComboBoxItem(window, id, Utf8ToSjis(function.name), function.code);
  }
}

CControlPage::CControlPage(CKeyMap& keyMap) : CSettingsPage(kDialogControlPage, "操作設定"), m_keyMap(keyMap) {}

void CControlPage::OnInit(CTabDialog&, CDialogWindow& window) {
  for (const CKeyList& list : kKeyLists) FillKeyFunctionList(window, list.id);
}

void CControlPage::OnRefresh(CTabDialog&, CDialogWindow& window) {
  for (const CKeyList& list : kKeyLists) SelectComboBoxItemByData(window, list.id, m_keyMap[list.slot]);
}

// A list without a selection (a code that is not listed) leaves its slot's code as it is.
void CControlPage::OnApply(CTabDialog&, CDialogWindow& window) {
  for (const CKeyList& list : kKeyLists) {
    // Loaded beforehand as the fallback, in the pointer-sized type that item data has.
    intptr_t code = m_keyMap[list.slot];
    GetComboBoxSelectedData(window, list.id, code);
    m_keyMap[list.slot] = static_cast<int32_t>(code);
  }
}

}  // namespace kvq
