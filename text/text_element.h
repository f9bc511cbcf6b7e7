#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_path.h"
#include "graphics/image32.h"
#include "text/font_state.h"

namespace kvq {

// One piece of parsed text markup, in text order.
class CTextElement {
 public:
  enum Kind : int32_t { kChar = 1, kFont, kWait, kBreak, kImage, kSound, kRubyOpen, kRubyClose, kSpace };

  virtual ~CTextElement() = default;
  virtual int32_t GetKind() const = 0;
};

using CTextElementList = std::vector<std::unique_ptr<CTextElement>>;

// The cell that layout gives a character or a picture; metric 1 is the ascent
// (BaseLine alignment reads it), metric 2 the descent.
struct CTextCell {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t metric1 = 0;
  int32_t metric2 = 0;
};

class CTextCharElement : public CTextElement {
 public:
  explicit CTextCharElement(std::string character) : character(std::move(character)) {}
  int32_t GetKind() const override { return kChar; }
  // A double-byte character: its first byte is a Shift_JIS lead byte.
  bool IsDoubleByte() const;

  CTextCell cell;
  std::string character;  // one byte, or a lead byte and its trail byte
};

class CTextFontElement : public CTextElement {
 public:
  explicit CTextFontElement(const CFontState& state) : state(state) {}
  int32_t GetKind() const override { return kFont; }
  CFontState state;
};

class CTextWaitElement : public CTextElement {
 public:
  explicit CTextWaitElement(int32_t milliseconds) : milliseconds(milliseconds) {}
  int32_t GetKind() const override { return kWait; }
  int32_t milliseconds;
};

class CTextBreakElement : public CTextElement {
 public:
  int32_t GetKind() const override { return kBreak; }
};

class CTextImageElement : public CTextElement {
 public:
  explicit CTextImageElement(const CFilePath& path) : path(path) {}
  int32_t GetKind() const override { return kImage; }
  CTextCell cell;
  CFilePath path;
  CImage32 picture;  // loaded by layout
};

class CTextSoundElement : public CTextElement {
 public:
  explicit CTextSoundElement(const CFilePath& path) : path(path) {}
  int32_t GetKind() const override { return kSound; }
  CFilePath path;
};

class CTextRubyOpenElement : public CTextElement {
 public:
  explicit CTextRubyOpenElement(std::string text) : text(std::move(text)) {}
  int32_t GetKind() const override { return kRubyOpen; }
  std::string text;
  std::string childName;  // of the ruby child node, set by layout
};

class CTextRubyCloseElement : public CTextElement {
 public:
  int32_t GetKind() const override { return kRubyClose; }
};

class CTextSpaceElement : public CTextElement {
 public:
  explicit CTextSpaceElement(int32_t pixels) : pixels(pixels) {}
  int32_t GetKind() const override { return kSpace; }
  int32_t pixels;
};

}  // namespace kvq
