#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "script/compiler/instruction.h"
#include "script/compiler/script_method.h"
#include "tests/support/script_stage_driver.h"

// Scripts built by hand from instructions, for tests of instructions that no script text yields
// on its own or whose order a test must set exactly.
namespace kvq::test {

using InstructionList = std::vector<std::unique_ptr<CInstruction>>;
using NamedMethods = std::vector<std::pair<std::string, std::unique_ptr<CScriptMethod>>>;

template <typename... Instructions>
InstructionList Body(std::unique_ptr<Instructions>... instructions) {
  InstructionList body;
  (body.push_back(std::move(instructions)), ...);
  return body;
}

// The body between a frame push and pop, as the compiler frames a method.
std::unique_ptr<CScriptMethod> FramedMethod(InstructionList body);

// Registers main.txt as the class of these methods, in order, and starts its Main on the stage.
void StartHandBuiltMain(CScriptStageDriver& stage, NamedMethods methods);

}  // namespace kvq::test
