#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

namespace kvq {

// Records the message boxes shown while it lives (text and caption in
// UTF-8) and answers each with OK; restores the previous presenter after.
class CBoxRecorder {
 public:
  struct Box {
    std::string text;
    std::string caption;
  };

  CBoxRecorder();
  ~CBoxRecorder();
  CBoxRecorder(const CBoxRecorder&) = delete;
  CBoxRecorder& operator=(const CBoxRecorder&) = delete;

  const std::vector<Box>& Boxes() const { return m_boxes; }

 private:
  std::vector<Box> m_boxes;
  MessageBoxPresenter m_previous;
};

}  // namespace kvq
