/*
 * Runs a menu over existing nodes. Begin halts the script and starts listening; the first Update
 * announces the choices and focuses the one under the cursor; from then on messages move the focus
 * or choose. Choose moves the thread at once, but the script resumes only when a later Update sees
 * the chosen state and ends the waiter. The focus is kept as a label, not an index, and messages
 * are ignored outside the running state.
 */
#include "script/runtime/select_instruction.h"

#include <cmath>

#include "graphics/draw_transform.h"
#include "platform/win_types.h"
#include "scene/node_base.h"
#include "scene/node_path.h"
#include "script/runtime/script_thread.h"
#include "script/runtime/wait_instructions.h"
#include "script/values/input_surroundings.h"
#include "script/values/script_object.h"

namespace kvq {

namespace {

constexpr int kKeyTab = 9;
constexpr int kKeyShift = 16;
constexpr double kDegreesPerRadian = 57.29577951308232;

// Both halves are sign-extended, since a coordinate can be negative: 0xFFFF gives -1, not 65535.
int SignedLow(LPARAM value) { return static_cast<int16_t>(static_cast<uintptr_t>(value) & 0xFFFF); }
int SignedHigh(LPARAM value) { return static_cast<int16_t>((static_cast<uintptr_t>(value) >> 16) & 0xFFFF); }

// The direction keys and the angle they move the focus in; -1 for other keys.
double DirectionOfKey(int key) {
  // Right is angle 0, so callers must test for at least 0, not for nonzero.
  switch (key) {
    case 37:
    case 100: return 180;
    case 38:
    case 104: return 90;
    case 39:
    case 102: return 0;
    case 40:
    case 98: return 270;
    default: return -1;
  }
}

}  // namespace

void CSelectInstruction::Begin(CScriptObject& owner) {
  m_owner = &owner;
  m_state = kBegun;
  CInputSurroundings* input = owner.GetInputSurroundings();
  m_active = !input || input->IsWindowActive();
  m_root = owner.GetRootNode();
  // From here UpdateScript runs no further entry until End sets the object running again.
  owner.SetRunning(false);
  owner.AddMessageListener(this, 0);
  owner.GetHostStage()->BeginSelect();
}

void CSelectInstruction::End() {
  // A menu ended before a choice, as by StopThread or a skip, counts as cancelled.
  if (m_state == kChosen) {
    m_owner->GetHostStage()->EndSelectChosen();
  } else {
    m_owner->GetHostStage()->EndSelectCancelled();
  }
  // The owner deletes this object after End, so it must no longer be registered as a listener by
  // then.
  m_owner->RemoveMessageListener(this);
  m_owner->SetRunning(true);
}

void CSelectInstruction::Update(uint32_t) {
  if (m_state == kBegun) {
    for (const Choice& choice : m_choices) Send(choice.label, "OnSelect_Begin");
    // The focus follows all the begin events, so a node gets OnSelect_Begin before OnSelect_Focus.
    // With no choice under the cursor the menu starts without a focus.
    SetFocus(ChoiceUnderCursor());
    m_state = kRunning;
  } else if (m_state == kChosen) {
    // This deletes the object, so nothing may follow the call.
    m_owner->EndWaiter();
  }
}

void CSelectInstruction::Send(const std::string& label, const char* event) const {
  if (m_root) m_root->SendCommandTextByPath(label, event);
}

std::string CSelectInstruction::ChoiceUnderCursor() const {
  CInputSurroundings* input = m_owner->GetInputSurroundings();
  if (!input) return std::string();
  int x = 0;
  int y = 0;
  input->GetCursorPosition(x, y);
  return HitTest(x, y);
}

std::string CSelectInstruction::HitTest(int x, int y) const {
  CInputSurroundings* input = m_owner ? m_owner->GetInputSurroundings() : nullptr;
  if ((input && input->IsCursorHidden()) || !m_root) return std::string();
  std::string hit;
  if (!m_root->HitTestPath(x, y, CDrawTransform(), false, hit)) return std::string();
  const Choice* best = nullptr;
  for (const Choice& choice : m_choices) {
    if (!IsSameOrSubPath(choice.label, hit)) continue;
    // When one choice lies inside another, both labels match the hit path, and the longer one, the
    // inner node, wins.
    if (!best || choice.label.size() > best->label.size()) best = &choice;
  }
  return best ? best->label : std::string();
}

void CSelectInstruction::SetFocus(const std::string& label) {
  // Mouse moves within one choice end here, so its node does not get the focus events again.
  if (label == m_focus) return;
  if (!m_focus.empty()) Send(m_focus, "OnSelect_UnFocus");
  if (!label.empty()) Send(label, "OnSelect_Focus");
  m_focus = label;
}

// Finds the first of equal labels. The answer is -1 without a focus or when the focused label is
// not among the choices.
int CSelectInstruction::IndexOfFocus() const {
  for (size_t i = 0; i < m_choices.size(); ++i) {
    if (m_choices[i].label == m_focus) return static_cast<int>(i);
  }
  return -1;
}

bool CSelectInstruction::Choose() {
  if (m_state != kRunning) return false;
  const int index = IndexOfFocus();
  if (index < 0) return false;
  if (CScriptThread* thread = m_owner->GetScriptThread()) {
    // The fetch already moved the counter past the select, so the offset counts from the entry
    // after it: a select at 10 with offset 3 leads to 14.
    thread->JumpRelative(m_choices[static_cast<size_t>(index)].offset);
  }
  // Set before the events go out, so a second Choose made in reaction to them is refused.
  m_state = kChosen;
  for (const Choice& choice : m_choices) {
    if (choice.label != m_focus) Send(choice.label, "OnSelect_UnSelect");
  }
  if (!m_focus.empty()) Send(m_focus, "OnSelect_Select");
  return true;
}

bool CSelectInstruction::ChooseLabel(const std::string& label) {
  if (label.empty()) return false;
  // Set directly, without focus events: a press goes straight to the select and unselect events.
  m_focus = label;
  return Choose();
}

void CSelectInstruction::FocusNext() { StepFocus(true); }

void CSelectInstruction::FocusPrevious() { StepFocus(false); }

void CSelectInstruction::StepFocus(bool forward) {
  if (m_choices.empty()) return;
  if (m_focus.empty()) {
    SetFocus(forward ? m_choices.front().label : m_choices.back().label);
    return;
  }
  const int index = IndexOfFocus();
  if (index < 0) return;
  const size_t count = m_choices.size();
  // Adding count - 1 steps back without going below zero: from index 0 of 3, (0 + 2) % 3 gives 2.
  SetFocus(m_choices[(static_cast<size_t>(index) + (forward ? 1 : count - 1)) % count].label);
}

bool CSelectInstruction::CanLocate(const std::string& label) const {
  return m_root && label.find_first_of("*?") == std::string::npos && m_root->ExistsByPath(label);
}

void CSelectInstruction::FocusDirection(double angle) {
  if (m_state != kRunning) return;
  // Without a focus there is no point to measure from, so the first choice that can be located is
  // taken whatever the angle.
  if (m_focus.empty()) {
    for (const Choice& choice : m_choices) {
      if (CanLocate(choice.label)) {
        SetFocus(choice.label);
        return;
      }
    }
    return;
  }
  // A focused label that names no node leaves the focus where it is.
  if (IndexOfFocus() < 0 || !CanLocate(m_focus)) return;
  double x0 = 0;
  double y0 = 0;
  m_root->ChildPointToLocal(m_focus, x0, y0);
  const Choice* best = nullptr;
  int64_t bestScore = 0;
  double bestDistance = 0;
  for (const Choice& choice : m_choices) {
    if (choice.label == m_focus || !CanLocate(choice.label)) continue;
    double x1 = 0;
    double y1 = 0;
    m_root->ChildPointToLocal(choice.label, x1, y1);
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // The y difference is negated because y grows downward while 90 means up.
    const double direction = std::atan2(-dy, dx) * kDegreesPerRadian;
    // The difference is folded into 0 to 180. For angle 270 and a direction of -80, almost
    // straight down, 350 becomes 10.
    double deviation = std::fmod(std::fabs(angle - direction), 360.0);
    if (deviation > 180) deviation = 360 - deviation;
    // Choices level with the focus or behind it, seen along the angle, are out.
    if (deviation >= 90) continue;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // Ten degrees off weigh as much as 100 units of distance. A choice 30 degrees off at distance
    // 50 scores 900 + 25 = 925 and loses to one straight ahead at 250, which scores 625.
    const auto score = static_cast<int64_t>(deviation * deviation + (distance * 0.1) * (distance * 0.1));
    // On equal scores the later choice must be nearer than the whole part of the best distance:
    // 100.3 does not replace 100.8, but 99.9 does.
    if (!best || score < bestScore || (score == bestScore && distance < std::floor(bestDistance))) {
      best = &choice;
      bestScore = score;
      bestDistance = distance;
    }
  }
  if (best) SetFocus(best->label);
}

bool CSelectInstruction::InputCounts() const {
  CInputSurroundings* input = m_owner->GetInputSurroundings();
  // Input to an inactive window counts only when the surroundings do not pause automatically;
  // without surroundings it counts regardless.
  return m_active || !input || !input->IsAutoPause();
}

int CSelectInstruction::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_state != kRunning) return 0;
  CInputSurroundings* input = m_owner->GetInputSurroundings();
  switch (message) {
    case WM_MOUSEMOVE:
      if (!input || input->IsWindowActive() || !input->IsAutoPause()) SetFocus(ChoiceUnderCursor());
      return 0;
    case WM_ACTIVATE: {
      const unsigned low = static_cast<unsigned>(wParam & 0xFFFF);
      const unsigned high = static_cast<unsigned>((wParam >> 16) & 0xFFFF);
      // The high word of WM_ACTIVATE is nonzero for a minimized window, which is treated as
      // inactive even when it is being activated.
      m_active = high == 0 && (low == 1 || low == 2);
      // The cursor may have moved while the window was inactive, so the focus is brought up to
      // date.
      if (m_active) SetFocus(ChoiceUnderCursor());
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (!InputCounts() || !IsAcceptedPress(*m_owner, message, wParam, true)) return 0;
      // A press chooses what lies under its own point, not the focus, so a press beside the
      // choices selects nothing.
      return ChooseLabel(HitTest(SignedLow(lParam), SignedHigh(lParam))) ? 1 : 0;
    case WM_MOUSEWHEEL:
      if (!IsAcceptedPress(*m_owner, message, wParam, true)) return 0;
      return ChooseLabel(HitTest(SignedLow(lParam), SignedHigh(lParam))) ? 1 : 0;
    case WM_ENGINE_KEYDOWN:
    case WM_ENGINE_KEYREPEAT: {
      if (!InputCounts()) return 0;
      const int key = static_cast<int>(wParam);
      if (key == kKeyTab) {
        if (input && input->IsKeyDown(kKeyShift)) {
          FocusPrevious();
        } else {
          FocusNext();
        }
        return 1;
      }
      if (const double angle = DirectionOfKey(key); angle >= 0) {
        FocusDirection(angle);
        return 0;
      }
      if (!m_owner->AcceptsSelectKey(key)) return 0;
      // An accepted key chooses the focused entry; without a focus Choose fails and the menu stays
      // open.
      return Choose() ? 1 : 0;
    }
    default: return 0;
  }
}

}  // namespace kvq
