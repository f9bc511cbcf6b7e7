/*
 * Defines the records that the measuring, layout and alignment steps fill in one after another.
 * Each element names its kind through GetKind, and callers static_cast on that answer, so a kind
 * and its class must stay paired. Placed elements carry sizes from measuring and rectangles from
 * layout; the marks between them carry the settings or moments that act at their place in the
 * list.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_path.h"
#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "script/values/command_value.h"
#include "text/font_state.h"

// The elements a dynamic text node keeps in text order: one per character,
// picture and embedded object, and marks for fonts, pauses, rubies, waits
// and the pieces appended.
namespace kvq {

// Counts on from 1 to 14 without gaps, so a kind inserted in the middle renumbers those after it.
enum DynamicTextElementKind : int32_t {
  kDynamicCharacter = 1,
  kDynamicFontChange,
  kDynamicPause,
  kDynamicLineBreak,
  kDynamicImage,
  kDynamicSound,
  kDynamicRubyOpen,
  kDynamicRubyClose,
  kDynamicSpace,
  kDynamicObject,
  kDynamicWaitMark,
  kDynamicLogEntry,
  kDynamicSegmentStart,
  kDynamicSegmentEnd,
};

class CDynamicTextElement {
 public:
  // Virtual because the list owns its elements through pointers to this base class.
  virtual ~CDynamicTextElement() = default;
  virtual int32_t GetKind() const = 0;
};

using CDynamicTextElementList = std::vector<std::unique_ptr<CDynamicTextElement>>;

// An element that takes room in the text: a character, a picture or an object.
class CDynamicTextPlacedElement : public CDynamicTextElement {
 public:
  // Characters, pictures and objects answer true.
  static bool IsPlaced(int32_t kind);

  // The room the cursor moves by. A rim or shadow enlarges the picture of an image element but not
  // its advance.
  int32_t advanceWidth = 0;
  int32_t advanceHeight = 0;
  int32_t offsetX = 0;  // of the picture from the cell: 1 with a rim
  int32_t offsetY = 0;
  int32_t pictureWidth = 0;
  int32_t pictureHeight = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  // Set from the cursor and the advance; the alignment steps read it and leave it where layout put
  // it.
  CIntRect cell{};
  // Starts at the cell's corner less the offset; alignment moves this rectangle and not the cell.
  CIntRect bitmap{};
  // Derived from the bitmap, so it is out of date whenever the bitmap moves.
  CIntRect shadowRect{};
  // An image element keeps its loaded picture here at file size, so measuring again needs no
  // second load.
  std::unique_ptr<CImage32> glyph;
  std::unique_ptr<CImage32> shadowPicture;
};

class CDynamicCharacterElement : public CDynamicTextPlacedElement {
 public:
  explicit CDynamicCharacterElement(std::string character) : character(std::move(character)) {}
  int32_t GetKind() const override { return kDynamicCharacter; }
  // Its first byte is a Shift_JIS lead byte.
  bool IsDoubleByte() const;
  std::string character;
};

class CDynamicImageElement : public CDynamicTextPlacedElement {
 public:
  explicit CDynamicImageElement(const CFilePath& path) : path(path) {}
  int32_t GetKind() const override { return kDynamicImage; }
  CFilePath path;
  // Scales the picture to the font's size in height, keeping its proportions.
  bool fontSize = false;
  bool fontColor = false;
  // Adds room around the picture for the font's shadow and rim.
  bool fontShape = false;
};

class CDynamicObjectElement : public CDynamicTextPlacedElement {
 public:
  explicit CDynamicObjectElement(const CCommandValue& command) : command(command) {}
  int32_t GetKind() const override { return kDynamicObject; }
  CCommandValue command;
  // Empty until the object is first measured; after that it is the key by which the child node is
  // found.
  std::string childName;
  CIntRect bounds{};
};

class CDynamicFontElement : public CDynamicTextElement {
 public:
  explicit CDynamicFontElement(const CFontState& font) : font(font) {}
  int32_t GetKind() const override { return kDynamicFontChange; }
  // The measuring and layout loops point at this copy while they run, so the element must stay in
  // the list meanwhile.
  CFontState font;
};

class CDynamicPauseElement : public CDynamicTextElement {
 public:
  explicit CDynamicPauseElement(int32_t milliseconds) : milliseconds(milliseconds) {}
  int32_t GetKind() const override { return kDynamicPause; }
  int32_t milliseconds;  // a typing gap may be negative
};

class CDynamicLineBreakElement : public CDynamicTextElement {
 public:
  int32_t GetKind() const override { return kDynamicLineBreak; }
};

class CDynamicSoundElement : public CDynamicTextElement {
 public:
  explicit CDynamicSoundElement(const CFilePath& path) : path(path) {}
  int32_t GetKind() const override { return kDynamicSound; }
  CFilePath path;
};

class CDynamicRubyOpenElement : public CDynamicTextElement {
 public:
  explicit CDynamicRubyOpenElement(std::string text) : text(std::move(text)) {}
  int32_t GetKind() const override { return kDynamicRubyOpen; }
  std::string text;
  // Filled in by OpenRuby so that alignment can move the ruby's child node along with its line.
  std::string childName;
};

class CDynamicRubyCloseElement : public CDynamicTextElement {
 public:
  int32_t GetKind() const override { return kDynamicRubyClose; }
};

class CDynamicSpaceElement : public CDynamicTextElement {
 public:
  explicit CDynamicSpaceElement(int32_t pixels) : pixels(pixels) {}
  int32_t GetKind() const override { return kDynamicSpace; }
  // Added to the cursor as it stands, so a negative value moves it back.
  int32_t pixels;
};

class CDynamicWaitMarkElement : public CDynamicTextElement {
 public:
  explicit CDynamicWaitMarkElement(int32_t index) : index(index) {}
  int32_t GetKind() const override { return kDynamicWaitMark; }
  int32_t index;
  bool released = false;
  int32_t waited = 0;
};

class CDynamicLogEntryElement : public CDynamicTextElement {
 public:
  int32_t GetKind() const override { return kDynamicLogEntry; }
  int32_t delay = 0;
  bool done = false;
  std::string label;
  std::string markup;
  bool sameLabel = false;
};

class CDynamicSegmentStartElement : public CDynamicTextElement {
 public:
  int32_t GetKind() const override { return kDynamicSegmentStart; }
};

class CDynamicSegmentEndElement : public CDynamicTextElement {
 public:
  int32_t GetKind() const override { return kDynamicSegmentEnd; }
  int32_t delay = 0;
  bool done = false;
  // Alignment shifts this point with its line, and vertical text also mirrors x.
  int32_t x = 0;
  int32_t y = 0;
  int32_t charCount = 0;
};

}  // namespace kvq
