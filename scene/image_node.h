#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/file_path.h"
#include "scene/picture_node.h"

// A picture file as a node (kind 1001). Its picture comes from the shared
// picture cache, so every node showing one file shares one picture; a layered
// ".psx" file becomes a tree of child nodes instead, one per layer and group.
// It is also the base of the frame, animation and own-transform image nodes.
namespace kvq {

struct CPsxLayer;

class CImageNode : public CPictureNode {
 public:
  CImageNode(double x, double y, int z, const CFilePath& path, int blend, bool sampling);
  // The path; no picture yet.
  CImageNode(const CImageNode& other);
  ~CImageNode() override;

  int LoadResources() override;
  void Start() override;
  void Suspend() override;
  void Resume() override;
  void Finalize() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  int GetKind() const override { return kNodeKindImage; }

  const CImage32* GetPicture() const override;
  const CIntRect* GetSourceRect() const override { return nullptr; }
  CIntSize GetPictureSize() const override { return {m_width, m_height}; }

  // The node owns the picture from now on.
  virtual void SetPicture(std::unique_ptr<CImage32> picture);
  // A new picture of that size owned by the node, its pixels undefined; a size of 0 or below
  // is the picture's internal error.
  virtual void CreatePicture(int32_t width, int32_t height);

  const CFilePath& GetPath() const { return m_path; }
  // The owned picture to paint on, or null (a cached picture is shared and never painted).
  CImage32* GetOwnPicture() { return m_fromCache ? nullptr : m_picture; }

 protected:
  // A new picture of that size; a size of 0 or below is the picture's internal error, one that
  // cannot be made the fatal "Graphic Error".
  static std::unique_ptr<CImage32> MakePicture(int32_t width, int32_t height);

 private:
  // Resolves the path once; the lines name the caller's reports. False when the picture cannot be loaded.
  bool ResolvePath(int emptyPathLine, int loadErrorLine);
  void BuildLayerTree();
  void AddPixelLayer(const std::string& path, int z, CPsxLayer& layer);
  void ReleasePicture();
  // The load error box, its detail naming the script line that made the node: the picture may
  // be read again long after that line ran (after a suspension).
  void ShowPictureLoadError(int line) const;

  CFilePath m_path;
  // Reacquired on demand after a suspension released it.
  mutable CImage32* m_picture = nullptr;
  bool m_fromCache = false;
  bool m_loaded = false;
  int32_t m_width = 0;
  int32_t m_height = 0;
};

}  // namespace kvq
