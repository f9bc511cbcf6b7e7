#pragma once

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

// Deep recursion (script functions calling themselves, deeply nested script text and values) runs
// on the native stack. Where the stack of the thread runs low, the work goes on on a fresh piece
// of stack, so that such recursion ends where memory does, not where the thread's first stack did.
namespace kvq {

// True when at least bytes remain below the caller on the stack the thread is on.
bool HasStackRoom(size_t bytes);

// Runs work(arg) on a fresh piece of stack with at least bytes of room; false, without running
// it, when no more stack can be had (the pieces in use would pass the memory they may take, or
// memory ran out). An exception that work throws reaches the caller.
bool RunOnFreshStack(size_t bytes, void (*work)(void*), void* arg);

// Runs work where at least bytes remain: at once when the current stack has them, else on a fresh
// piece of stack. False when no stack can be had; work has not run then.
template <typename Work>
bool RunWithStackRoom(size_t bytes, Work&& work) {
  if (HasStackRoom(bytes)) {
    std::forward<Work>(work)();
    return true;
  }
  using Plain = std::remove_reference_t<Work>;
  return RunOnFreshStack(bytes, [](void* w) { (*static_cast<Plain*>(w))(); }, &work);
}

// Runs walk where at least bytes remain and gives its result; nothing when no stack can be had.
template <typename Walk>
auto ResultWithStackRoom(size_t bytes, Walk walk) -> std::optional<decltype(walk())> {
  std::optional<decltype(walk())> result;
  RunWithStackRoom(bytes, [&] { result.emplace(walk()); });
  return result;
}

// The most memory the pieces of stack of one thread may take together; a test lowers it to reach
// the end quickly. Returns the bound it replaces.
size_t SetStackPiecesBound(size_t bytes);

}  // namespace kvq
