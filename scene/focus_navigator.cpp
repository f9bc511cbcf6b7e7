/*
 * Keeps the controls that can take the keyboard focus in a list sorted by focus order, and moves
 * the focus among them. Once attached as a message listener, it offers a key to the focused
 * control first and then treats Tab and the arrow keys as navigation. Tab walks the list, arrows
 * choose by screen position, and scripts can name targets by path. The list holds plain pointers,
 * so a control must be removed before it is destroyed.
 */
#include "scene/focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "scene/node_base.h"
#include "scene/node_path.h"
#include "script/values/input_surroundings.h"

namespace kvq {

namespace {

// How far an angle lies from the direction, 0 to 180 degrees.
double Deviation(double direction, double angle) {
  // Angles that differ by full turns count as equal, and the shorter way round is taken: direction
  // 180 against angle -170 differs by 350, which gives 10.
  const double deviation = std::fmod(std::fabs(direction - angle), 360.0);
  return deviation > 180.0 ? 360.0 - deviation : deviation;
}

// A score truncated to an unsigned integer; one beyond its range (a control tens of
// thousands of pixels away) stays at the top instead of wrapping to a small one.
uint32_t TruncScore(double score) {
  constexpr double kTop = std::numeric_limits<uint32_t>::max();
  return score < kTop ? uint32_t(score) : std::numeric_limits<uint32_t>::max();
}

// Walking the list from begin to end: the first entry after the focus that can take it,
// wrapping round to those before it; the first such entry when the focus is none or not
// listed; null when no other entry can take it.
template <class Iterator>
CFocusTarget* FindFocusableAfter(Iterator begin, Iterator end, const CFocusTarget* focus) {
  const auto canFocus = [](const CFocusTarget* entry) { return entry->CanFocus(); };
  const Iterator current = std::find(begin, end, focus);
  if (current == end) {
    const Iterator found = std::find_if(begin, end, canFocus);
    return found == end ? nullptr : *found;
  }
  if (const Iterator after = std::find_if(std::next(current), end, canFocus); after != end) return *after;
  // The range ends at the focus itself, so the focused entry is not returned as its own successor.
  const Iterator before = std::find_if(begin, current, canFocus);
  return before == current ? nullptr : *before;
}

}  // namespace

CFocusNavigator::CFocusNavigator(CInputSurroundings* input) : m_input(input) {}

void CFocusNavigator::Add(CFocusTarget* target) {
  const int order = target->GetFocusOrder();
  // Inserting before the first greater order keeps the list sorted and leaves controls of equal
  // order in the order they were added.
  const auto place = std::find_if(m_targets.begin(), m_targets.end(),
                                  [order](const CFocusTarget* entry) { return entry->GetFocusOrder() > order; });
  m_targets.insert(place, target);
}

void CFocusNavigator::Remove(CFocusTarget* target) {
  // The focus is cleared without calling OnUnFocus on the control that is going away.
  if (m_focus == target) m_focus = nullptr;
  m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), target), m_targets.end());
}

void CFocusNavigator::SetFocus(CFocusTarget* target) {
  if (target == m_focus) return;
  CFocusTarget* previous = m_focus;
  // A target that is unlisted or cannot take the focus leaves no focus at all. The previous
  // control is told after the change, and the new one gets no OnFocus call here, unlike in
  // MoveFocusTo.
  m_focus = target && target->CanFocus() && IsListed(target) ? target : nullptr;
  if (previous) previous->OnUnFocus();
}

void CFocusNavigator::ClearFocusIf(const CFocusTarget* target) {
  if (m_focus == target) m_focus = nullptr;
}

bool CFocusNavigator::FocusNext() {
  if (m_targets.empty()) return false;
  if (CFocusTarget* found = FindFocusableAfter(m_targets.begin(), m_targets.end(), m_focus)) MoveFocusTo(found);
  // The answer tells whether there is a focus, not whether it moved: a single focused control
  // gives true and stays as it is.
  return m_focus != nullptr;
}

