#pragma once

// The source-file codes that the scenario language's error boxes show.
namespace kvq {

// The loader, the control blocks and the argument readers.
constexpr int kScenarioCompilerFile = 30001;
// The command handlers' own checks of words.
constexpr int kScenarioCommandFile = 30003;
// The lines of a bad shape of the four balloon commands, which also tell them apart; a bad
// effect of the Ex forms is reported four lines after the shape.
constexpr int kLineBalloonShape = 867;
constexpr int kLineBalloonExShape = 914;
constexpr int kLineBalloonBieShape = 2207;
constexpr int kLineBalloonBieExShape = 2256;
constexpr int kBalloonEffectLineAfterShape = 4;
// The scenario's own instruction classes.
constexpr int kScenarioInstructionFile = 30032;

}  // namespace kvq
