/*
 * Calls the functions that a screen offers by name and checks their signatures, their results and
 * what they do to the configuration. Call passes a name and arguments to the screen's
 * CallSystemFunction and hands back the result, so the check of the arguments is part of each
 * call. The functions work on the one configuration of the process, which SetUp and TearDown reset
 * to its defaults. Tests that need a mouse, a keyboard or full-screen modes add a headless window
 * first.
 */
#include "engine/system_functions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame_time.h"
#include "engine/screen.h"
#include "engine/screen_stack.h"
#include "engine/system_config.h"
#include "foundation/application.h"
#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "graphics/direct_draw_display.h"
#include "platform/window.h"
#include "scene/color_node.h"
#include "tests/support/headless_window.h"
#include "tests/support/internal_error_check.h"

namespace kvq {
namespace {

constexpr int kFileCode = 20529;

// Runs its body inside a real application on the headless window, so that
// the functions see a main window, its cursor and its input flags.
class CProbeApplication : public CApplication {
 public:
  explicit CProbeApplication(std::function<void()> body) : m_body(std::move(body)) {}

 protected:
  void MainLoop() override { m_body(); }

 private:
  std::function<void()> m_body;
};

class SystemFunctionsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetErrorBoxFlags();
    // Must come before the first call, since an unknown name is no error: it would just leave the
    // result empty.
    RegisterSystemFunctions();
    ResetConfig();
  }
  void TearDown() override { ResetConfig(); }
  static void ResetConfig() {
    SystemConfigValues values = GetSystemConfig().GetValues();
    SetSystemConfigDefaults(values);
    GetSystemConfig().SetValues(values);
  }

  CVariant Call(const std::string& name, std::vector<CVariant> arguments = {}) {
    // Starts empty and is filled by reference; a name the screen doesn't know leaves it at
    // kKindNone, which differs from the kKindVoid of a function without a result.
    CVariant result;
    m_screen.CallSystemFunction(result, name, arguments);
    return result;
  }

  CScreen m_screen{CFilePath(""), "Main"};
};

struct SignatureCase {
  const char* name;
  std::vector<int32_t> parameters;
  int32_t result;
  bool sideEffect;
};

