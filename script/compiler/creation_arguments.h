#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/error_detail.h"
#include "graphics/blend_mode.h"
#include "scene/node.h"
#include "scene/number_node.h"
#include "script/compiler/script_compiler.h"
#include "script/values/command_value.h"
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

// The arguments every 3D creation command but the stage's reads before its own, as read
// (degrees and percentages).
struct CCreation3DArguments {
  std::string name;
  float x = 0, y = 0, z = 0;
  float sx = 100, sy = 100, sz = 100;
  float rx = 0, ry = 0, rz = 0;
  float alpha = 100;
  CVariant sort = MakeBoolVariant(false);
  std::string hit = "None";
};

// The blend mode and sampling most picture commands read, with their requests.
struct CDrawingArguments {
  int32_t blend = kBlendNormal;
  uint8_t sampling = 0;

  CArgumentRequest BlendRequest() { return CArgumentRequest("blend", blend, kParamBlendMode); }
  CArgumentRequest SamplingRequest() { return CArgumentRequest("sampling", sampling); }
};

// The arguments of a number picture, 2D or 3D, after the common ones: image, blend, sampling, w,
// h, value, digit, fill, offset and align.
struct CNumberArguments {
  CNumberSettings settings;
  CDrawingArguments drawing;
  std::string align = "Right";

  CNumberArguments();
  std::vector<CArgumentRequest> Requests();
  // Sets the alignment of the word read; another word is refused at that report line.
  void ReadAlign(int badLine);
};

// What the maker of an upper layer makes; without one (a check of scripts alone) a plain node at
// that depth.
template <typename Maker, typename Make>
std::unique_ptr<CNodeBase> MadeOrPlain(const Maker* maker, int32_t z, Make make) {
  if (maker == nullptr) return std::make_unique<CNode>(0, 0, z);
  return make(*maker);
}

// "None" 1, "Rect" 2, "Ellipse" 3, "Detail" 4; 0 for any other word.
int HitModeFromName(const std::string& word);

// A size given as any value must be an int when the node is built (its percent default is
// refused too); otherwise the creation commands' syntax error at that report line.
int32_t RequireIntArgument(const CVariant& value, const char* name, int badLine);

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
