// The flow file from outside: System/Scene.txt's text (Shift-JIS, as the game reads it from its
// archive) read into the story's nodes. A wrong flow file is a box and an exception, never a
// crash, a hang or an allocation without bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/exception.h"
#include "fuzz/fuzz_support.h"
#include "game/scenario/flow_file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::ReadOutsideText(data, size, [](const std::string& text) {
    kvq::FlowStatements nodes;
    kvq::CFlowFileReader().Parse(text, "System\\", nodes);
  });
  return 0;
}
