/*
 * Runs ConfirmProgramFile with scripted file dialogs and recorded message boxes in place of a
 * player. An existing path comes straight back; a missing one brings a warning and then file
 * questions until an existing file is chosen. Cancelling brings an error box and a CProgramExit.
 * The choices and recorders must be in place before the call, which takes its answers from them.
 */
#include "foundation/program_file.h"

#include <gtest/gtest.h>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "platform/win_types.h"
#include "tests/support/headless_dialogs.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

TEST(ProgramFileTest, AnExistingProgramFileIsTakenWithoutAQuestion) {
  CTempGameFolder folder;
  folder.WriteFile("Pavane", "program");
  CHeadlessDialogScope dialogs;
  CRecordedMessageBoxes boxes;
  EXPECT_EQ(ConfirmProgramFile(folder.GetPath() + "Pavane"), folder.GetPath() + "Pavane");
  EXPECT_TRUE(boxes.GetBoxes().empty());
  EXPECT_TRUE(dialogs.Backend().GetFileRequests().empty());
}

// The file was deleted while the program ran: the player points at a copy.
// A choice of a file that does not exist is asked again.
TEST(ProgramFileTest, AMissingProgramFileIsAskedForAndTheChosenFileTaken) {
  CTempGameFolder folder;
  folder.WriteFile("moved/Pavane", "program");
  CHeadlessDialogScope dialogs;
  dialogs.Backend().AddFileChoice(folder.GetPath() + "moved/none");
  dialogs.Backend().AddFileChoice(folder.GetPath() + "moved/Pavane");
  CRecordedMessageBoxes boxes;
  SetErrorBoxStyle(GameErrorBoxStyle());
  // Linux appends " (deleted)" to the reported path of a running program whose file was removed.
  // The suffix must be stripped: the warning below names plain "Pavane".
  EXPECT_EQ(ConfirmProgramFile(folder.GetPath() + "Pavane (deleted)"), folder.GetPath() + "moved/Pavane");

  // One box for two questions: the warning is not repeated after the choice of a missing file.
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  const CRecordedMessageBoxes::Box& warning = boxes.GetBoxes()[0];
  EXPECT_EQ(warning.caption, "Pavane");
  EXPECT_EQ(warning.type, unsigned(MB_ICONWARNING | MB_SETFOREGROUND));
  EXPECT_EQ(warning.text,
            "プログラムファイルの位置の取得に失敗しました\n\n"
            "プログラムは下記の位置に現在実行中のプログラムファイルがあると\n"
            "認識しましたが、該当するプログラムファイルは存在しません\n\n" +
                folder.GetPath() + "Pavane\n\n"
                "お手数ですが現在実行中のプログラムファイルを指定してください\n\n"
                "問題が解決しない場合は、サポートまでご連絡ください\n");
  const auto& requests = dialogs.Backend().GetFileRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].title, "現在実行中のプログラムファイルの指定");
  EXPECT_EQ(requests[0].filter, "プログラムファイル\t*");
  // The dialog opens in the folder of the missing file, with its closing slash kept.
  EXPECT_EQ(requests[0].startFolder, folder.GetPath());
}

TEST(ProgramFileTest, CancellingTheQuestionEndsTheProgramWithCodeOne) {
  CTempGameFolder folder;
  CHeadlessDialogScope dialogs;
  // An empty optional stands for a cancelled dialog.
  dialogs.Backend().AddFileChoice(std::nullopt);
  CRecordedMessageBoxes boxes;
  SetErrorBoxStyle(GameErrorBoxStyle());
  // Starts at 0 so that a call which returns without throwing fails the check for 1.
  int code = 0;
  try {
    ConfirmProgramFile(folder.GetPath() + "Pavane");
  } catch (const CProgramExit& exit) {
    code = exit.GetCode();
  }
  EXPECT_EQ(code, 1);
  // Box 0 is the missing-file warning, box 1 the error shown before the exit.
  ASSERT_EQ(boxes.GetBoxes().size(), 2u);
  EXPECT_EQ(boxes.GetBoxes()[1].caption, "Pavane");
  EXPECT_EQ(boxes.GetBoxes()[1].type, unsigned(MB_ICONERROR | MB_SETFOREGROUND));
  EXPECT_EQ(boxes.GetBoxes()[1].text,
            "プログラムファイルの位置が指定されていません\n処理の続行が不可能なため強制終了します");
  // A cancel ends the questions, unlike a wrong choice, which is asked again.
  EXPECT_EQ(dialogs.Backend().GetFileRequests().size(), 1u);
}

}  // namespace
}  // namespace kvq
