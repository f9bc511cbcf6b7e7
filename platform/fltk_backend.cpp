#include "platform/fltk_backend.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/extensions/scrnsaver.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/composition_result.h"
#include "platform/fltk_icon.h"
#include "platform/fltk_window_names.h"
#include "platform/japanese_font.h"
#include "platform/menu.h"
#include "platform/message_queue.h"
#include "platform/sjis_utf8.h"
#include "platform/system_path.h"
#include "platform/window_finder.h"

namespace kvq {
namespace {

// Larger windows are not made: the window and its picture would take
// gigabytes in the X server and here.
constexpr int kMaxWindowSide = 8192;

struct CKeyPair {
  int fltk;
  int virtualKey;
};

// X key symbols of the Japanese keys, which FLTK passes through unnamed.
constexpr int kXKanji = 0xFF21;
constexpr int kXMuhenkan = 0xFF22;
constexpr int kXHenkan = 0xFF23;
constexpr int kXHiragana = 0xFF25;
constexpr int kXKatakana = 0xFF26;
constexpr int kXHiraganaKatakana = 0xFF27;
constexpr int kXZenkaku = 0xFF28;
constexpr int kXHankaku = 0xFF29;
constexpr int kXZenkakuHankaku = 0xFF2A;
constexpr int kXKanaLock = 0xFF2D;
constexpr int kXEisuToggle = 0xFF30;
constexpr int kXYen = 0xA5;

// Keys whose virtual key is not their letter, digit, keypad digit or function number.
constexpr CKeyPair kKeyTable[] = {
    {FL_BackSpace, VK_BACK},       {FL_Tab, VK_TAB},
    {FL_Enter, VK_RETURN},         {FL_KP_Enter, VK_RETURN},
    {FL_Pause, VK_PAUSE},          {FL_Scroll_Lock, VK_SCROLL},
    {FL_Escape, VK_ESCAPE},        {FL_Home, VK_HOME},
    {FL_Left, VK_LEFT},            {FL_Up, VK_UP},
    {FL_Right, VK_RIGHT},          {FL_Down, VK_DOWN},
    {FL_Page_Up, VK_PRIOR},        {FL_Page_Down, VK_NEXT},
    {FL_End, VK_END},              {FL_Print, VK_SNAPSHOT},
    {FL_Insert, VK_INSERT},        {FL_Menu, VK_APPS},
    {FL_Num_Lock, VK_NUMLOCK},     {FL_Delete, VK_DELETE},
    {FL_Shift_L, VK_SHIFT},        {FL_Shift_R, VK_SHIFT},
    {FL_Control_L, VK_CONTROL},    {FL_Control_R, VK_CONTROL},
    {FL_Caps_Lock, VK_CAPITAL},    {FL_Meta_L, VK_LWIN},
    {FL_Meta_R, VK_RWIN},          {FL_Alt_L, VK_MENU},
    {FL_Alt_R, VK_MENU},           {FL_KP + '*', VK_MULTIPLY},
    {FL_KP + '+', VK_ADD},         {FL_KP + ',', VK_SEPARATOR},
    {FL_KP + '-', VK_SUBTRACT},    {FL_KP + '.', VK_DECIMAL},
    {FL_KP + '/', VK_DIVIDE},      {' ', VK_SPACE},
    {':', VK_OEM_1},               {';', VK_OEM_PLUS},
    {',', VK_OEM_COMMA},           {'-', VK_OEM_MINUS},
    {'.', VK_OEM_PERIOD},          {'/', VK_OEM_2},
    {'@', VK_OEM_3},               {'[', VK_OEM_4},
    {'\\', VK_OEM_5},              {kXYen, VK_OEM_5},
    {']', VK_OEM_6},               {'^', VK_OEM_7},
    {'=', VK_OEM_PLUS},            {'`', VK_OEM_3},
    {'\'', VK_OEM_7},              {kXKanji, VK_KANJI},
    {kXZenkakuHankaku, VK_KANJI},  {kXMuhenkan, VK_NONCONVERT},
    {kXHenkan, VK_CONVERT},        {kXHiragana, VK_OEM_COPY},
    {kXKatakana, VK_OEM_COPY},     {kXHiraganaKatakana, VK_OEM_COPY},
    {kXZenkaku, VK_OEM_ENLW},      {kXHankaku, VK_OEM_AUTO},
    {kXKanaLock, VK_KANA},         {kXEisuToggle, VK_OEM_ATTN},
};

// The toolkit's default faces, replaced so that labels and boxes show Japanese.
void UseJapaneseFonts() {
  struct CFace {
    Fl_Font font;
    const char* name;  // first letter: ' ' plain, 'B' bold, 'I' italic, 'P' bold italic
  };
  static const CFace kFaces[] = {
      {FL_HELVETICA, " IPAPGothic"},  {FL_HELVETICA_BOLD, "BIPAPGothic"}, {FL_HELVETICA_ITALIC, "IIPAPGothic"},
      {FL_HELVETICA_BOLD_ITALIC, "PIPAPGothic"}, {FL_COURIER, " IPAGothic"}, {FL_COURIER_BOLD, "BIPAGothic"},
      {FL_COURIER_ITALIC, "IIPAGothic"},    {FL_COURIER_BOLD_ITALIC, "PIPAGothic"}, {FL_TIMES, " IPAPMincho"},
      {FL_TIMES_BOLD, "BIPAPMincho"},       {FL_TIMES_ITALIC, "IIPAPMincho"},  {FL_TIMES_BOLD_ITALIC, "PIPAPMincho"},
  };
  for (const CFace& face : kFaces) Fl::set_font(face.font, face.name);
}

// The toolkit's own words (the boxes' buttons, the file chooser) in Japanese,
// like everything else the program shows. The chooser is the toolkit's own, so
// that it does not follow the desktop's language instead.
void UseJapaneseToolkitTexts() {
  fl_ok = "OK";
  fl_close = "OK";
  fl_cancel = "キャンセル";
  fl_yes = "はい";
  fl_no = "いいえ";
  Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
  Fl_File_Chooser::add_favorites_label = "お気に入りに追加";
  Fl_File_Chooser::all_files_label = "すべてのファイル (*)";
  Fl_File_Chooser::custom_filter_label = "フィルタを指定";
  Fl_File_Chooser::existing_file_label = "同じ名前のファイルがあります。上書きしますか？";
  Fl_File_Chooser::favorites_label = "お気に入り";
  Fl_File_Chooser::filename_label = "ファイル名:";
  Fl_File_Chooser::filesystems_label = "ドライブ";
  Fl_File_Chooser::manage_favorites_label = "お気に入りの整理";
  Fl_File_Chooser::new_directory_label = "新しいフォルダの名前:";
  Fl_File_Chooser::new_directory_tooltip = "新しいフォルダを作ります";
  Fl_File_Chooser::preview_label = "プレビュー";
  Fl_File_Chooser::save_label = "保存";
  Fl_File_Chooser::show_label = "種類:";
  Fl_File_Chooser::hidden_label = "隠しファイルを表示";
  Fl_Native_File_Chooser::file_exists_message = "同じ名前のファイルがあります。上書きしますか？";
}

WPARAM MouseKeys(int state) {
  WPARAM keys = 0;
  if (state & FL_BUTTON1) keys |= MK_LBUTTON;
  if (state & FL_BUTTON2) keys |= MK_MBUTTON;
  if (state & FL_BUTTON3) keys |= MK_RBUTTON;
  if (state & FL_SHIFT) keys |= MK_SHIFT;
  if (state & FL_CTRL) keys |= MK_CONTROL;
  return keys;
}

// The button message of FLTK's button 1 (left), 2 (middle) or 3 (right); 0 for others.
UINT ButtonMessage(int button, bool down) {
  switch (button) {
    case FL_LEFT_MOUSE: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case FL_MIDDLE_MOUSE: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    case FL_RIGHT_MOUSE: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return 0;
  }
}

// Appends the items of one menu level in FLTK's flat form: a popup is followed
// by its items and a terminator; a separator marks the item before it.
void AppendMenuItems(std::vector<Fl_Menu_Item>& out, const std::vector<CMenuItem>& items) {
  size_t previous = SIZE_MAX;
  for (const CMenuItem& item : items) {
    if (item.IsSeparator()) {
      if (previous != SIZE_MAX) out[previous].flags |= FL_MENU_DIVIDER;
      continue;
    }
    Fl_Menu_Item entry{};
    entry.text = item.label.c_str();
    entry.user_data_ = reinterpret_cast<void*>(uintptr_t{item.id});
    entry.flags = (item.enabled ? 0 : FL_MENU_INACTIVE) | (item.checked ? FL_MENU_TOGGLE | FL_MENU_VALUE : 0) |
                  (item.items.empty() ? 0 : FL_SUBMENU);
    previous = out.size();
    out.push_back(entry);
    if (!item.items.empty()) {
      AppendMenuItems(out, item.items);
      out.push_back(Fl_Menu_Item{});
    }
  }
}

// A Japanese face that fontconfig finds, registered once in the toolkit's font
// table; the toolkit's default face (already a Japanese one) when none is found.
Fl_Font CompositionFont() {
  static const Fl_Font font = [] {
    const std::string family = FindJapaneseFontFamily();
    if (family.empty()) return FL_HELVETICA;
    static const std::string name = " " + family;  // plain style; the toolkit keeps the pointer
    Fl::set_font(FL_FREE_FONT, name.c_str());
    return FL_FREE_FONT;
  }();
  return font;
}

}  // namespace

int VirtualKeyFromFltkKey(int key) {
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  if (key >= '0' && key <= '9') return key;
  if (key >= FL_KP + '0' && key <= FL_KP + '9') return VK_NUMPAD0 + (key - FL_KP - '0');
  if (key > FL_F && key <= FL_F + 24) return VK_F1 + (key - FL_F - 1);
  for (const CKeyPair& pair : kKeyTable) {
    if (pair.fltk == key) return pair.virtualKey;
  }
  return 0;
}

CTypedText SplitTypedText(const char* utf8, bool inputMethodEnabled) {
  const std::string_view text = utf8 != nullptr ? utf8 : "";
  if (text.size() == 1 && uint8_t(text[0]) < 0x80) return CTypedText{std::string(text), {}};
  if (text.empty() || !inputMethodEnabled) return {};
  return CTypedText{{}, Utf8ToSjis(text)};
}

// The client area: shows the presented picture, turns mouse and keys into messages.
class CFltkPicture : public Fl_Widget {
 public:
  explicit CFltkPicture(CFltkBackend& backend) : Fl_Widget(0, 0, 1, 1), m_backend(backend) {}

