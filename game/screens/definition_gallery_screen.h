#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/screens/gallery_screen.h"
#include "game/state/gallery_definitions.h"

namespace kvq {

// The pictures and the page record of a gallery built on a definition file.
struct CDefinitionGalleryLook {
  const char* panel;        // frame of every cell
  const char* lockedThumb;  // thumbnail of a locked entry
  const char* logo;         // picture on every balloon
  int* page;                // the page shown at the start, kept for the whole run
};

// What the CG gallery and the music and scene libraries share: entries read from a definition
// file at each start, an unlocked entry showing its thumbnail and text, a locked one a
// placeholder, no text and a disabled thumbnail, and the completion ratio. Items that name no
// entry (a table written for a longer file) count as locked and are never looked up.
template <typename Entry>
class CDefinitionGalleryScreen : public CGalleryScreen {
 public:
  CDefinitionGalleryScreen(const CGallerySettings& settings, std::unique_ptr<CImage32> previous,
                           const CDefinitionGalleryLook& look)
      : CGalleryScreen(settings, std::move(previous)), m_look(look) {}

  void Clear() override {
    CGalleryScreen::Clear();
    m_entries.clear();
  }
  int GetItemCount() const override { return static_cast<int>(m_entries.size()); }
  std::string GetPanelPicture(int /*item*/) override { return m_look.panel; }
  std::string GetThumbPath(int item) override { return IsUnlocked(item) ? EntryAt(item).thumbnail : m_look.lockedThumb; }
  std::string GetCellComment(int item) override { return IsUnlocked(item) ? EntryAt(item).comment : std::string(); }
  std::string GetBalloonComment(int item) override { return GetCellComment(item); }
  std::string GetBalloonLogo(int /*cell*/) override { return m_look.logo; }
  bool IsItemEnabled(int item) override { return IsUnlocked(item); }
  double GetCompletionRatio() override {
    return m_entries.empty() ? 0.0 : static_cast<double>(CountUnlocked()) / static_cast<double>(m_entries.size());
  }
  int GetInitialPage() override { return *m_look.page; }
  void SetInitialPage(int page) override { *m_look.page = page; }

  const std::vector<Entry>& GetEntries() const { return m_entries; }

 protected:
  bool IsUnlocked(int item) const { return IsItem(item) && EntryAt(item).unlocked; }
  const Entry& EntryAt(int item) const { return m_entries[static_cast<size_t>(item)]; }
  int CountUnlocked() const {
    int count = 0;
    for (const Entry& entry : m_entries) count += entry.unlocked ? 1 : 0;
    return count;
  }
  // "<percent>%(<unlocked>/<all>)" in the gallery's font.
  std::string CompletionText() const { return FormatCompletionText(CountUnlocked(), GetItemCount()); }
  // The unlocked items of the table, in table order.
  std::vector<int> ListUnlockedItems() const {
    std::vector<int> items;
    for (int item : GetTable()) {
      if (IsUnlocked(item)) items.push_back(item);
    }
    return items;
  }

  std::vector<Entry> m_entries;

 private:
  CDefinitionGalleryLook m_look;
};

}  // namespace kvq
