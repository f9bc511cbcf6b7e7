#pragma once

#include <string>

namespace kvq {

// The text with an "&" put in front of every character that means something in the text
// markup ("&", ",", ".", "<", ">", "(" and ")"), so that the markup shows the text literally.
// Double-byte characters are copied whole.
std::string EscapeMarkup(const std::string& text);

}  // namespace kvq
