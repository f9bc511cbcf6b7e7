/*
 * Swaps in a presenter that stores each box converted from Shift-JIS and returns at once, so no
 * test waits for a click.
 */
#include "tests/support/box_recorder.h"

#include "platform/sjis_utf8.h"

namespace kvq {

CBoxRecorder::CBoxRecorder() {
  m_previous = SetMessageBoxPresenter([this](const std::string& text, const std::string& caption, unsigned) {
    m_boxes.push_back({SjisToUtf8(text), SjisToUtf8(caption)});
    return IDOK;
  });
}

CBoxRecorder::~CBoxRecorder() { SetMessageBoxPresenter(m_previous); }

}  // namespace kvq