TEST_F(SystemFunctionsTest, EveryFunctionHasItsSignatureAndSideEffectFlag) {
  const SignatureCase cases[] = {
      {"SetConfig_SEVolume", {kKindPercent}, kKindVoid, true},
      {"SetConfig_BGMVolume", {kKindPercent}, kKindVoid, true},
      {"SetConfig_VoiceVolume", {kKindPercent}, kKindVoid, true},
      {"SetConfig_SystemVolume", {kKindPercent}, kKindVoid, true},
      {"GetConfig_SEVolume", {}, kKindPercent, false},
      {"GetConfig_BGMVolume", {}, kKindPercent, false},
      {"GetConfig_VoiceVolume", {}, kKindPercent, false},
      {"GetConfig_SystemVolume", {}, kKindPercent, false},
      {"GetConfig_ScreenMode", {}, kKindString, false},
      {"SetConfig_ScreenMode", {kKindString}, kKindVoid, true},
      {"GetMouseX", {}, kKindInt, false},
      {"GetMouseY", {}, kKindInt, false},
      {"IsKeyDown", {kKindString}, kKindBool, false},
      {"IsValidScreenMode", {kKindString}, kKindBool, false},
      {"IsKeyOperation", {}, kKindBool, false},
      {"IsFirstRunning", {}, kKindBool, false},
      {"IsExistDecor", {kKindString}, kKindBool, false},
      {"GetDecorX", {kKindString}, kKindFloat, false},
      {"GetDecorY", {kKindString}, kKindFloat, false},
      {"GetDecorW", {kKindString}, kKindInt, false},
      {"GetDecorH", {kKindString}, kKindInt, false},
      {"GetDecorGlobalX", {kKindString}, kKindFloat, false},
      {"GetDecorGlobalY", {kKindString}, kKindFloat, false},
      {"GetDecorOpaque", {kKindString}, kKindPercent, false},
      {"GetRestActionTime", {kKindString}, kKindInt, false},
      {"Trace", {kKindString}, kKindVoid, true},
  };
  for (const SignatureCase& c : cases) {
    ASSERT_TRUE(m_screen.HasSystemFunction(c.name)) << c.name;
    std::vector<CScriptType> types;
    for (const int32_t kind : c.parameters) types.emplace_back(kind);
    EXPECT_EQ(m_screen.GetSystemFunctionType(c.name, types).GetKind(), c.result) << c.name;
    // Preset to the opposite of what is expected, so the test fails if the call leaves it
    // untouched.
    bool flag = !c.sideEffect;
    EXPECT_TRUE(m_screen.GetSystemFunctionFlag(c.name, flag)) << c.name;
    EXPECT_EQ(flag, c.sideEffect) << c.name;
    // One argument too many, and (for a function with a parameter) one too few or of another kind.
    std::vector<CScriptType> more = types;
    more.emplace_back(kKindInt);
    EXPECT_THROW(m_screen.GetSystemFunctionType(c.name, more), CException_Operate) << c.name;
    // A function without parameters has no argument to leave out. For the others a colour is a
    // wrong kind, since their parameters are percents or strings.
    if (!c.parameters.empty()) {
      EXPECT_THROW(m_screen.GetSystemFunctionType(c.name, {}), CException_Operate) << c.name;
      EXPECT_THROW(m_screen.GetSystemFunctionType(c.name, {CScriptType(kKindColor)}), CException_Operate) << c.name;
    }
  }
  // The reverse check: a function registered without a row in the table above makes the counts
  // differ.
  EXPECT_EQ(GetSystemFunctionTable().GetCount(), static_cast<int>(std::size(cases)));
  EXPECT_FALSE(m_screen.HasSystemFunction("getmousex")) << "names are case-sensitive";
  bool flag = true;
  EXPECT_FALSE(m_screen.GetSystemFunctionFlag("NoSuchFunction", flag));
  EXPECT_EQ(m_screen.GetSystemFunctionType("NoSuchFunction", {}).GetKind(), kKindNone);
}

TEST_F(SystemFunctionsTest, ACallWithWrongArgumentsThrowsBeforeTheBodyRuns) {
  // Compared again after the rejected calls: they carry 20, so a body that ran would have changed
  // the default volume of 100.
  const int32_t before = GetSystemConfig().GetBGMVolume();
  EXPECT_THROW(Call("SetConfig_BGMVolume"), CException_Operate);
  EXPECT_THROW(Call("SetConfig_BGMVolume", {MakeIntVariant(20)}), CException_Operate) << "an int is no percent";
  EXPECT_THROW(Call("SetConfig_BGMVolume", {MakePercentVariant(20), MakePercentVariant(20)}), CException_Operate);
  EXPECT_EQ(GetSystemConfig().GetBGMVolume(), before);
  EXPECT_EQ(Call("NoSuchFunction").GetKind(), kKindNone) << "an unknown name leaves the result empty";
}

struct VolumeCase {
  double percent;
  int32_t stored;
};

TEST_F(SystemFunctionsTest, VolumesAreRoundedAndClampedAndReadBack) {
  // The member pointer reads the configuration past the named functions, so a setter and a getter
  // with matching mistakes can't hide each other's.
  struct Pair {
    const char* setter;
    const char* getter;
    int32_t (CSystemConfig::*stored)() const;
  };
  const Pair pairs[] = {
      {"SetConfig_SEVolume", "GetConfig_SEVolume", &CSystemConfig::GetSEVolume},
      {"SetConfig_BGMVolume", "GetConfig_BGMVolume", &CSystemConfig::GetBGMVolume},
      {"SetConfig_VoiceVolume", "GetConfig_VoiceVolume", &CSystemConfig::GetVoiceVolume},
      {"SetConfig_SystemVolume", "GetConfig_SystemVolume", &CSystemConfig::GetSystemVolume},
  };
  // Rounding goes up at the half (0.5 gives 1), and the clamp holds for 1e12, far beyond a 32-bit
  // integer. The getter gives back the stored whole percent: after 49.5 it answers 50.
  const VolumeCase cases[] = {{49.5, 50}, {49.4, 49}, {150, 100}, {100, 100}, {0, 0}, {-3, 0}, {0.5, 1}, {1e12, 100}};
  for (const Pair& pair : pairs) {
    for (const VolumeCase& c : cases) {
      const CVariant none = Call(pair.setter, {MakePercentVariant(c.percent)});
      EXPECT_EQ(none.GetKind(), kKindVoid) << pair.setter;
      EXPECT_EQ((GetSystemConfig().*pair.stored)(), c.stored) << pair.setter << " " << c.percent;
      const CVariant read = Call(pair.getter);
      EXPECT_EQ(read.GetKind(), kKindPercent) << pair.getter;
      EXPECT_EQ(read.GetDouble(), c.stored) << pair.getter << " " << c.percent;
    }
  }
}

