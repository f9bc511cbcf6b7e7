#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

// Tables of entries that a word selects, each entry with a `word` member: what a node does with
// a command's name, for instance. The table that dispatches is the one a checker lists, so the
// two cannot differ.
namespace kvq {

// The first entry of the word, or null.
template <typename Entry, size_t N>
const Entry* FindWordEntry(const Entry (&table)[N], const std::string& word) {
  const Entry* entry = std::find_if(std::begin(table), std::end(table), [&word](const Entry& e) { return word == e.word; });
  return entry == std::end(table) ? nullptr : entry;
}

// The table's words in its order.
template <typename Entry, size_t N>
std::vector<std::string> TableWords(const Entry (&table)[N]) {
  std::vector<std::string> words;
  for (const Entry& entry : table) words.emplace_back(entry.word);
  return words;
}

}  // namespace kvq
