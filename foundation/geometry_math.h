#pragma once

// Element formulas shared by the matrix classes. Sums are taken in extended
// precision and rounded once when stored.
namespace kvq {

// Below this length an axis or vector counts as zero (2^-23).
constexpr double kGeometryEpsilon = 0x1p-23;

inline double Dot3(long double a0, long double a1, long double a2, double b0, double b1, double b2) {
  return static_cast<double>(a0 * b0 + a1 * b1 + a2 * b2);
}

inline double Dot4(long double a0, long double a1, long double a2, long double a3,
                   double b0, double b1, double b2, double b3) {
  return static_cast<double>(a0 * b0 + a1 * b1 + a2 * b2 + a3 * b3);
}

// a d - b c.
inline long double Det2(long double a, long double b, long double c, long double d) {
  return a * d - b * c;
}

}  // namespace kvq