struct ModeNameCase {
  int32_t kind;
  const char* name;
};

TEST_F(SystemFunctionsTest, TheScreenModeReadsAsItsName) {
  // Of these kinds only 2, 6, 7 and 8 have names; the others read as an empty string. Kind 0 does
  // too, without an error, though writing the configuration file with it is fatal.
  const ModeNameCase cases[] = {{1, ""}, {2, "Window"}, {3, ""}, {4, ""}, {5, ""},
                                {6, "Full16"}, {7, "Full24"}, {8, "Full32"}, {0, ""}};
  for (const ModeNameCase& c : cases) {
    GetSystemConfig().SetScreenKind(c.kind);
    EXPECT_EQ(Call("GetConfig_ScreenMode").GetString(), c.name) << c.kind;
  }
}

struct ModeChangeCase {
  const char* name;
  bool display;        // the display service offers the full-screen modes
  int32_t kindAfter;   // from kind 2
  bool valid;
};

TEST_F(SystemFunctionsTest, SettingAScreenModeTakesOnlyAModeTheDisplayOffers) {
  const ModeChangeCase cases[] = {
      {"Full32", true, 8, true},   {"Full24", true, 7, true},   {"Full16", true, 6, true},
      {"Window", true, 2, true},   {"Full32", false, 2, false}, {"Full24", false, 2, false},
      {"Full16", false, 2, false}, {"Window", false, 2, true},
  };
  for (const ModeChangeCase& c : cases) {
    // Declared window first, so the holder is destroyed before the window when the round ends.
    // Both are built anew for a case that needs them, as the modes on offer depend on them:
    // without them only "Window" is valid.
    std::unique_ptr<CHeadlessWindowScope> window;
    std::unique_ptr<CDirectDrawHolder> holder;
    if (c.display) {
      window = std::make_unique<CHeadlessWindowScope>();
      holder = std::make_unique<CDirectDrawHolder>();
    }
    // Back to kind 2 for each case, so that a refused mode shows as an unchanged 2. The refusal
    // itself is silent: the setter still answers kKindVoid.
    GetSystemConfig().SetScreenKind(2);
    EXPECT_EQ(Call("IsValidScreenMode", {MakeStringVariant(c.name)}).GetBool(), c.valid) << c.name << c.display;
    EXPECT_EQ(Call("SetConfig_ScreenMode", {MakeStringVariant(c.name)}).GetKind(), kKindVoid);
    EXPECT_EQ(GetSystemConfig().GetScreenKind(), c.kindAfter) << c.name << c.display;
  }
  // Names must match exactly, in case and spacing. IsValidScreenMode answers false for an unknown
  // one, whereas SetConfig_ScreenMode ends in a fatal error, as the next test shows.
  for (const char* name : {"", "full32", "Full 32", "Full8"}) {
    EXPECT_FALSE(Call("IsValidScreenMode", {MakeStringVariant(name)}).GetBool()) << name;
  }
}

TEST_F(SystemFunctionsTest, AnUnknownScreenModeNameIsTheFatalError) {
  ExpectInternalError([&] { Call("SetConfig_ScreenMode", {MakeStringVariant("window")}); }, kFileCode, 286);
  EXPECT_EQ(GetSystemConfig().GetScreenKind(), 2);
}

