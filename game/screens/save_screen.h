#pragma once

#include <memory>

#include "game/screens/slot_gallery_screen.h"

namespace kvq {

// The save screen: the load screen's slot gallery, on which every slot can be chosen; the
// chosen slot (after its confirmation when the configuration asks) receives the checkpoint play
// data and flashes with its new picture. The screen stays open until Exit. A damaged slot
// counts as used: it asks before being overwritten.
class CSaveScreen : public CSlotGalleryScreen {
 public:
  // previous: the picture of the play screen that opens this one.
  explicit CSaveScreen(std::unique_ptr<CImage32> previous);
  CScreenBase* Clone() const override;

  void OpenItem(int item) override;
  bool IsItemEnabled(int /*item*/) override { return true; }
  // Writes the checkpoint into the slot; false after the save-error box, the slot unchanged.
  bool SaveSlot(int slot);

 protected:
  void OnCautionYes() override;
  void OnActing() override { PopState(); }

 private:
  // Fills the confirmation panel with the checkpoint's picture and comment.
  void ShowNewSaveCaution();
};

}  // namespace kvq