  void draw() override {
    fl_rectf(x(), y(), w(), h(), FL_BLACK);
    if (m_width > 0 && m_height > 0) fl_draw_image(m_rgb.data(), x(), y(), m_width, m_height, 3, m_width * 3);
  }

  void resize(int x, int y, int w, int h) override {
    Fl_Widget::resize(x, y, w, h);
    ResizeBuffer(std::clamp(w, 0, kMaxWindowSide), std::clamp(h, 0, kMaxWindowSide));
  }

  int handle(int event) override {
    return m_backend.Guard([&] { return Translate(event); });
  }

  // Copies 0xAARRGGBB pixels into the RGB rows that draw() shows, clipped.
  void Copy(int x, int y, const CPixelView& picture) {
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + picture.width, m_width);
    const int bottom = std::min(y + picture.height, m_height);
    const auto* source = reinterpret_cast<const uint8_t*>(picture.pixels);
    for (int row = top; row < bottom; ++row) {
      const auto* from = reinterpret_cast<const uint32_t*>(source + int64_t{row - y} * picture.stride) + (left - x);
      uint8_t* to = &m_rgb[(size_t(row) * size_t(m_width) + size_t(left)) * 3];
      for (int column = left; column < right; ++column, ++from, to += 3) {
        to[0] = uint8_t(*from >> 16);
        to[1] = uint8_t(*from >> 8);
        to[2] = uint8_t(*from);
      }
    }
    if (right > left && bottom > top) redraw();
  }

