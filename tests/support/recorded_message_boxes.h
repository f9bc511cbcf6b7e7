#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

namespace kvq {

// While it lives, message boxes are recorded instead of shown and answered
// with a fixed answer; the run-wide error-box flags start clear.
class CRecordedMessageBoxes {
 public:
  struct Box {
    std::string text;  // UTF-8
    std::string caption;
    unsigned type;
    // The detail line a game maker's tool prints under the box (UTF-8).
    std::string detail;
  };

  explicit CRecordedMessageBoxes(int answer = IDOK);
  CRecordedMessageBoxes(const CRecordedMessageBoxes&) = delete;
  CRecordedMessageBoxes& operator=(const CRecordedMessageBoxes&) = delete;
  ~CRecordedMessageBoxes();

  const std::vector<Box>& GetBoxes() const { return m_boxes; }

 private:
  std::vector<Box> m_boxes;
  MessageBoxPresenter m_previous;
};

}  // namespace kvq
