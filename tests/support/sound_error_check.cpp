/*
 * Runs an action while message boxes are recorded, then compares the single recorded box with the
 * expected caption, text and code line.
 */
#include "tests/support/sound_error_check.h"

#include <gtest/gtest.h>

#include "foundation/exception.h"
#include "foundation/shift_jis.h"
#include "tests/support/recorded_message_boxes.h"

namespace kvq {

void ExpectSoundError(const std::function<void()>& action, int fileCode, int line, uint32_t systemError) {
  CRecordedMessageBoxes boxes;
  EXPECT_THROW(action(), CException_Internal);
  // A wrong count leaves the function here, so the index below never reads an empty list.
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  const CRecordedMessageBoxes::Box& box = boxes.GetBoxes()[0];
  EXPECT_NE(box.caption.find("Sound Error"), std::string::npos) << box.caption;
  EXPECT_NE(box.text.find("サウンド処理中に不正な処理を行いました"), std::string::npos);
  // The system error is padded to eight hex digits: 5 gives [00000005].
  const std::string code = FormatString("Code: QD47PX-1.0-%d-%d [%08X]", fileCode, line, systemError);
  EXPECT_NE(box.text.find(code), std::string::npos) << box.text;
}

}  // namespace kvq
