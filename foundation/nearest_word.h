#pragma once

#include <string>
#include <vector>

namespace kvq {

// The candidate closest to a word that is none of them, when one is close enough to be the word
// mistyped (case, a letter missing, added, changed or two swapped); "" otherwise.
std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates);
// " (did you mean NEAREST?)" for that candidate, "" when none is close.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace kvq
