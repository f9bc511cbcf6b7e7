#pragma once

#include "script/values/builtin_table.h"

namespace kvq {

class CNameScope;

// The 64 functions that every expression may call without declaring them, called with the name
// scope of the calling expression. The table is built on first use, and building it seeds the
// scripts' random generator from the clock unless a script has seeded it already.
const CBuiltinTable<CNameScope>& GetBuiltinTable();
void EnsureBuiltinTable();

}  // namespace kvq
