#include "tests/support/source_paths.h"
#include "tools/scene3d_sheet/scene3d_sheet.h"

#include <gtest/gtest.h>

#include "graphics/image32.h"
#include "tests/support/golden_picture.h"
#include "tests/support/lwo_writer.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// Every cell of the 3D review sheet against its picture reviewed by eye
// (KVQ_UPDATE_GOLDEN=1 writes them anew).
TEST(Scene3DSheetTest, CellsMatchTheirReviewedPictures) {
  CTempGameFolder folder;
  test::WriteLwoModelArchive(folder);
  CRecordedMessageBoxes boxes;
  const auto& names = Scene3DCellNames();
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    CImage32 cell;
    MakeScene3DCell(cell, int(i));
    test::CheckGoldenPicture(cell, std::string(test::GoldenDir()) + "/scene3d_" + names[i] + ".png");
  }
  EXPECT_TRUE(boxes.GetBoxes().empty());
}

}  // namespace
}  // namespace kvq