bool CFocusNavigator::FocusPrevious() {
  if (m_targets.empty()) return false;
  // Reverse iterators turn the same search round, so it wraps from the first control to the last.
  if (CFocusTarget* found = FindFocusableAfter(m_targets.rbegin(), m_targets.rend(), m_focus)) MoveFocusTo(found);
  return m_focus != nullptr;
}

// Each candidate within 90 degrees of the direction scores its deviation squared plus half
// its distance squared; the smallest score wins, a tie goes to the nearer one.
CFocusTarget* CFocusNavigator::FindInDirection(double direction) const {
  if (m_targets.empty() || !m_focus || !IsListed(m_focus)) return nullptr;
  const CDoublePoint origin = m_focus->GetGlobalPosition();
  CFocusTarget* best = nullptr;
  uint32_t bestScore = 0;
  double bestDistance = 0;
  for (CFocusTarget* entry : m_targets) {
    if (entry == m_focus || !entry->CanFocus()) continue;
    const CDoublePoint position = entry->GetGlobalPosition();
    const double dx = position.x - origin.x;
    const double dy = position.y - origin.y;
    // Screen y grows downwards, so dy is negated to make angles run counterclockwise: a control
    // straight above lies at 90 degrees.
    const double angle = std::atan2(-dy, dx) * 180.0 / std::numbers::pi;
    const double deviation = Deviation(direction, angle);
    if (!(deviation < 90.0)) continue;  // also a position that is not a number
    const double distance = std::hypot(dx, dy);
    // A control 100 pixels straight ahead scores 0 + 50 * 50 = 2500; one 60 pixels away and 30
    // degrees off scores 900 + 900 = 1800 and wins.
    const uint32_t score = TruncScore(deviation * deviation + (distance / 2) * (distance / 2));
    // On equal scores the distance must be below the whole part of the best one, so 100.2 does not
    // replace 100.7 and the entry earlier in the list stays.
    if (!best || score < bestScore || (score == bestScore && distance < std::trunc(bestDistance))) {
      best = entry;
      bestScore = score;
      bestDistance = distance;
    }
  }
  return best;
}

bool CFocusNavigator::MoveFocus(double direction) {
  // Without a focus there is no origin to measure from, so the direction is ignored and the first
  // control that can take the focus gets it.
  if (!m_focus) return FocusNext();
  CFocusTarget* found = FindInDirection(direction);
  if (found && found != m_focus) MoveFocusTo(found);
  return m_focus != nullptr;
}

// An alternative naming no listed control, or one that cannot take the focus, passes the
// request on; the focus only changes when an alternative settles it.
bool CFocusNavigator::FocusByPath(const CNodeBase* base, const std::string& paths, double direction) {
  if (paths.empty()) {
    DropFocus();
    return true;
  }
  const std::string basePath = base ? base->GetPath() : std::string();
  for (const std::string& alternative : SplitCommaList(paths)) {
    if (alternative.empty()) {
      DropFocus();
      return true;
    }
    // A dot settles the request and leaves the focus as it is, even when there is none.
    if (alternative == ".") return true;
    if (alternative == "*") {
      if (CFocusTarget* found = FindInDirection(direction)) {
        MoveFocusTo(found);
        return true;
      }
      continue;
    }
    // Paths are compared in full, so an alternative is joined to the base first: "ok" under "menu"
    // is looked up as "menu/ok".
    CFocusTarget* target = FindByPath(basePath.empty() ? alternative : basePath + "/" + alternative);
    if (target && target->CanFocus()) {
      MoveFocusTo(target);
      return true;
    }
  }
  return false;
}

void CFocusNavigator::Attach(CMessageListenerList& listeners) {
  m_targets.clear();
  m_focus = nullptr;
  // Later changes arrive through WM_ACTIVATE, so the starting state has to be asked for here;
  // without an input object the window counts as active.
  m_windowActive = m_input ? m_input->IsWindowActive() : true;
  listeners.Add(this, 0);
}

