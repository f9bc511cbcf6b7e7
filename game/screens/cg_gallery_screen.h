#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/screens/definition_gallery_screen.h"
#include "game/state/gallery_definitions.h"

namespace kvq {

// The gallery of the game's event pictures from System/CG.def: an unlocked entry opens its
// pictures in the picture viewer, the projector shows the pictures of every unlocked entry in
// the order of the cells, over and over, and the total reads how many entries are unlocked.
class CCGGalleryScreen : public CDefinitionGalleryScreen<CCGEntry> {
 public:
  static constexpr char kDefinitionPath[] = "System/CG.def";

  explicit CCGGalleryScreen(std::unique_ptr<CImage32> previous);
  CScreenBase* Clone() const override;

  void LoadDefinitions() override;
  void OpenItem(int item) override;
  void OpenProjector() override;
  std::string GetCompletionText() override { return CompletionText(); }
  // The viewer has closed.
  void OnResumedWithResult(CScreenBase& screen, const std::string& result) override;

 private:
  // The pictures of the items in order; empty pieces of a list are no pictures.
  std::vector<std::string> PicturesOf(const std::vector<int>& items) const;
  // Pushes a viewer with the pictures over a picture of this screen.
  void OpenViewer(bool loops, const std::vector<std::string>& pictures);
};

}  // namespace kvq
