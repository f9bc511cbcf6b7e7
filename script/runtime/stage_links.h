#pragma once

#include "script/values/script_object.h"

namespace kvq {

// The variable and function lookups of a stage, which class-like nodes forward to; null when the
// stage offers none.
inline CObjectScope* ScopeOfStage(CScriptObject* stage) { return dynamic_cast<CObjectScope*>(stage); }
inline CFunctionResolver* ResolverOfStage(CScriptObject* stage) { return dynamic_cast<CFunctionResolver*>(stage); }

}  // namespace kvq
