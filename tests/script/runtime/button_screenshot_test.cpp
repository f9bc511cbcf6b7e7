// A hovered and a pressed extended button drawn from the demo's own button pictures, packed
// as the demo game packs them, compared with a golden picture reviewed by eye. With
// KVQ_UPDATE_GOLDEN=1 the test writes the golden picture anew instead of comparing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/image32.h"
#include "script/runtime/button_node.h"
#include "tests/support/control_stage.h"
#include "tests/support/golden_picture.h"
#include "tests/support/manual_clock.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq {
namespace {

using test::CControlStage;

const std::string kGolden = std::string(test::GoldenDir()) + "/button_hover_and_press.png";
// The part of the back picture the two buttons lie in.
constexpr int kButtonLeft = 20;
constexpr int kButtonTop = 20;
constexpr int kButtonWidth = 400;
constexpr int kButtonHeight = 84;

CButtonExLook DemoLook() {
  CButtonExLook look;
  look.normal = CFilePath("cg\\btn_normal.png");
  look.focus = CFilePath("cg\\btn_focus.png");
  look.down = CFilePath("cg\\btn_down.png");
  look.invalid = CFilePath("cg\\btn_invalid.png");
  return look;
}

void Crop(CImage32& picture, CImage32& part) {
  part.Create(kButtonWidth, kButtonHeight);
  part.SetHasAlpha(false);
  for (int y = 0; y < kButtonHeight; ++y) {
    for (int x = 0; x < kButtonWidth; ++x) part.GetRow(y)[x] = picture.GetPixel(kButtonLeft + x, kButtonTop + y) | 0xFF000000u;
  }
}

TEST(ButtonScreenshotTest, HoveredAndPressedDemoButtonsMatchTheGoldenPicture) {
  CTempGameFolder folder;
  PackGame(test::DemoDir(), folder.GetPath(), CPackFolderOptions());
  CRecordedMessageBoxes boxes;
  CManualClock clock(5000);
  CControlStage stage;
  stage.Load({{"btn.txt", "class Btn { }\n"}});
  auto& hovered = stage.Scene().AddObject(
      "hovered", std::make_unique<CButtonExNode>(40, 40, 0, CFilePath("btn.txt"), CCommandValue("Btn"), true, 1, 0, 0,
                                                 DemoLook()));
  auto& pressed = stage.Scene().AddObject(
      "pressed", std::make_unique<CButtonExNode>(220, 40, 0, CFilePath("btn.txt"), CCommandValue("Btn"), true, 2, 0, 0,
                                                 DemoLook()));
  stage.MoveMouse(60, 60);
  clock.Advance(100);
  stage.RunFrame(100);  // the highlight has faded in
  pressed.OnCommand(CCommandValue("ButtonDown"));
  stage.RunFrame(0);
  ASSERT_TRUE(hovered.IsFocused());
  ASSERT_TRUE(pressed.IsPressed());
  ASSERT_TRUE(boxes.GetBoxes().empty()) << "every picture was found";
  CImage32 shot;
  Crop(stage.Scene().GetPicture(), shot);

  test::CheckGoldenPicture(shot, kGolden);
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote " << kGolden;
}

}  // namespace
}  // namespace kvq
