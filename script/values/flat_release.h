#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Values own what they hold, so destroying one destroys everything nested in it. Released one
// after another instead of inside one another, a value nested a million deep is destroyed in a
// loop, not by a million nested destructors.
namespace kvq {

// Releases owner (a unique or shared pointer). Inside a release already running on this thread,
// the owner is handed to it and released after the object being destroyed there.
template <typename Owner>
void ReleaseFlat(Owner& owner) noexcept {
  thread_local std::vector<Owner> pending;
  thread_local bool releasing = false;
  constexpr size_t kKeptCapacity = 1024;
  if (!owner) return;
  if (releasing) {
    try {
      pending.push_back(std::move(owner));
      return;
    } catch (...) {
      // No memory to note it: it is released here, inside the one being destroyed.
    }
    owner.reset();
    return;
  }
  releasing = true;
  owner.reset();
  while (!pending.empty()) {
    Owner next = std::move(pending.back());
    pending.pop_back();
    next.reset();
  }
  // A large teardown leaves no large list behind.
  if (pending.capacity() > kKeptCapacity) std::vector<Owner>().swap(pending);
  releasing = false;
}

}  // namespace kvq
