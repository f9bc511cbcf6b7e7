#include "foundation/named_channels.h"

#include <utility>

namespace kvq {

namespace {

// Scripts compile on the thread that asked for them.
thread_local NamedChannelsListener g_namedChannelsListener;

}  // namespace

NamedChannelsListener SetNamedChannelsListener(NamedChannelsListener listener) {
  return std::exchange(g_namedChannelsListener, std::move(listener));
}

void NoteNamedChannels(const std::string& list) {
  if (g_namedChannelsListener) g_namedChannelsListener(list);
}

}  // namespace kvq
