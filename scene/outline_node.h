#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "scene/node.h"
#include "scene/node_interfaces.h"

// A border around a rectangle in one of eleven decor styles (kind 3000). It
// draws nothing itself: when it loads it makes up to eight child pieces named
// after the sides and corners and fills their pictures (or makes plain colour
// pieces); from then on they move, fade and draw with the outline.
namespace kvq {

class CImage32;
struct COwnTransformSettings;

enum DecorStyle : int {
  kDecorNone = 1,
  kDecorVivide = 2,
  kDecorFade = 3,
  kDecorNoise = 4,
  kDecorRound = 5,
  kDecorEmboss = 6,
  kDecorFadeShadow = 7,
  kDecorVivideShadow = 8,
  kDecorFadeInner = 9,
  kDecorVivideInner = 10,
  kDecorFlicker = 11,
};

// 0 for a name outside the list; names compare exactly.
int DecorStyleFromName(const std::string& name);

enum OutlinePart : int {
  kOutlineLeft = 1,
  kOutlineTop = 2,
  kOutlineRight = 4,
  kOutlineBottom = 8,
  kOutlineAll = 15,
};

class COutlineNode : public CNode, public CSamplingInterface, public CBlendInterface {
 public:
  struct Settings {
    int32_t width = 100;
    int32_t height = 100;
    int style = kDecorFade;
    uint32_t color = 0xFFFFFFFFu;
    int thick = 12;
    int parts = kOutlineAll;
    int blend = 1;
    bool sampling = false;
    bool adaptive = false;
  };

  COutlineNode(double x, double y, int z, const Settings& settings);
  // Every setting; no pieces until the copy loads.
  COutlineNode(const COutlineNode& other);
  ~COutlineNode() override = default;

  int LoadResources() override;
  void Start() override;
  void Finalize() override;
  void OnShow() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  int GetKind() const override { return kNodeKindOutline; }
  CIntSize GetSize() const override { return {m_settings.width, m_settings.height}; }
  CIntRect GetDrawRect() const override { return {0, 0, m_settings.width, m_settings.height}; }
  CSamplingInterface* GetSamplingInterface() override { return this; }
  CBlendInterface* GetBlendInterface() override { return this; }

  void SetSampling(int sampling) override;
  void SetBlend(int blend) override;
  int GetBlend() const override { return m_settings.blend; }
  const Settings& GetSettings() const { return m_settings; }

 private:
  enum Piece { kLeft, kRight, kTop, kTopLeft, kTopRight, kBottom, kBottomLeft, kBottomRight, kPieceCount };
  // Which way an adaptive piece follows the outline's size.
  enum Stretch { kStretchNone, kStretchWide, kStretchTall };
  struct Placement {
    int32_t x, y, width, height, ox, oy;
  };
  // The alpha of a ring pixel from its closeness to the outside (0 outermost).
  using RingAlpha = std::function<int(double closeness)>;

  // Adaptive pieces keep the outline's size as the part that follows the scale above.
  COwnTransformSettings Adapting(Stretch stretch) const;
  // A piece with an empty owned picture marked as having alpha; a placement
  // without area is the picture's internal error.
  CImage32* MakeImagePiece(Piece piece, const Placement& at, Stretch stretch);
  void MakeColorPiece(Piece piece, const Placement& at, Stretch stretch);
  uint32_t Pixel(int alpha) const;
  int Alpha() const { return static_cast<int>(m_settings.color >> 24); }

  void Generate();
  void MakeVivide();
  void MakeRing(const RingAlpha& side, const RingAlpha& corner);
  void MakeFade();
  void MakeNoise();
  void MakeRound();
  void MakeEmboss();
  void MakeFadeShadow();
  void MakeVivideShadow();
  void MakeFadeInner();
  void MakeVivideInner();
  void MakeFlicker();
  void FlickerColumn(CImage32& picture, int32_t column, bool fromAlpha, uint32_t seed) const;
  void FlickerRow(CImage32& picture, int32_t row, bool fromAlpha, uint32_t seed) const;
  // A ramp of alphas along length pixels reached through at(i).
  void FlickerLine(int32_t length, bool fromAlpha, uint32_t seed, const std::function<uint32_t&(int32_t)>& at) const;
  void FlickerCorner(CImage32& picture, uint32_t seed, int32_t size, int32_t x0, int32_t y0, int32_t dx,
                     int32_t dy) const;

  Settings m_settings;
  std::array<std::string, kPieceCount> m_names;
  bool m_loaded = false;
};

}  // namespace kvq
