/*
 * Moves and draws three kinds of weather particles on random paths. Rain drops and falling sprites
 * store a starting point and a time into their course; Draw works out the position from these, and
 * Apply adds the gathered time and sends a particle back to the top when its course is over. The
 * streaks seen looking up instead carry a position that Step changes. Init has to run first, as it
 * fills the lists, and it leaves them empty when the width is not positive. Positions are worked
 * out in the effect's own pixels and go through the transform last.
 */
#include "scene/weather_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "foundation/runtime_random.h"
#include "graphics/lines.h"
#include "platform/system_info.h"
#include "script/values/command_value.h"

namespace kvq {
namespace {

constexpr int kFallFileCode = 20461;
constexpr int kFallLoadLine = 48;
constexpr int kSettingsFileCode = 20047;
constexpr int kBadSamplingLine = 168;
constexpr int kBadBlendLine = 174;
constexpr int kRainDrops = 150;
constexpr int kLookUpStreaks = 400;
constexpr uint32_t kLookUpHeadStart = 500;
// In 1/256 pixel like the streak positions: 99 pixels left of or above the area.
constexpr int32_t kLookUpEdge = -99 * 256;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr uint32_t kWhite = 0x00FFFFFFu;

int32_t Trunc(double v) { return static_cast<int32_t>(v); }

// Clamping comes before the shift, so 300 gives full alpha and a negative value gives none, and no
// bits spill out of the top byte.
uint32_t AlphaOf(double value) { return static_cast<uint32_t>(std::clamp(Trunc(value), 0, 255)) << 24; }

// Adds ms to the time into a course; true when the course has ended, the time then wrapped
// into the next one.
bool RunCourse(uint32_t& time, uint32_t period, uint32_t ms) {
  // With a period of 1000, a time of 900 and 250 ms more, the time becomes 150 and the result is
  // true. Several courses passed at once still give a single true, and a period of 0 ends on every
  // call with the time at 0.
  time += ms;
  if (time < period) return false;
  time = period == 0 ? 0 : time % period;
  return true;
}

// Sprites as many as asked; a list larger than the machine's memory is the memory error.
void ReserveWithinTheMachine(std::vector<CFallingSprite>& sprites, int32_t count) {
  // Multiplied in 64 bits so that a large count cannot wrap. The count must not be negative, which
  // Init ensures. If the memory status cannot be read, only reserve itself limits the size.
  const uint64_t bytes = uint64_t(count) * sizeof(CFallingSprite);
  CMemoryStatus memory;
  if (GetMemoryStatus(memory) && bytes > memory.totalPhysical) throw std::bad_alloc();
  sprites.reserve(static_cast<size_t>(count));
}

uint32_t RandomTime(uint32_t period) {
  // The number is drawn before the period is tested, so a zero period uses up one random number
  // like any other.
  const uint32_t r = static_cast<uint32_t>(rand());
  return period == 0 ? 0 : r % period;
}

}  // namespace

// -- Rain ----------------------------------------------------------------------

void CRainEffect::PlaceAtTop(CRainDrop& drop) const {
  drop.x0 = RandomBelow(GetWidth() + 200) - 100;
  // A drop is drawn 10 * v long downwards from y0, so its lower end starts at -50: for v = 20, y0
  // is -250 and the whole streak is out of sight.
  drop.y0 = -10 * drop.v - 50;
}

void CRainEffect::Init() {
  m_clock = 0;
  m_drops.clear();
  if (GetWidth() <= 0) return;
  m_drops.reserve(kRainDrops);
  for (int i = 0; i < kRainDrops; ++i) {
    CRainDrop drop{};
    // At least 10, because the period is divided by v. With a height of 480 and v = 20 the period
    // is (480 + 200 + 100) * 16 / 20 = 624 ms, in which the drop moves 780 pixels, from -250 to
    // 530.
    drop.v = 10 * std::max(1, ParticleSize(rand() % 100000 + 1));
    drop.vx = 1;
    PlaceAtTop(drop);
    // The time to go from the top to 50 pixels below the area.
    drop.period = static_cast<uint32_t>(((GetHeight() + 10 * drop.v + 100) * 16) / drop.v);
    // A random point in the course spreads the drops over the height from the first frame, instead
    // of letting them fall in one sheet.
    drop.time = RandomTime(drop.period);
    m_drops.push_back(drop);
  }
}

void CRainEffect::Apply() {
  for (CRainDrop& drop : m_drops) {
    if (RunCourse(drop.time, drop.period, m_clock)) PlaceAtTop(drop);
  }
  // Cleared once all drops have taken it; otherwise a second Apply before the next Update would
  // count the same time again.
  m_clock = 0;
}

void CRainEffect::Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) {
  for (const CRainDrop& drop : m_drops) {
    double px = drop.x0 + drop.vx * (drop.time / 16.0);
    double py = drop.y0 + drop.v * (drop.time / 16.0);
    // The far end lies ten 16 ms steps ahead on the same path, so faster drops are also longer.
    double qx = px + 10 * drop.vx;
    double qy = py + 10 * drop.v;
    transform.MapPointInPlace(px, py);
    transform.MapPointInPlace(qx, qy);
    // Faster drops are more opaque too: at full opacity v = 20 gives alpha 72, and v = 120 gives
    // 272, which is cut to 255.
    const uint32_t color = AlphaOf((2 * drop.v + 32) * transform.opacity) | kWhite;
    DrawLineAntialiased(target, Trunc(px), Trunc(py), Trunc(qx), Trunc(qy), color, &area);
  }
}

