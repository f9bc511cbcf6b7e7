#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "script/values/variant.h"
#include "text/font_state.h"
#include "text/text_element.h"

namespace kvq {

class CTextReader;

// What a parse takes from its text node.
struct CTextMarkupSettings {
  CFontState baseFont;
  double scale = 1.0;  // the stage's zoom times the node's time scale
  int32_t version = 0;  // of the script that made the node
  int32_t startDelay = 0;
  int32_t shortWait = 100;
  int32_t longWait = 500;
  int32_t baseSize = 16;
  int32_t baseSpeed = 200;
  int32_t baseInterval = 100;
  std::string basePath;  // IMG, SOUND and typing sound names are joined to it
};

// Turns text markup into text elements. Every fault of the markup ends the
// program with the markup's "Sintax Error".
class CTextMarkupParser {
 public:
  CTextMarkupParser(const CTextMarkupSettings& settings, CTextElementList& elements);

  // Appends the elements of the markup; with closeAll every tag still open at
  // the end is closed.
  void Parse(const std::string& markup, bool closeAll);
  int32_t GetCharCount() const { return m_charCount; }

 private:
  // A tag attribute's value: a literal, or in version 100 the raw text that
  // the attribute's reader reads.
  struct CAttribute {
    CVariant value;
    std::string raw;
  };
  // By name in ascending byte order; a repeated name keeps its last value.
  using CAttributeMap = std::map<std::string, CAttribute>;

  void ParseTag(const std::string& markup, size_t& pos);
  void ReadTagName(CTextReader& reader, std::string& name) const;
  void ReadAttributes(CTextReader& reader, CAttributeMap& attributes) const;
  void ReadAttributeValue(CTextReader& reader, CAttribute& attribute) const;
  void ApplyTag(const std::string& name, const CAttributeMap& attributes);
  void ApplyFontAttribute(const std::string& name, const CAttribute& value, bool typeTag);
  void OpenFontTag(int32_t code);
  void CloseTag(int32_t code);
  void ParseRuby(const std::string& markup, size_t& pos);
  void AddShortRuby(const std::string& ruby);

  void AddWait(int32_t milliseconds);
  void AddChar(const std::string& character);
  void AddFontElement();
  // A time of the markup times the scale, truncated, never negative.
  int32_t Scaled(int32_t milliseconds) const;

  std::string ReadString(const CAttribute& value, int line) const;
  CFilePath ReadFile(const CAttribute& value, int line) const;
  uint32_t ReadColor(const CAttribute& value, int line) const;
  int32_t ReadInt(const CAttribute& value, int line) const;
  uint8_t ReadBool(const CAttribute& value, int line) const;
  int32_t ReadSize(const CAttribute& value, int32_t base, int line) const;

  const CTextMarkupSettings& m_settings;
  CTextElementList& m_elements;
  CFontState m_font;
  std::vector<CFontState> m_savedFonts;
  std::vector<int32_t> m_openTags;
  int32_t m_charCount = 0;
};

// A double truncated into an int, saturated at the int's ends; NaN gives 0.
int32_t SaturatedMarkupInt(double value);
// A version-100 attribute value, read as one literal.
CVariant ReadRawMarkupLiteral(const std::string& raw);
// The number a version-100 literal gives: its value, 1 or 0 for a bool, 0 for
// a kind without one.
double RawMarkupNumber(const CVariant& value);

// A version-100 attribute value: a plain token without ">", or the raw text
// after an opening quote (one of quotes) up to the next double quote or ">",
// which is left unread.
enum RawValueForm { kRawValueNone, kRawValueToken, kRawValueQuoted };
RawValueForm ReadRawMarkupValue(CTextReader& reader, std::string& raw, const char* quotes);

// The elements as text: markup form for markup, plain form for the log (no
// spaces, no line breaks). Pictures are written with relative paths.
std::string WriteMarkup(const CTextElementList& elements, bool markupForm);
// The logged text in its bracket (1 None to 8 DQuote; others as 1).
std::string WrapLogBracket(const std::string& text, int32_t bracket);

}  // namespace kvq
