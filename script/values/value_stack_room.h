#pragma once

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

#include "foundation/exception.h"
#include "platform/stack_room.h"

// Values, and the types beside them, nest without a bound: a script that keeps wrapping a value
// in a command or a container nests it as deep as memory allows. Copies, comparisons, texts and
// records recurse down them; where the stack runs low a walk goes on on a fresh piece of stack.
namespace kvq {

// What one level of a walk over a value needs at most, with room to spare.
inline constexpr size_t kValueStackRoom = size_t{64} << 10;

inline bool HasValueRoom() { return HasStackRoom(kValueStackRoom); }

// Runs walk where it has room and gives its result. Where no more stack can be had, refuse()
// throws the error of the operation that could not go on.
template <typename Walk, typename Refuse>
auto WithValueRoom(Walk walk, Refuse refuse) -> decltype(walk()) {
  if constexpr (std::is_void_v<decltype(walk())>) {
    if (!RunWithStackRoom(kValueStackRoom, walk)) refuse();
  } else {
    auto result = ResultWithStackRoom(kValueStackRoom, walk);
    if (!result) refuse();
    return std::move(*result);
  }
}

// The same where running out is a refused operation on values.
template <typename Walk>
auto WithValueRoom(Walk walk) -> decltype(walk()) {
  return WithValueRoom(walk, [] { throw CException_Variant(); });
}

}  // namespace kvq
