#pragma once

#include "script/values/builtin_table.h"

namespace kvq {

class CScreen;

// The functions every screen's scripts may call besides the built-ins and
// their own: volumes and screen mode of the system configuration, the mouse,
// key states and the screen's display nodes. One table for the whole run;
// the caller is the screen whose script calls.
using CSystemFunctionTable = CBuiltinTable<CScreen>;

// Fills the table on the first call; later calls do nothing.
void RegisterSystemFunctions();
// Empty until RegisterSystemFunctions has run.
const CSystemFunctionTable& GetSystemFunctionTable();

}  // namespace kvq
