/*
 * Swaps the program's clock for its lifetime; nested ones must end in reverse order.
 */
#include "tests/support/manual_clock.h"

namespace kvq {

CManualClock::CManualClock(uint32_t now) : m_now(now), m_previous(SetClockForTest(this)) {}

CManualClock::~CManualClock() { SetClockForTest(m_previous); }

}  // namespace kvq
