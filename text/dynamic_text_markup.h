#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "script/values/variant.h"
#include "text/dynamic_text_element.h"
#include "text/font_state.h"

namespace kvq {

class CTextReader;

// What a dynamic text node keeps from piece to piece: the fonts saved by open
// tags, the open tag codes and the counts of characters and W marks.
struct CDynamicMarkupState {
  std::deque<CFontState> fontStack;
  std::deque<int32_t> tagStack;
  int32_t charCount = 0;
  int32_t waitCount = 0;
};

// What a parse takes from its node.
struct CDynamicMarkupSettings {
  int32_t version = 0;
  double factor = 1.0;  // the stage's zoom: times of the markup are scaled by it
  int32_t shortWait = 100;
  int32_t longWait = 500;
  int32_t baseSize = 16;
  int32_t baseSpeed = 200;
  int32_t baseInterval = 100;
  std::string basePath;
};

// Turns one appended piece of dynamic text markup into elements at the end
// of the node's list. Tags may stay open from one piece to the next. Every
// fault of the markup ends the program with the markup's "Sintax Error".
class CDynamicTextMarkup {
 public:
  CDynamicTextMarkup(const CDynamicMarkupSettings& settings, CDynamicMarkupState& state,
                     CDynamicTextElementList& elements);

  // Parses the piece from the running font, which tags change in place; with
  // closeAll every tag still open at the end is closed.
  void ParseText(const std::string& text, CFontState& font, bool closeAll);

 private:
  // A tag attribute: a literal, or in version 100 the raw text of the value.
  struct CAttribute {
    CVariant value;
    std::string raw;
  };
  using CAttributeMap = std::map<std::string, CAttribute>;

  void ParseMarkupTag(CTextReader& reader);
  void ReadMarkupTag(CTextReader& reader, std::string& name, CAttributeMap& attributes) const;
  void ReadAttributeValue(CTextReader& reader, CAttribute& attribute) const;
  void ApplyTag(const std::string& name, const CAttributeMap& attributes);
  void ApplyFontAttribute(const std::string& name, const CAttribute& value, bool typeTag);
  void AddPlacedTag(const std::string& name, const CAttributeMap& attributes);
  void OpenFontTag(int32_t code);
  void CloseOpenTags(int32_t code);
  size_t ParseRubyGroup(const std::string& text, size_t position);
  void InsertRubyOverRun(std::unique_ptr<CDynamicRubyOpenElement> open);
  void AddCharacter(const std::string& character);
  void AddFontChange();
  void AddPause(int32_t milliseconds);
  int32_t Scaled(int32_t milliseconds) const;

  CVariant Literal(const CAttribute& value) const;
  std::string GetStringAttribute(const CAttribute& value) const;
  CFilePath GetPathAttribute(const CAttribute& value) const;
  uint32_t GetColorAttribute(const CAttribute& value) const;
  int32_t GetIntAttribute(const CAttribute& value) const;
  bool GetBoolAttribute(const CAttribute& value) const;
  int32_t GetSizeAttribute(const CAttribute& value, int32_t base) const;
  CCommandValue GetCommandAttribute(const CAttribute& value) const;

  const CDynamicMarkupSettings& m_settings;
  CDynamicMarkupState& m_state;
  CDynamicTextElementList& m_elements;
  CFontState* m_font = nullptr;
  size_t m_pieceStart = 0;
};

}  // namespace kvq
