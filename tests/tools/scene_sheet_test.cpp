#include "tools/scene_sheet/scene_sheet.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/md5_hash.h"
#include "graphics/image32.h"
#include "graphics/int_rect.h"

namespace kvq {
namespace {

std::string RegionDigest(const CImage32& sheet, const CIntRect& area) {
  std::string bytes;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const uint32_t* row = sheet.GetRow(y);
    bytes.append(reinterpret_cast<const char*>(row + area.left), 4 * static_cast<size_t>(area.right - area.left));
  }
  return Md5Hex(bytes);
}

// The digests of the sheet reviewed by eye; a change to any node kind's drawing shows here.
TEST(SceneSheetTest, PartsMatchTheirReviewedDigests) {
  CImage32 sheet;
  MakeSceneSheet(sheet);
  ASSERT_EQ(sheet.GetWidth(), 800);
  ASSERT_EQ(sheet.GetHeight(), 1200);
  struct Part {
    const char* what;
    CIntRect area;
    const char* digest;
  };
  const std::vector<Part> parts = {
      {"outline styles", {0, 0, 800, 216}, "d6983f90d02029ac585a13d26b7718a4"},
      {"line shapes", {0, 216, 800, 432}, "9fc4af13969361104ed77b051cb5f82f"},
      {"zoomed outlines", {0, 432, 400, 600}, "93de4e059d255b42f01c43446353e2d0"},
      {"animation cells", {400, 432, 800, 600}, "cd4229cf1042f328b784df4d45d76f7b"},
      {"layered picture trees", {0, 600, 800, 852}, "04f2da98eb62808848116ad1e551a7ef"},
      {"sequence animations at fixed times", {0, 852, 800, 1200}, "abcc22b998edb5fb578c2922c7a93a8c"},
  };
  for (const Part& part : parts) EXPECT_EQ(RegionDigest(sheet, part.area), part.digest) << part.what;
}

TEST(SceneSheetTest, EffectPartsMatchTheirReviewedDigests) {
  CImage32 sheet;
  MakeEffectSheet(sheet);
  ASSERT_EQ(sheet.GetWidth(), 800);
  ASSERT_EQ(sheet.GetHeight(), 600);
  struct Part {
    const char* what;
    CIntRect area;
    const char* digest;
  };
  const std::vector<Part> parts = {
      {"buffers", {0, 0, 800, 200}, "1a51178337f553045b9db2f4e430c1a7"},
      {"filters", {0, 200, 800, 400}, "883a2aebaa77831a13d8a9442d25b8b9"},
      {"rain", {0, 400, 800, 600}, "1fff55d6514720f61cd877fa6af7982a"},
  };
  for (const Part& part : parts) EXPECT_EQ(RegionDigest(sheet, part.area), part.digest) << part.what;
}

TEST(SceneSheetTest, PictureEffectPartsMatchTheirReviewedDigests) {
  CImage32 sheet;
  MakeParticleSheet(sheet);
  ASSERT_EQ(sheet.GetWidth(), 800);
  ASSERT_EQ(sheet.GetHeight(), 600);
  struct Part {
    const char* what;
    CIntRect area;
    const char* digest;
  };
  const std::vector<Part> parts = {
      {"snow and bubbles", {0, 0, 800, 200}, "71ed2d757beab92dfc6eeaf7421c67bb"},
      {"swarm, fall, landscape and tunnel", {0, 200, 800, 400}, "649d7e0223826615ba60f609644cbb93"},
      {"sphere, noises and mask", {0, 400, 800, 600}, "c77a58f37dcb467836458f9b586cb34d"},
  };
  for (const Part& part : parts) EXPECT_EQ(RegionDigest(sheet, part.area), part.digest) << part.what;
}

// The second page needs a temporary game folder; without one the tool says so and writes nothing.
TEST(SceneSheetTest, WithoutATemporaryFolderTheToolFailsWithAMessage) {
  const char* previous = getenv("TMPDIR");
  const std::string saved = previous ? previous : "";
  setenv("TMPDIR", "/nonexistent/kvq-scene-sheet", 1);
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunSceneSheet({"/nonexistent/kvq-scene-sheet/out.png"}, out, err);
  if (previous) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err.str().rfind("scene_sheet: ", 0), 0u) << err.str();
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace kvq
