/*
 * Checks the error boxes by putting a scripted presenter in place of the real message box. Each
 * shown box is recorded with its text, caption and type, and the next scripted answer is returned
 * to the code under test. The tests then check the wording, whether an answer silences later boxes
 * of that kind, and when an exception ends the program. The last test covers the Shift_JIS
 * conversion that these texts pass through.
 */
#include "foundation/error_box.h"

#include <gtest/gtest.h>

#include <deque>

#include "foundation/exception.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"

namespace kvq {
namespace {

struct ShownBox {
  std::string text;  // UTF-8
  std::string caption;
  unsigned type;
};

// Answers boxes from a script and records what was shown.
class ErrorBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetErrorBoxFlags();
    // Setting a presenter returns the one it replaces, which TearDown puts back. That step is
    // needed because the lambda holds this fixture's pointer and must not be called after the
    // test.
    m_previous = SetMessageBoxPresenter([this](const std::string& text, const std::string& caption, unsigned type) {
      m_shown.push_back({SjisToUtf8(text), SjisToUtf8(caption), type});
      // With no answer left in the script the box is treated as confirmed, so boxes with a lone OK
      // button need no entry.
      if (m_answers.empty()) return IDOK;
      const int answer = m_answers.front();
      m_answers.pop_front();
      return answer;
    });
  }
  void TearDown() override {
    SetMessageBoxPresenter(m_previous);
    ResetErrorBoxFlags();
  }

  std::vector<ShownBox> m_shown;
  std::deque<int> m_answers;
  MessageBoxPresenter m_previous;
};

// The message reaches the user through the box, so the exception carries just its name. The code
// line joins both numbers and prints the last argument as eight hex digits: 0x57 becomes
// [00000057].
TEST_F(ErrorBoxTest, FatalErrorShowsCodeLineAndThrowsEmptyInternalException) {
  try {
    RaiseFatalError(10222, 229, 0x57, "System Error", Utf8ToSjis("失敗"));
    FAIL() << "must throw";
  } catch (const CException_Internal& e) {
    EXPECT_EQ(e.GetMessage(), "");
    EXPECT_EQ(e.GetName(), "InternalException");
  }
  ASSERT_EQ(m_shown.size(), 1u);
  EXPECT_EQ(m_shown[0].caption, "Pavane - System Error");
  EXPECT_EQ(m_shown[0].text,
            "失敗\n以下のエラーコードをサポートまでご報告ください\n\nCode: QD47PX-1.0-10222-229 [00000057]\n\n"
            "処理の続行が不可能なためプログラムを強制終了します");
  EXPECT_EQ(m_shown[0].type, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

TEST_F(ErrorBoxTest, SaveErrorYesSilencesNoKeepsShowing) {
  // The first box is answered No and the second still appears; that one is answered Yes, so the
  // third call shows nothing. Neither answer throws, unlike No on a load error.
  m_answers = {IDNO, IDYES};
  ShowSaveErrorForPath(10100, 5, 0xC0000022u, "/game/UserData/Play0001.dat");
  ShowSaveErrorForPath(10100, 5, 0, "x");
  ShowSaveErrorForPath(10100, 5, 0, "x");
  ASSERT_EQ(m_shown.size(), 2u);
  EXPECT_EQ(m_shown[0].caption, "Pavane - Save Error");
  EXPECT_NE(m_shown[0].text.find("ファイルの保存に失敗しました\n/game/UserData/Play0001.dat\n"), std::string::npos);
  EXPECT_NE(m_shown[0].text.find("Code: QD47PX-1.0-10100-5 [C0000022]"), std::string::npos);
  EXPECT_EQ(m_shown[0].type, MB_YESNO | MB_ICONWARNING | MB_SETFOREGROUND);
}

TEST_F(ErrorBoxTest, LoadErrorYesIgnoresLaterOnesButRaiseIsNeverSilenced) {
  m_answers = {IDYES};
  ShowLoadError(10102, 1, 0);
  ShowLoadError(10102, 2, 0);
  ASSERT_EQ(m_shown.size(), 1u);
  EXPECT_EQ(m_shown[0].caption, "Pavane - Load Error");
  EXPECT_NE(m_shown[0].text.find("・フォルダ名に特殊な文字が使用されている"), std::string::npos);
  // The Yes given above silences ShowLoadError alone. RaiseLoadError still shows its box and
  // throws, since its caller cannot go on.
  EXPECT_THROW(RaiseLoadError(10102, 3, 0), CException_Internal);
  ASSERT_EQ(m_shown.size(), 2u);
  EXPECT_NE(m_shown[1].text.find("Code: QD47PX-1.0-10102-3 [00000000]\n\n処理の続行が不可能"), std::string::npos);
}

// No means stop: a second box with the closing notice follows and then the exception. Only the
// first box uses the script; the notice gets the default OK.
TEST_F(ErrorBoxTest, LoadErrorNoShowsClosingNoticeAndThrows) {
  m_answers = {IDNO};
  EXPECT_THROW(ShowLoadError(10102, 1, 0), CException_Internal);
  ASSERT_EQ(m_shown.size(), 2u);
  EXPECT_EQ(m_shown[1].caption, "Pavane - Load Error");
  EXPECT_EQ(m_shown[1].text, "処理の続行が不可能なためプログラムを強制終了します");
  EXPECT_EQ(m_shown[1].type, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

TEST_F(ErrorBoxTest, InfiniteLoopWarning) {
  m_answers = {IDYES};
  ShowInfiniteLoopError(20000, 7, 0);
  ShowInfiniteLoopError(20000, 7, 0);
  ASSERT_EQ(m_shown.size(), 1u);
  EXPECT_EQ(m_shown[0].caption, "Pavane - InfiniteLoop Error");
  // Clearing the flags brings the warning back after the Yes, which lets the same test go on to
  // the No branch.
  ResetErrorBoxFlags();
  m_answers = {IDNO};
  EXPECT_THROW(ShowInfiniteLoopError(20000, 7, 0), CException_Internal);
  EXPECT_EQ(m_shown.back().text, "処理の続行が不可能なためプログラムを強制終了します");
}

TEST(ShiftJisConversion, RoundTripsJapaneseAndMarksBadBytes) {
  const std::string utf8 = "表示テスト";
  const std::string sjis = Utf8ToSjis(utf8);
  // The second byte of this character is 0x5C, the code of a backslash, which is what makes
  // bytewise searching in Shift_JIS text unreliable.
  EXPECT_EQ(sjis.substr(0, 2), "\x95\x5C");
  EXPECT_EQ(SjisToUtf8(sjis), utf8);
  // A lead byte at the end of the text has no partner, so it is turned into a question mark
  // instead of being read past the end.
  EXPECT_EQ(SjisToUtf8("a\x95"), "a?");
}

}  // namespace
}  // namespace kvq
