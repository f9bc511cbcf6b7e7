#pragma once

#include <memory>

#include "scene/image_node.h"
#include "scene/outline_node.h"

// A picture with two built-in children (kind 3001): a window of the
// picture's size, named "Window", under which scripts put the frame's
// content, and a decorated border around it, named "Outline".
namespace kvq {

class CFrameNode : public CImageNode {
 public:
  // The outline's width and height are the picture's; the rest is handed to it unchanged.
  CFrameNode(double x, double y, int z, const CFilePath& path, int blend, bool sampling,
             const COutlineNode::Settings& outline);
  // The settings; the children are built again.
  CFrameNode(const CFrameNode& other);
  ~CFrameNode() override = default;

  int LoadResources() override;
  void Start() override;
  void Finalize() override;
  void OnShow() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  int GetKind() const override { return kNodeKindFrame; }

 private:
  void BuildChildren();

  COutlineNode::Settings m_outline;
  bool m_built = false;
};

}  // namespace kvq
