#pragma once

#include <functional>
#include <string>

namespace kvq {

// A game maker's tool that checks scripts hears of every list of sound channels a script names
// while it compiles: the compiler takes a bare group name in a list ("BGM"), which the channels
// refuse when the command runs. The game sets no listener.
using NamedChannelsListener = std::function<void(const std::string& list)>;

// Sets the listener for this thread (an empty one for none) and gives back the one before.
NamedChannelsListener SetNamedChannelsListener(NamedChannelsListener listener);
// Tells the listener, if any, that the script being compiled names the channels of the list.
void NoteNamedChannels(const std::string& list);

}  // namespace kvq
