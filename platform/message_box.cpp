#include "platform/message_box.h"

#include <cstdio>

#include "platform/sjis_utf8.h"

namespace kvq {
namespace {

// Before a window back end exists the box can only be printed; the answer
// is the one that neither silences nor ignores anything.
int PrintBox(const std::string& textSjis, const std::string& captionSjis, unsigned type) {
  std::fprintf(stderr, "[%s]\n%s\n", SjisToUtf8(captionSjis).c_str(), SjisToUtf8(textSjis).c_str());
  return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
}

MessageBoxPresenter& Presenter() {
  static MessageBoxPresenter presenter = PrintBox;
  return presenter;
}

}  // namespace

int ShowMessageBox(const std::string& textSjis, const std::string& captionSjis, unsigned type) {
  return Presenter()(textSjis, captionSjis, type);
}

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  MessageBoxPresenter previous = std::move(Presenter());
  Presenter() = presenter ? std::move(presenter) : MessageBoxPresenter(PrintBox);
  return previous;
}

}  // namespace kvq
