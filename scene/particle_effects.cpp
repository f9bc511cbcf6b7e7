/*
 * Simulates fixed populations of sprites in fixed time steps and draws them over an area. Init
 * loads the picture and makes the particles, Update turns elapsed time into whole steps, and each
 * step passes every particle to the effect's Move. Draw asks Appearance for scale, opacity and
 * picture cell, then blends each sprite additively. The effects differ only in these hooks and
 * draw on one shared random sequence, so the order of the rand calls is part of the pattern a seed
 * produces.
 */
#include "scene/particle_effects.h"

#include <cmath>

#include "foundation/runtime_random.h"
#include "graphics/draw_image_blended.h"

namespace kvq {
namespace {

constexpr int32_t kFixedOne = 256;
// A bubble more than 100 pixels above the area is placed anew.
constexpr int32_t kBubbleTop = -100 * kFixedOne;
constexpr double kSwarmRadiansPerStep = 0.006135923151542565;  // 2 pi / 1024
constexpr uint32_t kNoTint = 0xFFFFFFFFu;

// From -128 to 112 in steps of 16, which is -0.5 to 0.4375 pixels per step.
int32_t RandomSideSpeed() { return (rand() % 16 - 8) * 16; }

int AtLeastOne(int size) { return size < 1 ? 1 : size; }

}  // namespace

// The guard keeps the logarithm away from 0. An r of 1 gives 12 and 1000 gives 5; from 59875 on
// the result is 0, and from 442414 on it is negative, so callers that need a positive size clamp
// it.
int ParticleSize(int r) {
  if (r <= 0) return 0;
  return static_cast<int>(12.0 - std::log(static_cast<double>(r)));
}

int RandomBelow(int n) {
  const int r = rand();
  return n != 0 ? r % n : 0;
}

void DrawParticleSprite(CImage32& target, const CImage32& picture, const CDrawTransform& transform, double x,
                        double y, double kx, double ky, double o, const CIntRect* source, const CIntRect& clip,
                        BlendMode mode, bool smooth) {
  CDrawTransform placed = transform;
  placed.Combine(CTransformParams(x, y, o, kx, ky, 0).GetDrawTransform());
  DrawImageBlended(target, picture, placed, source, &clip, mode, smooth, false, false, kNoTint);
}

// Spends the time in whole steps and carries the rest over: 40 ms at a step of 16 runs two steps
// and leaves 8. The movement thus depends on total time, not on how often this is called. The step
// length must not be 0, or the loop would never end.
void CSteppedEffect::Update(uint32_t elapsed) {
  m_clock += elapsed;
  while (m_clock >= m_stepMs) {
    m_clock -= m_stepMs;
    Step();
  }
}

// Can be called again for a fresh start. The old particles go before the picture is loaded, so a
// failed load leaves the effect empty.
template <typename Particle>
void CSpriteEffect<Particle>::Init() {
  ResetClock();
  m_particles.clear();
  const PictureSource source = GetPictureSource();
  if (!LoadEffectPicture(m_picture, source.path, source.fileCode, source.line)) return;
  // Positions are drawn modulo the area's width: an area without width has no particles.
  if (GetWidth() <= 0) return;
  m_particles.reserve(source.count);
  for (size_t i = 0; i < source.count; ++i) m_particles.push_back(MakeParticle());
}

// Keeps list order, because a Move that places its particle anew draws from the shared random
// sequence.
template <typename Particle>
void CSpriteEffect<Particle>::Step() {
  for (Particle& particle : m_particles) Move(particle);
}

template <typename Particle>
void CSpriteEffect<Particle>::Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) {
  if (!m_picture.IsValid()) return;
  const CIntRect a = VisibleArea(transform, area);
  if (a.IsEmpty()) return;
  for (const Particle& particle : m_particles) {
    double k = 0;
    double o = 1;
    CIntRect cell;
    bool whole = true;
    Appearance(particle, k, o, cell, whole);
    // The shift drops the fraction, so sprites sit on whole pixels of the node's space. The cell
    // counts only when Appearance has cleared the whole flag.
    DrawParticleSprite(target, m_picture, transform, particle.x >> 8, particle.y >> 8, k, k, o,
                       whole ? nullptr : &cell, a, kBlendAdd, false);
  }
}

// The template's members are defined in this source file, so a new particle type needs its own
// line here to link.
template class CSpriteEffect<CFlake>;
template class CSpriteEffect<CBubble>;
template class CSpriteEffect<CFloatingBubble>;
template class CSpriteEffect<CSwarmMember>;

