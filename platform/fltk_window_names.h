#pragma once

class Fl_Window;

namespace kvq {

// Names a shown toolkit window for the window manager after its label (UTF-8)
// and class: _NET_WM_NAME in UTF-8 for the managers that read it, WM_NAME in
// a text encoding of X for the others (the toolkit writes the UTF-8 bytes there
// as Latin-1), and WM_CLASS, which the toolkit leaves out on a window it makes
// without a manager's frame, such as its full-screen window without a manager.
void NameToolkitWindow(Fl_Window& window);

}  // namespace kvq
