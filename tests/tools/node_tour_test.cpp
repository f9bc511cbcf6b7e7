// The demo's node tour (demo/sc/nodes.txt) run by kvqrun on the demo packed as the game packs
// it, with the mouse moved over the plain button: shots at three moments compared with golden
// pictures reviewed by eye. KVQ_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/demo_script_shots.h"
#include "tests/support/golden_picture.h"

namespace kvq {
namespace {

// Every node kind has entered by the first shot; the second falls in the draw effects, after
// the mouse has come over the button; the third is the end state.
TEST(NodeTourTest, TheDemosNodeTourMatchesItsGoldenPictures) {
  test::CheckDemoScriptShots(KVQ_DEMO_DIR, "sc/nodes.txt", "1800 move 300 450\n", 5100, {1000, 2600, 5000},
                             std::string(KVQ_GOLDEN_DIR) + "/node_tour");
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the golden pictures";
}

}  // namespace
}  // namespace kvq
