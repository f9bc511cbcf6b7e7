/*
 * Runs a text entry whose text lives in a "Text" child, with two separate states: focused, driven
 * by the mouse or the focus navigator, and editing, begun and ended by presses. Window messages
 * enter through OnMessage, which sends mouse moves to the hover test, presses to the press
 * handling, and characters and composition results to the text. While input runs, mouse hovering
 * no longer changes the focus. The stored caret index links clicks, arrow keys, the "Caret" child
 * and the place where the input method shows its composition.
 */
#include "script/runtime/edit_node.h"

#include <cmath>

#include "foundation/input_method.h"
#include "foundation/main_window.h"
#include "foundation/markup_escape.h"
#include "platform/composition_result.h"
#include "scene/edit_text.h"
#include "scene/node_path.h"
#include "script/runtime/control_input.h"
#include "script/values/input_surroundings.h"

namespace kvq {
namespace {

constexpr unsigned char kEnter = 13;

CMainWindow* MainWindowOf(const CControlNode& control) {
  CInputSurroundings* input = InputOf(control);
  return input ? input->GetMainWindow() : nullptr;
}

}  // namespace

CEditNode::CEditNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& command,
                     const CEditSettings& settings)
    : CControlNode(x, y, z, scriptPath, command, false, 1), m_settings(settings) {}

// A copy takes over the settings only; focus, editing, hover and caret begin at their defaults,
// and Start builds the copy's text from the settings.
CEditNode::CEditNode(const CEditNode& other) : CControlNode(other), m_settings(other.m_settings) {}

CEditNode::~CEditNode() = default;

std::unique_ptr<CNodeBase> CEditNode::Clone() const { return std::make_unique<CEditNode>(*this); }

void CEditNode::Start() {
  m_enabled = true;
  m_focused = m_editing = false;
  m_hover.Reset();
  CControlNode::Start();
  AddChild("Text", CreateEditText(0, m_settings.width, m_settings.height));
  CNodeBase* node = FindChildByPath("Text");
  CEditText* text = Text();
  if (!node || !text) return;
  text->SetBase(m_settings.format);
  text->SetTypeInterval(0);
  // With the rectangle as hit shape the child can be hit, and its path lies below the edit's own,
  // so the hover and press tests count it as the edit.
  node->SetHitMode(kHitRect);
  node->Start();
  node->Show();
  text->AppendText(m_settings.defaultText, "");
}

CNodeBase* CEditNode::TextNode() {
  CNodeBase* node = FindChildByPath("Text");
  // A class may hold some other node named "Text", so the kind is checked before the node is used
  // as text.
  return node && node->GetKind() == kNodeKindDynamicText ? node : nullptr;
}

CEditText* CEditNode::Text() { return dynamic_cast<CEditText*>(TextNode()); }

void CEditNode::UpdateActions(int ms) {
  // Passing true keeps the request pending while there are no input surroundings.
  if (m_hover.TakeDue(InputOf(*this), true)) HoverTest();
  CControlNode::UpdateActions(ms);
}

void CEditNode::EnableByGroup() {
  CControlNode::EnableByGroup();
  // The mouse may already rest on the edit, and hover tests were refused while the group was
  // disabled, so one is asked for now.
  m_hover.Request();
}

void CEditNode::Focus() {
  // Hover tests call this repeatedly; the focused check makes the repeats do nothing, and the
  // editing check leaves the focus alone during input.
  if (!IsOperable() || m_editing || m_focused) return;
  TakeNavigatorFocus();
  m_focused = true;
  SendEvent("OnEdit_Focus");
}

void CEditNode::UnFocus() {
  if (!IsOperable() || m_editing || !m_focused) return;
  DropNavigatorFocus();
  m_focused = false;
  SendEvent("OnEdit_UnFocus");
}

void CEditNode::BeginEdit() {
  if (!IsOperable() || m_editing) return;
  m_editing = true;
  SendEvent("OnEdit_Begin");
  if (CMainWindow* window = MainWindowOf(*this)) RestoreIme(window->GetHandle());
  PlaceComposition();
}

void CEditNode::EndEdit() {
  // Locking is not checked here, so an edit locked during input can still end it. The flag falls
  // before the event, so a handler that calls EndEdit again returns at once.
  if (!m_editing) return;
  m_editing = false;
  SendEvent("OnEdit_End");
  SwitchInputMethodOff();
}

// An edit that goes away while input runs must not leave the input method on for the game.
void CEditNode::Stop() {
  if (m_editing) {
    // Unlike EndEdit, this sends no "OnEdit_End" to the class.
    m_editing = false;
    SwitchInputMethodOff();
  }
  CControlNode::Stop();
}

void CEditNode::SwitchInputMethodOff() {
  if (CMainWindow* window = MainWindowOf(*this)) DisableIme(window->GetHandle());
}

void CEditNode::SetCaret(int index) {
  if (index == -1) return;
  // Stored first because PlaceComposition below reads the member, not the argument.
  m_caret = index;
  CDoublePoint point{};
  if (CEditText* text = Text()) text->GetElementPosition(index, point);
  if (CNodeBase* caret = FindChildByPath("Caret")) caret->SetPosition(point.x, point.y);
  if (m_editing) PlaceComposition();
}

