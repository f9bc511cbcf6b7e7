#include "graphics/blend_formula.h"

#include <cmath>

#include "foundation/runtime_random.h"

namespace kvq {

uint8_t CSoftLightTable::s_table[256][512];
bool CSoftLightTable::s_built = false;

void CSoftLightTable::Build() {
  if (s_built) return;
  // 1/255 as the table has always used it; computed in doubles and
  // truncated, so some entries fall one below the exact power.
  const double c = 0.00392156862745098;
  for (int i = 0; i < 256; ++i) {
    for (int e = 0; e < 512; ++e) {
      s_table[i][e] = static_cast<uint8_t>(255.0 * std::pow(i * c, e * c));
    }
  }
  s_table[0][0] = 255;
  s_built = true;
}

uint8_t CDissolveTable::s_table[65536];
bool CDissolveTable::s_built = false;

void CDissolveTable::Build() {
  if (s_built) return;
  for (uint8_t& entry : s_table) entry = static_cast<uint8_t>(rand() & 0xFF);
  s_built = true;
}

}  // namespace kvq
