#include "platform/window_finder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace kvq {
namespace {

// The children of a window, bottom of the stack first.
std::vector<Window> ChildWindows(Display* display, Window parent) {
  Window root = 0;
  Window parentOfParent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) == 0) return result;
  result.assign(children, children + count);
  if (children != nullptr) XFree(children);
  return result;
}

std::string WindowClass(Display* display, Window window) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return {};
  std::string name = hint.res_class != nullptr ? hint.res_class : "";
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return name;
}

std::string TextProperty(Display* display, Window window, const char* name) {
  const Atom property = XInternAtom(display, name, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  constexpr long kLongestText = 4096 / 4;
  if (XGetWindowProperty(display, window, property, 0, kLongestText, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success) {
    return {};
  }
  std::string text = data != nullptr && format == 8 ? std::string(reinterpret_cast<char*>(data), count) : "";
  if (data != nullptr) XFree(data);
  return text;
}

}  // namespace

CWindowFinder::CWindowFinder() : m_display(XOpenDisplay(nullptr)) {}

CWindowFinder::~CWindowFinder() {
  if (m_display != nullptr) XCloseDisplay(m_display);
}

bool CWindowFinder::Matches(unsigned long window, const std::string& programPath, const std::string& className) {
  if (!className.empty() && WindowClass(m_display, window) != className) return false;
  return programPath.empty() || TextProperty(m_display, window, kProgramPropertyName) == programPath;
}

// A reparenting window manager puts each program's window inside a frame of
// its own: the frames' children are looked at too.
unsigned long CWindowFinder::Find(const std::string& programPath, const std::string& className) {
  if (m_display == nullptr) return 0;
  for (const Window top : ChildWindows(m_display, DefaultRootWindow(m_display))) {
    if (Matches(top, programPath, className)) return top;
    for (const Window framed : ChildWindows(m_display, top)) {
      if (Matches(framed, programPath, className)) return framed;
    }
  }
  return 0;
}

// Mapping restores an iconified window and shows a hidden one; the raise is
// what puts it on top where no window manager runs. A window manager that
// follows the desktop's conventions activates it on the request.
void CWindowFinder::BringToFront(unsigned long window) {
  if (m_display == nullptr || window == 0) return;
  XMapRaised(m_display, window);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // asked by an application
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XSync(m_display, False);
}

}  // namespace kvq
