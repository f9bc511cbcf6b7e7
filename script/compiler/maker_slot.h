#pragma once

namespace kvq {

// The one registered maker of a kind that an upper layer hands the compiler at start-up
// (null until then).
template <typename Maker>
const Maker*& MakerSlot() {
  static const Maker* maker = nullptr;
  return maker;
}

}  // namespace kvq
