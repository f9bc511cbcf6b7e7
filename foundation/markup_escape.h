#pragma once

#include <string>

namespace kvq {

// The text with an "&" put in front of every "&", ",", ".", "<" and ">", so that the text markup
// shows it literally. Double-byte characters are copied whole.
std::string EscapeMarkupText(const std::string& text);

}  // namespace kvq