void CFocusNavigator::Detach(CMessageListenerList& listeners) {
  m_targets.clear();
  m_focus = nullptr;
  listeners.Remove(this);
}

void CFocusNavigator::SaveFocus() {
  if (!m_focus) return;
  // The path is kept instead of the pointer, so the focus can be found again even if the control
  // has been replaced by another at the same path. The control gets no OnUnFocus call.
  m_savedPath = m_focus->GetPath();
  m_focus = nullptr;
}

void CFocusNavigator::RestoreFocus() {
  if (m_savedPath.empty() || m_focus) return;
  CFocusTarget* target = FindByPath(m_savedPath);
  // The focus returns without an OnFocus call. The saved path is dropped even when nothing is
  // found, so a restore is tried once; a focus set in the meantime returns earlier and leaves the
  // path saved.
  if (target && target->CanFocus()) m_focus = target;
  m_savedPath.clear();
}

int CFocusNavigator::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_ACTIVATE:
      OnActivate(wParam);
      return 0;
    case WM_ENGINE_KEYDOWN:
    case WM_ENGINE_KEYREPEAT:
      return OnKeyDown(int(wParam)) ? 1 : 0;
    case WM_ENGINE_KEYUP:
      return OnKeyUp(int(wParam)) ? 1 : 0;
    default:
      return 0;
  }
}

bool CFocusNavigator::OnKeyDown(int virtualKey) {
  if (!TakesKeys()) return false;
  // The focused control comes first, so it can use Tab or the arrows itself; a key it declines
  // goes on to navigation.
  if (m_focus && m_focus->OnKeyDown(*this, virtualKey)) return true;
  switch (virtualKey) {
    case VK_TAB:
      return m_input && m_input->IsKeyDown(VK_SHIFT) ? FocusPrevious() : FocusNext();
    case VK_SHIFT:
      // Shift is reported as handled while something has the focus, since it may be the start of
      // Shift+Tab.
      return m_focus != nullptr;
    case VK_LEFT:
      return MoveFocus(kLeft);
    case VK_UP:
      return MoveFocus(kUp);
    case VK_RIGHT:
      return MoveFocus(kRight);
    case VK_DOWN:
      return MoveFocus(kDown);
    default:
      return false;
  }
}

bool CFocusNavigator::OnKeyUp(int virtualKey) {
  if (!TakesKeys() || !m_focus) return false;
  return m_focus->OnKeyUp(virtualKey);
}

void CFocusNavigator::OnActivate(WPARAM wParam) {
  const WORD state = LOWORD(wParam);
  // The high word of WM_ACTIVATE's wParam is nonzero for a minimized window, so a value of 0x10000
  // or more counts as inactive whatever the low word says.
  m_windowActive = wParam < 0x10000 && (state == WA_ACTIVE || state == WA_CLICKACTIVE);
}

// An inactive window still takes keys unless automatic pausing is on; with no input object, keys
// are taken in either state.
bool CFocusNavigator::TakesKeys() const { return m_windowActive || !(m_input && m_input->IsAutoPause()); }

void CFocusNavigator::MoveFocusTo(CFocusTarget* target) {
  CFocusTarget* previous = m_focus;
  m_focus = target;
  // The focus is already changed when the callbacks run, so they see the new state. Moving to the
  // control that has the focus skips OnUnFocus but calls OnFocus again.
  if (previous && previous != target) previous->OnUnFocus();
  target->OnFocus();
}

void CFocusNavigator::DropFocus() {
  CFocusTarget* previous = std::exchange(m_focus, nullptr);
  if (previous) previous->OnUnFocus();
}

bool CFocusNavigator::IsListed(const CFocusTarget* target) const {
  return std::find(m_targets.begin(), m_targets.end(), target) != m_targets.end();
}

CFocusTarget* CFocusNavigator::FindByPath(const std::string& path) const {
  const auto found = std::find_if(m_targets.begin(), m_targets.end(),
                                  [&path](const CFocusTarget* entry) { return entry->GetPath() == path; });
  return found == m_targets.end() ? nullptr : *found;
}

}  // namespace kvq
