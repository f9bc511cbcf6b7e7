#pragma once

#include <ostream>

namespace kvq {

class CScriptClass;

// Lists each page of a compiled scenario, then each class block's methods, with every entry's
// offset, its kind and type, its target node, and for the control instructions their operands
// and the offsets they lead to.
void DumpScenarioClass(const CScriptClass& scriptClass, std::ostream& out);

}  // namespace kvq
