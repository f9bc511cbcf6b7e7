#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/blend_mode.h"
#include "graphics/image32.h"
#include "scene/effect_renderer.h"

// The weather and particle effects that move a fixed population of sprites
// in fixed time steps: falling snow, rising and floating bubbles and a swarm
// of circling bubbles. Positions and speeds are 24.8 fixed point in the
// node's own coordinates; every random number comes from the runtime's
// generator, so a seed repeats the pattern. The number of particles never
// changes: one that leaves its course is placed anew.
namespace kvq {

// 12 - ln r truncated toward zero; 0 for r = 0. Most particles come out small.
int ParticleSize(int r);
// rand() % n (a negative n divides as C's % does), or 0 when n is 0; draws one number either way.
int RandomBelow(int n);

// Draws the picture (or its cell) at (x, y) of the node's space, scaled by
// (kx, ky), under the node's transform with the opacity multiplied by o.
void DrawParticleSprite(CImage32& target, const CImage32& picture, const CDrawTransform& transform, double x,
                        double y, double kx, double ky, double o, const CIntRect* source, const CIntRect& clip,
                        BlendMode mode, bool smooth);

// The time since Init gathered in an accumulator and spent in whole steps.
class CSteppedEffect : public CEffectRenderer {
 public:
  CSteppedEffect(int32_t width, int32_t height, uint32_t stepMs)
      : CEffectRenderer(width, height), m_stepMs(stepMs) {}
  void Update(uint32_t elapsed) override;
  bool NeedsRedraw() const override { return true; }
  // What is left for the next Update.
  uint32_t GetClock() const { return m_clock; }

 protected:
  void ResetClock() { m_clock = 0; }
  // One step of every particle, in list order.
  virtual void Step() = 0;

 private:
  uint32_t m_stepMs;
  uint32_t m_clock = 0;
};

// A stepped effect whose particles are sprites of one picture, drawn with Add.
template <typename Particle>
class CSpriteEffect : public CSteppedEffect {
 public:
  using CSteppedEffect::CSteppedEffect;
  void Init() override;
  void Clear() override { m_particles.clear(); }
  void Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) override;
  const std::vector<Particle>& GetParticles() const { return m_particles; }

 protected:
  struct PictureSource {
    const char* path;
    int fileCode;
    int line;
    size_t count;
  };
  virtual PictureSource GetPictureSource() const = 0;
  virtual Particle MakeParticle() const = 0;
  virtual void Move(Particle& particle) const = 0;
  // Scale, opacity and the picture's part (null for all of it) of a particle.
  virtual void Appearance(const Particle& particle, double& k, double& o, CIntRect& cell, bool& whole) const = 0;
  void Step() override;

 private:
  CImage32 m_picture;
  std::vector<Particle> m_particles;
};

struct CFlake {
  int32_t x, y, size, vx, vy;
};

struct CBubble {
  int32_t x, y, size, vx, vy, lift, age;
};

struct CFloatingBubble {
  int32_t x, y, size, vx, vy;
};

struct CSwarmMember {
  int32_t x, y, size, radius, angle, rate;
};

class CSnowEffect : public CSpriteEffect<CFlake> {
 public:
  CSnowEffect(int32_t width, int32_t height) : CSpriteEffect(width, height, 16) {}

 protected:
  CSnowEffect(int32_t width, int32_t height, uint32_t stepMs) : CSpriteEffect(width, height, stepMs) {}
  PictureSource GetPictureSource() const override;
  CFlake MakeParticle() const override;
  void Move(CFlake& flake) const override;
  void Appearance(const CFlake& flake, double& k, double& o, CIntRect& cell, bool& whole) const override;
  // The sideways speed of a flake placed anew.
  virtual int32_t NewSideSpeed() const;
};

class CSlowSnowEffect : public CSnowEffect {
 public:
  CSlowSnowEffect(int32_t width, int32_t height) : CSnowEffect(width, height, 10) {}

 protected:
  PictureSource GetPictureSource() const override;
  CFlake MakeParticle() const override;
  int32_t NewSideSpeed() const override;
};

class CBubbleEffect : public CSpriteEffect<CBubble> {
 public:
  CBubbleEffect(int32_t width, int32_t height) : CSpriteEffect(width, height, 16) {}

 protected:
  PictureSource GetPictureSource() const override;
  CBubble MakeParticle() const override;
  void Move(CBubble& bubble) const override;
  void Appearance(const CBubble& bubble, double& k, double& o, CIntRect& cell, bool& whole) const override;
};

class CFloatBubbleEffect : public CSpriteEffect<CFloatingBubble> {
 public:
  CFloatBubbleEffect(int32_t width, int32_t height) : CSpriteEffect(width, height, 16) {}

 protected:
  PictureSource GetPictureSource() const override;
  CFloatingBubble MakeParticle() const override;
  void Move(CFloatingBubble& bubble) const override;
  void Appearance(const CFloatingBubble& bubble, double& k, double& o, CIntRect& cell, bool& whole) const override;
};

class CSwarmBubbleEffect : public CSpriteEffect<CSwarmMember> {
 public:
  CSwarmBubbleEffect(int32_t width, int32_t height) : CSpriteEffect(width, height, 16) {}

 protected:
  PictureSource GetPictureSource() const override;
  CSwarmMember MakeParticle() const override;
  void Move(CSwarmMember& member) const override;
  void Appearance(const CSwarmMember& member, double& k, double& o, CIntRect& cell, bool& whole) const override;
};

}  // namespace kvq
