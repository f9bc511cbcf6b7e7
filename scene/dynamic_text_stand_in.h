#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scene/edit_text.h"
#include "scene/node.h"

// The text child of an edit, in the dynamic text kind (3002): it takes the
// markup an edit appends (characters, "&" escapes, "<BR>"; other tags and the
// pause marks "," and "." show nothing) and draws each character in a fixed
// font of its own: a cell 8 pixels wide per byte and 16 high, whose columns
// are lit after the byte's bits, highest bit leftmost. Lines wrap at the width.
namespace kvq {

class CDynamicTextStandIn : public CNode, public CEditText {
 public:
  static constexpr int kByteWidth = 8;
  static constexpr int kLineHeight = 16;
  // The lit part of a column: rows kInkTop to kInkTop + kInkHeight of a cell.
  static constexpr int kInkTop = 2;
  static constexpr int kInkHeight = 12;
  static constexpr uint32_t kInkColor = 0xFFFFFFFF;

  enum class ElementKind { kFont, kCharacter, kLineBreak };
  struct CElement {
    ElementKind kind;
    std::string character;  // one byte, or a lead byte and its trail byte
    double x = 0;
    double y = 0;
  };

  CDynamicTextStandIn(int z, int width, int height);
  std::unique_ptr<CNodeBase> Clone() const override;

  int GetKind() const override { return kNodeKindDynamicText; }
  CIntSize GetSize() const override { return {m_width, m_height}; }
  CIntRect GetDrawRect() const override { return {0, 0, m_width, m_height}; }
  bool HasContent(const CDrawTransform& transform) const override;
  void AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* clip) override;
  bool ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;

  void SetBase(const std::string& format) override { m_base = format; }
  void AppendText(const std::string& markup) override;
  void SetTypeInterval(int interval) override { m_typeInterval = interval; }
  bool GetElementPosition(int index, double& x, double& y) const override;
  int NextCaretIndex(int index) const override;
  int PrevCaretIndex(int index) const override;
  int GetElementAtPoint(double x, double y, const CDrawTransform& transform) const override;
  int GetFontHeight() const override { return kLineHeight; }

  const std::vector<CElement>& GetElements() const { return m_elements; }
  // The characters shown, line breaks as "\n".
  std::string GetShownText() const;
  const std::string& GetBase() const { return m_base; }
  int GetTypeInterval() const { return m_typeInterval; }

 private:
  bool IsCaretStop(int index) const;
  void AddCharacter(std::string character);
  void AddLineBreak();

  int m_width;
  int m_height;
  std::string m_base;
  int m_typeInterval = 0;
  std::vector<CElement> m_elements;
  // Where the next character goes.
  double m_penX = 0;
  double m_penY = 0;
};

}  // namespace kvq
