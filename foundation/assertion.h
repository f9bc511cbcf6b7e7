#pragma once

// KVQ_ASSERT(condition) checks a contract that a wrong caller would otherwise
// break silently: a rectangle outside its picture after clipping, an index past
// the end of a table chosen by an enum, a size that overflows. It is checked in
// every build, Release included (a failed check costs a crash report, a broken
// contract costs memory that is not ours). On failure it names the condition
// and where it stands, then aborts.
#define KVQ_ASSERT(condition) \
  (static_cast<bool>(condition) ? static_cast<void>(0) : ::kvq::FailAssertion(#condition, __FILE__, __LINE__))

namespace kvq {

[[noreturn]] void FailAssertion(const char* condition, const char* file, int line);

}  // namespace kvq
