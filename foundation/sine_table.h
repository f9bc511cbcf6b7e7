#pragma once

namespace kvq {

// The 4096-step sine table behind every rotation: entry i is
// sin(i * 2 pi / 4096) for i = 0 to 5119, so the cosine of any index up to
// 4095 is the entry 1024 further on, read without wrapping.
constexpr int kSineTableSteps = 4096;
constexpr int kSineTableSize = kSineTableSteps + kSineTableSteps / 4;

// Fills the table once; later calls return at once.
void BuildSineTable();

// The table itself (built first when needed).
const double* GetSineTable();

// Sine and cosine of an angle quantised to the table's 4096 steps per turn;
// negative angles wrap through the two's-complement mask.
void LookupSineCosine(double radians, double& s, double& c);

}  // namespace kvq
