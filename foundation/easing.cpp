/*
 * Computes the easing curves and maps them to and from script names and save ids. The curves are
 * plain functions of t without state or clamping, and the power curves are templates on the
 * exponent. One table ties each function to its name and id, and the lookups walk it from the top,
 * so a curve added there is at once known to scripts, saves and EasingNames.
 */
#include "foundation/easing.h"

#include <cmath>

#include "foundation/angles.h"

namespace kvq {
namespace {

double Power(double x, int n) {
  double result = 1;
  for (int i = 0; i < n; ++i) result *= x;
  return result;
}

}  // namespace

double EaseLinear(double t) { return t; }

double EaseAccSin(double t) { return 1 - std::cos(t * kPi / 2); }

double EaseDecSin(double t) { return std::sin(t * kPi / 2); }

double EaseAccSig(double t) { return 0.5 - std::cos(t * kPi) / 2; }

// The sine falls again after the middle, so the second half is mirrored: t = 0.25 gives about
// 0.354 and t = 0.75 about 0.646.
double EaseDecSig(double t) {
  const double half = std::sin(t * kPi) / 2;
  return t <= 0.5 ? half : 1 - half;
}

template <int N>
double EaseAccN(double t) {
  return Power(t, N);
}

template <int N>
double EaseDecN(double t) {
  return 1 - Power(1 - t, N);
}

template <int N>
double EaseAccDecN(double t) {
  return t <= 0.5 ? Power(2 * t, N) / 2 : 1 - Power(2 * (1 - t), N) / 2;
}

// The bases 1 - 2t and 2t - 1 keep the power's argument from going negative in either half, which
// matters for odd N. For N = 2, t = 0.25 gives 0.375 and t = 0.75 gives 0.625.
template <int N>
double EaseDecAccN(double t) {
  return t <= 0.5 ? 0.5 - Power(1 - 2 * t, N) / 2 : (1 + Power(2 * t - 1, N)) / 2;
}

namespace {

struct EasingEntry {
  const char* name;
  EasingFunction curve;
  // Written into saved tweens, so a changed id would make an old save load another curve or fall
  // back to EaseLinear.
  int saveId;
};

// Every named curve, once: names for scripts, ids for saved tweens.
constexpr EasingEntry kEasings[] = {
    {"Linear", EaseLinear, 100},
    {"AccSin", EaseAccSin, 200},
    {"Acc2", EaseAccN<2>, 201},       {"Acc3", EaseAccN<3>, 202},
    {"Acc4", EaseAccN<4>, 203},       {"Acc5", EaseAccN<5>, 204},
    {"DecSin", EaseDecSin, 300},
    {"Dec2", EaseDecN<2>, 301},       {"Dec3", EaseDecN<3>, 302},
    {"Dec4", EaseDecN<4>, 303},       {"Dec5", EaseDecN<5>, 304},
    {"AccSig", EaseAccSig, 400},
    {"AccDec2", EaseAccDecN<2>, 401}, {"AccDec3", EaseAccDecN<3>, 402},
    {"AccDec4", EaseAccDecN<4>, 403}, {"AccDec5", EaseAccDecN<5>, 404},
    {"DecSig", EaseDecSig, 500},
    {"DecAcc2", EaseDecAccN<2>, 501}, {"DecAcc3", EaseDecAccN<3>, 502},
    {"DecAcc4", EaseDecAccN<4>, 503}, {"DecAcc5", EaseDecAccN<5>, 504},
};

}  // namespace

int EasingToSaveId(EasingFunction curve) {
  if (curve == nullptr) return 0;
  for (const EasingEntry& e : kEasings) {
    if (e.curve == curve) return e.saveId;
  }
  return 0;
}

// Id 0 is not in the table, so a null curve that was saved as 0 comes back as EaseLinear, not as
// null.
EasingFunction EasingFromSaveId(int id) {
  for (const EasingEntry& e : kEasings) {
    if (e.saveId == id) return e.curve;
  }
  return EaseLinear;
}

EasingFunction EasingFromName(const std::string& name) {
  for (const EasingEntry& e : kEasings) {
    if (name == e.name) return e.curve;
  }
  return nullptr;
}

// The template bodies are visible only in this source file, so other files can link only to the
// exponents instantiated here.
template double EaseAccN<2>(double);
template double EaseAccN<3>(double);
template double EaseAccN<4>(double);
template double EaseAccN<5>(double);
template double EaseDecN<2>(double);
template double EaseDecN<3>(double);
template double EaseDecN<4>(double);
template double EaseDecN<5>(double);
template double EaseAccDecN<2>(double);
template double EaseAccDecN<3>(double);
template double EaseAccDecN<4>(double);
template double EaseAccDecN<5>(double);
template double EaseDecAccN<2>(double);
template double EaseDecAccN<3>(double);
template double EaseDecAccN<4>(double);
template double EaseDecAccN<5>(double);

std::vector<std::string> EasingNames() {
  std::vector<std::string> names;
  for (const EasingEntry& e : kEasings) names.emplace_back(e.name);
  return names;
}

}  // namespace kvq
