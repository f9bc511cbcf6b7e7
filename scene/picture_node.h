#pragma once

#include <cstdint>
#include <memory>

#include "graphics/draw_transform.h"
#include "scene/picture_surface_node.h"

// The base of every node that shows one picture (images, frames, cell and
// sequence animations, snapshots, movies): it draws the picture or a part of
// it, mirrored on request, and tests hits against the picture's own pixels.
namespace kvq {

class CImage32;

// The flips of a picture node, for instructions that do not know its kind.
class CPictureInterface {
 public:
  virtual ~CPictureInterface() = default;
  virtual void SetFlipH(bool flip) = 0;
  virtual void SetFlipV(bool flip) = 0;
  virtual bool GetFlipH() const = 0;
  virtual bool GetFlipV() const = 0;
};

// The type id of the instruction that flips a picture by its direction of motion.
constexpr int kFlipDirectionTypeId = 50015;

class CPictureNode : public CPictureSurfaceNode, public CPictureInterface {
 public:
  CPictureNode(double x, double y, int z, int blend, bool sampling);
  // The flips; neither the draw effect nor the direction follower.
  CPictureNode(const CPictureNode& other);
  ~CPictureNode() override;

  // The picture to show, or null.
  virtual const CImage32* GetPicture() const = 0;
  // The part of the picture to show, or null for all of it.
  virtual const CIntRect* GetSourceRect() const = 0;
  // (0, 0) without a picture.
  virtual CIntSize GetPictureSize() const = 0;

  void Finalize() override;
  CIntSize GetSize() const override;
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override;
  void AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* clip) override;
  bool HasContent(const CDrawTransform& transform) const override;
  bool IsOpaque(const CDrawTransform& transform) const override;
  bool ContainsPoint(double x, double y, const CDrawTransform& transform, bool forced) const override;
  void AttachAction(const CAction& action) override;
  void UpdateActions(int ms) override;
  CPictureInterface* GetPictureInterface() override { return this; }

  void SetFlipH(bool flip) override;
  void SetFlipV(bool flip) override;
  bool GetFlipH() const override { return m_flipH; }
  bool GetFlipV() const override { return m_flipV; }

 protected:
  // Whether the pixel at (x, y) of the shown part, counted as drawn, is hit at that opacity.
  bool PixelHit(int64_t x, int64_t y, double opacity) const;

 private:
  bool m_flipH = false;
  bool m_flipV = false;
  std::unique_ptr<CAction> m_follower;
};

}  // namespace kvq
