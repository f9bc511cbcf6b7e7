#pragma once

#include <FL/x.H>
#include <X11/Xutil.h>

#include <string>

namespace kvq {

// A window property of UTF-8 text; empty when it is missing.
inline std::string Utf8Property(Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(fl_display, window, XInternAtom(fl_display, name, False), 0, 1024, False,
                         XInternAtom(fl_display, "UTF8_STRING", False), &type, &format, &count, &after, &data) !=
          Success ||
      data == nullptr) {
    return "";
  }
  std::string text(reinterpret_cast<const char*>(data), count);
  XFree(data);
  return text;
}

// WM_NAME as a window manager that reads only it decodes it.
inline std::string DecodedWindowName(Window window) {
  XTextProperty name{};
  if (XGetWMName(fl_display, window, &name) == 0) return "";
  char** list = nullptr;
  int count = 0;
  std::string text;
  if (Xutf8TextPropertyToTextList(fl_display, &name, &list, &count) == Success && count > 0) text = list[0];
  if (list != nullptr) XFreeStringList(list);
  if (name.value != nullptr) XFree(name.value);
  return text;
}

}  // namespace kvq
