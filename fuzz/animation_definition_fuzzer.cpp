// Animation definition files from outside: both forms (image and action statements, and the
// bare frame list). Pictures they name are missing, which is a load box like any fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/exception.h"
#include "fuzz/fuzz_support.h"
#include "scene/animation_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::ReadOutsideText(data, size, [](const std::string& text) { kvq::ParseAnimationDefinition(text, "an"); });
  return 0;
}
