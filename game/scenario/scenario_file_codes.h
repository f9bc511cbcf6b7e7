#pragma once

// The source-file codes that the scenario language's error boxes show.
namespace kvq {

// The loader, the control blocks and the argument readers.
constexpr int kScenarioCompilerFile = 30001;
// The command handlers' own checks of words.
constexpr int kScenarioCommandFile = 30003;
// The scenario's own instruction classes.
constexpr int kScenarioInstructionFile = 30032;

}  // namespace kvq
