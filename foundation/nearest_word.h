#pragma once

#include <string>
#include <vector>

namespace kvq {

// The candidate closest to a word that is none of them, when one is close enough to be the word
// mistyped (case, a letter missing, added, changed or two swapped); "" otherwise.
std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates);

// The words as a sentence lists them: "A", "A or B", "A, B or C".
std::string ListWords(const std::vector<std::string>& words);

// " (did you mean WORD?)" after a refused word: its nearest candidate, or else the few
// candidates that begin with it, case ignored (" (did you mean CircleTop, ... or CircleCenter?)"
// for "Circle"); "" when none fits.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace kvq
