/*
 * Writes a shown window's title and class straight to its X properties. The title goes out both as
 * UTF-8 and in an X text encoding.
 */
#include "platform/fltk_window_names.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xutil.h>

#include <string>

namespace kvq {

void NameToolkitWindow(Fl_Window& window) {
  // The X window exists only once the toolkit window is shown.
  if (!window.shown() || fl_display == nullptr) return;
  const Window xid = fl_xid(&window);
  std::string title = window.label() != nullptr ? window.label() : "";
  const Atom utf8 = XInternAtom(fl_display, "UTF8_STRING", False);
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
    XChangeProperty(fl_display, xid, XInternAtom(fl_display, name, False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
  }
  char* list[] = {title.data()};
  XTextProperty encoded{};
  if (Xutf8TextListToTextProperty(fl_display, list, 1, XStdICCTextStyle, &encoded) == Success) {
    XSetWMName(fl_display, xid, &encoded);
    XSetWMIconName(fl_display, xid, &encoded);
    XFree(encoded.value);
  }
  std::string className = window.xclass() != nullptr ? window.xclass() : "";
  if (!className.empty()) {
    // The same text serves as both the instance and the class name; an empty class leaves the
    // property untouched.
    XClassHint classHint{className.data(), className.data()};
    XSetClassHint(fl_display, xid, &classHint);
  }
  // Sends the requests now instead of leaving them queued until later traffic.
  XFlush(fl_display);
}

}  // namespace kvq