 private:
  int Translate(int event) {
    const int clientX = Fl::event_x() - x();
    const int clientY = Fl::event_y() - y();
    switch (event) {
      case FL_FOCUS:
      case FL_UNFOCUS:
        m_backend.OnFocus(event == FL_FOCUS);
        return 1;
      case FL_ENTER:
      case FL_LEAVE:
        return 1;
      case FL_MOVE:
      case FL_DRAG:
        m_backend.Post(WM_MOUSEMOVE, MouseKeys(Fl::event_state()), MAKELPARAM(clientX, clientY));
        return 1;
      case FL_PUSH:
      case FL_RELEASE:
        PostButton(event == FL_PUSH, clientX, clientY);
        return 1;
      case FL_MOUSEWHEEL:
        if (Fl::event_dy() == 0) return 0;
        // FLTK counts steps toward the user as positive, Windows away from the user.
        m_backend.Post(WM_MOUSEWHEEL, MAKEWPARAM(int(MouseKeys(Fl::event_state())), -Fl::event_dy() * WHEEL_DELTA),
                       MAKELPARAM(Fl::event_x_root(), Fl::event_y_root()));
        return 1;
      case FL_KEYDOWN:
      case FL_KEYUP:
        m_backend.OnKey(Fl::event_key(), event == FL_KEYDOWN);
        return 1;
      default:
        return Fl_Widget::handle(event);
    }
  }

