#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"

namespace kvq {

// Records the failure boxes that the code under test shows (captions and texts in UTF-8) and
// answers each with OK.
class CBoxRecorder {
 public:
  struct Box {
    std::string caption;
    std::string text;
  };

  CBoxRecorder() {
    ResetErrorBoxFlags();
    m_previous = SetMessageBoxPresenter([this](const std::string& text, const std::string& caption, unsigned) {
      m_boxes.push_back({SjisToUtf8(caption), SjisToUtf8(text)});
      return IDOK;
    });
  }
  ~CBoxRecorder() {
    SetMessageBoxPresenter(m_previous);
    ResetErrorBoxFlags();
  }
  CBoxRecorder(const CBoxRecorder&) = delete;
  CBoxRecorder& operator=(const CBoxRecorder&) = delete;

  const std::vector<Box>& Boxes() const { return m_boxes; }

 private:
  std::vector<Box> m_boxes;
  MessageBoxPresenter m_previous;
};

// Runs the action, which must end the program through the fatal box(es) with the given caption
// and source-file code; returns how many boxes it showed.
template <typename Action>
size_t ExpectFatal(Action action, const std::string& caption, int fileCode) {
  CBoxRecorder recorder;
  EXPECT_THROW(action(), CException_Internal);
  const std::string code = "QD47PX-1.0-" + std::to_string(fileCode) + "-";
  EXPECT_FALSE(recorder.Boxes().empty());
  for (const CBoxRecorder::Box& box : recorder.Boxes()) {
    EXPECT_NE(box.caption.find(caption), std::string::npos) << box.caption;
    EXPECT_NE(box.text.find(code), std::string::npos) << box.text;
  }
  return recorder.Boxes().size();
}

}  // namespace kvq
