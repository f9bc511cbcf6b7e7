#pragma once

#include <cstddef>
#include <functional>

namespace kvq::test {

// Runs work on a new thread whose stack holds only bytes and waits for it; an exception that work
// throws reaches the caller. Deep walks reach the end of such a stack, and go on on fresh pieces
// of stack, at a depth that a test builds quickly.
void RunOnSmallStack(size_t bytes, const std::function<void()>& work);

}  // namespace kvq::test
