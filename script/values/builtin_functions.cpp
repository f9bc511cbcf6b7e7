/*
 * Supplies the global functions that script expressions call by name: arithmetic, real-number
 * math, kind tests and conversions, colours, clock readings and text. Each group's Add function
 * enters names, parameter kinds, a result kind, a side-effect flag and a body into one table,
 * built on first request and only read afterwards. Bodies index their arguments without testing
 * count or kind, relying on the table entry's type check having run before the call. Bodies that
 * cannot answer throw through Refuse, while Operate raises script internal errors with its own
 * codes. The random generator and the Operate depth are shared by the whole process, not kept per
 * scope.
 */
#include "script/values/builtin_functions.h"

#include <cmath>
#include <limits>
#include <utility>

#include "foundation/clock.h"
#include "foundation/exception.h"
#include "foundation/markup_escape.h"
#include "foundation/mersenne_twister.h"
#include "foundation/shift_jis.h"
#include "graphics/color_space.h"
#include "script/values/command_value.h"
#include "script/values/name_scope.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kOperateFileCode = 20606;
// Fixed report lines of Operate.
constexpr int kLineNotCompiled = 1;
constexpr int kLineOperateNoValue = 2;
constexpr int kLineOperateNesting = 3;

// Operate runs an expression that may call Operate again; a text that keeps doing so ends with
// the error box instead of running the stack out.
constexpr int kMaxOperateNesting = 64;

using Arguments = std::vector<CVariant>;
using Table = CBuiltinTable<CNameScope>;

// The scripts' random numbers: one generator for the run, not saved with the game.
struct ScriptRandom {
  CMersenneTwister generator;
  // Tells BuildBuiltinTable that a seed is already in place, so that building the table does not
  // replace it with the clock.
  bool seeded = false;
};

// The local static is constructed on the first call, so seeding and drawing reach the same
// generator whatever runs first.
ScriptRandom& Random() {
  static ScriptRandom random;
  return random;
}

void Reseed(uint32_t seed) {
  Random().generator.Seed(seed);
  Random().seeded = true;
}

// Being noreturn, it lets the compiler treat the lines after a failed test as unreachable, such as
// the division by zero in RandomUpTo.
[[noreturn]] void Refuse() { throw CException_Operate(); }

int32_t Wrapped(uint32_t value) { return static_cast<int32_t>(value); }

// ---- random numbers and integer arithmetic ----

// 0 to n. A negative n has no range of numbers to draw from.
// The next number modulo n + 1, the remainder taking the sign of the never negative dividend: 0 to
// n for n >= 0, 0 to -n - 2 below -1. At -1 the divisor is 0 and the call is refused.
int32_t RandomUpTo(int32_t n) {
  // Widened before the addition: n = 2147483647 gives the divisor 2147483648, where 32-bit
  // arithmetic would overflow.
  const int64_t divisor = static_cast<int64_t>(n) + 1;
  if (divisor == 0) Refuse();
  // With n = 5 a drawn 20 gives 20 % 6 = 2; with n = -4 it gives 20 % -3 = 2, the top of the range
  // 0 to 2.
  return static_cast<int32_t>(static_cast<int64_t>(Random().generator.Next()) % divisor);
}

// Truncating toward zero, the sign of a. A zero divisor is refused; the smallest int divided by
// -1, whose quotient does not fit, leaves the remainder 0.
int32_t Remainder(int32_t a, int32_t b) {
  if (b == 0) Refuse();
  // The case -1 is answered without dividing, because the smallest int % -1 is undefined in C++
  // and can trap. Otherwise -7 and 3 give -1, and 7 and -3 give 1.
  return b == -1 ? 0 : a % b;
}

