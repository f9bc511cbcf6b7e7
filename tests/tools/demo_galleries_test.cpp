// The demo's picture gallery, music library and scene library as a player meets them: the demo
// packed as the game packs it and run by kvqrun from its title, with a System.dat that marks the
// story as seen ($1 = 1), its shots compared with golden pictures reviewed by eye and its sound
// captured.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/state/play_data.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/demo_tour.h"
#include "tests/support/golden_picture.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// Where the player clicks.
constexpr char kFirstThumb[] = "click 112 162";
constexpr char kSecondThumb[] = "click 229 162";
constexpr char kYes[] = "click 340 336";
constexpr char kAll[] = "click 761 569";

std::string Line(int ms, const std::string& action) { return test::InputAt(ms, action); }

class DemoGalleriesTest : public testing::Test, protected test::CDemoPlaythrough {
 protected:
  test::CDemoTourRun Run(int ms, const std::string& input, const std::vector<int>& shots,
                         const std::string& demo = test::DemoDir()) {
    return CDemoPlaythrough::Run(ms, input, shots, demo);
  }
};

// galleries_cg_2500: the gallery's first page, the total reading 50%(1/2);
// galleries_cg_4000: the viewer shows the first picture of the entry;
// galleries_cg_5500: the viewer closed, the gallery again.
TEST_F(DemoGalleriesTest, ThePictureGalleryShowsItsTotalAndItsViewerOpensAndCloses) {
  MarkStorySeen();
  const std::vector<int> shots = {2500, 4000, 5500};
  const std::string input = Line(1000, test::kTitleGallery) + Line(3000, kFirstThumb) + Line(4500, "rclick 400 300");
  const test::CDemoTourRun run = Run(6000, input, shots);
  test::ExpectCleanTour(run);
  test::CheckDemoTourShots(m_folder, shots, std::string(test::GoldenDir()) + "/galleries_cg");
  EXPECT_GT(Level(1.5, 2.4), -30.0) << "the galleries' music";
}

// galleries_cg_empty_2500: a game whose CG.def holds no entry reads 0%(0/0).
TEST_F(DemoGalleriesTest, AnEmptyDefinitionFileReadsNoneOfNone) {
  const std::filesystem::path demo = m_folder.GetPath() + "demo";
  std::filesystem::copy(test::DemoDir(), demo, std::filesystem::copy_options::recursive);
  m_folder.WriteFile("demo/System/CG.def", "// no pictures yet\n");
  const std::vector<int> shots = {2500};
  test::ExpectCleanTour(Run(3000, Line(1000, test::kTitleGallery), shots, m_folder.GetPath() + "demo"));
  test::CheckDemoTourShots(m_folder, shots, std::string(test::GoldenDir()) + "/galleries_cg_empty");
}

// The second track plays from its thumbnail until the right button stops it.
TEST_F(DemoGalleriesTest, AChosenTrackPlaysUntilTheRightButton) {
  MarkStorySeen();
  const std::string input = Line(1000, test::kTitleMusic) + Line(2500, kSecondThumb) + Line(5000, "rclick 400 300");
  const test::CDemoTourRun run = Run(6500, input, {3000});
  test::ExpectCleanTour(run);
  test::CheckDemoTourShots(m_folder, {3000}, std::string(test::GoldenDir()) + "/galleries_music");
  EXPECT_GT(Level(3.0, 4.8), -30.0) << "the track";
  EXPECT_LT(Level(5.3, 6.3), -80.0) << "stopped";
}

// galleries_scene_3000: the confirmation; galleries_scene_5000: the replayed scene;
// galleries_scene_8000: back in the library, its music playing.
TEST_F(DemoGalleriesTest, ASceneReplaysAndReturnsToTheLibraryWithItsMusic) {
  MarkStorySeen();
  const std::vector<int> shots = {3000, 5000, 8000};
  const std::string input =
      Line(1000, test::kTitleScenes) + Line(2500, kFirstThumb) + Line(3500, kYes) + Line(6000, "click 400 300");
  const test::CDemoTourRun run = Run(9000, input, shots);
  test::ExpectCleanTour(run);
  test::CheckDemoTourShots(m_folder, shots, std::string(test::GoldenDir()) + "/galleries_scene");
  EXPECT_GT(Level(1.5, 2.4), -30.0) << "the library's music before the replay";
  EXPECT_GT(Level(4.5, 5.5), -30.0) << "the evening's own music";
  EXPECT_GT(Level(7.0, 8.5), -30.0) << "the library's music";
}

// ALL replays every unlocked scene in the order of the cells, one after the other, each chapter
// leaving the stage empty for the next: galleries_all_5000 the evening's start,
// galleries_all_8500 the night's start after the evening's end, galleries_all_12000 the library
// again. Each chapter plays its own music, and the library its own before and after.
TEST_F(DemoGalleriesTest, AllInTheSceneLibraryReplaysEverySceneInTurnAndReturns) {
  MarkStorySeen();
  const std::vector<int> shots = {5000, 8500, 12000};
  const std::string input = Line(1000, test::kTitleScenes) + Line(2500, kAll) + Line(3500, kYes) +
                            Line(6000, "click 400 300") + Line(9500, "click 400 300");
  const test::CDemoTourRun run = Run(12500, input, shots);
  test::ExpectCleanTour(run);
  test::CheckDemoTourShots(m_folder, shots, std::string(test::GoldenDir()) + "/galleries_all");
  EXPECT_GT(Level(2.0, 2.4), -30.0) << "the library's music before the replay";
  EXPECT_GT(Level(4.5, 5.8), -30.0) << "the evening's music";
  EXPECT_GT(Level(7.5, 9.2), -30.0) << "the night's music";
  EXPECT_GT(Level(11.0, 12.0), -30.0) << "the library's music after the replay";
}

// Each replay shows its own scene whatever was replayed before it: the night, the evening after
// the night and the night after the evening, each compared with its start in ALL.
TEST_F(DemoGalleriesTest, EachReplayShowsItsOwnSceneWhateverWasReplayedBefore) {
  MarkStorySeen();
  const struct {
    int ms;
    const char* golden;
  } starts[] = {{5000, "galleries_all_8500.png"}, {10500, "galleries_all_5000.png"}, {15500, "galleries_all_8500.png"}};
  std::string input = Line(1000, test::kTitleScenes);
  std::vector<int> shots;
  for (const auto& start : starts) {
    const bool night = std::string(start.golden) == "galleries_all_8500.png";
    input += Line(start.ms - 2500, night ? kSecondThumb : kFirstThumb) + Line(start.ms - 1500, kYes) +
             Line(start.ms + 1000, "click 400 300");
    shots.push_back(start.ms);
  }
  test::ExpectCleanTour(Run(17500, input, shots));
  for (const auto& start : starts) {
    SCOPED_TRACE(start.ms);
    CImage32 shot;
    ASSERT_EQ(DecodePng(shot, m_folder.ReadFile(std::to_string(start.ms) + ".png")), kPngOk);
    if (!test::IsUpdatingGoldenPictures()) test::CheckGoldenPicture(shot, std::string(test::GoldenDir()) + "/" + start.golden);
  }
}

}  // namespace
}  // namespace kvq
