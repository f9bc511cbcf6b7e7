#pragma once

namespace kvq {

class CScriptClass;

// Parses the markup of every text and balloon that a compiled scenario makes, and of every
// piece that AddText gives a dynamic text, in the markup version of scenario texts, as the game
// parses it when the node starts or the line runs: a fault shows the box the game would show,
// and the detail names the line and what was refused. The styles and faces it names are
// checked against the definitions loaded, any of them while none are.
void CheckScenarioMarkup(const CScriptClass& scriptClass);

}  // namespace kvq