// -- Rain looking up -------------------------------------------------------------

void CLookUpRainEffect::Launch(CRainStreak& streak) const {
  // Positions and speeds are in 1/256 pixel, so slow sideways movement is not lost to whole
  // pixels.
  streak.x = m_cx * 256;
  streak.y = m_cy * 256;
  const int a = rand();
  // From 5 to 14 pixels a step and never 0, so each streak leaves the area in the end and is
  // launched again.
  const int speed = rand() % 10 + 5;
  const double angle = (a % 360) * kRadiansPerDegree;
  streak.vx = Trunc(speed * std::cos(angle) * 256);
  streak.vy = Trunc(speed * std::sin(angle) * 256);
}

void CLookUpRainEffect::Init() {
  // The centre has to be set before Launch, which puts the streaks there.
  m_cx = GetWidth() / 2;
  m_cy = GetHeight() / 2;
  ResetClock();
  m_streaks.clear();
  if (GetWidth() <= 0) return;
  m_streaks.resize(kLookUpStreaks);
  for (CRainStreak& streak : m_streaks) Launch(streak);
  // The streaks start well away from the centre.
  Update(kLookUpHeadStart);
}

void CLookUpRainEffect::Step() {
  for (CRainStreak& streak : m_streaks) {
    streak.x += streak.vx;
    streak.y += streak.vy;
    // The area is widened by about 100 pixels on each side, so a streak is gone from view before
    // it jumps back. It is relaunched in place, which keeps the number of streaks constant.
    const bool inside = streak.y >= kLookUpEdge && (streak.y >> 8) < GetHeight() + 100 && streak.x >= kLookUpEdge &&
                        (streak.x >> 8) < GetWidth() + 100;
    if (!inside) Launch(streak);
  }
}

void CLookUpRainEffect::Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) {
  for (const CRainStreak& streak : m_streaks) {
    const int32_t px = streak.x >> 8;
    const int32_t py = streak.y >> 8;
    // Both length and alpha grow with the distance from the centre, where a streak has neither. At
    // 100 pixels out with vx = 2560, d is 70 and e is 70 * 50 / 64 = 54.
    const int32_t d = std::min(255, Trunc(std::hypot(m_cx - px, m_cy - py) * 0.7));
    const int32_t e = (d * ((streak.vx * 5) >> 8)) / 64;
    const int32_t f = (d * ((streak.vy * 5) >> 8)) / 64;
    CDoublePoint from{double(px), double(py)};
    CDoublePoint to{double(px + e), double(py + f)};
    transform.TransformPoint(from);
    transform.TransformPoint(to);
    const uint32_t color = AlphaOf(d * transform.opacity) | kWhite;
    DrawLineAntialiased(target, Trunc(from.x), Trunc(from.y), Trunc(to.x), Trunc(to.y), color, &area);
  }
}

// -- Falling sprites ----------------------------------------------------------------

CFallSettings ReadFallSettings(const CCommandValue& effect, const std::string& basePath) {
  CFallSettings settings;
  std::string image;
  // Read as percentages into locals and turned into factors below: 50 becomes 0.5.
  float sx = 100;
  float sy = 100;
  std::string blend = "Normal";
  std::string sampling = "Nearest";
  effect.GetParams({{"image", image},
                    {"w", settings.cellWidth},
                    {"h", settings.cellHeight},
                    {"interval", settings.interval},
                    {"spread", settings.spread},
                    {"speed", settings.speed},
                    {"accel", settings.accel},
                    {"nums", settings.nums},
                    {"sx", sx, kParamPercent},
                    {"sy", sy, kParamPercent},
                    {"blend", blend},
                    {"sampling", sampling}});
  settings.path = CombinePath(basePath, image);
  settings.scaleX = sx / 100.0;
  settings.scaleY = sy / 100.0;
  // The words are compared exactly, case included, and this spelling is the one that turns
  // smoothing on.
  if (sampling == "BieLinear") {
    settings.smooth = true;
  } else if (sampling != "Nearest") {
    RaiseFatalInternalError(kSettingsFileCode, kBadSamplingLine);
  }
  settings.blend = BlendModeFromName(blend);
  // kBlendNone serves as the mark of a refused word, so settings that are returned never carry it.
  if (settings.blend == kBlendNone) {
    RaiseFatalInternalError(kSettingsFileCode, kBadBlendLine);
  }
  return settings;
}

void CFallEffect::PlaceAtTop(CFallingSprite& sprite) const {
  sprite.x0 = RandomBelow(GetWidth());
  sprite.y0 = -50;
  // A spread of 64 gives -64 to 64, both ends included; the + 1 also keeps the argument at 1 when
  // the spread is 0.
  sprite.drift = RandomBelow(2 * m_settings.spread + 1) - m_settings.spread;
}

