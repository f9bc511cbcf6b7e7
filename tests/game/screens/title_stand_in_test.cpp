#include "game/screens/title_stand_in.h"

#include <gtest/gtest.h>

#include "engine/screen.h"
#include "foundation/pack_archive.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// The cast is unchecked, so the screen must really be a CScreen. Gives null if there is no such
// child.
CNodeBase* TitleOf(CScreenBase& screen) { return static_cast<CScreen&>(screen).GetRoot().FindChildByPath("Title"); }

TEST(TitleStandInTest, ShowsTheTitlePictureOnlyWhenTheGameHasOne) {
  CTempGameFolder folder;
  ClearPackIndexCaches();
  EXPECT_EQ(TitleOf(*MakeTitleStandInScreen()), nullptr) << "no cg archive: a plain white screen, no load error";

  // A single row of one pixel is enough, since only the node's presence is checked.
  test::PngFixture picture;
  picture.rows = {test::Bytes{0x20, 0x40, 0x60}};
  folder.WriteFile("cg.dat", BuildPackArchive(kPackFormatV5, "cg.dat", {{"title.png", test::WritePngFixture(picture)}}));
  ClearPackIndexCaches();  // the archive appeared under a name already looked up
  EXPECT_NE(TitleOf(*MakeTitleStandInScreen()), nullptr);
}

}  // namespace
}  // namespace kvq
