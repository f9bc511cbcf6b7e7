#pragma once

#include <memory>

#include "script/values/builtin_table.h"

namespace kvq {

class CNodeBase;

// The node queries that class nodes and sub-stages offer their scripts ("IsExistDecor",
// "GetDecorX", ... "GetRestActionTime"). Each takes a node path resolved from the node that
// calls it; none has a side effect.
using CDecorBuiltins = CBuiltinTable<CNodeBase>;

// A kind's table: a missing node in a global position query is reported with the file code and
// the line of its axis.
std::unique_ptr<CDecorBuiltins> MakeDecorBuiltins(int fileCode, int lineGlobalX, int lineGlobalY);

}  // namespace kvq
