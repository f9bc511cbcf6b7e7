#pragma once

#include <cstdint>

#include "script/values/variant.h"

// Plain script values for the arguments that node setters and actions take.
namespace kvq::test {

inline CVariant Int(int32_t v) {
  CVariant value;
  value.SetInt(v);
  return value;
}

inline CVariant Float(double v) {
  CVariant value;
  value.SetFloat(v);
  return value;
}

inline CVariant Percent(double v) {
  CVariant value;
  value.SetPercent(v);
  return value;
}

}  // namespace kvq::test
