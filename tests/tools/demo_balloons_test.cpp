// The demo's balloon scene (demo/sc/balloons.txt) run by kvqrun on the demo packed as the game
// packs it, once the texts have typed out, compared with a golden picture reviewed by eye.
// KVQ_UPDATE_GOLDEN=1 writes it anew.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/golden_picture.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqrun/kvqrun.h"

namespace kvq {
namespace {

TEST(DemoBalloonsTest, TheDemosBalloonsMatchTheirGoldenPicture) {
  CTempGameFolder folder;
  PackGame(KVQ_DEMO_DIR, folder.GetPath() + "game", CPackFolderOptions());
  const std::string shot = folder.GetPath() + "balloons.png";
  std::ostringstream out;
  std::ostringstream err;
  const int code =
      RunKvqrun({folder.GetPath() + "game", "--script", "sc/balloons.txt", "--ms", "4100", "--shot", "4000:" + shot},
                out, err);
  ClearPackIndexCaches();
  ASSERT_EQ(code, 0) << err.str();
  EXPECT_EQ(err.str(), "") << "no box and no shot left out";
  CImage32 picture;
  ASSERT_EQ(DecodePng(picture, folder.ReadFile("balloons.png")), kPngOk);
  // The outlines rest on sines and cosines, whose last bit may differ between processors.
  test::CheckGoldenPicture(picture, std::string(KVQ_GOLDEN_DIR) + "/demo_balloons.png",
                           {.channelDifference = 3, .strayPixels = 200});
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the golden picture";
}

}  // namespace
}  // namespace kvq
