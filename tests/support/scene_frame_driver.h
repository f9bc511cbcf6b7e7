#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "scene/dirty_grid.h"
#include "scene/node.h"
#include "scene/node_screen.h"
#include "script/values/scope_stack.h"
#include "script/values/script_object.h"
#include "tools/scene_sheet/sheet_nodes.h"

namespace kvq::test {

// Stands in for a screen in scene tests: owns an 800 x 600 root node, its
// dirty grid and back picture, and runs the frame passes in the order a
// screen runs them. It is the stage and the screen of every node added, and
// records the groups of the actions that leave them.
class CSceneFrameDriver : public CScriptObject, public CNodeScreen {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  // The back picture starts filled with background (0xAARRGGBB).
  explicit CSceneFrameDriver(uint32_t background = 0xFF000000u);
  // Cuts the tree loose from the stage first: nodes deleted with it tell no one.
  ~CSceneFrameDriver() override;
  CSceneFrameDriver(const CSceneFrameDriver&) = delete;
  CSceneFrameDriver& operator=(const CSceneFrameDriver&) = delete;

  CNode& Root() { return *m_root; }
  // AddChild, Start and Show, as a screen adds an object.
  template <typename Node>
  Node& AddObject(const std::string& path, std::unique_ptr<Node> node) {
    return sheet::Place(*m_root, path, std::move(node));
  }
  // One frame: ready pass, update (when elapsed > 0), transforms, then the
  // dirty grid, redraw of its rectangles into the picture and the commit.
  void RunFrame(uint32_t elapsed = 0);

  // The rectangles the last frame redrew, in grid order.
  const std::vector<CIntRect>& GetRedrawnRects() const { return m_redrawn; }
  // The number of pixels inside the last frame's rectangles (they never overlap).
  int64_t RedrawnArea() const;
  CImage32& GetPicture() { return m_picture; }
  const std::vector<int>& GetFinishedGroups() const { return m_finishedGroups; }
  void ClearFinishedGroups() { m_finishedGroups.clear(); }
  // The path of the topmost node at a point of the picture, "" when none.
  std::string HitNameAt(int x, int y) const;
  std::string GetHitNameAtMouse() override { return HitNameAt(mouse.x, mouse.y); }
  // Where the screen saw the mouse last, in picture coordinates.
  CIntPoint mouse{-1, -1};

  CVariant Evaluate(const CCompiledExpression& expression) override;
  CNodeBase* GetRootNode() override { return m_root.get(); }
  void OnActionFinished(int group) override { m_finishedGroups.push_back(group); }
  // Scene tests run no scripts: no locals, and instructions are not the driver's to run.
  CScopeStack& GetScopeStack() override { return m_scopes; }
  void Execute(const std::string&, CInstruction&) override {}
  CScriptObject* GetScriptObject() override { return this; }

 private:
  CScopeStack m_scopes;
  std::unique_ptr<CNode> m_root;
  CDirtyGrid m_grid;
  CImage32 m_picture;
  std::vector<CIntRect> m_rects;
  std::vector<CIntRect> m_redrawn;
  std::vector<int> m_finishedGroups;
};

}  // namespace kvq::test
