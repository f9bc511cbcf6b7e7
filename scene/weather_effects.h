#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/blend_mode.h"
#include "graphics/image32.h"
#include "scene/particle_effects.h"

// Weather that moves by closed formulas of time (rain streaks, falling
// sprites from a sheet chosen by the script) and rain seen looking up, whose
// streaks fly out from the centre in fixed steps. Rain and Fall gather the
// elapsed time in Update and fold it into each particle's time in Apply.
namespace kvq {

class CCommandValue;

struct CRainDrop {
  int32_t x0, y0;  // pixels
  int32_t vx;      // always 1
  int32_t v;       // pixels per 16 ms
  uint32_t time;   // ms
  uint32_t period;  // ms
};

class CRainEffect : public CEffectRenderer {
 public:
  using CEffectRenderer::CEffectRenderer;
  void Init() override;
  void Clear() override { m_drops.clear(); }
  void Apply() override;
  void Update(uint32_t elapsed) override { m_clock += elapsed; }
  void Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) override;
  bool NeedsRedraw() const override { return true; }
  const std::vector<CRainDrop>& GetDrops() const { return m_drops; }

 private:
  void PlaceAtTop(CRainDrop& drop) const;

  uint32_t m_clock = 0;
  std::vector<CRainDrop> m_drops;
};

struct CRainStreak {
  int32_t x, y, vx, vy;
};

class CLookUpRainEffect : public CSteppedEffect {
 public:
  CLookUpRainEffect(int32_t width, int32_t height) : CSteppedEffect(width, height, 16) {}
  void Init() override;
  void Clear() override { m_streaks.clear(); }
  void Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) override;
  const std::vector<CRainStreak>& GetStreaks() const { return m_streaks; }

 protected:
  void Step() override;

 private:
  // Back at the centre with a new heading.
  void Launch(CRainStreak& streak) const;

  int32_t m_cx = 0;
  int32_t m_cy = 0;
  std::vector<CRainStreak> m_streaks;
};

// The settings of Fall, read from the effect value when the node starts.
struct CFallSettings {
  std::string path;  // joined to the script's base path
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t interval = 100;
  int32_t spread = 64;
  int32_t speed = 100;
  int32_t accel = 0;
  int32_t nums = 128;
  double scaleX = 1.0;
  double scaleY = 1.0;
  BlendMode blend = kBlendNormal;
  bool smooth = false;
};

// Reads the settings; a bad "sampling" or "blend" word is an Internal Error.
CFallSettings ReadFallSettings(const CCommandValue& effect, const std::string& basePath);

struct CFallingSprite {
  int32_t x0, y0;  // pixels
  int32_t size;
  double m;
  int32_t drift;
  uint32_t time;       // ms
  uint32_t period;     // ms
  uint32_t frameTime;  // ms
  int32_t row;
};

class CFallEffect : public CEffectRenderer {
 public:
  CFallEffect(int32_t width, int32_t height, const CFallSettings& settings)
      : CEffectRenderer(width, height), m_settings(settings) {}
  void Init() override;
  void Clear() override { m_sprites.clear(); }
  void Apply() override;
  void Update(uint32_t elapsed) override { m_clock += elapsed; }
  void Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) override;
  bool NeedsRedraw() const override { return true; }
  const std::vector<CFallingSprite>& GetSprites() const { return m_sprites; }
  int32_t GetCellWidth() const { return m_cellWidth; }
  int32_t GetCellHeight() const { return m_cellHeight; }

 private:
  void PlaceAtTop(CFallingSprite& sprite) const;

  CFallSettings m_settings;
  CImage32 m_sheet;
  int32_t m_cellWidth = 0;
  int32_t m_cellHeight = 0;
  int32_t m_columns = 0;
  int32_t m_rows = 0;
  uint32_t m_clock = 0;
  std::vector<CFallingSprite> m_sprites;
};

}  // namespace kvq
