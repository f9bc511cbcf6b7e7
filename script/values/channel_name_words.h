#pragma once

#include <string>

namespace kvq {

// What a sound channel name that designates no channel lacks, for the detail line under the box
// of the compiler and of the channels alike; groups tells whether the place takes the names of
// every channel of a group too, or one channel alone.
std::string DescribeBadChannelName(const std::string& name, bool groups);

}  // namespace kvq
