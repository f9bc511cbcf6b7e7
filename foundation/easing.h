#pragma once

#include <string>
#include <vector>

namespace kvq {

// An easing curve bends a progress t in [0, 1]: 0 at t = 0, 1 at t = 1.
using EasingFunction = double (*)(double t);

double EaseLinear(double t);
double EaseAccSin(double t);  // starts slowly on a quarter cosine
double EaseDecSin(double t);  // ends slowly on a quarter sine
double EaseAccSig(double t);  // slow, fast, slow on a half cosine
double EaseDecSig(double t);  // fast, slow, fast on two half sines

// t^N, 1 - (1 - t)^N, and their two-halved combinations; N = 2 to 5.
template <int N> double EaseAccN(double t);
template <int N> double EaseDecN(double t);
template <int N> double EaseAccDecN(double t);
template <int N> double EaseDecAccN(double t);

// The number under which a tween saves its curve; 0 for null or an unknown
// function.
int EasingToSaveId(EasingFunction curve);
// The curve of a save id; EaseLinear for any other number.
EasingFunction EasingFromSaveId(int id);
// The curve of a script name ("Linear", "AccSin", "AccDec3", ...), compared
// case-sensitively; null when the name is not a curve's.
EasingFunction EasingFromName(const std::string& name);
// Every curve's script name, in the order of the table.
std::vector<std::string> EasingNames();

}  // namespace kvq
