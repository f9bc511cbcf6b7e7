// The picture viewer over a plain screen: the fade-in and the rename of each picture, stepping
// with clicks, keys and the wheel, the end of the list with and without looping, the right
// button, Ctrl's fast-forward, the effect setting and what the player sees.
#include "game/screens/picture_viewer_screen.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/screen.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "foundation/pack_archive.h"
#include "graphics/png_file.h"
#include "platform/win_types.h"
#include "tests/support/game_screen_fixture.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/opaque_colours.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using test::kRed;
using test::kGreen;
using test::kBlue;

class PictureViewerTest : public test::GameScreenFixture {
 protected:
  void SetUp() override {
    // The pictures differ in size as well as colour, and the pixel tests below rely on that. The
    // archive's name serves as the folder: red.png in cg.dat is opened as "cg/red.png".
    m_folder.WriteFile("cg.dat", BuildPackArchive(kPackFormatV5, "cg.dat",
                                                  {{"red.png", Picture(400, 300, kRed)},
                                                   {"green.png", Picture(800, 600, kGreen)},
                                                   {"blue.png", Picture(200, 100, kBlue)}}));
    // The archive has just been written, so an index kept from an earlier cg.dat must not be used
    // for it.
    ClearPackIndexCaches();
    m_picture.Create(800, 600);
    // The stack takes the opener over; the plain pointer is kept to recognise it once a viewer has
    // closed.
    auto opener = std::make_unique<CScreen>(CFilePath(""), "Main");
    m_opener = opener.get();
    m_stack.Start(std::move(opener));
  }

  // The pictures come from the archives, as the game's do.
  static std::vector<uint8_t> Picture(int width, int height, uint32_t color) {
    CImage32 picture;
    picture.CreateFilled(width, height, color);
    std::vector<uint8_t> bytes;
    EncodePng(&picture, bytes);
    return bytes;
  }

  // Pictures and background are set before the push, because a viewer started without pictures is
  // an internal error. The push moves the owner and not the viewer, so the reference returned
  // stays good until the viewer has closed; after that, tests must ask IsOpen instead.
  CPictureViewerScreen& Open(bool loops, std::initializer_list<const char*> pictures,
                             std::unique_ptr<CImage32> background = nullptr) {
    auto viewer = std::make_unique<CPictureViewerScreen>(loops);
    for (const char* path : pictures) viewer->AddPicture(path);
    if (background) viewer->SetBackground(std::move(background));
    CPictureViewerScreen& opened = *viewer;
    m_stack.Push(std::move(viewer));
    return opened;
  }

  void Send(UINT message, WPARAM wParam = 0) { m_stack.OnMessage(nullptr, message, wParam, 0); }
  // A positive count turns the wheel up, to the previous picture, a negative one down, to the
  // next. The amount goes into the high word, as Windows sends it; the low word, 0, says that no
  // key or button is held.
  void Wheel(int notches) { Send(WM_MOUSEWHEEL, MAKEWPARAM(0, notches * WHEEL_DELTA)); }
  // Past the fade-in of the picture now fading in.
  void SettleFade() { Frames(13, 17); }
  bool IsOpen() const { return Top<CPictureViewerScreen>() != nullptr; }
  // Draws the whole stack, not the viewer alone, so what lies under it counts too. The transforms
  // are updated before drawing. The alpha byte is set to full, so comparisons look at the colour
  // only.
  uint32_t PixelAt(int x, int y) {
    m_stack.UpdateTransform(CDrawTransform());
    m_stack.Present(m_picture, CDrawTransform(), CIntRect{0, 0, 800, 600});
    return m_picture.GetPixel(x, y) | 0xFF000000u;
  }

  CScreen* m_opener = nullptr;
  CImage32 m_picture;
};