void AddIntegerFunctions(Table& table) {
  table.Add("random", {kKindInt}, kKindInt, false,
            [](CVariant& r, CNameScope&, const Arguments& a) { r.SetInt(RandomUpTo(a[0].GetInt())); });
  // The same seed repeats the same sequence. A negative seed is taken by its bits, so -1 seeds
  // with 4294967295.
  table.Add("srand", {kKindInt}, kKindVoid, true, [](CVariant& r, CNameScope&, const Arguments& a) {
    Reseed(static_cast<uint32_t>(a[0].GetInt()));
    r = MakeVoidVariant();
  });
  table.Add("randomize", {}, kKindVoid, true, [](CVariant& r, CNameScope&, const Arguments&) {
    Reseed(GetMilliseconds());
    r = MakeVoidVariant();
  });
  // The smallest int has no positive counterpart and stays as it is.
  table.Add("abs", {kKindInt}, kKindInt, false, [](CVariant& r, CNameScope&, const Arguments& a) {
    const int32_t n = a[0].GetInt();
    // Negated as unsigned, where wrapping is defined: -5 is 4294967291, and 0 minus that is 5
    // modulo 2^32. Signed negation of the smallest int would overflow.
    r.SetInt(n < 0 ? Wrapped(0u - static_cast<uint32_t>(n)) : n);
  });
  table.Add("mod", {kKindInt, kKindInt}, kKindInt, false,
            [](CVariant& r, CNameScope&, const Arguments& a) { r.SetInt(Remainder(a[0].GetInt(), a[1].GetInt())); });
  table.Add("round", {kKindFloat}, kKindInt, false,
            [](CVariant& r, CNameScope&, const Arguments& a) { r.SetInt(RoundToInt(a[0].GetDouble())); });
  // Zero counts as positive: the result is -1 or 1, never 0.
  table.Add("sign", {kKindInt}, kKindInt, false,
            [](CVariant& r, CNameScope&, const Arguments& a) { r.SetInt(a[0].GetInt() < 0 ? -1 : 1); });
}

// ---- floating-point functions ----

using Real1 = double (*)(double);
using Real2 = double (*)(double, double);

// The lambdas pick the double overload of each std function, so that the rows share one pointer
// type. Arguments outside a function's domain are not refused here: sqrt of -1 yields NaN and log
// of 0 minus infinity. fsign gives 1 for 0, and for NaN too, as the comparison is false.
constexpr struct {
  const char* name;
  Real1 function;
} kRealFunctions1[] = {
    {"fabs", [](double x) { return std::fabs(x); }},
    {"sin", [](double x) { return std::sin(x); }},
    {"cos", [](double x) { return std::cos(x); }},
    {"tan", [](double x) { return std::tan(x); }},
    {"asin", [](double x) { return std::asin(x); }},
    {"acos", [](double x) { return std::acos(x); }},
    {"atan", [](double x) { return std::atan(x); }},
    {"log", [](double x) { return std::log(x); }},
    {"log10", [](double x) { return std::log10(x); }},
    {"sqrt", [](double x) { return std::sqrt(x); }},
    {"ceil", [](double x) { return std::ceil(x); }},
    {"floor", [](double x) { return std::floor(x); }},
    {"fsign", [](double x) { return x < 0 ? -1.0 : 1.0; }},
    {"radian", [](double x) { return x * 0.017453292519943295; }},
    {"degree", [](double x) { return x * 57.29577951308232; }},
};

// fmod takes the sign of x: for -7.5 and 2 the quotient -3.75 truncates to -3, leaving -7.5 + 6 =
// -1.5. A zero y gives NaN instead of a refusal. atan2 takes y before x.
constexpr struct {
  const char* name;
  Real2 function;
} kRealFunctions2[] = {
    {"fmod", [](double x, double y) { return x - y * std::trunc(x / y); }},
    {"atan2", [](double y, double x) { return std::atan2(y, x); }},
    {"hypot", [](double x, double y) { return std::hypot(x, y); }},
    {"pow", [](double x, double y) { return std::pow(x, y); }},
};

