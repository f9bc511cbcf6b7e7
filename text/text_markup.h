#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/font_state.h"
#include "text/markup_tag_reader.h"
#include "text/text_element.h"

namespace kvq {

// What a parse takes from its text node; its scale is the stage's zoom times
// the node's time scale.
struct CTextMarkupSettings : CMarkupSettings {
  CFontState baseFont;
  int32_t startDelay = 0;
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
  // Reads the tag from pos, just after its "<", and applies it.
  void ApplyTag(const std::string& markup, size_t& pos);
  void OpenFontTag(int32_t code);
  void CloseTag(int32_t code);
  void ParseRuby(const std::string& markup, size_t& pos);
  void AddShortRuby(const std::string& ruby);

  void AddWait(int32_t milliseconds);
  void AddChar(const std::string& character);
  void AddFontElement();

  const CTextMarkupSettings& m_settings;
  CMarkupTagReader m_reader;
  CTextElementList& m_elements;
  CFontState m_font;
  std::vector<CFontState> m_savedFonts;
  std::vector<int32_t> m_openTags;
  int32_t m_charCount = 0;
};

// The elements as text: markup form for markup, plain form for the log (no
// spaces, no line breaks). Pictures are written with relative paths.
std::string WriteMarkup(const CTextElementList& elements, bool markupForm);
// The logged text in its bracket (1 None to 8 DQuote; others as 1).
std::string WrapLogBracket(const std::string& text, int32_t bracket);

}  // namespace kvq
