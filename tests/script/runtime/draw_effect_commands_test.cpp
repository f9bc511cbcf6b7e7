// The draw-effect commands compiled from scripts and run on a stage over the scene frame
// driver: what the effects draw at fixed progresses (checksums of frames reviewed by eye; set
// KVQ_EFFECT_PNG_DIR to write them as PNG files, KVQ_PRINT_EFFECT_CHECKSUMS to print the table),
// when they leave their nodes and what the commands refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/runtime_random.h"
#include "graphics/blend_mode.h"
#include "graphics/image_cache.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "platform/win_types.h"
#include "scene/action.h"
#include "scene/color_node.h"
#include "scene/image_node.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/script_stage_driver.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using test::CScriptStageDriver;

// Runs short scripts against a picture or colour area on a plain background and checks the
// resulting frame, the groups reported as finished, the redrawn area and the message boxes. A test
// puts its nodes on the stage, loads a body as Main, starts it and advances the stage by elapsed
// milliseconds. Area() then cuts out the part to compare and Checksum() turns it into one number.
// Renew() gives a fresh stage between runs within one test, so that neither nodes nor cached
// pictures carry over. The stored checksums depend on the sample picture, the margin and the
// background, so changing one of these makes them stale.
constexpr uint32_t kBackground = 0xFF000000u;
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;
// The node sits this far inside the reviewed area, so that what effects draw outside it is seen.
constexpr int32_t kMargin = 16;
// Set again before each frame case, so that an effect drawing from this generator gives the same
// frame whichever cases ran before it.
constexpr uint32_t kRandSeed = 20261217u;

// Quarters of four colours with a diagonal stripe, so that moves, mirrors and blurs show.
std::unique_ptr<CImage32> Sample() {
  auto picture = std::make_unique<CImage32>();
  picture->Create(kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      static const uint32_t kQuarters[4] = {0xFFE04030u, 0xFF30C050u, 0xFF3050E0u, 0xFFE0D040u};
      // The two comparisons count as 0 or 1 and form the index: at (40, 30) the pixel is in the
      // lower right, 1 * 2 + 1 = 3, the last colour.
      uint32_t pixel = kQuarters[(y >= kHeight / 2) * 2 + (x >= kWidth / 2)];
      // White stripes three pixels wide, repeating every 16 along a row: x + y of 0, 1 and 2 is
      // white, 3 to 15 keeps the quarter's colour.
      if ((x + y) % 16 < 3) pixel = 0xFFFFFFFFu;
      picture->GetRow(y)[x] = pixel;
    }
  }
  return picture;
}

std::vector<uint8_t> Png(const CImage32& picture) {
  std::vector<uint8_t> bytes;
  EncodePng(&picture, bytes);
  return bytes;
}

// A second picture for the cross-fade: vertical bars.
std::vector<uint8_t> BarsPng() {
  CImage32 picture;
  picture.Create(kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    // Bars are 8 pixels wide: x from 0 to 7 is light, 8 to 15 dark, which gives eight bars over
    // the 64 columns.
    for (int32_t x = 0; x < kWidth; ++x) picture.GetRow(y)[x] = (x / 8) % 2 ? 0xFF202020u : 0xFFF0F0F0u;
  }
  return Png(picture);
}

// A rule picture: grey rising from the left edge to the right one.
std::vector<uint8_t> RulePng() {
  CImage32 picture;
  picture.Create(kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      // Multiplying before dividing keeps the integer steps: x = 0 gives 0, x = 32 gives 8160 / 63
      // = 129 and x = 63 gives the full 255.
      const uint32_t grey = static_cast<uint32_t>(x * 255 / (kWidth - 1));
      picture.GetRow(y)[x] = 0xFF000000u | grey << 16 | grey << 8 | grey;
    }
  }
  return Png(picture);
}

