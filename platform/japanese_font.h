#pragma once

#include <string>

namespace kvq {

// The family name of the font that fontconfig chooses for Japanese text
// (lang=ja), when the font it chooses covers Japanese; empty otherwise.
std::string FindJapaneseFontFamily();

}  // namespace kvq