// The X input method announces no composition before it shows one, so the spot follows the
// caret while input runs, besides being placed when a composition starts.
void CEditNode::PlaceComposition() {
  CNodeBase* node = TextNode();
  CEditText* text = Text();
  CMainWindow* window = MainWindowOf(*this);
  // Text is found through TextNode, so a text that is not null means the node is not null either.
  if (!text || !window) return;
  CDoublePoint spot{};
  text->GetElementPosition(m_caret, spot);
  node->LocalToGlobalPoint(spot);
  // The spot goes from the text's own space to the screen and is rounded to whole pixels: 10.4
  // gives 10 and 10.5 gives 11.
  SetImeCompositionSpot(*window, static_cast<int>(std::lround(spot.x)), static_cast<int>(std::lround(spot.y)),
                        text->GetFontHeight());
}

void CEditNode::HoverTest() {
  CInputSurroundings* input = InputOf(*this);
  if (IsGroupDisabled() || !IsShown() || !IsOperable() || !HoverInputAllowed(*this) || input->IsCursorHidden()) return;
  m_hover.Run([this] {
    // A hit on the edit or on a node below it counts, so moving from the text to the caret child
    // does not drop the focus.
    if (IsSameOrSubPath(GetPath(), HitNameAtMouse(*this))) {
      Focus();
    } else {
      UnFocus();
    }
  });
}

// Answers 1 when the press hit the edit or ended running input, and 0 when it was refused or fell
// elsewhere with no input running.
int CEditNode::MousePress(int message, int x, int y) {
  CScriptObject* stage = GetStage();
  if (!stage || !stage->AcceptsControlMouseMessage(message) || IsGroupDisabled() || !IsOperable() || !IsShown()) {
    return 0;
  }
  if (IsSameOrSubPath(GetPath(), HitPathAt(*this, x, y))) {
    if (CEditText* text = Text()) SetCaret(text->HitElement(x, y, GetChildGlobalTransform(), false));
    // BeginEdit does nothing while input runs, so a click into a running edit ends it first and
    // the class hears "OnEdit_End", then "OnEdit_Begin". With no input running, EndEdit returns at
    // once.
    EndEdit();
    BeginEdit();
    return 1;
  }
  if (!m_editing) return 0;
  EndEdit();
  return 1;
}

bool CEditNode::CanFocus() const { return CControlNode::CanFocus() && m_enabled; }

// Called through the focus target, so it only records the state and tells the class, without
// calling the navigator back.
void CEditNode::OnFocusGained() {
  if (m_focused) return;
  m_focused = true;
  SendEvent("OnEdit_Focus");
}

void CEditNode::OnFocusLost() {
  if (!m_focused) return;
  m_focused = false;
  SendEvent("OnEdit_UnFocus");
}

bool CEditNode::OnFocusKeyDown(CFocusNavigator& /*navigator*/, int virtualKey) {
  // Outside input the arrow keys are declined here. During input Left and Right are taken even
  // when there is no text to move in.
  if (!m_editing || (virtualKey != VK_LEFT && virtualKey != VK_RIGHT)) return false;
  if (CEditText* text = Text()) {
    SetCaret(virtualKey == VK_LEFT ? text->FindPreviousPlacedElement(m_caret) : text->FindNextPlacedElement(m_caret));
  }
  return true;
}

// A typed markup character must show as itself, never as markup: what is typed is escaped.
void CEditNode::OnCharacter(unsigned char character) {
  CEditText* text = Text();
  if (!m_editing || !text) return;
  // Printable ASCII only: "<" (0x3C) is appended escaped, while backspace (8) matches neither
  // branch and is dropped.
  if (character >= 0x20 && character <= 0x7E) {
    text->AppendText(EscapeMarkup(std::string(1, static_cast<char>(character))), "");
  } else if (character == kEnter) {
    // Left unescaped on purpose, since this tag has to act as markup.
    text->AppendText("<BR>", "");
  }
}

int CEditNode::OnComposition(LPARAM lParam) {
  // Messages without a result string report a composition still in progress, which adds nothing to
  // the text.
  if (!(lParam & GCS_RESULTSTR)) return 0;
  const std::string& result = GetCompositionResult();
  CEditText* text = Text();
  // The limit counts bytes before escaping: a result of 255 bytes is appended, one of 256 is not.
  if (text && result.size() <= kMaxCompositionBytes) text->AppendText(EscapeMarkup(result), "");
  return -1;
}

int CEditNode::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
      m_hover.Request();
      return 0;
    case WM_CHAR:
      OnCharacter(static_cast<unsigned char>(wParam & 0xFF));
      return 0;
    case WM_IME_STARTCOMPOSITION:
      PlaceComposition();
      return 0;
    case WM_IME_COMPOSITION:
      if (m_editing) return OnComposition(lParam);
      break;
    case WM_MOUSEMOVE:
      HoverTest();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return MousePress(static_cast<int>(message), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    case WM_MOUSEWHEEL:
      // The wheel's position is the screen's; the hit test needs the cursor's picture position.
      if (const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA) {
        int x = 0;
        int y = 0;
        CursorPositionOf(*this, x, y);
        return MousePress(notches > 0 ? -1 : 1, x, y);
      }
      break;
    default:
      break;
  }
  return CControlNode::OnMessage(window, message, wParam, lParam);
}

}  // namespace kvq
