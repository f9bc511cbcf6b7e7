/*
 * Fills one table of named functions for screen scripts and implements the CScreen methods that
 * look a name up, give its type and call it. Each entry joins argument kinds, a result kind and a
 * side-effect flag to a body that receives the calling screen. Volumes and screen modes go through
 * the shared system configuration, input goes through the caller's input surroundings, and the
 * node queries are handed on to a separate table of built-ins. RegisterSystemFunctions has to run
 * first: before it, lookups find nothing.
 */
#include "engine/system_functions.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/screen.h"
#include "engine/system_config.h"
#include "foundation/point.h"
#include "graphics/direct_draw_display.h"
#include "script/runtime/decor_builtins.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// These numbers go out with kScreenFileCode to name the place of a script error. They are fixed
// values and do not follow the lines of the code below.
constexpr int kLineGlobalX = 176;
constexpr int kLineGlobalY = 199;
constexpr int kLineUnknownScreenMode = 286;
constexpr int kLineUnknownKeyName = 592;

using Arguments = std::vector<CVariant>;
using Body = CKindBuiltin<CScreen>::Body;

// The table is built on first use and kept for the run, so callers do not depend on the order in
// which static objects are initialised.
CSystemFunctionTable& Table() {
  static CSystemFunctionTable table;
  return table;
}

// The node queries answer for the calling screen's root node.
class CDecorOfScreen : public CBuiltinFunction<CScreen> {
 public:
  // The query is kept by reference, so its owner must outlive this adaptor. DecorQueries holds its
  // table in a static for that reason.
  explicit CDecorOfScreen(const CBuiltinFunction<CNodeBase>& query) : m_query(query) {}
  CScriptType GetResultType(const std::vector<CScriptType>& argumentTypes,
                            const CScriptType* objectType) const override {
    return m_query.GetResultType(argumentTypes, objectType);
  }
  bool HasSideEffect() const override { return m_query.HasSideEffect(); }
  // Only the caller is exchanged: the screen's root node takes its place, while the arguments and
  // the result pass through as they are.
  void Invoke(CVariant& result, CScreen& caller, const Arguments& arguments) const override {
    m_query.Invoke(result, caller.GetRoot(), arguments);
  }

 private:
  const CBuiltinFunction<CNodeBase>& m_query;
};

// Made once on the first call. The adaptors refer to the objects inside it, so the table must not
// be rebuilt later.
const CDecorBuiltins& DecorQueries() {
  static const std::unique_ptr<CDecorBuiltins> table =
      MakeDecorBuiltins(kScreenFileCode, kLineGlobalX, kLineGlobalY);
  return *table;
}

// The bodies capture the member pointers by value, because they run long after this function has
// returned. A script's 150 is stored as 100 and its 49.6 as 50; clamping while the value is still
// a real keeps a huge number from overflowing the integer conversion.
void AddVolume(const char* setter, const char* getter, void (CSystemConfig::*set)(int32_t),
               int32_t (CSystemConfig::*get)() const) {
  Table().Add(setter, {kKindPercent}, kKindVoid, true, [set](CVariant& result, CScreen&, const Arguments& arguments) {
    (GetSystemConfig().*set)(VolumeFromPercent(arguments.at(0).GetDouble()));
    result = MakeVoidVariant();
  });
  Table().Add(getter, {}, kKindPercent, false, [get](CVariant& result, CScreen&, const Arguments&) {
    result.SetPercent((GetSystemConfig().*get)());
  });
}

// The screen modes scripts name, with their screen kind and the bits of the
// 800 x 600 mode they need (0: the window, always there).
struct CNamedMode {
  const char* name;
  int32_t kind;
  int32_t bits;
};
// The 640 x 480 kinds have no name here, so scripts can neither choose them nor see them named.
constexpr CNamedMode kNamedModes[] = {
    {"Full32", kScreenFull800x32, 32},
    {"Full24", kScreenFull800x24, 24},
    {"Full16", kScreenFull800x16, 16},
    {"Window", kScreenWindow800, 0},
};

// The match is exact and case-sensitive. The result points into the constant array, so it stays
// valid; an unknown name gives null.
const CNamedMode* FindMode(const std::string& name) {
  for (const CNamedMode& mode : kNamedModes) {
    if (name == mode.name) return &mode;
  }
  return nullptr;
}