TEST_F(PictureViewerTest, EachPictureFadesInThenTakesTheNameImage) {
  CPictureViewerScreen& viewer = Open(false, {"cg/red.png", "cg/green.png"});
  EXPECT_EQ(viewer.GetPhase(), CPictureViewerScreen::kPhaseFadingIn);
  ASSERT_NE(viewer.GetRoot().FindDescendant("NewImage"), nullptr);
  EXPECT_EQ(viewer.GetRoot().FindDescendant("Image"), nullptr);
  Send(WM_LBUTTONDOWN);
  EXPECT_EQ(viewer.GetIndex(), 0) << "a click during the fade-in is lost";
  // 11 frames of 17 ms make 187 ms, still inside the fade; two more make 221 ms, which is past it.
  Frames(11, 17);
  EXPECT_EQ(viewer.GetPhase(), CPictureViewerScreen::kPhaseFadingIn) << "187 ms";
  Frames(2, 17);
  EXPECT_EQ(viewer.GetPhase(), CPictureViewerScreen::kPhaseShowing);
  // The node under the name "NewImage" is found as "Image" once the fade has ended.
  EXPECT_EQ(viewer.GetRoot().FindDescendant("NewImage"), nullptr);
  ASSERT_NE(viewer.GetRoot().FindDescendant("Image"), nullptr);
  EXPECT_EQ(viewer.GetRoot().FindDescendant("Base")->GetKind(), kNodeKindColor) << "no background: black";
}

// The smaller picture stands in the middle; its black outline covers the screen around it.
TEST_F(PictureViewerTest, APictureIsCentredOnBlackOverTheOpenersPicture) {
  auto background = std::make_unique<CImage32>();
  background->CreateFilled(800, 600, 0xFFFFFFFFu);
  Open(false, {"cg/red.png", "cg/blue.png"}, std::move(background));
  EXPECT_EQ(PixelAt(10, 10), 0xFFFFFFFFu) << "the picture fades in over the background";
  SettleFade();
  EXPECT_EQ(PixelAt(400, 300), kRed);
  // Red is 400 by 300 on a screen of 800 by 600, so its corner is at (800 - 400) / 2 = 200 and
  // (600 - 300) / 2 = 150: the point (201, 151) is inside, (199, 149) outside.
  EXPECT_EQ(PixelAt(201, 151), kRed);
  EXPECT_EQ(PixelAt(199, 149), 0xFF000000u);
  EXPECT_EQ(PixelAt(10, 590), 0xFF000000u);
  Send(WM_ENGINE_KEYDOWN, VK_SPACE);
  SettleFade();
  EXPECT_EQ(PixelAt(400, 300), kBlue);
  // Blue is 200 by 100 and starts at (300, 250). The point (299, 300) just left of it was red a
  // moment ago, so black there also shows that the previous picture no longer shines through.
  EXPECT_EQ(PixelAt(301, 251), kBlue);
  EXPECT_EQ(PixelAt(299, 300), 0xFF000000u);
}

TEST_F(PictureViewerTest, ClicksKeysAndTheWheelStepThroughAndPastTheEndsCloses) {
  CPictureViewerScreen& viewer = Open(false, {"cg/red.png", "cg/green.png", "cg/blue.png"});
  SettleFade();
  // The index goes 0, 1, 2, back to 1, then to 2 again, where one more step down closes a viewer
  // that does not loop. The fade is awaited after each step, since input during it is lost.
  Wheel(-1);
  SettleFade();
  EXPECT_EQ(viewer.GetIndex(), 1);
  Send(WM_ENGINE_KEYDOWN, 'A');
  SettleFade();
  EXPECT_EQ(viewer.GetIndex(), 2);
  Wheel(1);
  SettleFade();
  EXPECT_EQ(viewer.GetIndex(), 1);
  Send(WM_LBUTTONDOWN);
  SettleFade();
  Wheel(-1);
  EXPECT_EQ(viewer.GetPhase(), CPictureViewerScreen::kPhaseClosing) << "down on the last picture";
  // A click while the viewer closes neither stops nor hastens it: after 17 frames, 289 ms, it is
  // still open, and the 18th, at 306 ms, ends it.
  Send(WM_LBUTTONDOWN);
  Frames(17, 17);
  EXPECT_TRUE(IsOpen()) << "289 ms";
  Frames(1, 17);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(m_stack.GetTop(), m_opener);
}

TEST_F(PictureViewerTest, TheWheelUpOnTheFirstPictureAndTheRightButtonClose) {
  // Both messages are converted to UINT so that the list has one element type. The first round
  // must leave the viewer closed, because the second opens a new one on the same stack.
  for (UINT message : {UINT(WM_MOUSEWHEEL), UINT(WM_RBUTTONDOWN)}) {
    CPictureViewerScreen& viewer = Open(false, {"cg/red.png", "cg/green.png"});
    SettleFade();
    if (message == WM_MOUSEWHEEL) {
      Wheel(2);
    } else {
      Send(WM_RBUTTONDOWN);
    }
    EXPECT_EQ(viewer.GetPhase(), CPictureViewerScreen::kPhaseClosing);
    Frames(20, 17);
    EXPECT_FALSE(IsOpen());
  }
}

