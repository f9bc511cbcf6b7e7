#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/error_detail.h"
#include "script/values/script_errors.h"
#include "script/values/variant.h"

namespace kvq {

// The thirteen arguments every 2D creation command reads before its own, with their defaults.
struct CCreationArguments {
  std::string name;
  CVariant ox = MakeIntVariant(0);
  CVariant oy = MakeIntVariant(0);
  CVariant x = MakeIntVariant(0);
  CVariant y = MakeIntVariant(0);
  int32_t z = 0;
  CVariant sx = MakePercentVariant(100.0);
  CVariant sy = MakePercentVariant(100.0);
  CVariant alpha = MakePercentVariant(100.0);
  CVariant angle = MakeIntVariant(0);
  float tempo = 100.0f;
  CVariant propagation = MakeBoolVariant(true);
  std::string hit = "Detail";
};

// "None" 1, "Rect" 2, "Ellipse" 3, "Detail" 4; 0 for any other word.
int HitModeFromName(const std::string& word);

// A size given as any value must be an int when the node is built; otherwise the creation
// commands' syntax error at that report line.
int32_t RequireIntArgument(const CVariant& value, int badLine);

// The creation commands' source-file code in their error boxes.
constexpr int kCreationFileCode = 20508;

struct WordCode {
  const char* word;
  int code;
};

// The code of an exact word of the table; a word outside it is refused at that line.
template <size_t N>
int CodeOfWord(const std::string& word, const WordCode (&table)[N], int badLine) {
  for (const WordCode& entry : table) {
    if (word == entry.word) return entry.code;
  }
  std::string words;
  for (const WordCode& entry : table) words += (words.empty() ? "" : ", ") + std::string(entry.word);
  RaiseScriptSyntaxError(kCreationFileCode, badLine, QuoteForDetail(word) + " is none of " + words);
}

}  // namespace kvq