// -- Snow --------------------------------------------------------------------

CSpriteEffect<CFlake>::PictureSource CSnowEffect::GetPictureSource() const {
  return {"General/Effect/Snow.bmp", 20483, 39, 128};
}

CFlake CSnowEffect::MakeParticle() const {
  CFlake flake{};
  // Adding 1 keeps r above 0. The clamp matters because the fall speed is a multiple of the size:
  // a flake of size 0 would hang still.
  flake.size = AtLeastOne(ParticleSize(rand() % 100000 + 1));
  flake.x = RandomBelow(GetWidth()) * kFixedOne;
  // Spreads the flakes over the area and a margin of 50 pixels above and below it, so the snow is
  // already falling at the start.
  flake.y = (RandomBelow(GetHeight() + 100) - 50) * kFixedOne;
  flake.vx = rand() % 256 - 128;
  // A quarter of a pixel per step for each unit of size, so a flake of size 12 falls 3 pixels per
  // step.
  flake.vy = 64 * flake.size;
  return flake;
}

int32_t CSnowEffect::NewSideSpeed() const { return RandomSideSpeed(); }

void CSnowEffect::Move(CFlake& flake) const {
  flake.x += flake.vx;
  flake.y += flake.vy;
  if ((flake.y >> 8) < GetHeight() + 50) return;
  flake.x = RandomBelow(GetWidth()) * kFixedOne;
  // The random part of the height grows with the size as the speed does, so any flake needs up to
  // about 100 extra steps to arrive. Size and fall speed are kept.
  flake.y = (-RandomBelow(25 * flake.size) - 50) * kFixedOne;
  flake.vx = NewSideSpeed();
}

void CSnowEffect::Appearance(const CFlake& flake, double& k, double& o, CIntRect& /*cell*/, bool& whole) const {
  k = flake.size / 16.0;
  o = 1.0;
  whole = true;
}

CSpriteEffect<CFlake>::PictureSource CSlowSnowEffect::GetPictureSource() const {
  return {"General/Effect/Snow.bmp", 20481, 39, 128};
}

CFlake CSlowSnowEffect::MakeParticle() const {
  CFlake flake{};
  // Here r can be 0, which gives size 0 and is raised to 1 by the clamp.
  flake.size = AtLeastOne(ParticleSize(rand() % 100000));
  flake.x = RandomBelow(GetWidth()) * kFixedOne;
  flake.y = (RandomBelow(GetHeight() + 100) - 50) * kFixedOne;
  flake.vx = NewSideSpeed();
  flake.vy = 64 * flake.size;
  return flake;
}

// At most an eighth of a pixel per step. The fall per step equals that of CSnowEffect, but the
// steps last 10 ms instead of 16.
int32_t CSlowSnowEffect::NewSideSpeed() const { return rand() % 64 - 32; }

// -- Bubbles -------------------------------------------------------------------

CSpriteEffect<CBubble>::PictureSource CBubbleEffect::GetPictureSource() const {
  return {"General/Effect/Bubble.bmp", 20459, 38, 64};
}

CBubble CBubbleEffect::MakeParticle() const {
  CBubble bubble{};
  bubble.x = RandomBelow(GetWidth()) * kFixedOne;
  // Starts between one and two area heights down, so the bubbles drift in one after another.
  bubble.y = (GetHeight() + RandomBelow(GetHeight() + 1)) * kFixedOne;
  bubble.size = ParticleSize(rand() % 1000000);
  // At least 4, because Move divides by 4 in integers and a smaller lift would never set the
  // bubble rising.
  bubble.lift = rand() % 13 + 4;
  bubble.vx = RandomSideSpeed();
  bubble.vy = 0;
  bubble.age = rand() % 1000;
  return bubble;
}

void CBubbleEffect::Move(CBubble& bubble) const {
  bubble.y += bubble.vy;
  bubble.x += bubble.vx;
  bubble.vy -= bubble.lift / 4;
  if (bubble.y < kBubbleTop) {
    bubble.x = RandomBelow(GetWidth()) * kFixedOne;
    bubble.y = (GetHeight() + 100) * kFixedOne;
    bubble.vx = RandomSideSpeed();
    bubble.vy = 0;
    bubble.lift = rand() % 13 + 4;
  }
  // Matches the 16 ms step, so the age counts milliseconds.
  bubble.age += 16;
}

