#pragma once

#include <memory>
#include <string>

#include "foundation/point.h"
#include "graphics/draw_transform.h"

// What an edit control asks of the "Text" child that shows what is typed:
// the operations of the dynamic text node that an edit calls. The child is
// a node of the dynamic text kind (3002) that also offers this interface.
namespace kvq {

class CNodeBase;

class CEditText {
 public:
  virtual ~CEditText() = default;

  // The markup appended after every clear.
  virtual void SetBase(const std::string& markup) = 0;
  // Appends a piece of markup under a label (the edit gives none).
  virtual int AppendText(const std::string& markup, const std::string& label) = 0;
  // 0 shows the text at once instead of typing it out.
  virtual void SetTypeInterval(int32_t interval) = 0;
  // Where an element (a character, inline picture or inline object) lies, in
  // the node's coordinates: 0, or -1 for any other index.
  virtual int GetElementPosition(int index, CDoublePoint& point) const = 0;
  // The first such element after index (from the start for a negative
  // index), or -1.
  virtual int FindNextPlacedElement(int index) const = 0;
  // The last such element before index, or -1.
  virtual int FindPreviousPlacedElement(int index) const = 0;
  // The element under a point, the node drawn through the transform of its
  // parent's space; -1 for none.
  virtual int HitElement(double x, double y, const CDrawTransform& transform, bool forced) const = 0;
  // The height of the current font, in pixels.
  virtual int GetFontHeight() const = 0;
};

// The "Text" child that an edit of that size makes: a dynamic text node made
// by the registered maker, or a plain node without one.
std::unique_ptr<CNodeBase> CreateEditText(int z, int width, int height);

}  // namespace kvq