void AddRealFunctions(Table& table) {
  for (const auto& entry : kRealFunctions1) {
    const Real1 function = entry.function;
    table.Add(entry.name, {kKindFloat}, kKindFloat, false,
              [function](CVariant& r, CNameScope&, const Arguments& a) { r.SetFloat(function(a[0].GetDouble())); });
  }
  for (const auto& entry : kRealFunctions2) {
    const Real2 function = entry.function;
    table.Add(entry.name, {kKindFloat, kKindFloat}, kKindFloat, false,
              [function](CVariant& r, CNameScope&, const Arguments& a) {
                r.SetFloat(function(a[0].GetDouble(), a[1].GetDouble()));
              });
  }
  table.Add("pi", {}, kKindFloat, false,
            [](CVariant& r, CNameScope&, const Arguments&) { r.SetFloat(3.141592653589793); });
}

// ---- kinds: tests and conversions ----

constexpr struct {
  const char* name;
  int32_t kind;
} kKindTests[] = {
    {"IsBool", kKindBool},     {"IsInt", kKindInt},     {"IsFloat", kKindFloat},     {"IsPercent", kKindPercent},
    {"IsString", kKindString}, {"IsColor", kKindColor}, {"IsCommand", kKindCommand},
};

constexpr struct {
  const char* name;
  int32_t kind;
  // The method has to return the kind named in the same row, since the table reports that kind as
  // the type of the call before anything runs.
  CVariant (CVariant::*convert)() const;
} kConversions[] = {
    {"Bool", kKindBool, &CVariant::ToBool},          {"Int", kKindInt, &CVariant::ToInt},
    {"Float", kKindFloat, &CVariant::ToFloat},       {"Percent", kKindPercent, &CVariant::ToPercent},
    {"String", kKindString, &CVariant::ToString},    {"Color", kKindColor, &CVariant::ToColor},
    {"Command", kKindCommand, &CVariant::ToCommand},
};

// The parameter kind is variant, so a value of whatever kind gets past the type check. The tests
// compare the value's own kind exactly and convert nothing: an int is not a float to IsFloat.
void AddKindFunctions(Table& table) {
  for (const auto& test : kKindTests) {
    const int32_t kind = test.kind;
    table.Add(test.name, {kKindVariant}, kKindBool, false,
              [kind](CVariant& r, CNameScope&, const Arguments& a) { r.SetBool(a[0].GetKind() == kind); });
  }
  for (const auto& conversion : kConversions) {
    const auto convert = conversion.convert;
    table.Add(conversion.name, {kKindVariant}, conversion.kind, false,
              [convert](CVariant& r, CNameScope&, const Arguments& a) { r = (a[0].*convert)(); });
  }
}

// ---- colours ----

// Only the red is cut to 8 bits: the other components are ORed in unmasked, so their higher
// bits land in the channels above.
uint32_t ComposeRgb(int32_t r, int32_t g, int32_t b) {
  // A green of 256 becomes 0x10000 and sets the lowest red bit, giving 0xFF010000 for (0, 256, 0),
  // while a red of 256 is cut to 0. A blue of -1 sets all bits, giving opaque white whatever the
  // others are.
  return 0xFF000000u | (static_cast<uint32_t>(r) & 0xFFu) << 16 | static_cast<uint32_t>(g) << 8 |
         static_cast<uint32_t>(b);
}

// Here red is not masked either: 256 sets the lowest alpha bit. Alpha itself loses its higher bits
// in the shift, so 256 counts as 0. In range, (255, 0, 0, 128) gives 0x80FF0000.
uint32_t ComposeRgba(int32_t r, int32_t g, int32_t b, int32_t a) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
         static_cast<uint32_t>(b);
}

struct Rgb {
  int r, g, b;
};

// Reads the first three arguments only, so that HSB and HSBA can share it; HSBA takes its alpha
// from the fourth.
Rgb FromHsb(const Arguments& a) {
  Rgb rgb{};
  HsvToRgb(a[0].GetInt(), a[1].GetInt(), a[2].GetInt(), rgb.r, rgb.g, rgb.b);
  return rgb;
}

