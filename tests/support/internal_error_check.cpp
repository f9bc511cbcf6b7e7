/*
 * Checks that an action reports an error through a message box and then throws
 * CException_Internal. Each check records the boxes shown while the action runs, then compares
 * caption and text with what the error should produce. The code line in the text ties the error to
 * a file code and, where given, a line.
 */
#include "tests/support/internal_error_check.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/exception.h"
#include "tests/support/recorded_message_boxes.h"

namespace kvq {

void ExpectInternalError(const std::function<void()>& action, int fileCode, int line) {
  // The recorder has to exist before the action runs, or the box would not be caught.
  CRecordedMessageBoxes boxes;
  EXPECT_THROW(action(), CException_Internal);
  // Stops here unless there is exactly one box, so the access to the first element below is valid.
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  const CRecordedMessageBoxes::Box& box = boxes.GetBoxes()[0];
  const std::string codeLine = "Code: QD47PX-1.0-" + std::to_string(fileCode) + "-" + std::to_string(line) + " [00000000]";
  EXPECT_NE(box.text.find(codeLine), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("内部で不正な処理を行いました"), std::string::npos);
  EXPECT_EQ(box.caption, "Pavane - Internal Error");
}

namespace {

// The box's code line must contain code.
void ExpectSyntaxErrorWithCode(const std::function<void()>& action, const std::string& code) {
  CRecordedMessageBoxes boxes;
  EXPECT_THROW(action(), CException_Internal);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  const CRecordedMessageBoxes::Box& box = boxes.GetBoxes()[0];
  EXPECT_NE(box.text.find(code), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("スクリプト解析中に不正な処理を行いました"), std::string::npos);
  EXPECT_EQ(box.caption, "Pavane - Sintax Error");
}

}  // namespace

// The closing dash ends the file code, so 12 does not match 123, while the line number is left
// open.
void ExpectSyntaxError(const std::function<void()>& action, int fileCode) {
  ExpectSyntaxErrorWithCode(action, "Code: QD47PX-1.0-" + std::to_string(fileCode) + "-");
}

// The closing " [" ends the line number, so 34 does not match 345.
void ExpectSyntaxError(const std::function<void()>& action, int fileCode, int line) {
  ExpectSyntaxErrorWithCode(action, "Code: QD47PX-1.0-" + std::to_string(fileCode) + "-" + std::to_string(line) + " [");
}

void ExpectRefusedWithBox(const std::function<void()>& action, const std::string& label, const std::string& caption,
                          int fileCode) {
  CRecordedMessageBoxes boxes;
  EXPECT_THROW(action(), CException_Internal) << label;
  ASSERT_FALSE(boxes.GetBoxes().empty()) << label;
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - " + caption) << label;
  // Only the first box is examined. The dashes on both sides keep file code 12 from matching 112
  // or 123.
  EXPECT_NE(boxes.GetBoxes()[0].text.find("-" + std::to_string(fileCode) + "-"), std::string::npos)
      << label << "\n"
      << boxes.GetBoxes()[0].text;
}

}  // namespace kvq
