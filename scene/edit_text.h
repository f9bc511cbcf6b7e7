#pragma once

#include <memory>
#include <string>

#include "graphics/draw_transform.h"

// What an edit control asks of the "Text" child that shows what is typed:
// the operations of the dynamic text node that an edit calls. The child is
// a node of the dynamic text kind (3002) that also offers this interface.
namespace kvq {

class CNodeBase;

class CEditText {
 public:
  virtual ~CEditText() = default;

  // The base style text that every appended piece starts from.
  virtual void SetBase(const std::string& format) = 0;
  // Appends markup, with no style of its own.
  virtual void AppendText(const std::string& markup) = 0;
  // 0 shows the text at once instead of typing it out.
  virtual void SetTypeInterval(int interval) = 0;
  // Where an element (a character, inline picture or inline object) lies, in
  // the node's coordinates; false for any other index.
  virtual bool GetElementPosition(int index, double& x, double& y) const = 0;
  // The next element after index that the caret stops at (the search starts
  // at 1 for a negative index), or -1 at the end.
  virtual int NextCaretIndex(int index) const = 0;
  // The previous such element before index, or -1 at the start.
  virtual int PrevCaretIndex(int index) const = 0;
  // The element under a screen point, the node drawn through the transform
  // of its parent's space; -1 for none.
  virtual int GetElementAtPoint(double x, double y, const CDrawTransform& transform) const = 0;
  // The height of the current font, in pixels.
  virtual int GetFontHeight() const = 0;
};

// The "Text" child that an edit of that size makes.
std::unique_ptr<CNodeBase> CreateEditText(int z, int width, int height);

}  // namespace kvq
