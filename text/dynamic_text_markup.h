#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "text/dynamic_text_element.h"
#include "text/font_state.h"
#include "text/markup_tag_reader.h"

namespace kvq {

// What a dynamic text node keeps from piece to piece: the fonts saved by open
// tags, the open tag codes and the counts of characters and W marks.
struct CDynamicMarkupState {
  std::deque<CFontState> fontStack;
  std::deque<int32_t> tagStack;
  int32_t charCount = 0;
  int32_t waitCount = 0;
};

// Turns one appended piece of dynamic text markup into elements at the end
// of the node's list. Tags may stay open from one piece to the next. Every
// fault of the markup ends the program with the markup's "Sintax Error".
class CDynamicTextMarkup {
 public:
  CDynamicTextMarkup(const CMarkupSettings& settings, CDynamicMarkupState& state,
                     CDynamicTextElementList& elements);

  // Parses the piece from the running font, which tags change in place; with
  // closeAll every tag still open at the end is closed.
  void ParseText(const std::string& text, CFontState& font, bool closeAll);

 private:
  // Reads the tag from pos, just after its "<", and applies it.
  void ApplyTag(const std::string& text, size_t& pos);
  void AddPlacedTag(const std::string& name, const CMarkupAttributeMap& attributes);
  void OpenFontTag(int32_t code);
  void CloseOpenTags(int32_t code);
  size_t ParseRubyGroup(const std::string& text, size_t position);
  void InsertRubyOverRun(std::unique_ptr<CDynamicRubyOpenElement> open);
  void AddCharacter(const std::string& character);
  void AddFontChange();
  void AddPause(int32_t milliseconds);
  CCommandValue GetCommandAttribute(const CMarkupAttribute& value) const;

  const CMarkupSettings& m_settings;
  CMarkupTagReader m_reader;
  CDynamicMarkupState& m_state;
  CDynamicTextElementList& m_elements;
  CFontState* m_font = nullptr;
  size_t m_pieceStart = 0;
};

}  // namespace kvq
