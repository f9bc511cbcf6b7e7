#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "text/font_state.h"

namespace kvq {

class CFilePath;
class CTextReader;

// A named set of text attributes; only those it defines (present) are applied.
class CTextStyle {
 public:
  enum Attribute : int {
    kSize, kColor, kShadow, kRim, kFace, kBold, kItalic, kStrike, kUnder, kEffect, kInterval, kSpeed, kSound,
    kAttributeCount
  };

  virtual ~CTextStyle() = default;

  // Copies every present attribute; interval and speed are the style's value
  // (taken as unsigned) times the factor, truncated and saturated.
  void ApplyTo(CFontState& target, double factor) const;
  bool IsPresent(Attribute attribute) const { return present[attribute] != 0; }

  CFontState values;  // the attributes, construction values where absent
  uint8_t present[kAttributeCount] = {};
};

// The global table of System/TextStyle.def.
class CTextStyleTable {
 public:
  void Load(const CFilePath& path);
  void Clear();
  bool Contains(const std::string& name) const { return m_styles.count(name) != 0; }
  // The style of the name; none when the table lacks it, unless any name is taken.
  const CTextStyle* Find(const std::string& name) const;
  // While on, a name the table lacks stands for a style that sets nothing: a check of markup
  // without a game's definitions reads past the styles that only the game could tell.
  void SetAnyNameTaken(bool on) { m_anyNameTaken = on; }

  void Parse(CTextReader& reader);

 private:
  CTextStyle& Add(const std::string& name);
  void ParseEntry(CTextReader& reader, CTextStyle& style);

  std::string m_folder;  // of the style file, ending in "\"
  std::map<std::string, std::unique_ptr<CTextStyle>> m_styles;
  bool m_anyNameTaken = false;
  CTextStyle m_nothing;  // what any name stands for
};

CTextStyleTable& GetTextStyleTable();

// The typing effect of a word (1 Normal to 13 Splash); an unknown word ends
// the program with the style file's syntax error.
int32_t TextEffectCodeFromName(const std::string& word);

}  // namespace kvq