  void PostButton(bool down, int clientX, int clientY) {
    const UINT message = ButtonMessage(Fl::event_button(), down);
    if (message == 0) return;
    if (down) m_backend.OnMouseDown();
    const WPARAM button = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP   ? MK_LBUTTON
                          : message == WM_MBUTTONDOWN || message == WM_MBUTTONUP ? MK_MBUTTON
                                                                                 : MK_RBUTTON;
    const WPARAM keys = down ? MouseKeys(Fl::event_state()) | button : MouseKeys(Fl::event_state()) & ~button;
    m_backend.Post(message, keys, MAKELPARAM(clientX, clientY));
  }

  // What was shown stays where it was; new parts are black.
  void ResizeBuffer(int width, int height) {
    if (width == m_width && height == m_height) return;
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3, 0);
    const int keepWidth = std::min(width, m_width);
    const int keepHeight = keepWidth > 0 ? std::min(height, m_height) : 0;
    for (int row = 0; row < keepHeight; ++row) {
      std::memcpy(&rgb[size_t(row) * size_t(width) * 3], &m_rgb[size_t(row) * size_t(m_width) * 3],
                  size_t(keepWidth) * 3);
    }
    m_rgb = std::move(rgb);
    m_width = width;
    m_height = height;
  }

  CFltkBackend& m_backend;
  std::vector<uint8_t> m_rgb;
  int m_width = 0;
  int m_height = 0;
};

// The menu bar. A click does not open the menu here but becomes a non-client
// click message; the pump's menu loop opens it after WM_INITMENU was handled.
class CFltkMenuBar : public Fl_Menu_Bar {
 public:
  explicit CFltkMenuBar(CFltkBackend& backend) : Fl_Menu_Bar(0, 0, 1, CFltkBackend::kMenuBarHeight), m_backend(backend) {}

  int handle(int event) override {
    if (event == FL_PUSH) {
      return m_backend.Guard([&] {
        m_pushX = Fl::event_x_root();
        m_pushY = Fl::event_y_root();
        m_backend.OnMouseDown();
        m_backend.Post(WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(m_pushX, m_pushY));
        return 1;
      });
    }
    // Keys belong to the game: no menu shortcuts.
    if (event == FL_SHORTCUT || event == FL_KEYDOWN) return 0;
    return Fl_Menu_Bar::handle(event);
  }

  // Opens the popup under the click that asked for the menu and waits for a choice.
  const Fl_Menu_Item* Track() {
    Fl::e_x_root = m_pushX;
    Fl::e_y_root = m_pushY;
    return menu()->pulldown(x(), y(), w(), h(), nullptr, this, nullptr, 1);
  }

 private:
  CFltkBackend& m_backend;
  int m_pushX = 0;
  int m_pushY = 0;
};

