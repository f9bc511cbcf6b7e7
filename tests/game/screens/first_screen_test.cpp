#include "game/screens/first_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "game/screens/title_screen.h"
#include "foundation/pack_archive.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

TEST(FirstScreenTest, TheTitleScreenOnTheTitleScriptWhenTheGameHasItElseTheStandIn) {
  CTempGameFolder folder;
  ClearPackIndexCaches();
  const std::unique_ptr<CScreenBase> standIn = MakeFirstScreen();
  EXPECT_EQ(standIn->GetKind(), 1) << "no title script: the stand-in screen";

  const std::string text = TextToShiftJis("motion Main() { }\n", "title_long.txt");
  folder.WriteFile("Ti.dat", BuildPackArchive(kPackFormatV5, "Ti.dat", {{"title_long.txt", test::Bytes(text.begin(), text.end())}}));
  ClearPackIndexCaches();
  const std::unique_ptr<CScreenBase> title = MakeFirstScreen();
  ASSERT_EQ(title->GetKind(), 3);
  const auto& screen = dynamic_cast<const CTitleScreen&>(*title);
  EXPECT_EQ(screen.GetScriptPath().GetRawPath(), kTitleScriptPath);
  EXPECT_EQ(screen.GetStartCommand(), "Main");
}

}  // namespace
}  // namespace kvq
