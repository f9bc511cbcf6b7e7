/*
 * Finds items by id anywhere in the popup tree and switches their enabled and checked flags,
 * answering with the state from before the change.
 */
#include "platform/menu.h"

namespace kvq {
namespace {

// Depth first, in menu order; separators have no id to find.
template <typename Items>
auto Find(Items& items, UINT id) -> decltype(&items.front()) {
  for (auto& item : items) {
    // An item is tested before its own items, so the first match in menu order wins when ids
    // repeat.
    if (item.id == id && !item.IsSeparator()) return &item;
    if (auto* inner = Find(item.items, id)) return inner;
  }
  return nullptr;
}

int StateOf(const CMenuItem& item) {
  return static_cast<int>((item.enabled ? MF_ENABLED : MF_GRAYED) | (item.checked ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

int CMenu::EnableItem(UINT id, UINT flags) {
  CMenuItem* item = Find(m_popups, id);
  if (!item) return -1;
  const int previous = StateOf(*item);
  // Both flags end in one bool, so an item set with MF_DISABLED reads back as MF_GRAYED.
  item->enabled = (flags & (MF_GRAYED | MF_DISABLED)) == 0;
  return previous;
}

int CMenu::CheckItem(UINT id, UINT flags) {
  CMenuItem* item = Find(m_popups, id);
  if (!item) return -1;
  const int previous = StateOf(*item);
  item->checked = (flags & MF_CHECKED) != 0;
  return previous;
}

const CMenuItem* CMenu::FindItem(UINT id) const { return Find(m_popups, id); }

}  // namespace kvq
