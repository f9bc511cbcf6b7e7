// Animation definition files from outside: both forms (image and action statements, and the
// bare frame list). Pictures they name are missing, which is a load box like any fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/exception.h"
#include "fuzz/fuzz_support.h"
#include "scene/animation_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  kvq::fuzz::QuietBoxes();
  try {
    kvq::ParseAnimationDefinition(std::string(reinterpret_cast<const char*>(data), size), "an");
  } catch (const kvq::CException&) {
  }
  return 0;
}
