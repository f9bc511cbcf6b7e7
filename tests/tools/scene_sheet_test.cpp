/*
 * Draws the review sheets in memory and compares MD5 digests of their rectangular parts with
 * stored ones, so a failure names the part that changed rather than just the sheet. Three tests
 * hand a drawing function and a list of parts to ExpectReviewedParts, which draws once, checks the
 * size and digests each area through RegionDigest. The strip test calls RegionDigest itself,
 * because its areas come from ShowStyleStripArea. The remaining tests drive RunSceneSheet through
 * its arguments and expect exit code 0 for a written page, 1 for a failure while running and 2 for
 * wrong usage.
 */
#include "tools/scene_sheet/scene_sheet.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/md5_hash.h"
#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "tests/support/temp_game_folder.h"
#include "tools/scene_sheet/show_style_sheet.h"

namespace kvq {
namespace {

// Joins the area's rows without gaps and hashes them, so the digest depends on the pixels inside
// the area and not on the rest of the sheet. The right and bottom edges are exclusive: {0, 0, 800,
// 216} takes rows 0 to 215 of 800 pixels, 3200 bytes each. Nothing is clipped here, so the area
// must lie within the sheet.
std::string RegionDigest(const CImage32& sheet, const CIntRect& area) {
  std::string bytes;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const uint32_t* row = sheet.GetRow(y);
    // Pixels go in as they lie in memory, four bytes each with alpha included, so a change in
    // alpha alone also changes the digest.
    bytes.append(reinterpret_cast<const char*>(row + area.left), 4 * static_cast<size_t>(area.right - area.left));
  }
  return Md5Hex(bytes);
}

// A part of a sheet and the digest of its pixels as reviewed by eye.
struct CSheetPart {
  const char* what;
  CIntRect area;
  const char* digest;
};

// The size checks come before the digests because an ASSERT leaves this function at once, which
// keeps RegionDigest from reading past a sheet smaller than its areas. The parts use EXPECT, so
// one run reports every part that differs.
void ExpectReviewedParts(void (*make)(CImage32&), int width, int height, const std::vector<CSheetPart>& parts) {
  CImage32 sheet;
  make(sheet);
  ASSERT_EQ(sheet.GetWidth(), width);
  ASSERT_EQ(sheet.GetHeight(), height);
  for (const CSheetPart& part : parts) EXPECT_EQ(RegionDigest(sheet, part.area), part.digest) << part.what;
}

// The digests of the sheet reviewed by eye; a change to any node kind's drawing shows here.
TEST(SceneSheetTest, PartsMatchTheirReviewedDigests) {
  // The areas tile the whole 800 x 1200 sheet: full-width bands, except rows 432 to 599, which are
  // split at x = 400. Moving one edge means moving its neighbour's too, or some pixels go
  // unchecked.
  const std::vector<CSheetPart> parts = {
      {"outline styles", {0, 0, 800, 216}, "d6983f90d02029ac585a13d26b7718a4"},
      {"line shapes", {0, 216, 800, 432}, "9fc4af13969361104ed77b051cb5f82f"},
      {"zoomed outlines", {0, 432, 400, 600}, "93de4e059d255b42f01c43446353e2d0"},
      {"animation cells", {400, 432, 800, 600}, "cd4229cf1042f328b784df4d45d76f7b"},
      {"layered picture trees", {0, 600, 800, 852}, "04f2da98eb62808848116ad1e551a7ef"},
      {"sequence animations at fixed times", {0, 852, 800, 1200}, "abcc22b998edb5fb578c2922c7a93a8c"},
  };
  ExpectReviewedParts(MakeSceneSheet, 800, 1200, parts);
}

TEST(SceneSheetTest, EffectPartsMatchTheirReviewedDigests) {
  const std::vector<CSheetPart> parts = {
      {"buffers", {0, 0, 800, 200}, "1a51178337f553045b9db2f4e430c1a7"},
      {"filters", {0, 200, 800, 400}, "11727a69f283238d4e0db66395ffb0a0"},
      {"rain", {0, 400, 800, 600}, "1fff55d6514720f61cd877fa6af7982a"},
  };
  ExpectReviewedParts(MakeEffectSheet, 800, 600, parts);
}

TEST(SceneSheetTest, PictureEffectPartsMatchTheirReviewedDigests) {
  const std::vector<CSheetPart> parts = {
      {"snow and bubbles", {0, 0, 800, 200}, "71ed2d757beab92dfc6eeaf7421c67bb"},
      {"swarm, fall, landscape and tunnel", {0, 200, 800, 400}, "649d7e0223826615ba60f609644cbb93"},
      {"sphere, noises and mask", {0, 400, 800, 600}, "c77a58f37dcb467836458f9b586cb34d"},
  };
  ExpectReviewedParts(MakeParticleSheet, 800, 600, parts);
}

// The second page needs a temporary game folder; without one the tool says so and writes nothing.
TEST(SceneSheetTest, WithoutATemporaryFolderTheToolFailsWithAMessage) {
  // The value is copied before setenv, which may invalidate the pointer getenv returned.
  // Afterwards the pointer serves only to tell whether the variable was set.
  const char* previous = getenv("TMPDIR");
  const std::string saved = previous ? previous : "";
  setenv("TMPDIR", "/nonexistent/kvq-scene-sheet", 1);
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunSceneSheet({"/nonexistent/kvq-scene-sheet/out.png"}, out, err);
  // The environment belongs to the whole process, so later tests need it back as it was. A
  // variable that was unset is removed again, since an empty one is not the same thing.
  if (previous) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_EQ(code, 1);
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // message begins with the tool's name.
  EXPECT_EQ(err.str().rfind("scene_sheet: ", 0), 0u) << err.str();
  EXPECT_TRUE(out.str().empty());
}

// The strips of the show and hide effects, reviewed by eye, entrances first in code order
// (Instant to ShakeHard), then the exits (Instant, Fade, Expand, Bound, Tap, Shock).
TEST(SceneSheetTest, ShowStyleStripsMatchTheirReviewedDigests) {
  CImage32 sheet;
  MakeShowStyleSheet(sheet);
  ASSERT_EQ(sheet.GetWidth(), 800);
  ASSERT_EQ(sheet.GetHeight(), 600);
  // The position in this list is the strip's number. Too many entries do not compile; too few
  // leave null pointers at the end, so a higher kShowStyleStripCount needs its digests added here
  // in strip order.
  const char* const digests[kShowStyleStripCount] = {
      "12d015affa7bf76daa63aa4c02d9f134",
      "11261068f91a48fcdf163790b3e5bb2a",
      "9e1724a9fbfe0dcaf5c985dd154fe299",
      "3d74ae9b78bae5a4866029bee486744b",
      "4613b0fdb680440831f0e2d1ddf9857f",
      "4b5eba8a11741beff7b710fde8217ae9",
      "d17821ef032dff1db57dd199052011dc",
      "b468fb8ee00a4cddec0e62107db7eb74",
      "06945cb3b1990901dae437b109e7f724",
      "d3076590a51cc789d4eb7b9bf45c1b09",
      "b3c75d228493625d95c3ad32774c52bd",
      "ae720aab04152f1579d087ca930aa2ae",
      "6633e97493c326a1489c69e043805d70",
      "9155a78f7bf534ba152a54cd38f91144",
      "c89eb2949001fc44ed2bce782679c4ed",
      "80a2b68b18faf0ae3d32b96f2962a140",
      "647463f54142f1be86ef29985ae0bcd6",
      "db1060321dee117f2ca38d579760a6e5",
      "b854afa732f2fe09739908791b61e7f0",
      "0117f062c54192cbf68682611277f112",
      "ead79d328ab57a7acdb7c25dec3c40ea",
      "aca86a7aba79cd4ae22498c1928d59fb",
      "c40dbc0fad6375e5ad11b9095d4aea5b",
      "ba6c9ac680611e19554673f67527b232",
      "47ff38736142bc456fb5f06f3df21bb6",
      "dc7400ac34b5e9aa13c3e77f43504704",
      "634911e6440683ff2dd56d8a60738c0d",
      "d2990443d64d439631be77c84d6470e2",
      "ac5ccb9accbde61c914f0683cc79fd8d"
  };
  for (int i = 0; i < kShowStyleStripCount; ++i) {
    EXPECT_EQ(RegionDigest(sheet, ShowStyleStripArea(i)), digests[i]) << "strip " << i;
  }
}

TEST(SceneSheetTest, CommandLineChoosesThePage) {
  CTempGameFolder folder;
  const std::string path = folder.GetPath() + "/styles.png";
  std::ostringstream out, err;
  EXPECT_EQ(RunSceneSheet({"--styles", path}, out, err), 0);
  // file_size throws if the file does not exist, so this also fails when the tool returns 0
  // without writing. The picture's content is not looked at here.
  EXPECT_GT(std::filesystem::file_size(path), 0u);
  // The wrong command lines are no argument at all, an unknown option, --styles without its path,
  // and four paths where at most three are accepted.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"--pages", path}, {"--styles"}, {"a.png", "b.png", "c.png", "d.png"}}) {
    std::ostringstream usageOut, usageErr;
    EXPECT_EQ(RunSceneSheet(args, usageOut, usageErr), 2);
    EXPECT_EQ(usageErr.str(), "usage: scene_sheet OUT.png [EFFECTS.png [PARTICLES.png]] | scene_sheet --styles OUT.png\n");
  }
}

}  // namespace
}  // namespace kvq
