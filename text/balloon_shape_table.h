#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "text/balloon_outline.h"

// The 92 balloon shapes: names (case-sensitive), codes 1 to 92 and the
// outline generator of each of codes 1 to 85. Codes 86 to 92 have no
// generator: their outline is the plain ellipse and their look comes from
// painting. The table is built on first use and never changes.
namespace kvq {

class CBalloonShapeTable {
 public:
  static constexpr int32_t kFirstCode = 1;
  static constexpr int32_t kLastCode = 92;
  static constexpr int32_t kFirstPaintedCode = 86;

  static const CBalloonShapeTable& Get();

  // 1 to 92, or 0 for a name the table lacks.
  int32_t CodeOf(const std::string& name) const;
  // The generator of a code, or none for codes without one and shapes whose
  // generator is not built yet.
  BalloonOutlineGenerator GeneratorOf(int32_t code) const;
  // Every name in name order with its code.
  const std::map<std::string, int32_t>& GetNames() const { return m_codes; }

 private:
  CBalloonShapeTable();

  std::map<std::string, int32_t> m_codes;
  BalloonOutlineGenerator m_generators[kLastCode + 1] = {};
};

int32_t BalloonShapeCodeFromName(const std::string& name);

}  // namespace kvq