TEST_F(SystemFunctionsTest, TheMouseAndTheLastInputComeFromTheMainWindow) {
  EXPECT_EQ(Call("GetMouseX").GetInt(), 0) << "no window: the mouse rests at the origin";
  EXPECT_FALSE(Call("IsKeyOperation").GetBool());
  CHeadlessWindowScope window;
  int x = -1;
  int y = -1;
  POINT client{};
  bool keyAfterKey = false;
  bool keyAfterMouse = true;
  CProbeApplication application([&] {
    // The cursor is set in screen coordinates: 321 right of the window's corner, and 123 plus the
    // menu bar's height below it. ScreenToClient converts the same point in place, which gives the
    // values to compare with.
    RECT outer{};
    GetWindowRect(GetMainWindowHandle(), outer);
    const POINT screen{outer.left + 321, outer.top + 123 + CHeadlessBackend::kMenuBarHeight};
    window.Backend().SetCursorPos(screen);
    client = screen;
    ScreenToClient(GetMainWindowHandle(), client);
    x = Call("GetMouseX").GetInt();
    y = Call("GetMouseY").GetInt();
    // IsKeyOperation follows the last input handled, so each injected message has to be pumped
    // before the function is asked.
    window.Backend().InjectMessage(WM_KEYDOWN, 'A', 0);
    PumpWaitingMessages();
    keyAfterKey = Call("IsKeyOperation").GetBool();
    window.Backend().InjectMouse(WM_MOUSEMOVE, 10, 10);
    PumpWaitingMessages();
    keyAfterMouse = Call("IsKeyOperation").GetBool();
  });
  ASSERT_EQ(application.Run(), 0);
  EXPECT_EQ(x, client.x);
  EXPECT_EQ(y, client.y);
  EXPECT_EQ(client.x, 321);
  EXPECT_TRUE(keyAfterKey);
  EXPECT_FALSE(keyAfterMouse);
}

struct KeyNameCase {
  const char* name;
  int key;
};

TEST_F(SystemFunctionsTest, KeysAreNamedAndAnsweredFromTheKeyboardsStateNow) {
  const KeyNameCase cases[] = {
      {"LButton", 1},       {"RButton", 2},          {"MButton", 4},        {"BackSpace", 8},
      {"Tab", 9},           {"Enter", 13},           {"Shift", 16},         {"Ctrl", 17},
      {"Alt", 18},          {"Pause", 19},           {"CapsLock", 20},      {"Kana", 21},
      {"Kanji", 25},        {"Esc", 27},             {"Convert", 28},       {"NonConvert", 29},
      {"Space", 32},        {"PageUp", 33},          {"PageDown", 34},      {"End", 35},
      {"Home", 36},         {"Left", 37},            {"Up", 38},            {"Right", 39},
      {"Down", 40},         {"PrintScreen", 44},     {"Insert", 45},        {"Delete", 46},
      {"0", 48},            {"5", 53},               {"9", 57},             {"A", 65},
      {"M", 77},            {"Z", 90},               {"LWin", 91},          {"RWin", 92},
      {"Application", 93},  {"NumPad0", 96},         {"NumPad9", 105},      {"NumPadMultiply", 106},
      {"NumPadAdd", 107},   {"NumPadSeparator", 108}, {"NumPadSub", 109},   {"NumPadDecimal", 110},
      {"NumPadDivide", 111}, {"F1", 112},            {"F10", 121},          {"F12", 123},
  };
  CHeadlessWindowScope window;
  // No pump between injecting and asking: IsKeyDown answers from the state of the keyboard, not
  // from a handled message. Each key is released again and checked, so the next one starts with
  // none of them held.
  for (const KeyNameCase& c : cases) {
    EXPECT_FALSE(Call("IsKeyDown", {MakeStringVariant(c.name)}).GetBool()) << c.name;
    window.Backend().InjectMessage(WM_KEYDOWN, static_cast<WPARAM>(c.key), 0);
    EXPECT_TRUE(Call("IsKeyDown", {MakeStringVariant(c.name)}).GetBool()) << c.name;
    window.Backend().InjectMessage(WM_KEYUP, static_cast<WPARAM>(c.key), 0);
    EXPECT_FALSE(Call("IsKeyDown", {MakeStringVariant(c.name)}).GetBool()) << c.name;
  }
  // An unknown name is fatal here, not false. The list tries wrong case, numbers past the last
  // known key, an empty name and another word for Enter.
  for (const char* name : {"left", "a", "F13", "NumPad10", "", "Return"}) {
    ExpectInternalError([&] { Call("IsKeyDown", {MakeStringVariant(name)}); }, kFileCode, 592);
  }
}

