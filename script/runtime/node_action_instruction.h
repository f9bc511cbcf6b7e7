#pragma once

#include "script/compiler/action_instruction.h"

namespace kvq {

class CNodeBase;

// The action an instruction carries, or null.
const CAction* CarriedAction(const CInstruction& instruction);

// Hands an instruction to one node selected by a path: a node that runs scripts executes it
// itself (a blocking one becomes its waiter); any other node takes the action an action
// instruction carries, and ignores the rest.
void DeliverToNode(CNodeBase& node, CInstruction& instruction);

}  // namespace kvq