// Events that tell where the pointer is on the screen.
bool IsPointerEvent(int event) {
  switch (event) {
    case FL_ENTER:
    case FL_LEAVE:
    case FL_MOVE:
    case FL_DRAG:
    case FL_PUSH:
    case FL_RELEASE:
    case FL_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

class CFltkTopWindow : public Fl_Double_Window {
 public:
  explicit CFltkTopWindow(CFltkBackend& backend) : Fl_Double_Window(1, 1), m_backend(backend) {
    callback(OnCloseButton, &backend);
  }

  int handle(int event) override {
    if (IsPointerEvent(event)) m_backend.NoteCursor(Fl::event_x_root(), Fl::event_y_root());
    const int result = Fl_Double_Window::handle(event);
    if (event == FL_SHOW || event == FL_HIDE) {
      m_backend.Guard([&] {
        m_backend.OnShown(event == FL_SHOW);
        return 1;
      });
    }
    return result;
  }

  void resize(int x, int y, int w, int h) override {
    Fl_Double_Window::resize(x, y, w, h);
    m_backend.Guard([&] {
      m_backend.OnGeometry();
      return 1;
    });
  }

 private:
  // The close button asks like the system menu's Close; Escape closes nothing.
  static void OnCloseButton(Fl_Widget*, void* data) {
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    auto* backend = static_cast<CFltkBackend*>(data);
    backend->Guard([&] {
      backend->Post(WM_SYSCOMMAND, SC_CLOSE, 0);
      return 1;
    });
  }

  CFltkBackend& m_backend;
};

template <typename Action>
int CFltkBackend::Guard(Action action) noexcept {
  try {
    return action();
  } catch (...) {
    if (!m_error) m_error = std::current_exception();
    return 1;
  }
}

CFltkBackend::CFltkBackend() {
  UseJapaneseFonts();
  UseJapaneseToolkitTexts();
}

CFltkBackend::~CFltkBackend() { Close(); }

bool CFltkBackend::Open(const CNativeWindowParams& params, const CMenu* menu, HWND handle, CMessageQueue& queue) {
  if (m_window) return false;
  m_queue = &queue;
  m_handle = handle;
  m_params = params;
  m_menu = menu;
  m_menuAttached = menu != nullptr;
  m_inputMethodEnabled = true;
  m_cursorKnown = false;
  m_outer = RECT{0, 0, 1, 1};
  m_window = std::make_unique<CFltkTopWindow>(*this);
  m_menuBar = new CFltkMenuBar(*this);
  m_picture = new CFltkPicture(*this);
  m_window->end();
  m_window->resizable(nullptr);
  m_window->xclass(m_params.className.c_str());
  CFltkIconImages().UseForWindows();
  m_window->label(m_params.title.c_str());
  if (m_menu) BuildMenuItems();
  SetStyle(params.style);
  Fl::add_system_handler(OnSystemEvent, this);
  return true;
}

void CFltkBackend::Close() {
  SetScreenSaverSuspended(false);
  if (!m_window) return;
  Fl::remove_system_handler(OnSystemEvent);
  m_hiding = true;
  m_window.reset();
  m_hiding = false;
  m_menuBar = nullptr;
  m_picture = nullptr;
  m_items.clear();
  m_queue = nullptr;
  m_visible = false;
  m_iconic = false;
  m_fullScreen = false;
  m_activationPending = false;
  m_maximised = false;
  m_keysDown.reset();
}

void CFltkBackend::ProcessEvents() {
  Fl::check();
  KeepScreenSaverAway();
  if (m_activationPending) {
    m_activationPending = false;
    PostActivation(WA_ACTIVE);
  }
  RethrowPending();
}

// Per client of the X server: the suspension ends at the latest with the
// program's connection.
void CFltkBackend::SetScreenSaverSuspended(bool suspended) {
  if (suspended == m_screenSaverSuspended || fl_display == nullptr) return;
  int eventBase = 0;
  int errorBase = 0;
  if (!XScreenSaverQueryExtension(fl_display, &eventBase, &errorBase)) return;
  XScreenSaverSuspend(fl_display, suspended ? True : False);
  XFlush(fl_display);
  m_screenSaverSuspended = suspended;
}

// A game shown full screen is being watched, not left idle: the X server's
// screen saver (and the monitor blanking that shares its idle timer) is put
// off while it lasts. Best effort: a desktop that blanks by its own rules may
// ignore it.
void CFltkBackend::KeepScreenSaverAway() {
  constexpr std::chrono::seconds kResetPeriod{20};
  if (!m_fullScreen || fl_display == nullptr) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - m_screenSaverReset < kResetPeriod) return;
  m_screenSaverReset = now;
  XResetScreenSaver(fl_display);
}

void CFltkBackend::SetVisible(bool visible) {
  if (!m_window) return;
  m_visible = visible;
  m_hiding = !visible;
  visible ? m_window->show() : m_window->hide();
  m_hiding = false;
  if (visible) NameWindow();
  ApplyAspectHints();
  RethrowPending();
}

void CFltkBackend::Restore() {
  if (m_window && m_iconic) m_window->show();
  RethrowPending();
}

void CFltkBackend::Focus() {
  if (m_picture) m_picture->take_focus();
  RethrowPending();
}

void CFltkBackend::SetStyle(DWORD style) {
  if (!m_window) return;
  m_resizable = (style & WS_THICKFRAME) != 0;
  const bool popup = (style & WS_POPUP) != 0;
  if (popup != m_fullScreen) {
    // Full screen is the desktop's: the window covers the screen and lays the
    // menu bar and client area out where the outer rectangle says.
    m_fullScreen = popup;
    m_hiding = true;
    if (popup) {
      // A window manager keeps even a full-screen window within the size
      // limits of the fixed window: they are lifted first.
      ApplySizeRange(m_window->w(), m_window->h());
      m_window->fullscreen();
    } else {
      // A hidden window leaves full screen without taking the size it is given.
      const RECT windowed = m_outer;
      m_window->fullscreen_off(windowed.left, windowed.top, 1, 1);
      ResizeWindowed(windowed);
    }
    m_hiding = false;
    NameWindow();
  }
  if (!m_fullScreen) ApplySizeRange(m_window->w(), m_window->h());
  Layout();
  ApplyAspectHints();
  RethrowPending();
}

void CFltkBackend::SetWindowRect(const RECT& outer) {
  if (!m_window) return;
  if (m_fullScreen) {
    const RECT old = m_outer;
    m_outer = outer;
    PostGeometryChange(*m_queue, m_handle, old, m_menuAttached ? kMenuBarHeight : 0, m_outer,
                       m_menuAttached ? kMenuBarHeight : 0);
    Layout();
  } else {
    ResizeWindowed(outer);
  }
  RethrowPending();
}

void CFltkBackend::ResizeWindowed(const RECT& outer) {
  const int width = std::clamp(int(outer.right - outer.left), 1, kMaxWindowSide);
  const int height = std::clamp(int(outer.bottom - outer.top), 1, kMaxWindowSide);
  ApplySizeRange(width, height);
  m_window->resize(outer.left, outer.top, width, height);
  ApplyAspectHints();
}

// A second copy of the program finds this window by its class and this
// property (platform/window_finder.h). The window manager's state changes are
// watched for its maximise.
void CFltkBackend::NameWindow() {
  if (!m_window->shown() || fl_display == nullptr) return;
  const Window xid = fl_xid(m_window.get());
  NameToolkitWindow(*m_window);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(fl_display, xid, &attributes) != 0 && (attributes.your_event_mask & PropertyChangeMask) == 0) {
    XSelectInput(fl_display, xid, attributes.your_event_mask | PropertyChangeMask);
  }
  std::string program;
  int error = 0;
  if (!ReadProgramFileSystemPath(program, error)) return;
  XChangeProperty(fl_display, xid, XInternAtom(fl_display, kProgramPropertyName, False),
                  XInternAtom(fl_display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(program.data()), int(program.size()));
}

int CFltkBackend::OnSystemEvent(void* event, void* data) {
  auto* backend = static_cast<CFltkBackend*>(data);
  const XEvent& x = *static_cast<const XEvent*>(event);
  if (x.type != PropertyNotify || !backend->m_window || !backend->m_window->shown() ||
      x.xproperty.window != fl_xid(backend->m_window.get()) ||
      x.xproperty.atom != XInternAtom(fl_display, "_NET_WM_STATE", False)) {
    return 0;
  }
  backend->Guard([backend] {
    backend->RefuseMaximise();
    return 1;
  });
  return 0;
}

// The window never stays maximised: the window manager is asked to take the
// state back, and the game answers the request as it answers its maximise
// box, with full screen.
void CFltkBackend::RefuseMaximise() {
  const Window xid = fl_xid(m_window.get());
  const Atom state = XInternAtom(fl_display, "_NET_WM_STATE", False);
  const Atom vertical = XInternAtom(fl_display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  const Atom horizontal = XInternAtom(fl_display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(fl_display, xid, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) !=
          Success ||
      data == nullptr) {
    return;
  }
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  const bool maximised = std::any_of(atoms, atoms + (format == 32 ? count : 0),
                                     [&](Atom atom) { return atom == vertical || atom == horizontal; });
  XFree(data);
  // A manager may write the state in steps (vertical, then both): one request, one answer.
  const bool newlyMaximised = maximised && !m_maximised;
  m_maximised = maximised;
  if (!newlyMaximised) return;
  constexpr long kRemove = 0;
  constexpr long kFromApplication = 1;
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = xid;
  request.xclient.message_type = state;
  request.xclient.format = 32;
  request.xclient.data.l[0] = kRemove;
  request.xclient.data.l[1] = long(vertical);
  request.xclient.data.l[2] = long(horizontal);
  request.xclient.data.l[3] = kFromApplication;
  XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  XFlush(fl_display);
  Post(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

// A window manager that honours the aspect hints keeps the picture 4:3 while
// the user drags an edge; the menu bar is the base height the ratio leaves
// out. FLTK writes the size hints whole when it maps or resizes the window,
// so they are added after it each time.
void CFltkBackend::ApplyAspectHints() {
  if (!m_window || !m_window->shown() || fl_display == nullptr) return;
  const Window xid = fl_xid(m_window.get());
  XSizeHints* hints = XAllocSizeHints();
  if (hints == nullptr) return;
  long supplied = 0;
  XGetWMNormalHints(fl_display, xid, hints, &supplied);
  if (m_resizable && !m_fullScreen) {
    hints->flags |= PAspect | PBaseSize;
    hints->min_aspect.x = hints->max_aspect.x = 4;
    hints->min_aspect.y = hints->max_aspect.y = 3;
    hints->base_width = 0;
    hints->base_height = m_menuAttached ? kMenuBarHeight : 0;
  } else {
    hints->flags &= ~(PAspect | PBaseSize);
  }
  XSetWMNormalHints(fl_display, xid, hints);
  XFree(hints);
  XFlush(fl_display);
}

// Without a thick frame the user cannot change the window's size; a
// full-screen window takes the screen's, whatever it is.
void CFltkBackend::ApplySizeRange(int width, int height) {
  if (m_resizable || m_fullScreen) {
    m_window->size_range(1, 1, kMaxWindowSide, kMaxWindowSide);
  } else {
    m_window->size_range(width, height, width, height);
  }
}

void CFltkBackend::SetMenuAttached(bool attached) {
  if (!m_window || !m_menu) return;
  const int oldMenuHeight = m_menuAttached ? kMenuBarHeight : 0;
  m_menuAttached = attached;
  PostGeometryChange(*m_queue, m_handle, m_outer, oldMenuHeight, m_outer, attached ? kMenuBarHeight : 0);
  Layout();
  ApplyAspectHints();
  RethrowPending();
}

UINT CFltkBackend::TrackMenu() {
  if (!m_window || !m_menu || !m_menuAttached) return 0;
  BuildMenuItems();  // WM_INITMENU may have changed states
  const Fl_Menu_Item* chosen = m_menuBar->Track();
  m_cursorKnown = false;  // the menu's own window saw the pointer meanwhile
  RethrowPending();
  if (!chosen || chosen->submenu()) return 0;
  return static_cast<UINT>(reinterpret_cast<uintptr_t>(chosen->user_data()));
}

// The engine asks every frame; asking the display server is a round trip,
// while the window's own pointer events keep the answer current. The leave
// event tells the first place outside the window. Only when no event has told
// it yet (or a menu held the pointer) is the server asked.
POINT CFltkBackend::GetCursorPos() const {
  if (!m_cursorKnown) {
    int x = 0;
    int y = 0;
    Fl::get_mouse(x, y);
    m_cursor = POINT{x, y};
    m_cursorKnown = true;
  }
  return m_cursor;
}

// A warp of the pointer through the X server; the pointer events that follow keep the answer of
// GetCursorPos current from there.
void CFltkBackend::SetCursorPos(POINT screen) {
  if (fl_display == nullptr) return;
  XWarpPointer(fl_display, None, RootWindow(fl_display, fl_screen), 0, 0, 0, 0, screen.x, screen.y);
  XFlush(fl_display);
  NoteCursor(screen.x, screen.y);
}

void CFltkBackend::NoteCursor(int x, int y) {
  m_cursor = POINT{x, y};
  m_cursorKnown = true;
}

void CFltkBackend::ShowCursor(bool show) {
  if (m_window) m_window->cursor(show ? FL_CURSOR_DEFAULT : FL_CURSOR_NONE);
}

void CFltkBackend::GetScreenSize(int& width, int& height) const {
  width = Fl::w();
  height = Fl::h();
}

bool OpenToolkitDisplay() {
  if (fl_display) return true;
  Display* probe = XOpenDisplay(nullptr);
  if (!probe) return false;
  XCloseDisplay(probe);
  fl_open_display();
  return true;
}

// X keeps pixels of depth 24 in 32 bits.
int CFltkBackend::GetScreenBitsPerPixel() const {
  fl_open_display();
  if (!fl_visual) return 0;
  return fl_visual->depth >= 24 ? 32 : fl_visual->depth;
}

void CFltkBackend::Present(int x, int y, const CPixelView& picture) {
  if (m_picture) m_picture->Copy(x, y, picture);
}

// FLTK's boxes are modal over every window of the program, so the owner only
// matters to the headless record.
int CFltkBackend::ShowMessageBox(HWND, const std::string& textUtf8, const std::string& captionUtf8, unsigned type) {
  fl_message_title(captionUtf8.c_str());
  int answer = IDOK;
  const unsigned icon = type & MB_ICONMASK;
  const CFltkMessageIconScope userIcon(icon == MB_USERICON);
  if ((type & MB_TYPEMASK) == MB_YESNO && (type & MB_DEFMASK) == MB_DEFBUTTON2) {
    // FLTK's second button takes Return. With No the default, Yes goes to the
    // third (left) place and Escape or the close box answer No.
    answer = fl_choice("%s", nullptr, fl_no, fl_yes, textUtf8.c_str()) == 2 ? IDYES : IDNO;
  } else if ((type & MB_TYPEMASK) == MB_YESNO) {
    answer = fl_choice("%s", fl_no, fl_yes, nullptr, textUtf8.c_str()) == 1 ? IDYES : IDNO;
  } else if (icon == MB_ICONERROR || icon == MB_ICONWARNING) {
    fl_alert("%s", textUtf8.c_str());
  } else {
    fl_message("%s", textUtf8.c_str());
  }
  m_cursorKnown = false;  // the box's own window saw the pointer meanwhile
  RethrowPending();
  return answer;
}

void CFltkBackend::RethrowPending() {
  if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
}

void CFltkBackend::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_queue) m_queue->Post(MSG{m_handle, message, wParam, lParam});
}

void CFltkBackend::OnGeometry() {
  if (!m_fullScreen) {
    const RECT old = m_outer;
    m_outer = RECT{m_window->x(), m_window->y(), m_window->x() + m_window->w(), m_window->y() + m_window->h()};
    const int menuHeight = m_menuAttached ? kMenuBarHeight : 0;
    PostGeometryChange(*m_queue, m_handle, old, menuHeight, m_outer, menuHeight);
  }
  Layout();
}

// Activation waits for the end of the batch of events: a button press in the
// same batch means the window was activated by that click.
void CFltkBackend::OnFocus(bool focused) {
  if (focused) {
    m_activationPending = true;
    return;
  }
  m_keysDown.reset();
  if (std::exchange(m_activationPending, false)) return;
  Post(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, m_iconic ? 1 : 0), 0);
  Post(WM_ACTIVATEAPP, 0, 0);
}

void CFltkBackend::OnMouseDown() {
  if (std::exchange(m_activationPending, false)) PostActivation(WA_CLICKACTIVE);
}

void CFltkBackend::PostActivation(WORD state) {
  Post(WM_ACTIVATEAPP, 1, 0);
  Post(WM_ACTIVATE, state, 0);
}

// FL_HIDE and FL_SHOW that the program did not ask for are the window manager
// minimising and restoring the window.
void CFltkBackend::OnShown(bool shown) {
  if (m_hiding || !m_visible) return;
  if (!shown && !m_iconic) {
    m_iconic = true;
    Post(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
    Post(WM_SIZE, SIZE_MINIMIZED, 0);
  } else if (shown && m_iconic) {
    m_iconic = false;
    const int menuHeight = m_menuAttached ? kMenuBarHeight : 0;
    Post(WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(m_outer.right - m_outer.left, std::max(0, int(m_outer.bottom - m_outer.top) - menuHeight)));
  }
}

void CFltkBackend::OnKey(int fltkKey, bool down) {
  const int virtualKey = VirtualKeyFromFltkKey(fltkKey);
  const bool alt = (Fl::event_state() & FL_ALT) != 0;
  if (virtualKey != 0) {
    // Windows reports Alt combinations, Alt itself and F10 as system keys.
    const bool system = alt || virtualKey == VK_F10 || virtualKey == VK_MENU;
    LPARAM lParam = 1;
    if (down) {
      if (m_keysDown[size_t(virtualKey)]) lParam |= KEY_PREVIOUS_STATE;
      m_keysDown[size_t(virtualKey)] = true;
      Post(system ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(virtualKey), lParam);
    } else {
      m_keysDown[size_t(virtualKey)] = false;
      Post(system ? WM_SYSKEYUP : WM_KEYUP, WPARAM(virtualKey), lParam | KEY_PREVIOUS_STATE | KEY_TRANSITION);
    }
  }
  if (down && !alt) {
    const CTypedText typed = SplitTypedText(Fl::event_text(), m_inputMethodEnabled);
    for (const char byte : typed.characters) Post(WM_CHAR, WPARAM(uint8_t(byte)), 1);
    if (!typed.composition.empty() && m_queue) PostCompositionResult(*m_queue, m_handle, typed.composition);
  }
}

// The input method draws what is being composed itself, over the spot. X
// places that text by its baseline, one font height below the top-left the
// engine gives.
void CFltkBackend::SetCompositionSpot(int clientX, int clientY, int fontHeight) {
  if (!m_window || !m_picture) return;
  const int height = std::clamp(fontHeight, 1, kMaxWindowSide);
  fl_set_spot(CompositionFont(), height, m_picture->x() + clientX, m_picture->y() + clientY + height, 1, height,
              m_window.get());
}

void CFltkBackend::Layout() {
  const int width = m_outer.right - m_outer.left;
  const int height = m_outer.bottom - m_outer.top;
  const int menuHeight = m_menuAttached ? kMenuBarHeight : 0;
  // In full screen the window sits at the screen's origin and the outer
  // rectangle is laid out inside it (the menu bar may be parked above the top).
  const int left = m_fullScreen ? int(m_outer.left) : 0;
  const int top = m_fullScreen ? int(m_outer.top) : 0;
  m_menuBar->Fl_Widget::resize(left, top, width, kMenuBarHeight);
  m_menuAttached ? m_menuBar->show() : m_menuBar->hide();
  m_picture->resize(left, top + menuHeight, width, std::max(0, height - menuHeight));
  m_window->redraw();
}

void CFltkBackend::BuildMenuItems() {
  std::vector<Fl_Menu_Item> items;
  AppendMenuItems(items, m_menu->GetPopups());
  items.push_back(Fl_Menu_Item{});
  m_menuBar->menu(items.data());
  m_items = std::move(items);
}

}  // namespace kvq
