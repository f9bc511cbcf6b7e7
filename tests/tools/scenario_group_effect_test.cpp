// A draw effect given to a group node, as a player sees it: a node made by CreateNode passes
// draw effects over, so the group shows as if the line were not there and WaitEffect on it goes
// on at once; given to its children ("G/*"), each child is drawn through the transition and
// WaitEffect on the group waits for them. Run by kvqrun on the virtual clock, the shots
// compared with one another; kvqscript check warns of the effect given to the group.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/demo_tour.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/tool_commands.h"

namespace kvq {
namespace {

constexpr uint32_t kGroupBack = 0xFF4E7080u;
constexpr uint32_t kGroupRed = 0xFFFF0000u;
constexpr uint32_t kGroupWhite = 0xFFFFFFFFu;

// The title scenario: a group of two boxes over a background, the effect line, then a white
// mark once WaitEffect is over.
std::string GroupScene(const std::string& effect) {
  return "page Main {\n"
         "  CreateColor(\"Back\", 0, 0, 0, 800, 600, #4E7080);\n"
         "  CreateNode(\"G\", 10, 0, 0);\n"
         "  CreateColor(\"G/Box\", 0, 100, 100, 200, 200, red);\n"
         "  CreateColor(\"G/Other\", 0, 400, 100, 200, 200, blue);\n"
         "  wait 100;\n" +
         effect +
         "  WaitEffect(\"G\");\n"
         "  CreateColor(\"Done\", 20, 0, 0, 50, 50, white);\n"
         "  wait 5000;\n"
         "}\n";
}

class ScenarioGroupEffectTest : public testing::Test {
 protected:
  // The shot at 600 ms, halfway through a one-second effect begun at 100 ms.
  void Shoot(const std::string& effect, CImage32& shot) {
    m_folder.WriteFile("scene/Ti/title_long.txt", GroupScene(effect));
    const test::CDemoTourRun run = test::RunDemoTour(m_folder, Path("scene"), "", {600}, {"--ms", "700"});
    test::ExpectCleanTour(run);
    const std::vector<uint8_t> bytes = m_folder.ReadFile("600.png");
    EXPECT_EQ(DecodePng(shot, ByteSpan(bytes.data(), bytes.size())), kPngOk);
  }
  std::string Path(const std::string& relative) const { return m_folder.GetPath() + relative; }

  CTempGameFolder m_folder;
};

bool SameGroupPixels(const CImage32& a, const CImage32& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int32_t y = 0; y < a.GetHeight(); ++y) {
    for (int32_t x = 0; x < a.GetWidth(); ++x) {
      if ((a.GetPixel(x, y) | 0xFF000000u) != (b.GetPixel(x, y) | 0xFF000000u)) return false;
    }
  }
  return true;
}

uint32_t GroupPixel(const CImage32& shot, int32_t x, int32_t y) { return shot.GetPixel(x, y) | 0xFF000000u; }

TEST_F(ScenarioGroupEffectTest, AGroupPassesTheEffectOverAndItsChildrenTakeIt) {
  CImage32 plain, group, children;
  Shoot("", plain);
  Shoot("  DrawEffect(\"G\", 1000, \"CircleCenter\", 0, 1000);\n", group);
  Shoot("  DrawEffect(\"G/*\", 1000, \"CircleCenter\", 0, 1000);\n", children);

  // Without an effect, and with one given to the group, the boxes stand whole and the mark is up.
  EXPECT_EQ(GroupPixel(plain, 101, 101), kGroupRed);
  EXPECT_EQ(GroupPixel(plain, 10, 10), kGroupWhite);
  EXPECT_TRUE(SameGroupPixels(group, plain)) << "the group's effect drew something";
  // Given to the children, each box is a disc halfway: its corner shows the background, its
  // middle stays red; WaitEffect on the group waits for its children, so no mark yet.
  EXPECT_EQ(GroupPixel(children, 101, 101), kGroupBack);
  EXPECT_EQ(GroupPixel(children, 200, 200), kGroupRed);
  EXPECT_EQ(GroupPixel(children, 10, 10), kGroupBack);

  m_folder.WriteFile("scene/Ti/title_long.txt", GroupScene("  DrawEffect(\"G\", 1000, \"CircleCenter\", 0, 1000);\n"));
  const test::ToolRun check = test::Kvqscript({"check", "--scenario", Path("scene/Ti/title_long.txt")});
  EXPECT_EQ(check.code, 0);
  EXPECT_EQ(check.err,
            "warning: title_long.txt:7: the draw effect does nothing to \"G\", made by CreateNode: only pictures, "
            "colours, texts and balloons take one; its children take it with \"G/*\"\n");
}

}  // namespace
}  // namespace kvq
