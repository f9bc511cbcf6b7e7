#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "foundation/easing.h"
#include "foundation/point.h"
#include "script/values/variant.h"

namespace kvq {

class CScriptLoader;
class CTextReader;

// The positional argument kinds of the scenario commands. A list of kinds needs no end mark
// here: the request list ends where its initializer does.
enum ScenarioArgumentKind : int32_t {
  ArgInteger = 2,
  ArgIntegerOrInvalid = 3,
  ArgMarkedInteger = 4,
  ArgText = 5,
  ArgWord = 6,
  ArgFilePath = 7,
  ArgBoolean = 8,
  ArgPositionX = 9,
  ArgPositionY = 10,
  ArgColor = 11,
  ArgCondition = 12,
  ArgCurve = 13,
  ArgSoundChannel = 14,
  ArgBezierPath = 15,
  ArgHermitePath = 16,
};

// An integer that may be written as the word invalid.
struct CIntegerOrInvalid {
  bool valid = false;
  int32_t value = 0;
};

// An integer that may carry an "@" (relative) mark.
struct CMarkedInteger {
  bool marked = false;
  int32_t value = 0;
};

// A position: pixels (an int), a percent or the string of a placement word, with its "@" and
// "#" marks. A "#" followed by neither a number nor "@" leaves the value as the command set it.
struct CScenarioPosition {
  bool at = false;
  bool hash = false;
  CVariant value = MakeIntVariant(0);
};

// One argument of a request: its kind, its name in the command's list (as a refusal names it)
// and where its value goes.
class CScenarioArgument {
 public:
  using Output = std::variant<int32_t*, CIntegerOrInvalid*, CMarkedInteger*, std::string*, bool*, CScenarioPosition*,
                              uint32_t*, EasingFunction*, std::vector<CIntPoint>*>;

  template <typename T>
  CScenarioArgument(ScenarioArgumentKind kind, const char* name, T& out) : m_kind(kind), m_name(name), m_out(&out) {}

  ScenarioArgumentKind GetKind() const { return m_kind; }
  const char* GetName() const { return m_name; }
  // The place of the kind's value type; a kind given with a place of another type is an
  // internal error.
  template <typename T>
  T& Out() const;

 private:
  ScenarioArgumentKind m_kind;
  const char* m_name;
  Output m_out;
};

// Reads "(" the arguments separated by "," ")" ";" into the places, in order. Every error is a
// fatal "Sintax Error" box.
void ReadScenarioArguments(CScriptLoader& loader, CTextReader& reader, std::span<const CScenarioArgument> arguments);
void ReadScenarioArguments(CScriptLoader& loader, CTextReader& reader, std::initializer_list<CScenarioArgument> arguments);
// One argument alone, for the words and directives that read their operands without
// parentheses.
void ReadScenarioArgument(CScriptLoader& loader, CTextReader& reader, const CScenarioArgument& argument);
// The ";" that ends a statement.
void ReadScenarioStatementEnd(CTextReader& reader);
// The "," before the argument named next: a ")" there is one argument too few.
void ReadScenarioSeparator(CTextReader& reader, const char* next);

}  // namespace kvq
