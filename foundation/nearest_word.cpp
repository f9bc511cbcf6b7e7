#include "foundation/nearest_word.h"

#include <algorithm>
#include <cstddef>

namespace kvq {

namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edits between the words, a swap of two neighbours counting one, case ignored.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) && Folded(a[i - 2]) == Folded(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

bool BeginsWith(const std::string& candidate, const std::string& word) {
  if (candidate.size() <= word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (Folded(candidate[i]) != Folded(word[i])) return false;
  }
  return true;
}

// The candidates that the word begins, in their order; none when the word is too short to say
// much or begins more than a reader can take in.
std::vector<std::string> Continuations(const std::string& word, const std::vector<std::string>& candidates) {
  constexpr size_t kShortest = 3;
  constexpr size_t kMost = 8;
  std::vector<std::string> found;
  if (word.size() < kShortest) return found;
  for (const std::string& candidate : candidates) {
    if (BeginsWith(candidate, word)) found.push_back(candidate);
  }
  if (found.size() > kMost) found.clear();
  return found;
}

}  // namespace

std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates) {
  // Short words take one edit, longer ones two: more would match unrelated words.
  const size_t allowed = word.size() <= 4 ? 1 : 2;
  std::string nearest;
  size_t best = allowed + 1;
  for (const std::string& candidate : candidates) {
    const size_t distance = EditDistance(word, candidate);
    if (distance < best) {
      best = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

std::string ListWords(const std::vector<std::string>& words) {
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text;
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates) {
  const std::string nearest = NearestWord(word, candidates);
  const std::vector<std::string> meant = nearest.empty() ? Continuations(word, candidates) : std::vector{nearest};
  return meant.empty() ? std::string() : " (did you mean " + ListWords(meant) + "?)";
}

}  // namespace kvq
