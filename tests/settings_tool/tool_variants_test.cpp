// The tool's build of the shared code: its boxes name the tool and number its
// source files its own way, and it reads loose files only.
#include "settings_tool/tool_variants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/pack_archive.h"
#include "platform/sjis_utf8.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// Puts each test under the tool's settings and takes them back afterwards. The box style and the
// loose-files switch outlive a single test, so leaving either set would change what later tests in
// the same process see.
class ToolVariants : public testing::Test {
 protected:
  ToolVariants() { UseToolVariants(); }
  ~ToolVariants() override {
    SetErrorBoxStyle(GameErrorBoxStyle());
    SetLooseFilesOnly(false);
  }

  CTempGameFolder folder;
  CRecordedMessageBoxes boxes;
};

TEST_F(ToolVariants, BoxesCarryTheToolsTitleAndFileCodes) {
  EXPECT_THROW(RaiseFatalError(20405, 414, 0, "Internal Error", InternalErrorText()), CException_Internal);
  ShowSaveError(10108, 72, 5, CFilePath("UserData/KXKeyMap.dat"));
  ShowSaveError(3, 709, 1, CFilePath("UserData/KXConfig.ini"));
  ASSERT_EQ(boxes.GetBoxes().size(), 3u);
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Lantern Tales -\nCommon Edition 設定ツール - Internal Error");
  // Source number 20405 comes out as 20001, while the line, 414, passes through unchanged and the
  // last argument is printed as eight digits in brackets.
  EXPECT_NE(boxes.GetBoxes()[0].text.find("Code: QD47PX.C-1.0-20001-414 [00000000]"), std::string::npos);
  EXPECT_EQ(boxes.GetBoxes()[1].caption, "Pavane - Lantern Tales -\nCommon Edition 設定ツール - Save Error");
  EXPECT_NE(boxes.GetBoxes()[1].text.find("Code: QD47PX.C-1.0-10005-72 [00000005]"), std::string::npos);
  EXPECT_NE(boxes.GetBoxes()[2].text.find("Code: QD47PX.C-1.0-3-709 ["), std::string::npos) << "no code of its own";
  // Back in the game's style within the same test: the caption loses the tool's name, the code
  // loses its ".C", and 30046 is printed as given.
  SetErrorBoxStyle(GameErrorBoxStyle());
  ShowSaveError(30046, 127, 1, CFilePath("UserData/KXConfig.ini"));
  ASSERT_EQ(boxes.GetBoxes().size(), 4u);
  EXPECT_EQ(boxes.GetBoxes()[3].caption, "Pavane - Save Error");
  EXPECT_NE(boxes.GetBoxes()[3].text.find("Code: QD47PX-1.0-30046-127 [00000001]"), std::string::npos);
}

TEST_F(ToolVariants, OnlyLooseFilesAreRead) {
  const std::string text = "IsUseEffect = false";
  // The archive bears the name of the UserData folder, so UserData/Packed.ini can only be met as
  // its entry Packed.ini, while Loose.ini exists only on disk.
  folder.WriteFile("UserData.dat", BuildPackArchive(kPackFormatV5, "UserData.dat",
                                                    {{"Packed.ini", std::vector<uint8_t>(text.begin(), text.end())}}));
  folder.WriteFile("UserData/Loose.ini", text);
  ClearPackIndexCaches();
  CFileStream packed;
  EXPECT_EQ(packed.Load(CFilePath("UserData/Packed.ini"), true), 1001) << "the loose reader's code + 1000";
  CFileStream refused;
  // The file is there, but false rules out loose files and the tool reads nothing else, so the
  // answer is 1000 and not the 1001 of an absent file.
  EXPECT_EQ(refused.Load(CFilePath("UserData/Loose.ini"), false), 1000);
  CFileStream loose;
  ASSERT_EQ(loose.Load(CFilePath("UserData/Loose.ini"), true), 0);
  EXPECT_EQ(loose.GetSize(), text.size());
  CFileStream opened;
  // Open has its own code for the same absent file, 1002 where Load gives 1001.
  EXPECT_EQ(opened.Open(CFilePath("UserData/Packed.ini"), "rb", true), 1002);
  // The path and arguments below repeat the first Load, so the switch alone accounts for the
  // different result.
  SetLooseFilesOnly(false);
  CFileStream game;
  EXPECT_EQ(game.Load(CFilePath("UserData/Packed.ini"), true), 0) << "the game finds it in the folder's archive";
}

}  // namespace
}  // namespace kvq
