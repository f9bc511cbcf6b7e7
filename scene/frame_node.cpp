/*
 * Gives a picture node two fixed children, a content window and a border, both sized from the
 * picture. LoadResources and Start each lead to BuildChildren; m_built keeps a Start after
 * LoadResources from adding the pair again, and Finalize clears it so that the next Start builds
 * anew.
 */
#include "scene/frame_node.h"

#include "scene/window_node.h"

namespace kvq {

CFrameNode::CFrameNode(double x, double y, int z, const CFilePath& path, int blend, bool sampling,
                       const COutlineNode::Settings& outline)
    : CImageNode(x, y, z, path, blend, sampling), m_outline(outline) {}

CFrameNode::CFrameNode(const CFrameNode& other) : CImageNode(other), m_outline(other.m_outline) {}

std::unique_ptr<CNodeBase> CFrameNode::Clone() const { return std::make_unique<CFrameNode>(*this); }

int CFrameNode::LoadResources() {
  m_built = true;
  CImageNode::LoadResources();
  BuildChildren();
  return 0;
}

void CFrameNode::Start() {
  // The base Start resolves the picture if LoadResources did not run, and BuildChildren needs the
  // size that comes from it.
  CImageNode::Start();
  if (m_built) return;
  m_built = true;
  BuildChildren();
}

void CFrameNode::BuildChildren() {
  const CIntSize size = GetSize();
  auto window = std::make_unique<CWindowNode>(0, 0, 0, size.width, size.height);
  // AddChild takes over the pointer, so a reference is kept to start the child once it is in the
  // tree.
  CWindowNode& addedWindow = *window;
  AddChild("Window", std::move(window));
  addedWindow.Start();

  COutlineNode::Settings settings = m_outline;
  settings.width = size.width;
  settings.height = size.height;
  auto outline = std::make_unique<COutlineNode>(0, 0, 0, settings);
  COutlineNode& addedOutline = *outline;
  AddChild("Outline", std::move(outline));
  addedOutline.Start();
}

void CFrameNode::OnShow() {
  ShowDescendant("Window");
  ShowDescendant("Outline");
}

void CFrameNode::Finalize() {
  m_built = false;
  CImageNode::Finalize();
}

}  // namespace kvq