TEST_F(PictureViewerTest, ALoopingViewerWrapsAtBothEnds) {
  CPictureViewerScreen& viewer = Open(true, {"cg/red.png", "cg/green.png"});
  SettleFade();
  // From index 0 the wheel up leads to index 1, the last of two; the click then goes from there to
  // 0. The same wheel turn closes a viewer that does not loop.
  Wheel(1);
  SettleFade();
  EXPECT_EQ(viewer.GetIndex(), 1) << "before the first comes the last";
  Send(WM_LBUTTONDOWN);
  SettleFade();
  EXPECT_EQ(viewer.GetIndex(), 0) << "after the last comes the first";
  EXPECT_TRUE(IsOpen());
  // Looping changes what happens at the ends of the list, not the right button: that still closes
  // the viewer.
  Send(WM_RBUTTONDOWN);
  Frames(20, 17);
  EXPECT_FALSE(IsOpen());
}

TEST_F(PictureViewerTest, CtrlRunsTheFadesThirtyTwoTimesFaster) {
  CPictureViewerScreen& viewer = Open(false, {"cg/red.png"});
  m_window.Backend().InjectKey(VK_CONTROL, true);
  // One short frame is enough: 7 * 32 = 224 ms count towards the fade-in, and the frame below
  // counts 10 * 32 = 320 ms towards the closing, which without Ctrl takes 18 frames of 17 ms.
  Frames(1, 7);
  EXPECT_EQ(viewer.GetPhase(), CPictureViewerScreen::kPhaseShowing) << "7 ms count 224";
  Send(WM_LBUTTONDOWN);
  Frames(1, 10);
  EXPECT_FALSE(IsOpen()) << "10 ms count 320";
  m_window.Backend().InjectKey(VK_CONTROL, false);
}

TEST_F(PictureViewerTest, WithoutEffectsPicturesChangeAtOnceAndTheViewerClosesSoon) {
  CPictureViewerScreen& viewer = Open(false, {"cg/red.png", "cg/green.png"});
  SettleFade();
  // Turned off after the first picture has faded in normally, so the change applies to the step to
  // the second picture and to the closing.
  GameConfig().SetUseEffect(false);
  Send(WM_LBUTTONDOWN);
  Frames(1, 1);
  EXPECT_EQ(viewer.GetPhase(), CPictureViewerScreen::kPhaseShowing);
  EXPECT_EQ(PixelAt(400, 300), kGreen) << "no fade: opaque at once";
  Send(WM_RBUTTONDOWN);
  // Without effects the closing is shorter but not instant: still open after 99 ms, gone after 101
  // ms.
  Frames(1, 99);
  EXPECT_TRUE(IsOpen());
  Frames(1, 2);
  EXPECT_FALSE(IsOpen());
}

TEST_F(PictureViewerTest, AViewerWithoutPicturesIsAnInternalError) {
  auto viewer = std::make_unique<CPictureViewerScreen>(false);
  // Making the viewer is allowed; the missing pictures are noticed when it is pushed.
  ExpectInternalError([&] { m_stack.Push(std::move(viewer)); }, 30008, 68);
}

TEST_F(PictureViewerTest, ACopyBeforeTheStartKeepsPicturesLoopAndBackground) {
  CPictureViewerScreen original(true);
  original.AddPicture("cg/red.png");
  auto background = std::make_unique<CImage32>();
  background->CreateFilled(800, 600, 0xFFFFFFFFu);
  original.SetBackground(std::move(background));
  // Clone hands over a plain pointer of a base type, so the caller casts it and becomes its owner.
  std::unique_ptr<CPictureViewerScreen> copy(static_cast<CPictureViewerScreen*>(original.Clone()));
  EXPECT_EQ(copy->GetPictures(), original.GetPictures());
  CPictureViewerScreen& shown = *copy;
  // The original is not shown, so what is drawn below comes from the copy's own background.
  m_stack.Push(std::move(copy));
  // With a background the node "Base" is an image; without one it is a plain colour, as the first
  // test checks.
  EXPECT_EQ(shown.GetRoot().FindDescendant("Base")->GetKind(), kNodeKindImage);
  EXPECT_EQ(PixelAt(10, 10), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace kvq
