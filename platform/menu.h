#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

namespace kvq {

// One item of a menu: a command (id), a popup (items not empty) or a
// separator (id 0, empty label). Labels are UTF-8: only the toolkit reads them.
struct CMenuItem {
  UINT id = 0;
  std::string label;
  std::vector<CMenuItem> items;
  bool enabled = true;
  bool checked = false;

  bool IsSeparator() const { return id == 0 && label.empty(); }
};

// A window's menu bar: its popups with the current state of every item.
class CMenu {
 public:
  explicit CMenu(std::vector<CMenuItem> popups) : m_popups(std::move(popups)) {}

  const std::vector<CMenuItem>& GetPopups() const { return m_popups; }
  // Return the item's previous state as MF_* bits, or -1 when no item has the id.
  int EnableItem(UINT id, UINT flags);
  int CheckItem(UINT id, UINT flags);
  const CMenuItem* FindItem(UINT id) const;

 private:
  std::vector<CMenuItem> m_popups;
};

}  // namespace kvq