// hue, saturation or brightness of a colour's red, green and blue bytes.
int32_t HsvPart(uint32_t color, int part) {
  // All three parts are computed and one is picked, so part must be 0 to 2. The alpha of the
  // colour plays no role.
  int hsv[3] = {};
  RgbToHsv(static_cast<int>(color >> 16 & 0xFF), static_cast<int>(color >> 8 & 0xFF), static_cast<int>(color & 0xFF),
           hsv[0], hsv[1], hsv[2]);
  return hsv[part];
}

constexpr struct {
  const char* name;
  // Position of the channel's lowest bit in the colour: 0x80FF0000 shifted by 16 and masked gives
  // red 255, shifted by 24 gives alpha 128.
  int shift;
} kColorChannels[] = {{"ColorRed", 16}, {"ColorGreen", 8}, {"ColorBlue", 0}, {"ColorAlpha", 24}};

// The order must match the hsv array in HsvPart, because the index of a name is passed as the
// part.
constexpr const char* kHsvParts[] = {"ColorHue", "ColorSaturation", "ColorBrightness"};

void AddColorFunctions(Table& table) {
  table.Add("RGB", {kKindInt, kKindInt, kKindInt}, kKindColor, false, [](CVariant& r, CNameScope&, const Arguments& a) {
    r.SetColor(ComposeRgb(a[0].GetInt(), a[1].GetInt(), a[2].GetInt()));
  });
  table.Add("RGBA", {kKindInt, kKindInt, kKindInt, kKindInt}, kKindColor, false,
            [](CVariant& r, CNameScope&, const Arguments& a) {
              r.SetColor(ComposeRgba(a[0].GetInt(), a[1].GetInt(), a[2].GetInt(), a[3].GetInt()));
            });
  table.Add("HSB", {kKindInt, kKindInt, kKindInt}, kKindColor, false, [](CVariant& r, CNameScope&, const Arguments& a) {
    const Rgb rgb = FromHsb(a);
    r.SetColor(ComposeRgb(rgb.r, rgb.g, rgb.b));
  });
  table.Add("HSBA", {kKindInt, kKindInt, kKindInt, kKindInt}, kKindColor, false,
            [](CVariant& r, CNameScope&, const Arguments& a) {
              const Rgb rgb = FromHsb(a);
              r.SetColor(ComposeRgba(rgb.r, rgb.g, rgb.b, a[3].GetInt()));
            });
  for (const auto& channel : kColorChannels) {
    const int shift = channel.shift;
    table.Add(channel.name, {kKindColor}, kKindInt, false, [shift](CVariant& r, CNameScope&, const Arguments& a) {
      r.SetInt(static_cast<int32_t>(a[0].GetColor() >> shift & 0xFF));
    });
  }
  for (int part = 0; part < 3; ++part) {
    table.Add(kHsvParts[part], {kKindColor}, kKindInt, false,
              [part](CVariant& r, CNameScope&, const Arguments& a) { r.SetInt(HsvPart(a[0].GetColor(), part)); });
  }
}

// ---- clock and calendar ----

constexpr struct {
  const char* name;
  int CLocalTime::*field;
} kCalendarFields[] = {
    {"GetTime_Year", &CLocalTime::year},       {"GetTime_Month", &CLocalTime::month},
    {"GetTime_Day", &CLocalTime::day},         {"GetTime_Hour", &CLocalTime::hour},
    {"GetTime_Minute", &CLocalTime::minute},   {"GetTime_Second", &CLocalTime::second},
    {"GetTime_WeekDay", &CLocalTime::weekDay}, {"GetTime_YearDay", &CLocalTime::yearDay},
};

