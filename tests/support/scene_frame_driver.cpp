/*
 * Drives one node tree through complete frames without a window. Each frame collects what changed
 * into the dirty grid, merges it into rectangles and redraws just those into a picture that is
 * kept from frame to frame. The commit comes last, after the drawing has used the changes.
 */
#include "tests/support/scene_frame_driver.h"

#include "graphics/draw_transform.h"

namespace kvq::test {

CSceneFrameDriver::CSceneFrameDriver(uint32_t background) : m_root(std::make_unique<CNode>(0, 0, 0)) {
  m_root->SetStage(this);
  m_root->SetOwnerScreen(this);
  m_root->Start();
  m_root->Show();
  m_grid.Setup(8, 8, kWidth, kHeight);
  m_grid.MarkAll();
  m_picture.CreateFilled(kWidth, kHeight, background);
}

CSceneFrameDriver::~CSceneFrameDriver() {
  m_root->SetStage(nullptr);
  m_root.reset();
}

void CSceneFrameDriver::RunFrame(uint32_t elapsed) {
  const CDrawTransform identity;
  m_root->ProcessReady();
  // With elapsed 0 the nodes' time stands still while the other passes still run; the script stage
  // counts on this because it updates the root itself.
  if (elapsed > 0) m_root->Update(elapsed);
  m_root->UpdateTransform(identity);
  m_grid.Reset();
  const CIntRect screen{0, 0, kWidth, kHeight};
  m_root->FillDirtyGrid(m_grid, identity, &screen);
  m_grid.MergeRects();
  m_rects.clear();
  for (int i = 0; i < m_grid.GetRectCount(); ++i) {
    CIntRect rect;
    m_grid.GetRect(i, rect);
    if (!rect.IsEmpty()) m_rects.push_back(rect);
  }
  m_redrawn = m_rects;
  m_root->AssignRedrawRects(identity, m_rects, nullptr);
  m_root->DrawRedrawRects(m_picture, identity);
  m_root->ClearRedrawRects();
  m_root->CommitDirtyRects();
}

int64_t CSceneFrameDriver::RedrawnArea() const {
  int64_t area = 0;
  // One factor is widened first so that the product is 64-bit; a full redraw gives 800 * 600 =
  // 480000.
  for (const CIntRect& rect : m_redrawn) area += int64_t{rect.Width()} * rect.Height();
  return area;
}

std::string CSceneFrameDriver::HitNameAt(int x, int y) const {
  std::string path;
  return m_root->HitTestPath(x, y, CDrawTransform(), false, path) ? path : std::string();
}

CVariant CSceneFrameDriver::Evaluate(const CCompiledExpression& /*expression*/) { return CVariant(); }

}  // namespace kvq::test
