#pragma once

#include <memory>

#include "game/screens/slot_gallery_screen.h"

namespace kvq {

// The load screen: the 60 saved games on the slot gallery; a used slot chosen (and confirmed
// when the configuration asks) replaces the live and the checkpoint play data and closes the
// screen with "LoadGame", which the title or the play screen below acts on. Empty and damaged
// slots are disabled. A slot whose file fails to load shows a box and the screen stays, the
// live play data untouched.
class CLoadScreen : public CSlotGalleryScreen {
 public:
  // previous: the picture of the screen that opens this one.
  explicit CLoadScreen(std::unique_ptr<CImage32> previous);
  CScreenBase* Clone() const override;

  void OpenItem(int item) override;
  bool IsItemEnabled(int item) override { return IsSlot(item) && GetSlot(item).isUsed; }
  // True when the slot was loaded and the screen closes.
  bool LoadSlot(int slot);

 protected:
  void OnCautionYes() override;
  void OnActing() override;
};

}  // namespace kvq
