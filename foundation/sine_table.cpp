#include "foundation/sine_table.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace kvq {
namespace {

double g_table[kSineTableSize];
bool g_built = false;

// 4096 / (2 pi): radians to table steps.
constexpr double kStepsPerRadian = 651.8986469044033;

// Truncates the angle in steps and masks it to one turn. Angles too large for
// a 64-bit integer (or not finite) are first reduced so that the conversion
// stays defined; the mask gives the same index either way.
int StepIndex(double radians) {
  double steps = radians * kStepsPerRadian;
  if (!(std::fabs(steps) < 0x1p62)) {
    steps = std::isfinite(steps) ? std::fmod(steps, kSineTableSteps) : 0.0;
  }
  return static_cast<int>(static_cast<int64_t>(steps) & (kSineTableSteps - 1));
}

}  // namespace

void BuildSineTable() {
  if (g_built) return;
  for (int i = 0; i < kSineTableSize; ++i) {
    g_table[i] = std::sin(i * (2.0 * std::numbers::pi) / kSineTableSteps);
  }
  g_built = true;
}

const double* GetSineTable() {
  BuildSineTable();
  return g_table;
}

void LookupSineCosine(double radians, double& s, double& c) {
  const double* table = GetSineTable();
  const int index = StepIndex(radians);
  s = table[index];
  c = table[index + kSineTableSteps / 4];
}

}  // namespace kvq