TEST_F(SystemFunctionsTest, DecorQueriesAnswerForNodesUnderTheScreensRoot) {
  // Position and alpha are set before the move into the tree, since box is empty afterwards. Menu
  // has to be added before Menu/Box, whose path names it as the parent.
  auto box = std::make_unique<CColorNode>(0, 0, 0, 50, 40, 0xFF00FF00u, kBlendNormal);
  box->SetPosition(110, 80);
  box->SetAlpha(0.25);
  m_screen.GetRoot().AddChild("Menu", std::make_unique<CColorNode>(0, 0, 0, 10, 10, 0xFF000000u, kBlendNormal));
  m_screen.GetRoot().FindChildByPath("Menu")->SetPosition(5, 6);
  m_screen.GetRoot().AddChild("Menu/Box", std::move(box));
  struct Case {
    const char* function;
    const char* path;
    double value;
  };
  // Global positions add the parent's: 5 + 110 = 115 and 6 + 80 = 86. Alpha 0.25 reads as 25
  // percent. A missing node gives 0 for the plain position, size and opacity, and * in a path
  // finds the child without its name.
  const Case cases[] = {
      {"IsExistDecor", "Menu/Box", 1},    {"IsExistDecor", "Menu/*", 1},     {"IsExistDecor", "Menu/None", 0},
      {"GetDecorX", "Menu/Box", 110},     {"GetDecorY", "Menu/Box", 80},     {"GetDecorX", "None", 0},
      {"GetDecorW", "Menu/Box", 50},      {"GetDecorH", "Menu/Box", 40},     {"GetDecorW", "None", 0},
      {"GetDecorGlobalX", "Menu/Box", 115}, {"GetDecorGlobalY", "Menu/Box", 86},
      {"GetDecorOpaque", "Menu/Box", 25}, {"GetDecorOpaque", "None", 0},     {"GetRestActionTime", "Menu", 0},
  };
  for (const Case& c : cases) {
    const CVariant result = Call(c.function, {MakeStringVariant(c.path)});
    // Brings the kinds of result to one double: bool to 1 or 0, int as it is, and float or percent
    // through GetDouble.
    const double value = result.GetKind() == kKindBool  ? (result.GetBool() ? 1 : 0)
                         : result.GetKind() == kKindInt ? result.GetInt()
                                                        : result.GetDouble();
    EXPECT_DOUBLE_EQ(value, c.value) << c.function << " " << c.path;
  }
  // Unlike GetDecorX, which answers 0, the global position of a missing node is fatal.
  ExpectInternalError([&] { Call("GetDecorGlobalX", {MakeStringVariant("None")}); }, kFileCode, 176);
  ExpectInternalError([&] { Call("GetDecorGlobalY", {MakeStringVariant("None")}); }, kFileCode, 199);
}

TEST_F(SystemFunctionsTest, TraceAndTheStartedFlag) {
  EXPECT_EQ(Call("Trace", {MakeStringVariant("text")}).GetKind(), kKindVoid);
  EXPECT_FALSE(Call("IsFirstRunning").GetBool()) << "a screen not started yet";
  CFrameTime frameTime;
  CScreenStack stack(frameTime);
  auto started = std::make_unique<CScreen>(CFilePath(""), "Main");
  // Taken before the move, after which started is empty; the stack then owns the screen and keeps
  // the reference valid.
  CScreen& screen = *started;
  stack.Start(std::move(started));
  CVariant result;
  // Call would ask m_screen, which is not on the stack.
  screen.CallSystemFunction(result, "IsFirstRunning", {});
  EXPECT_TRUE(result.GetBool());
}

}  // namespace
}  // namespace kvq
