/*
 * Turns unlocked entries into lists of picture names and shows them in a viewer pushed over the
 * gallery. Both ways in, a single item and the projector, go through PicturesOf and OpenViewer and
 * do nothing when the list is empty. OpenViewer locks the gallery's controls, which stay locked
 * until the viewer closes and OnResumedWithResult releases them.
 */
#include "game/screens/cg_gallery_screen.h"

#include <utility>
#include <vector>

#include "foundation/shift_jis.h"
#include "game/screens/gallery_pages.h"
#include "game/screens/picture_viewer_screen.h"
#include "game/state/state_settings.h"
#include "graphics/image32.h"

namespace kvq {

namespace {


CGallerySettings CGSettings() {
  CGallerySettings settings;
  settings.pageTitles = {"System/graphic_page01.png", "System/graphic_page02.png", "System/graphic_page03.png"};
  settings.titlePicture = "System/graphic_title.png";
  settings.hasProjector = true;
  settings.showsTotal = true;
  settings.waveMarkers = false;
  settings.pageCount = 3;
  settings.tablePath = "UserData/Table_CG.dat";
  settings.tableKeys = kCgTableKeys;
  return settings;
}

// The look points into the shared page record, so the chosen page outlives this screen.
constexpr CDefinitionGalleryLook kCGLook{"System/graphic_panel.png", "System/thumb_cg_invalid.bmp",
                                       "System/graphic_logo.png", &g_galleryPages[kPageOfPictures]};

}  // namespace

CCGGalleryScreen::CCGGalleryScreen(std::unique_ptr<CImage32> previous)
    : CDefinitionGalleryScreen(CGSettings(), std::move(previous), kCGLook) {}

// The copy has neither a previous picture nor entries; its own start reads the entries through
// LoadDefinitions.
CScreenBase* CCGGalleryScreen::Clone() const { return new CCGGalleryScreen(nullptr); }

void CCGGalleryScreen::LoadDefinitions() { m_entries = ReadCGDefinitions(CFilePath(kDefinitionPath)); }

// An entry whose picture list names no picture opens nothing: a viewer without pictures could
// only stop the program.
void CCGGalleryScreen::OpenItem(int item) {
  // IsUnlocked also refuses numbers outside the list, so EntryAt in PicturesOf gets a valid index.
  if (!IsUnlocked(item)) return;
  const std::vector<std::string> pictures = PicturesOf({item});
  if (pictures.empty()) return;
  PlayChoiceSound();
  OpenViewer(false, pictures);
}

void CCGGalleryScreen::OpenProjector() {
  const std::vector<std::string> pictures = PicturesOf(ListUnlockedItems());
  if (!pictures.empty()) OpenViewer(true, pictures);
}

std::vector<std::string> CCGGalleryScreen::PicturesOf(const std::vector<int>& items) const {
  std::vector<std::string> pictures;
  for (int item : items) {
    std::vector<std::string> pieces;
    // One target can hold several names: "a.png,,b.png" adds a.png and b.png and nothing for the
    // gap.
    SplitString(',', EntryAt(item).target, pieces);
    for (std::string& piece : pieces) {
      if (!piece.empty()) pictures.push_back(std::move(piece));
    }
  }
  return pictures;
}

void CCGGalleryScreen::OpenViewer(bool loops, const std::vector<std::string>& pictures) {
  auto viewer = std::make_unique<CPictureViewerScreen>(loops);
  for (const std::string& picture : pictures) viewer->AddPicture(picture);
  viewer->SetBackground(TakeSnapshot());
  LockControls();
  PushScreen(std::move(viewer));
}

void CCGGalleryScreen::OnResumedWithResult(CScreenBase& /*screen*/, const std::string& /*result*/) { UnlockControls(); }

}  // namespace kvq
