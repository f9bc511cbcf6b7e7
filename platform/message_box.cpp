#include "platform/message_box.h"

#include <cstdio>
#include <utility>

#include "platform/sjis_utf8.h"

namespace kvq {
namespace {

// Before a window back end exists the box can only be printed; the answer
// is the one that neither silences nor ignores anything.
int PrintBox(const std::string& textSjis, const std::string& captionSjis, unsigned type) {
  std::fprintf(stderr, "[%s]\n%s\n", SjisToUtf8(captionSjis).c_str(), SjisToUtf8(textSjis).c_str());
  return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

HWND g_owner = nullptr;

MessageBoxPresenter& Presenter() {
  static MessageBoxPresenter presenter = PrintBox;
  return presenter;
}

}  // namespace

int ShowMessageBox(HWND owner, const std::string& textSjis, const std::string& captionSjis, unsigned type) {
  // Boxes may nest (a presenter may run code that shows another): restore the outer owner.
  struct COwnerScope {
    HWND outer;
    ~COwnerScope() { g_owner = outer; }
  } scope{std::exchange(g_owner, owner)};
  return Presenter()(textSjis, captionSjis, type);
}

HWND GetMessageBoxOwner() { return g_owner; }

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  MessageBoxPresenter previous = std::move(Presenter());
  Presenter() = presenter ? std::move(presenter) : MessageBoxPresenter(PrintBox);
  return previous;
}

}  // namespace kvq
