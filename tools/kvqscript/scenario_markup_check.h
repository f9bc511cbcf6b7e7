#pragma once

#include <ostream>

namespace kvq {

class CScriptClass;

// Parses the markup of every text and balloon that a compiled scenario makes, and of every
// piece that AddText gives a dynamic text, in the markup version of scenario texts, as the game
// parses it when the node starts or the line runs: a fault shows the box the game would show,
// and the detail names the line and what was refused. The styles and faces it names are
// checked against the definitions loaded, any of them while none are. Beyond the parse, each
// file the markup names is told to the listener of named files, and a ruby opened inside
// another, which stops the game when the text is laid out, is an "error: FILE:LINE: TEXT" line
// on err in the words of the game's detail line. True when it wrote such a line.
bool CheckScenarioMarkup(const CScriptClass& scriptClass, std::ostream& err);

}  // namespace kvq
