// The scenario's integer expressions from outside. The first byte chooses the
// check of the compiler (odd) or an evaluation over eight variables (even);
// the rest is the text. A malformed text is a "Sintax Error" box that ends the
// program (CException_Internal); anything else that leaves is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/exception.h"
#include "fuzz/fuzz_support.h"
#include "game/state/expression_evaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1 << 16)) return 0;
  kvq::fuzz::QuietBoxes();
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  int32_t variables[8] = {};
  kvq::CExpressionEvaluator evaluator;
  evaluator.SetVariablePrefixes("$@#");
  evaluator.SetAddressHook([&variables](const std::string& name) -> int32_t* {
    return name[0] == '@' ? &variables[name.size() % 8] : nullptr;
  });
  evaluator.SetValueHook([](const std::string& name) { return static_cast<int32_t>(name.size()); });
  evaluator.SetCallHook([](const std::string& name) { return static_cast<int32_t>(name.size()) - 3; });
  try {
    if (data[0] % 2 == 1) {
      evaluator.CheckSyntax(text);
    } else {
      evaluator.Evaluate(text);
    }
  } catch (const kvq::CException_Internal&) {
  }
  return 0;
}