// Zero bits settle the answer first, so the display is not asked about the window mode.
bool ModeExists(const CNamedMode& mode) { return mode.bits == 0 || IsDisplayModeAvailable(800, 600, mode.bits); }

void AddScreenModes() {
  // A kind outside the named modes, such as kScreenFull640x16, gives an empty string instead of an
  // error.
  Table().Add("GetConfig_ScreenMode", {}, kKindString, false, [](CVariant& result, CScreen&, const Arguments&) {
    const int32_t kind = GetSystemConfig().GetScreenKind();
    std::string name;
    for (const CNamedMode& mode : kNamedModes) {
      if (mode.kind == kind) name = mode.name;
    }
    result.SetString(name);
  });
  // An unknown name is a script error, while a known mode that the display lacks is passed over
  // silently. SetScreenKind leaves the mode switch to the message loop, so the script's call
  // returns before the screen changes.
  Table().Add("SetConfig_ScreenMode", {kKindString}, kKindVoid, true,
              [](CVariant& result, CScreen&, const Arguments& arguments) {
                const CNamedMode* mode = FindMode(arguments.at(0).GetString());
                if (mode == nullptr) RaiseScriptInternalError(kScreenFileCode, kLineUnknownScreenMode);
                // A mode the display does not offer leaves the setting as it is.
                if (ModeExists(*mode)) GetSystemConfig().SetScreenKind(mode->kind);
                result = MakeVoidVariant();
              });
  Table().Add("IsValidScreenMode", {kKindString}, kKindBool, false,
              [](CVariant& result, CScreen&, const Arguments& arguments) {
                const CNamedMode* mode = FindMode(arguments.at(0).GetString());
                // Unlike the setter, this answers false for an unknown name, so a script can test
                // a name without raising an error.
                result.SetBool(mode != nullptr && ModeExists(*mode));
              });
}

// The mouse as the calling screen's controls see it; without a window it rests at (0, 0).
CIntPoint MousePosition(CScreen& caller) {
  CIntPoint point;
  caller.GetInputSurroundings()->GetCursorPosition(point.x, point.y);
  return point;
}

// The key names of IsKeyDown with their virtual keys; names are case-sensitive.
const std::map<std::string, int>& KeyNames() {
  // Built once by the lambda and then only read; lookups use find, which does not insert unknown
  // names.
  static const std::map<std::string, int> names = [] {
    std::map<std::string, int> table = {
        {"LButton", 1},       {"RButton", 2},        {"MButton", 4},       {"BackSpace", 8},
        {"Tab", 9},           {"Enter", 13},         {"Shift", 16},        {"Ctrl", 17},
        {"Alt", 18},          {"Pause", 19},         {"CapsLock", 20},     {"Kana", 21},
        {"Kanji", 25},        {"Esc", 27},           {"Convert", 28},      {"NonConvert", 29},
        {"Space", 32},        {"PageUp", 33},        {"PageDown", 34},     {"End", 35},
        {"Home", 36},         {"Left", 37},          {"Up", 38},           {"Right", 39},
        {"Down", 40},         {"PrintScreen", 44},   {"Insert", 45},       {"Delete", 46},
        {"LWin", 91},         {"RWin", 92},          {"Application", 93},  {"NumPadMultiply", 106},
        {"NumPadAdd", 107},   {"NumPadSeparator", 108}, {"NumPadSub", 109}, {"NumPadDecimal", 110},
        {"NumPadDivide", 111},
    };
    // A digit's character code is also its virtual key, so "7" maps to 55, while "NumPad7" maps to
    // 96 + 7 = 103.
    for (int i = 0; i < 10; ++i) {
      table[std::string(1, static_cast<char>('0' + i))] = '0' + i;
      table[std::string("NumPad").append(std::to_string(i))] = 96 + i;
    }
    // Capital letters equal their virtual keys too ("A" is 65). Lower-case names are not entered,
    // so "a" is unknown.
    for (char letter = 'A'; letter <= 'Z'; ++letter) table[std::string(1, letter)] = letter;
    // Appended rather than "F" + ...: GCC 12 at -O3 takes that insert for an overlapping copy.
    for (int i = 1; i <= 12; ++i) table[std::string("F").append(std::to_string(i))] = 111 + i;
    return table;
  }();
  return names;
}

