/*
 * Pairs each posted message with its text: PostCompositionResult stores the string under a ticket,
 * CCompositionDispatch claims it by wParam, and GetCompositionResult returns it until the
 * destructor restores the previous one.
 */
#include "platform/composition_result.h"

#include <deque>
#include <utility>

#include "platform/message_queue.h"

namespace kvq {
namespace {

// Results whose message never comes (the queue was cleared) must not pile
// up: only the newest are kept.
constexpr size_t kMaxWaitingResults = 64;

struct CWaitingResult {
  WPARAM ticket;
  std::string text;
};

std::deque<CWaitingResult> g_waiting;
WPARAM g_lastTicket = 0;
std::string g_current;

}  // namespace

void PostCompositionResult(CMessageQueue& queue, HWND window, const std::string& resultSjis) {
  if (++g_lastTicket == 0) ++g_lastTicket;  // 0 carries no result
  // A 65th waiting result evicts the oldest, whose message then matches no ticket and is
  // dispatched with an empty result.
  if (g_waiting.size() == kMaxWaitingResults) g_waiting.pop_front();
  g_waiting.push_back(CWaitingResult{g_lastTicket, resultSjis});
  queue.Post(MSG{window, WM_IME_COMPOSITION, g_lastTicket, GCS_RESULTSTR});
}

// The exchange comes before the early return, so a nested dispatch of another message sees empty
// text, not the outer result.
CCompositionDispatch::CCompositionDispatch(const MSG& message) : m_previous(std::exchange(g_current, {})) {
  if (message.message != WM_IME_COMPOSITION || !(message.lParam & GCS_RESULTSTR)) return;
  for (auto it = g_waiting.begin(); it != g_waiting.end(); ++it) {
    if (it->ticket != message.wParam) continue;
    g_current = std::move(it->text);
    g_waiting.erase(it);
    return;
  }
}

CCompositionDispatch::~CCompositionDispatch() { g_current = std::move(m_previous); }

const std::string& GetCompositionResult() { return g_current; }

}  // namespace kvq
