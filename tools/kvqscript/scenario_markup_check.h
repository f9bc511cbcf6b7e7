#pragma once

namespace kvq {

class CScriptClass;

// Parses the markup of every text and balloon that a compiled scenario makes, with the text and
// balloon makers in force, as the game parses it when the node starts: a fault shows the box
// the game would show, and the detail names the node and its page.
void CheckScenarioMarkup(const CScriptClass& scriptClass);

}  // namespace kvq