void AddInput() {
  Table().Add("IsKeyDown", {kKindString}, kKindBool, false,
              [](CVariant& result, CScreen& caller, const Arguments& arguments) {
                const auto key = KeyNames().find(arguments.at(0).GetString());
                // The end iterator must not reach the next line, so an unknown name has to leave
                // here through the raised error.
                if (key == KeyNames().end()) RaiseScriptInternalError(kScreenFileCode, kLineUnknownKeyName);
                result.SetBool(caller.GetInputSurroundings()->IsKeyDown(key->second));
              });
  // X and Y are read by separate calls, so the mouse may move between them and the pair may mix
  // two positions.
  Table().Add("GetMouseX", {}, kKindInt, false,
              [](CVariant& result, CScreen& caller, const Arguments&) { result.SetInt(MousePosition(caller).x); });
  Table().Add("GetMouseY", {}, kKindInt, false,
              [](CVariant& result, CScreen& caller, const Arguments&) { result.SetInt(MousePosition(caller).y); });
  Table().Add("IsKeyOperation", {}, kKindBool, false, [](CVariant& result, CScreen& caller, const Arguments&) {
    result.SetBool(caller.GetInputSurroundings()->IsKeyboardInput());
  });
}

void AddScreenQueries() {
  Table().Add("IsFirstRunning", {}, kKindBool, false,
              [](CVariant& result, CScreen& caller, const Arguments&) { result.SetBool(caller.IsStarted()); });
  // Each name must exist among the node queries under the same spelling, because the result of
  // Find is dereferenced at once.
  for (const char* name : {"IsExistDecor", "GetDecorX", "GetDecorY", "GetDecorW", "GetDecorH", "GetDecorGlobalX",
                           "GetDecorGlobalY", "GetDecorOpaque", "GetRestActionTime"}) {
    Table().Add(name, std::make_unique<CDecorOfScreen>(*DecorQueries().Find(name)));
  }
  Table().Add("Trace", {kKindString}, kKindVoid, true, [](CVariant& result, CScreen& caller, const Arguments& arguments) {
    caller.Trace(arguments.at(0).GetString(), true);
    result = MakeVoidVariant();
  });
}

}  // namespace

void RegisterSystemFunctions() {
  // An empty table means that nothing is registered yet. Anything added to the table before this
  // call would therefore suppress the whole registration.
  if (Table().GetCount() != 0) return;
  AddVolume("SetConfig_SEVolume", "GetConfig_SEVolume", &CSystemConfig::SetSEVolume, &CSystemConfig::GetSEVolume);
  AddVolume("SetConfig_BGMVolume", "GetConfig_BGMVolume", &CSystemConfig::SetBGMVolume, &CSystemConfig::GetBGMVolume);
  AddVolume("SetConfig_VoiceVolume", "GetConfig_VoiceVolume", &CSystemConfig::SetVoiceVolume,
            &CSystemConfig::GetVoiceVolume);
  AddVolume("SetConfig_SystemVolume", "GetConfig_SystemVolume", &CSystemConfig::SetSystemVolume,
            &CSystemConfig::GetSystemVolume);
  AddScreenModes();
  AddInput();
  AddScreenQueries();
}

const CSystemFunctionTable& GetSystemFunctionTable() { return Table(); }

bool CScreen::HasSystemFunction(const std::string& name) const { return Table().Find(name) != nullptr; }

CScriptType CScreen::GetSystemFunctionType(const std::string& name,
                                           const std::vector<CScriptType>& argumentTypes) const {
  return Table().GetSignature(name, argumentTypes, nullptr);
}

// The flag is written only when the name is known, so callers must look at the return value first.
bool CScreen::GetSystemFunctionFlag(const std::string& name, bool& flag) const {
  const CBuiltinFunction<CScreen>* function = Table().Find(name);
  if (function == nullptr) return false;
  flag = function->HasSideEffect();
  return true;
}

// Clearing comes first, so an unknown name leaves an empty result and not the value of an earlier
// call.
void CScreen::CallSystemFunction(CVariant& result, const std::string& name, const std::vector<CVariant>& arguments) {
  result.Clear();
  const CBuiltinFunction<CScreen>* function = Table().Find(name);
  if (function == nullptr) return;
  std::vector<CScriptType> types;
  types.reserve(arguments.size());
  for (const CVariant& argument : arguments) types.push_back(argument.GetType());
  // The returned type is dropped; the call is made so that the function meets the actual argument
  // types before its body reads the arguments.
  function->GetResultType(types, nullptr);
  function->Invoke(result, *this, arguments);
}

}  // namespace kvq
