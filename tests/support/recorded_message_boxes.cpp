/*
 * Replaces the message box presenter for the object's lifetime and clears the error-box flags at
 * both ends.
 */
#include "tests/support/recorded_message_boxes.h"

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "platform/sjis_utf8.h"

namespace kvq {

CRecordedMessageBoxes::CRecordedMessageBoxes(int answer) {
  ResetErrorBoxFlags();
  // The presenter keeps this pointer, so the object must outlive its installation.
  m_previous =
      SetMessageBoxPresenter([this, answer](const std::string& text, const std::string& caption, unsigned type) {
        m_boxes.push_back({SjisToUtf8(text), SjisToUtf8(caption), type, DescribeErrorDetail()});
        return answer;
      });
}

CRecordedMessageBoxes::~CRecordedMessageBoxes() {
  SetMessageBoxPresenter(m_previous);
  ResetErrorBoxFlags();
}

}  // namespace kvq
