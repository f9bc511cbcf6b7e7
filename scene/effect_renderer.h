#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/draw_transform.h"
#include "graphics/int_rect.h"

// What an effect node runs: one screen effect over the node's area (weather
// and particles, texture warps, noise, pixel filters). The node creates it
// by the effect's name, advances it with the elapsed time and lets it draw.
namespace kvq {

class CCommandValue;
class CImage32;

enum EffectKind : int {
  kEffectUnknown = 0,
  kEffectSnow = 1,
  kEffectSlowSnow = 2,
  kEffectRain = 3,
  kEffectLookUpRain = 4,
  kEffectBubble = 5,
  kEffectFall = 6,
  kEffectFloatBubble = 7,
  kEffectSwarmBubble = 8,
  kEffectNoName = 9,
  kEffectLandscape = 10,
  kEffectTunnel = 11,
  kEffectSphere = 12,
  kEffectTVRaster = 13,
  kEffectPosterization = 14,
  kEffectNegative = 15,
  kEffectMonochrome = 16,
  kEffectLightNoise = 17,
  kEffectDarkNoise = 18,
};

// The whole name compared case-sensitively; an empty name is kEffectNoName,
// any other unknown text kEffectUnknown.
EffectKind EffectKindFromName(const std::string& name);
// Every effect's name, in the order of the table.
std::vector<std::string> EffectNames();
// What a refusal says of a name no effect has: the names there are, and those it may have meant.
std::string DescribeUnknownEffect(const std::string& name);

class CEffectRenderer {
 public:
  CEffectRenderer(int32_t width, int32_t height) : m_width(width), m_height(height) {}
  CEffectRenderer(const CEffectRenderer&) = delete;
  CEffectRenderer& operator=(const CEffectRenderer&) = delete;
  virtual ~CEffectRenderer() = default;

  // Loads the effect's picture, creates its particles and zeroes its clock.
  virtual void Init() = 0;
  // Deletes every particle.
  virtual void Clear() = 0;
  // Folds the time gathered by Update into effects that move by formulas of time.
  virtual void Apply() {}
  virtual void Update(uint32_t elapsed) = 0;
  // transform: the node's transform to the target; area: the node's area on
  // the target, already clipped.
  virtual void Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) = 0;
  // Whether the effect changes its picture by itself every frame.
  virtual bool NeedsRedraw() const = 0;

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

 protected:
  // The area (0, 0, width, height) mapped by the transform and cut to area;
  // empty when nothing of it is there.
  CIntRect VisibleArea(const CDrawTransform& transform, const CIntRect& area) const;
  // Loads one of the game's effect pictures (path in UTF-8, forward slashes)
  // from the archives; a failure shows the load-error box with the effect's
  // code and answers false, the picture left invalid.
  static bool LoadEffectPicture(CImage32& picture, const std::string& path, int fileCode, int line);

 private:
  int32_t m_width;
  int32_t m_height;
};

// The renderer of a kind, made with the node's area; Fall reads its settings
// from the effect value's parameters and joins its picture to basePath.
// Null for kEffectUnknown and kEffectNoName.
std::unique_ptr<CEffectRenderer> MakeEffectRenderer(EffectKind kind, int32_t width, int32_t height,
                                                    const CCommandValue& effect, const std::string& basePath);

}  // namespace kvq
