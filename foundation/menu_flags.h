#pragma once

#include "platform/win_types.h"

// The state flags that EnableMenuItem and CheckMenuItem take, from a condition.
namespace kvq {

constexpr UINT MenuEnableFlag(bool enabled) { return enabled ? MF_ENABLED : MF_GRAYED; }
constexpr UINT MenuCheckFlag(bool checked) { return checked ? MF_CHECKED : MF_UNCHECKED; }

}  // namespace kvq
