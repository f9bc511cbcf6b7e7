#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/file_path.h"

namespace kvq {

class CNodeBase;

// What a text tells the log when it has typed out: its id, the voice and
// the bracket (1 None to 8 DQuote), and the voice's flow, volume, pan and
// frequency, which the text only keeps.
struct CTextLogVoice {
  std::string id = {};  // "= {}": a designated initializer may leave it out
  CFilePath voice = {};
  int32_t bracket = 1;
  bool voiceRepeats = false;
  float voiceVolume = 1.0f;
  float voicePan = 0.0f;
  float voiceFrequency = 1.0f;
};

// What CreateText passes to its node: the box, the markup and the settings
// its arguments give, with the words already turned into codes.
struct CTextCreation {
  int32_t z = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool fixedWidth = false;  // "w" was a number
  std::string text;  // "text_base" followed by "text"
  std::string style;  // empty for none
  bool horizontal = true;
  int32_t lineSpace = 8;
  int32_t lineMin = 16;
  int32_t charSpace = 0;
  int32_t vAlign = 3;
  int32_t hAlign = 3;
  int32_t blend = 1;
  bool sampling = false;
  CTextLogVoice log = {.bracket = 3};
  int32_t baseSize = 16;
  int32_t baseSpeed = 200;
  int32_t baseInterval = 100;
  int32_t shortWait = 100;
  int32_t longWait = 500;
  int32_t rubySize = 8;
  int32_t rubyOffset = 0;
  int32_t indentHead = 0;
  int32_t indentNext = 0;
  std::string basePath;  // of the script being compiled
  int32_t version = 0;  // of the script being compiled
};

// Makes the text nodes of CreateText; the text subsystem provides it, so that
// the compiler never depends on the node, its fonts or its styles.
class CTextNodeMaker {
 public:
  virtual ~CTextNodeMaker() = default;
  virtual bool HasTextStyle(const std::string& name) const = 0;
  virtual std::unique_ptr<CNodeBase> MakeTextNode(const CTextCreation& creation) const = 0;
  // Parses the markup of a node it made once, so that a fault of a constant text ends the
  // program when the script compiles.
  virtual void CheckMarkup(CNodeBase& node) const = 0;
};

// Without a maker CreateText checks its arguments (all but the style) and makes a plain node.
void SetTextNodeMaker(const CTextNodeMaker* maker);
const CTextNodeMaker* GetTextNodeMaker();

}  // namespace kvq
