#pragma once

#include <cstdint>
#include <memory>

#include "script/runtime/hover_test.h"
#include "script/runtime/object_node.h"

namespace kvq {

class CInputSurroundings;

// An invisible rectangle or ellipse (kind 3005) whose class hears "OnHit_Focus" when the mouse
// comes over it and "OnHit_UnFocus" when it leaves. It tests the mouse against its own shape,
// so nodes above it do not hide it; "hold" decides whether other nodes' hit tests see it. It
// joins neither the focus navigator nor the control groups.
class CHitNode : public CObjectNode {
 public:
  CHitNode(double x, double y, int z, int32_t width, int32_t height, bool hold, const CFilePath& scriptPath,
           const CCommandValue& command);
  CHitNode(const CHitNode& other);

  void Start() override;
  void Suspend() override;
  void Resume() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  void UpdateActions(int ms) override;
  void UpdateTransform(const CDrawTransform& transform) override;
  void OnCommand(const CCommandValue& command) override;
  void OnUnlock() override { m_hover.Request(); }
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  int GetKind() const override { return kNodeKindHit; }
  CIntSize GetSize() const override { return {m_width, m_height}; }
  CIntRect GetDrawRect() const override { return {0, 0, m_width, m_height}; }
  // Unforced tests see the area only with hold set; a forced test always takes the rectangle.
  bool ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const override;

  void HoverTest();
  // Whether the cursor lies in the area's shape.
  bool IsMouseOver();
  bool IsEnabled() const { return m_enabled; }
  bool IsHovered() const { return m_hovered; }
  bool IsHoverTestRequested() const { return m_hover.IsRequested(); }

 private:
  // The shape of the hit mode at a point of the area's own space (floored).
  bool ShapeContains(double x, double y, bool forced) const;
  // Events go through the area's own command handling, so a disabled or locked area drops them.
  void RaiseEvent(const char* name) { OnCommand(CCommandValue(name)); }

  int32_t m_width;
  int32_t m_height;
  bool m_hold;
  bool m_enabled = true;
  bool m_hovered = false;
  CHoverTest m_hover;
};

}  // namespace kvq