// FNV-1a over the pixels, top row first.
uint32_t Checksum(const CImage32& picture) {
  uint32_t hash = 2166136261u;
  for (int32_t y = 0; y < picture.GetHeight(); ++y) {
    // A whole 32-bit pixel goes in at one step, not byte by byte, so the result differs from a
    // bytewise FNV-1a and the two can't be exchanged without new checksums. The product wraps at
    // 32 bits. The picture's size isn't hashed, only its pixels in order.
    for (int32_t x = 0; x < picture.GetWidth(); ++x) hash = (hash ^ picture.GetPixel(x, y)) * 16777619u;
  }
  return hash;
}

// Holds the stage under test and the pack of pictures and maps that the scripts name. The stage
// comes from a member initialiser, so a test with a single run can use it at once, while one with
// several runs calls Renew() in between.
class DrawEffectCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    GetImageCache().Clear();
    // Copies the characters without the terminating zero, so the map files hold text alone.
    const auto text = [](const char* map) { return std::vector<uint8_t>(map, map + std::string(map).size()); };
    // Scripts reach these entries as "fx/bars.png" and so on. The numbers after "map" fit the
    // count of offset pairs, 3 x 2 = 6 and 4 x 2 = 8. The flat and bend maps share one size so
    // that they can be paired, and the wide one exists to mismatch them.
    m_folder.WriteFile(
        "fx.dat",
        BuildPackArchive(kPackFormatV5, "fx.dat",
                         {{"bars.png", BarsPng()},
                          {"rule.png", RulePng()},
                          {"flat.map", text("map 3, 2 { (0,0) (0,0) (0,0) (0,0) (0,0) (0,0) }")},
                          {"bend.map", text("map 3, 2 {\r\n (0,0) (0,-12) (0,0)\r\n"
                                            " // the lower row leans to the right\r\n"
                                            " (16,0) (16,12) (16,0) }")},
                          {"wide.map", text("map 4, 2 { (0,0) (0,0) (0,0) (0,0) (0,0) (0,0) (0,0) (0,0) }")}}));
  }
  void TearDown() override {
    // The stage goes before the cache is emptied, so no node is left on it that could still be
    // using a cached picture.
    m_stage.reset();
    GetImageCache().Clear();
  }

  // Settings are checked during this call, which is why ExpectRefused() wraps it alone. The body
  // is pasted into Main as it stands, so it must bring its own semicolons.
  void Load(const std::string& body) { Stage().Load({{"main.txt", "motion Main() { " + body + " }"}}); }
  // The picture over an opaque background, as a screen shows it (the back picture is not
  // cleared between frames).
  CImageNode& Picture(const std::string& path = "pic") {
    // The background covers far more than the reviewed area, so pixels an effect leaves undrawn
    // read as kBackground and not as remains of an earlier frame.
    Stage().Scene().AddObject("back", std::make_unique<CColorNode>(0, 0, 0, 800, 600, kBackground, kBlendNormal));
    auto node = std::make_unique<CImageNode>(kMargin, kMargin, 1, CFilePath(), kBlendNormal, false);
    // The picture is handed over directly and the node's path stays empty, so the sample needs no
    // file in the pack.
    node->SetPicture(Sample());
    return Stage().Scene().AddObject(path, std::move(node));
  }
  // Runs the body and gives the effect half of its 1000 ms.
  void RunToHalf(const std::string& body) {
    // The nodes must be on the stage before this is called, because the frame of 0 ms already runs
    // the command and attaches the effect. That frame uses up none of the effect's time, so the
    // next one lands on exactly 500 of 1000 ms.
    Load(body);
    Stage().Start();
    Stage().RunFrame(0);
    Stage().RunFrame(500);
  }
  // The reviewed area of the back picture: the node and its margins.
  std::unique_ptr<CImage32> Area() {
    auto area = std::make_unique<CImage32>();
    // With the node at (16, 16), starting from the stage's corner gives 64 + 32 = 96 by 48 + 32 =
    // 80 pixels and the same margin on all four sides.
    area->Create(kWidth + 2 * kMargin, kHeight + 2 * kMargin);
    for (int32_t y = 0; y < area->GetHeight(); ++y) {
      for (int32_t x = 0; x < area->GetWidth(); ++x) area->GetRow(y)[x] = Stage().Scene().GetPicture().GetPixel(x, y);
    }
    return area;
  }
  void ExpectRefused(const std::string& body, const char* caption, int fileCode) {
    ExpectRefusedWithBox([&] { Load(body); }, body, caption, fileCode);
  }
  // Looks at the whole back picture, not just Area(), so a single stray pixel anywhere makes it
  // false.
  bool IsBlank() {
    const CImage32& back = Stage().Scene().GetPicture();
    for (int32_t y = 0; y < back.GetHeight(); ++y) {
      for (int32_t x = 0; x < back.GetWidth(); ++x) {
        if (back.GetPixel(x, y) != kBackground) return false;
      }
    }
    return true;
  }

  // The reference, like the node references from Picture(), is dead after Renew(), so take them
  // again for the new stage.
  CScriptStageDriver& Stage() { return *m_stage; }
  // A new stage with an empty tree.
  void Renew() {
    // Without this reset the assignment below would build the new stage while the old one still
    // lived, and the cache would be cleared under the old nodes.
    m_stage.reset();
    GetImageCache().Clear();
    m_stage = std::make_unique<CScriptStageDriver>();
  }

  // Declared before the stage, so the folder exists when the stage is built and is still there
  // when the stage is destroyed.
  CTempGameFolder m_folder;
  std::unique_ptr<CScriptStageDriver> m_stage = std::make_unique<CScriptStageDriver>();
};

