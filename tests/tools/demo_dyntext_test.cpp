// The demo's dynamic text scene (demo/sc/dyntext.txt) run by kvqrun on the demo packed as the
// game packs it: the message waiting at its W mark, typing on after "Next" with its coloured
// word fading in, and typed out with its OBJECT badge and blurred shadow, while the player
// types ASCII (markup characters included) and Japanese into the edit box. Golden pictures
// reviewed by eye; KVQ_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/demo_script_shots.h"
#include "tests/support/golden_picture.h"

namespace kvq {
namespace {

TEST(DemoDynamicTextTest, TheDemosDynamicTextMatchesItsGoldenPictures) {
  test::CheckDemoScriptShots(KVQ_DEMO_DIR, "sc/dyntext.txt", "2400 click 200 415\n2500 type Hello (<&)\n2700 type 日本語\n",
                             4600, {1000, 2400, 4500}, std::string(KVQ_GOLDEN_DIR) + "/demo_dyntext");
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the golden pictures";
}

}  // namespace
}  // namespace kvq