void CBubbleEffect::Appearance(const CBubble& bubble, double& k, double& o, CIntRect& cell, bool& whole) const {
  k = bubble.size / 4.0;
  o = 0.5;
  // Eight cells of 16 pixels, each shown for 100 ms: an age of 950 gives 9 & 7 = 1, the cell from
  // 16 to 32. The random starting age keeps the bubbles out of phase.
  const int32_t frame = (bubble.age / 100) & 7;
  cell = {16 * frame, 0, 16 * frame + 16, 16};
  whole = false;
}

CSpriteEffect<CFloatingBubble>::PictureSource CFloatBubbleEffect::GetPictureSource() const {
  return {"General/Effect/Light_Blue.bmp", 20465, 38, 32};
}

CFloatingBubble CFloatBubbleEffect::MakeParticle() const {
  CFloatingBubble bubble{};
  bubble.x = RandomBelow(GetWidth()) * kFixedOne;
  bubble.y = (rand() % 100 + GetHeight()) * kFixedOne;
  bubble.size = ParticleSize(rand() % 1000000);
  bubble.vx = RandomSideSpeed();
  // Positive is downward: a bubble first sinks, and at 4 units less per step the fastest, 1008,
  // turns after 252 steps.
  bubble.vy = (rand() % 64) * 16;
  return bubble;
}

void CFloatBubbleEffect::Move(CFloatingBubble& bubble) const {
  bubble.x += bubble.vx;
  bubble.y += bubble.vy;
  bubble.vy -= 4;
  if (bubble.y >= kBubbleTop) return;
  bubble.x = RandomBelow(GetWidth()) * kFixedOne;
  bubble.y = 900 * kFixedOne;  // deep down, whatever the area's height
  bubble.vx = RandomSideSpeed();
  bubble.vy = 0;
}

void CFloatBubbleEffect::Appearance(const CFloatingBubble& bubble, double& k, double& o, CIntRect& /*cell*/,
                                    bool& whole) const {
  // Largest deep down, shrinking as it rises: (pixel y / 800 + 0.5) x size / 4.
  static const float kPerFixedRow = 1.0f / (800 * 256);
  // For size 4 the scale is 1.5 at row 800, 0.5 at row 0 and about 0.375 at row -100, where the
  // bubble is placed anew, so the factor stays positive.
  k = (bubble.y * static_cast<double>(kPerFixedRow) + 0.5) * bubble.size / 4.0;
  o = 0.5;
  whole = true;
}

CSpriteEffect<CSwarmMember>::PictureSource CSwarmBubbleEffect::GetPictureSource() const {
  return {"General/Effect/Light_Blue.bmp", 20487, 38, 16};
}

CSwarmMember CSwarmBubbleEffect::MakeParticle() const {
  CSwarmMember member{};
  // Areas narrower or lower than 4 pixels start every bubble at their quarter point.
  member.x = (GetWidth() / 4 + RandomBelow(GetWidth() / 4)) * kFixedOne;
  member.y = (GetHeight() / 4 + RandomBelow(GetHeight() / 4)) * kFixedOne;
  member.size = rand() % 6 + 2;
  // The length of one step, 1 to just under 2 pixels, not the radius of the circle. That follows
  // from the rate too: 1 pixel per step at rate 4 makes a circle of about 41 pixels radius.
  member.radius = rand() % 256 + 256;
  member.angle = rand() % 1024;
  const int sign = rand() % 2 != 0 ? -1 : 1;
  member.rate = sign * (rand() % 8 + 4);
  return member;
}

// Turns the heading, then goes one step along it, which closes into a circle, so no member is
// placed anew. The mask also wraps backward turns: 2 - 4 = -2 becomes 1022.
void CSwarmBubbleEffect::Move(CSwarmMember& member) const {
  // Whole turns change nothing, and keeping the angle below one spares an overflow.
  member.angle = (member.angle + member.rate) & 1023;
  const double turn = member.angle * kSwarmRadiansPerStep;
  member.x += static_cast<int32_t>(member.radius * std::cos(turn));
  member.y += static_cast<int32_t>(member.radius * std::sin(turn));
}

void CSwarmBubbleEffect::Appearance(const CSwarmMember& member, double& k, double& o, CIntRect& /*cell*/,
                                    bool& whole) const {
  k = member.size / 8.0;
  o = 1.0;
  whole = true;
}

}  // namespace kvq
