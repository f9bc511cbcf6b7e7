/*
 * Turns degrees into radians in double precision: 90 gives kPi / 2.
 */
#pragma once

#include <numbers>

namespace kvq {

inline constexpr double kPi = std::numbers::pi;

inline double Radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace kvq