void AddClockFunctions(Table& table) {
  // The unsigned reading is wrapped to int, so scripts see negative numbers once it passes
  // 2147483647.
  table.Add("GetCPUTime", {}, kKindInt, false,
            [](CVariant& r, CNameScope&, const Arguments&) { r.SetInt(Wrapped(GetMilliseconds())); });
  for (const auto& entry : kCalendarFields) {
    const auto field = entry.field;
    // The time is read anew on each call. A script asking for hour and minute separately around
    // 10:59:59 may get 10 and then 0.
    table.Add(entry.name, {}, kKindInt, false,
              [field](CVariant& r, CNameScope&, const Arguments&) { r.SetInt(GetLocalTime().*field); });
  }
}

// ---- text and evaluation ----

class COperateNesting {
 public:
  COperateNesting() {
    // Counted before the test: 64 calls may be nested, and the 65th raises the error.
    if (++s_depth > kMaxOperateNesting) RaiseScriptInternalError(kOperateFileCode, kLineOperateNesting);
  }
  ~COperateNesting() { --s_depth; }
  // A copied guard would count down a second time for a single count up.
  COperateNesting(const COperateNesting&) = delete;
  COperateNesting& operator=(const COperateNesting&) = delete;

 private:
  static inline int s_depth = 0;
};

// The value of the expression written in the text, in the names of the calling expression.
void Operate(CVariant& result, CNameScope& scope, const Arguments& arguments) {
  // Declared first, so the depth stays raised through compiling and evaluating. It needs a name:
  // an unnamed temporary would be destroyed at the end of this statement.
  const COperateNesting nesting;
  const CCompiledExpression expression = scope.CompileExpressionText(arguments[0].GetString(), false);
  if (!expression.GetRoot()) RaiseScriptInternalError(kOperateFileCode, kLineNotCompiled);
  CVariant value = scope.Evaluate(expression);
  if (value.GetKind() == kKindNone) RaiseScriptInternalError(kOperateFileCode, kLineOperateNoValue);
  // Assigned only after the checks, so a failed evaluation leaves no partial value in the result.
  result = std::move(value);
}

void AddTextFunctions(Table& table) {
  table.Add("Text", {kKindVariant}, kKindString, false, [](CVariant& r, CNameScope&, const Arguments& a) {
    std::string text = EscapeMarkup(a[0].ToString().GetString());
    // Measured after escaping, which can lengthen the text. A text exactly at the limit is
    // accepted.
    if (text.size() > GetValueSizeLimits().stringLength) Refuse();
    r.SetString(text);
  });
  table.Add("Replace", {kKindString, kKindString, kKindString}, kKindString, false,
            [](CVariant& r, CNameScope&, const Arguments& a) {
              std::string text;
              // The limit is handed to the replacement itself, unlike in Text, and a false return
              // means refusal before the result is touched.
              if (!ReplaceAllWithin(a[0].GetString(), a[1].GetString(), a[2].GetString(), GetValueSizeLimits().stringLength,
                                    text)) {
                Refuse();
              }
              r.SetString(text);
            });
  // The result kind is variant because the type is unknown until the text is compiled during the
  // call. It is marked as having a side effect since the text may call functions such as srand.
  table.Add("Operate", {kKindString}, kKindVariant, true, Operate);
}

Table BuildBuiltinTable() {
  // The first expression that reaches the built-ins fixes the run's random sequence, unless a
  // script seeds it.
  if (!Random().seeded) Reseed(GetMilliseconds());
  // The order of the groups does not matter, as the table sorts by name, but a name added twice
  // would silently keep the later function.
  Table table;
  AddIntegerFunctions(table);
  AddRealFunctions(table);
  AddKindFunctions(table);
  AddColorFunctions(table);
  AddClockFunctions(table);
  AddTextFunctions(table);
  return table;
}

}  // namespace

// Initialization of the local static runs once, even with several threads calling, and the
// returned reference stays valid until static objects are destroyed at exit.
const CBuiltinTable<CNameScope>& GetBuiltinTable() {
  static const Table table = BuildBuiltinTable();
  return table;
}

// Lets a caller choose when the table is built and the clock seed is taken; once it exists, this
// changes nothing.
void EnsureBuiltinTable() { GetBuiltinTable(); }

}  // namespace kvq
