/*
 * Declares functions that write a balloon's contour into the outline passed by reference, the box
 * shapes working from a left top corner x, y and a size of w by h. The block, corner and dent
 * shapes ignore scale, while the two star shapes and MakeOutlinePunch ignore the box and size
 * themselves from the outline's canvas. Parameters and random draws come from that same outline,
 * so a generator's draw count is part of its result, and in some shapes that count depends on
 * earlier draws.
 */
#pragma once

#include <cstdint>

#include "text/balloon_outline.h"

// The balloon outline generators, one per shape name, each with the
// signature of BalloonOutlineGenerator. Each reads its own parameters from
// the shape value, takes its draws in a fixed order (a seeded balloon keeps
// its outline) and attaches at most one tail. The shape table
// (CBalloonShapeTable) refers to every generator that is built; a shape
// whose generator is not built yet takes the table's fallback outline.
namespace kvq {

// Primitives, polygons, cut corners, curves and stars.
void MakeOutlineNone(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineRectangle(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineRoundRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineRimEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineRimRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineDoubleEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineDoubleRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineLump(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineLackEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineLackRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineThinkEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineCloud(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineThinkCloud(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlinePentagon(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineOctagon(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlinePolygon(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineIce(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlinePool(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineRock(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineWart(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Takes no draws. The parameter "corner" counts double: at 32, a 300 by 200 box at the origin is
// cut 64 pixels along each side, giving (64, 0), (236, 0), (300, 64), (300, 136) and so on
// clockwise.
void MakeOutlineAngleRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Eight draws move four corners, which start "slip" pixels in, and each corner then becomes two
// points "corner" pixels away on both axes. With both at 16 a corner sits 16 to 47 pixels in, so
// the outer end of its cut stays 0 to 31 pixels inside the side.
void MakeOutlineEmerald(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Twelve points take two draws each, before any shrinking, so the box size does not change the
// draw count. Width and height shrink independently: in a box 150 wide, a point at 96 with a draw
// of 4 lands at 150 * 100 / 300 = 50.
void MakeOutlinePolyRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Moves each box corner inward by two draws below twice "slip", so 0 to 23 pixels per axis at 12.
// The corners go clockwise from the top left, and that order decides which draw reaches which
// corner.
void MakeOutlineStrainRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Takes neither shape parameters nor draws for its contour, so the box alone settles its 400
// points.
void MakeOutlineBall(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// The contour has 300 points and takes no draws. Its curve is built in a box narrowed by 8 and
// lowered in height by 30.
void MakeOutlineCocoon(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Like the ball it depends on the box alone, but its four quarters have 101 samples each, 404 in
// all.
void MakeOutlineBale(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Leaves the outline as it was when "vertex" is below 1. Otherwise it takes one draw for the phase
// and one for each long point, 17 for 32 vertices, and adds no tail.
void MakeOutlineStar(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Shares its point loop with MakeOutlineStar but has a shallower default depth of 30 instead of 50
// and its own formula for the long points.
void MakeOutlineFatStar(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Takes one draw for the rotation and then one per vertex, and adds no tail. A "vertex" below 1
// returns before the first draw.
void MakeOutlinePunch(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);

// The splash: a wobbling ellipse with a fan of rays.
void MakeOutlineSplashEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);

// Waves, teeth and drops.
void MakeOutlineDumpling(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineClay(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlinePotato(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineThinkDumpling(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineThinkPotato(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineThinkClay(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineDropEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineDropDumpling(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineDropPotato(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineDropClay(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineRippleEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineRippleRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineExplode(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineStrike(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlinePlosiveEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlinePlosiveRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlinePrickleEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineSpineEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineSpineRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineSawEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineSawRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineFlowerEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineFlowerRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineHollyEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineHollyRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Each angle gives two points, outer then inner on even steps and the reverse on odd ones, so
// neighbours join at the same level and the jump happens at a fixed angle. The even step count
// lets the last point meet the first on the outer level.
void MakeOutlineBlockEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// The horizontal edges include both of their end stations while the vertical ones skip theirs, so
// that the corners are not produced twice.
void MakeOutlineBlockRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Takes one draw per angle. A switch of level adds a point at the old level before the one at the
// new level, which turns the change into a straight step instead of a slope.
void MakeOutlineStepEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Only level switches add points between corners, so a quiet edge stays a single line. The level
// returns to the base at the start of each edge, and an edge of n steps takes n - 1 draws, as its
// ends cannot switch.
void MakeOutlineStepRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Uses the same levels as the block ellipse, but one point per angle, so the jumps become slanted
// teeth. An even count keeps the alternation intact where the ring closes.
void MakeOutlineJaggedCircle(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// The parity of the station index picks one of two levels 4 pixels apart. The box is inset by 4
// first, and no draws are taken.
void MakeOutlineJaggedRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);

// Jitter, dents and noise.
void MakeOutlineFlickerEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineFlickerRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineTearEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineTearRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Both radii shrink by the same dent, 0 to 4 pixels at the default depth of 2. At a rate of 100
// the first draw always passes, so each point takes two draws.
void MakeOutlineNumbEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Cuts the edges every 2 pixels and dents by 0 to 2 at the default depth of 1. The tail goes to
// the nearest of the dented points.
void MakeOutlineNumbRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Uses a quarter as many points as the numb ellipse for the same box, so dents are wider. At a
// rate of 10 a point is dented when its draw below 10000 falls under 1000.
void MakeOutlineWormEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
// Cuts the edges every 8 pixels, so a width of 100 gives 100 / 8 = 12 steps, and a negative size
// counts as 0. Dents move along the edge's inward direction, and the tail sits on the rectangle.
void MakeOutlineWormRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineNoiseEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineHNoiseEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineVNoiseEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineHNoiseRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineVNoiseRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineExactNoiseEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineExactNoiseRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineShockEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineHShockEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineVShockEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineHShockRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineVShockRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineExactShockEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);
void MakeOutlineExactShockRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t scale);

}  // namespace kvq