void CFallEffect::Init() {
  m_clock = 0;
  m_sprites.clear();
  m_sheet.Destroy();
  const int result = m_sheet.LoadFile(CFilePath(m_settings.path));
  // On failure the sprite list is already empty and the old sheet destroyed, so Apply and Draw
  // have nothing to work on.
  if (result != 0) {
    ShowLoadError(kFallFileCode, kFallLoadLine, static_cast<uint32_t>(result));
    return;
  }
  // A cell side that is not positive takes the whole sheet.
  m_cellWidth = m_settings.cellWidth > 0 ? m_settings.cellWidth : m_sheet.GetWidth();
  m_cellHeight = m_settings.cellHeight > 0 ? m_settings.cellHeight : m_sheet.GetHeight();
  // Rounded up so that a partial cell counts: a sheet 100 wide with cells of 32 has 131 / 32 = 4
  // columns, the last one 4 pixels wide.
  m_columns = (m_cellWidth + m_sheet.GetWidth() - 1) / m_cellWidth;
  m_rows = (m_cellHeight + m_sheet.GetHeight() - 1) / m_cellHeight;
  if (GetWidth() <= 0) return;
  const int32_t count = std::max(m_settings.nums, 0);
  const double fall = GetHeight() + 100.0;
  // One pass through the columns in ms, held in 64 bits because the product can exceed 32; it is
  // capped where the random frame time is drawn.
  const int64_t frameCycle = m_settings.interval > 0 ? int64_t{m_columns} * m_settings.interval : 0;
  ReserveWithinTheMachine(m_sprites, count);
  for (int32_t i = 0; i < count; ++i) {
    CFallingSprite sprite{};
    sprite.size = std::max(1, ParticleSize(rand() % 100000 + 1));
    sprite.m = sprite.size / 4.0;
    // This form of the root never divides by the acceleration, so accel may be 0. For m = 1, speed
    // 100, accel 0 and a height of 500, fall is 600 and seconds is 1200 / (100 + 100) = 6.
    const double v = sprite.m * m_settings.speed;
    // The time to fall the whole way under the motion that Draw follows.
    const double seconds = 2 * fall / (v + std::sqrt(sprite.m * m_settings.accel * 2 * fall + v * v));
    const double period = seconds * 1000;
    // Speed and accel both 0 give an infinite time, and a strong negative accel gives NaN. Such a
    // sprite gets period 0, so each Apply puts it back at the top.
    sprite.period = std::isfinite(period) && period > 0 && period < std::numeric_limits<int32_t>::max()
                        ? static_cast<uint32_t>(period)
                        : 0;
    PlaceAtTop(sprite);
    sprite.time = RandomTime(sprite.period);
    sprite.frameTime = RandomTime(static_cast<uint32_t>(std::min<int64_t>(frameCycle, INT32_MAX)));
    sprite.row = RandomBelow(m_rows);
    m_sprites.push_back(sprite);
  }
}

void CFallEffect::Apply() {
  for (CFallingSprite& sprite : m_sprites) {
    // The frame time runs on when the sprite returns to the top, so its animation does not jump;
    // its row and size stay the same as well.
    sprite.frameTime += m_clock;
    if (RunCourse(sprite.time, sprite.period, m_clock)) PlaceAtTop(sprite);
  }
  m_clock = 0;
}

void CFallEffect::Draw(const CDrawTransform& transform, CImage32& target, const CIntRect& area) {
  if (!m_sheet.IsValid()) return;
  const CIntRect a = VisibleArea(transform, area);
  if (a.IsEmpty()) return;
  for (const CFallingSprite& sprite : m_sprites) {
    const double t = sprite.time / 1000.0;
    const double x = sprite.x0 + t * sprite.drift * sprite.m;
    // Speed and acceleration are both scaled by m, so larger sprites fall faster. Init derives the
    // period from this same formula; changing one alone would make sprites vanish early or linger
    // below the area.
    const double y = sprite.y0 + t * (sprite.m * m_settings.speed + sprite.m * m_settings.accel * t / 2);
    // Without a positive interval the animation stands on its first frame.
    const int32_t column = m_settings.interval > 0 ? static_cast<int32_t>((sprite.frameTime / uint32_t(m_settings.interval)) %
                                                                          uint32_t(m_columns))
                                                   : 0;
    CIntRect cell{column * m_cellWidth, sprite.row * m_cellHeight, column * m_cellWidth + m_cellWidth,
                  sprite.row * m_cellHeight + m_cellHeight};
    // The last column and row may reach past the sheet: only the sheet's part shows.
    if (!IntersectIntRects(cell, cell, m_sheet.GetRect())) continue;
    // The division by 8 makes size 8 the one drawn at exactly scaleX and scaleY; size 4 comes out
    // at half that.
    DrawParticleSprite(target, m_sheet, transform, x, y, sprite.size * m_settings.scaleX / 8,
                       sprite.size * m_settings.scaleY / 8, 1.0, &cell, a, m_settings.blend, m_settings.smooth);
  }
}

}  // namespace kvq
