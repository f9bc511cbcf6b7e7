/*
 * Builds the message for an invalid sound channel name, quoting the name and ending according to
 * whether group names are accepted there.
 */
#include "script/values/channel_name_words.h"

#include "foundation/error_detail.h"

namespace kvq {

std::string DescribeBadChannelName(const std::string& name, bool groups) {
  return QuoteForDetail(name) +
         " is no channel: a channel is BGM, SE, VOICE or SYSTEM with its number, without a leading 0 (BGM0, SE12)" +
         (groups ? ", and *, BGM*, SE*, VOICE* and SYSTEM* are every channel of all or of a group"
                 : "; this argument takes one channel alone");
}

}  // namespace kvq