// One run: the name labels failures and names the PNG file, an empty body draws the node without
// an effect, and the checksum is that of Area() at half time.
struct FrameCase {
  const char* name;
  const char* body;
  uint32_t checksum;
};

TEST_F(DrawEffectCommands, EffectsAtHalfTheirTimeDrawTheReviewedFrames) {
  // The plain frame's checksum returns for a blur without radii and for a flat map, since both
  // must leave the picture as it is. Later tests repeat that number as a literal, so a new plain
  // frame means changing it there too.
  const FrameCase cases[] = {
      {"plain", "", 0xC53E32C5},
      {"linear_down", "Transform(to=\"pic\", time=1000, effect=\"LinearDown\");", 0x957B5D45},
      {"circle_center", "Transform(to=\"pic\", time=1000, effect=\"CircleCenter\");", 0x24B08E91},
      {"turn_h_from_full", "Transform(to=\"pic\", time=1000, begin=0%, end=60%, effect=\"TurnH\");", 0xDFAFC589},
      {"transit_bars", "Transit(to=\"pic\", time=1000, image=\"fx/bars.png\");", 0xFA50F705},
      {"universal_rule", "UniversalTransit(to=\"pic\", time=1000, mask=\"fx/rule.png\", fade=64);", 0xF6274839},
      {"blur_box", "Blur(to=\"pic\", time=1000, w_end=8, h_end=8);", 0x29F7D842},
      {"blur_stack_overflow", "Blur(to=\"pic\", time=1000, w_end=12, h_end=12, type=\"Stack\", overflow=true);", 0xC56E539E},
      {"blur_gaus_horizontal", "Blur(to=\"pic\", time=1000, w_end=12, type=\"Gaus\");", 0x76469048},
      {"blur_zero_radii", "Blur(to=\"pic\", time=1000, type=\"Gaus\");", 0xC53E32C5},
      // Offsets of zero warp nothing: the plain frame.
      {"map_flat", "MapTransform(to=\"pic\", time=1000, begin=\"fx/flat.map\", end=\"fx/flat.map\");", 0xC53E32C5},
      {"map_bend", "MapTransform(to=\"pic\", time=1000, begin=\"fx/flat.map\", end=\"fx/bend.map\");", 0x74485BEF},
  };
  const char* pngDir = std::getenv("KVQ_EFFECT_PNG_DIR");
  const bool print = std::getenv("KVQ_PRINT_EFFECT_CHECKSUMS") != nullptr;
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    // Seeded inside the loop, so a case's frame doesn't depend on how many random numbers the
    // cases before it used up.
    srand(kRandSeed);
    Picture();
    RunToHalf(c.body);
    const std::unique_ptr<CImage32> area = Area();
    if (pngDir) {
      const std::vector<uint8_t> png = Png(*area);
      // The stream is a temporary and closes at the end of the statement, so the file is complete
      // before the next case. The folder must already exist: a stream that fails to open writes
      // nothing and raises no error here.
      std::ofstream(std::string(pngDir) + "/" + c.name + ".png", std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    if (print) {
      std::printf("      {\"%s\", \"%s\", 0x%08X},\n", c.name, c.body, Checksum(*area));
      // Printing takes the place of comparing, so a run with the variable set checks no checksum.
      continue;
    }
    EXPECT_EQ(Checksum(*area), c.checksum);
  }
}


TEST_F(DrawEffectCommands, BadSettingsAreRefusedWhenTheCommandCompiles) {
  struct Refused {
    const char* body;
    const char* caption;
    int fileCode;
  };
  // Together with the accepted body below, these mark the limits: fade runs from 1 to 255,
  // percentages from 0 to 100, and radii may not be negative. Effect and type names must match
  // exactly, so "lineardown" and "Gauss" fail where "LinearDown" and "Gaus" pass.
  const Refused cases[] = {
      {"Transform(to=\"pic\");", "Internal Error", 20176},
      {"Transform(to=\"pic\", effect=\"lineardown\");", "Internal Error", 20176},
      {"Transform(to=\"pic\", effect=\"LinearDown\", begin=150%);", "Internal Error", 20176},
      {"Transit(to=\"pic\", image=\"fx/bars.png\", end=101%);", "Internal Error", 20178},
      {"UniversalTransit(to=\"pic\", mask=\"fx/rule.png\", fade=0);", "Internal Error", 20180},
      {"UniversalTransit(to=\"pic\", mask=\"fx/rule.png\", fade=256);", "Internal Error", 20180},
      {"Blur(to=\"pic\", type=\"Gauss\");", "Sintax Error", 20505},
      {"Blur(to=\"pic\", begin=-1%);", "Internal Error", 20172},
      {"Blur(to=\"pic\", w_begin=-1);", "Internal Error", 20172},
      {"Blur(to=\"pic\", h_end=-4);", "Internal Error", 20172},
  };
  for (const Refused& c : cases) {
    // A refused script must not leave anything behind for the next case, so each starts on its own
    // stage.
    Renew();
    ExpectRefused(c.body, c.caption, c.fileCode);
  }
  Renew();
  // The accepted side of the limits. No node named "pic" is on this stage, so the target isn't
  // looked up while the script loads.
  Load("UniversalTransit(to=\"pic\", mask=\"fx/rule.png\", fade=255); Blur(to=\"pic\", type=\"Gaus\");");
}

TEST_F(DrawEffectCommands, AnEffectEndingAtZeroLeavesItsNodeAndOthersStayAtTheirEnd) {
  CImageNode& node = Picture();
  RunToHalf("Transform(to=\"pic\", time=1000, effect=\"LinearDown\");");
  EXPECT_TRUE(node.IsBusy(kGroupAppearance));
  // 500 + 600 = 1100 ms, past the end of the effect. Its value stays at 100%, where this
  // transition has taken the whole picture away.
  Stage().RunFrame(600);
  // Removed, and still attached: nothing of the content is drawn.
  EXPECT_FALSE(node.IsBusy(kGroupAppearance));
  EXPECT_TRUE(IsBlank());
  // An effect that stays attached at its end reports nothing, although its group is no longer
  // busy.
  EXPECT_TRUE(Stage().finishedGroups.empty());

  Renew();
  CImageNode& shown = Picture();
  // Run backwards, the effect reaches 0%, where it has nothing left to do. It then leaves the
  // node, and the group is reported once.
  RunToHalf("Transform(to=\"pic\", time=1000, begin=100%, end=0%, effect=\"LinearDown\");");
  Stage().RunFrame(600);
  EXPECT_EQ(Stage().finishedGroups, std::vector<int>{kGroupAppearance});
  EXPECT_EQ(Checksum(*Area()), 0xC53E32C5u);  // the plain frame: the node draws itself again
  EXPECT_FALSE(shown.IsBusy(kGroupAppearance));
}

TEST_F(DrawEffectCommands, AttachingReportsNoEndOfAnEffectThatNeverHadANode) {
  // A fresh copy has no node to leave: only replacing a running effect reports one end.
  Picture();
  // Both commands run in the first frame and belong to the same group, so the second effect pushes
  // out the first.
  Load("Transform(to=\"pic\", time=1000, effect=\"LinearDown\");"
       "MapTransform(to=\"pic\", time=1000, begin=\"fx/flat.map\", end=\"fx/bend.map\");");
  Stage().Start();
  Stage().RunFrame(0);
  // Exactly one entry: the replaced effect accounts for it, and attaching either effect adds none.
  EXPECT_EQ(Stage().finishedGroups, std::vector<int>{kGroupAppearance});

  Renew();
  Picture();
  RunToHalf("MapTransform(to=\"pic\", time=1000, begin=\"fx/flat.map\", end=\"fx/bend.map\");");
  EXPECT_TRUE(Stage().finishedGroups.empty());
}

TEST_F(DrawEffectCommands, RandomAndShakingTransitionsKeepRedrawingWhileTheyAreUnderWay) {
  struct Redraw {
    const char* effect;
    bool afterEnd;  // still redrawn every frame after the time is up at value 1
  };
  for (const Redraw& c : {Redraw{"ShakeRect", true}, Redraw{"DitherRandom", false}, Redraw{"LinearDown", false}}) {
    SCOPED_TRACE(c.effect);
    Renew();
    Picture();
    RunToHalf(std::string("Transform(to=\"pic\", time=1000, effect=\"") + c.effect + "\");");
    // This frame crosses the end and changes the value, so it says nothing about redrawing at
    // rest. The 17 ms frame after it does, because by then only the effect itself can ask for a
    // redraw.
    Stage().RunFrame(600);
    Stage().RunFrame(17);
    EXPECT_EQ(Stage().Scene().RedrawnArea() > 0, c.afterEnd);
  }
  // Under way with the value unchanged (a step curve would hold it): DitherRandom redraws too.
  Renew();
  Picture();
  // The value comes to rest at 50%, short of the end, so the random pattern must go on changing
  // although time is up.
  RunToHalf("Transform(to=\"pic\", time=1000, end=50%, effect=\"DitherRandom\");");
  Stage().RunFrame(600);
  Stage().RunFrame(17);
  EXPECT_GT(Stage().Scene().RedrawnArea(), 0);
}

TEST_F(DrawEffectCommands, AColourAreaIsDrawnThroughTheEffectButNotBlurred) {
  Stage().Scene().AddObject("back", std::make_unique<CColorNode>(0, 0, 0, 800, 600, kBackground, kBlendNormal));
  Stage().Scene().AddObject("pic", std::make_unique<CColorNode>(kMargin, kMargin, 1, kWidth, kHeight, 0xFF40A0E0u,
                                                                kBlendNormal));
  RunToHalf("Blur(to=\"pic\", time=1000, w_end=8, h_end=8, overflow=true);");
  // The blurred run's checksum is kept as the frame that the transition below must differ from.
  const uint32_t plain = Checksum(*Area());
  Renew();
  Stage().Scene().AddObject("back", std::make_unique<CColorNode>(0, 0, 0, 800, 600, kBackground, kBlendNormal));
  Stage().Scene().AddObject("pic", std::make_unique<CColorNode>(kMargin, kMargin, 1, kWidth, kHeight, 0xFF40A0E0u,
                                                                kBlendNormal));
  RunToHalf("Transform(to=\"pic\", time=1000, effect=\"LinearDown\");");
  const std::unique_ptr<CImage32> area = Area();
  EXPECT_NE(Checksum(*area), plain);
  // Two rows below the node's top edge, at (20, 18). The next check is at (20, 62), two rows above
  // the bottom edge, where the colour must still stand.
  EXPECT_EQ(area->GetPixel(kMargin + 4, kMargin + 2), kBackground);  // the top half is gone
  EXPECT_EQ(area->GetPixel(kMargin + 4, kMargin + kHeight - 2), 0xFF40A0E0u);
}

TEST_F(DrawEffectCommands, APictureThatCannotBeLoadedDrawsNothingOnceThePlayerGoesOn) {
  struct Missing {
    const char* body;
    const char* code;
  };
  for (const Missing& c : {Missing{"Transit(to=\"pic\", time=1000, image=\"fx/none.png\");", "-20178-"},
                           Missing{"UniversalTransit(to=\"pic\", time=1000, mask=\"fx/none.png\");", "-20180-"}}) {
    SCOPED_TRACE(c.body);
    Renew();
    // Answers the box with Yes, which lets the run go on. The recorder must exist before the
    // script runs, as the box comes up during the frames.
    CRecordedMessageBoxes boxes(IDYES);
    Picture();
    RunToHalf(c.body);
    // An assertion that stops the test, because the lines below index the first box. One box over
    // two frames also shows that the load error isn't reported again per frame.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Load Error");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(c.code), std::string::npos);
    // The node's own picture is missing too: the failed effect draws nothing in its place.
    EXPECT_TRUE(IsBlank());
  }
}

TEST_F(DrawEffectCommands, MapsOfDifferentSizesOrMissingFilesEndTheRunWithOneBox) {
  // The first file has 4 x 2 points against the 3 x 2 of flat.map, and the second isn't in the
  // pack.
  for (const char* end : {"fx/wide.map", "fx/none.map"}) {
    SCOPED_TRACE(end);
    Renew();
    Picture();
    Load(std::string("MapTransform(to=\"pic\", begin=\"fx/flat.map\", end=\"") + end + "\");");
    Stage().Start();
    // Recording starts after loading, which succeeds: the maps are read when the command runs, so
    // the error belongs to the first frame. Unlike a missing picture, it ends the run with an
    // exception.
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(Stage().RunFrame(0), CException_Internal);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_NE(boxes.GetBoxes()[0].text.find("-20174-"), std::string::npos);
  }
}

TEST_F(DrawEffectCommands, ABlurGrowsTheDrawnAreaOnlyWithOverflowAndLeavesWhenItEndsAtZero) {
  CImageNode& node = Picture();
  RunToHalf("Blur(to=\"pic\", time=1000, w_end=8, h_end=4, overflow=true);");
  // At half time the radii are 8 / 2 = 4 and 4 / 2 = 2, and the rectangle, in the node's own
  // coordinates, grows by that much on both sides.
  EXPECT_EQ(node.GetDrawRect(), (CIntRect{-4, -2, kWidth + 4, kHeight + 2}));

  Renew();
  CImageNode& inside = Picture();
  RunToHalf("Blur(to=\"pic\", time=1000, w_end=8, h_end=4);");
  EXPECT_EQ(inside.GetDrawRect(), (CIntRect{0, 0, kWidth, kHeight}));
  Stage().RunFrame(600);
  EXPECT_TRUE(Stage().finishedGroups.empty()) << "an effect ending at 100% stays";
  EXPECT_NE(Checksum(*Area()), 0xC53E32C5u);

  Renew();
  Picture();
  // Only the begin radii are given, so the blur fades to none. At 0% it leaves the node, and the
  // plain frame must come back exactly.
  RunToHalf("Blur(to=\"pic\", time=1000, begin=100%, end=0%, w_begin=8, h_begin=8);");
  Stage().RunFrame(600);
  EXPECT_EQ(Stage().finishedGroups, std::vector<int>{kGroupAppearance});
  EXPECT_EQ(Checksum(*Area()), 0xC53E32C5u);
}

}  // namespace
}  // namespace kvq
