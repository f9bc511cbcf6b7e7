/*
 * Sets a write limit and on destruction restores the value the setter returned.
 */
#include "tests/support/write_limit.h"

#include "platform/file_calls.h"

namespace kvq {

CWriteLimit::CWriteLimit(int64_t bytes) : m_previous(SetWriteLimitForTest(bytes)) {}

CWriteLimit::~CWriteLimit() { SetWriteLimitForTest(m_previous); }

}  // namespace kvq
