// The demo's dynamic text scene (demo/sc/dyntext.txt) run by kvqrun on the demo packed as the
// game packs it: the message waiting at its W mark, typing on after "Next" with its coloured
// word fading in, and typed out with its OBJECT badge and blurred shadow, while the player
// types ASCII (markup characters included) and Japanese into the edit box. Golden pictures
// reviewed by eye; KVQ_UPDATE_GOLDEN=1 writes them anew.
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

constexpr int kShotTimes[] = {1000, 2400, 4500};

TEST(DemoDynamicTextTest, TheDemosDynamicTextMatchesItsGoldenPictures) {
  CTempGameFolder folder;
  PackGame(KVQ_DEMO_DIR, folder.GetPath() + "game", CPackFolderOptions());
  folder.WriteFile("input.txt", "2400 click 200 415\n2500 type Hello (<&)\n2700 type 日本語\n");
  std::vector<std::string> args = {folder.GetPath() + "game", "--script", "sc/dyntext.txt", "--input",
                                   folder.GetPath() + "input.txt", "--ms", "4600"};
  for (const int ms : kShotTimes) {
    args.push_back("--shot");
    args.push_back(std::to_string(ms) + ":" + folder.GetPath() + std::to_string(ms) + ".png");
  }
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunKvqrun(args, out, err);
  ClearPackIndexCaches();
  ASSERT_EQ(code, 0) << err.str();
  EXPECT_EQ(err.str(), "") << "no box and no shot left out";

  for (const int ms : kShotTimes) {
    const std::vector<uint8_t> bytes = folder.ReadFile(std::to_string(ms) + ".png");
    CImage32 shot;
    ASSERT_EQ(DecodePng(shot, bytes), kPngOk) << ms;
    test::CheckGoldenPicture(shot, std::string(KVQ_GOLDEN_DIR) + "/demo_dyntext_" + std::to_string(ms) + ".png");
  }
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the golden pictures";
}

}  // namespace
}  // namespace kvq
