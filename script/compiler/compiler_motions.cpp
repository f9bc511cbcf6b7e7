// The motion commands: Move, MoveShake, MoveHoming, MoveHermite, MoveBezier, MoveBSpline, Shake,
// Rotate, RotateDirective, Zoom, Opaque, Color, Tempo, Enter and Exit. Each reads its named
// arguments, checks its keywords (also when only checking) and appends one action aimed at the
// nodes named by "to".
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error_detail.h"
#include "scene/color_action.h"
#include "scene/curve_move_action.h"
#include "scene/homing_action.h"
#include "scene/move_action.h"
#include "scene/opaque_action.h"
#include "scene/rotate_action.h"
#include "scene/shake_action.h"
#include "scene/show_action.h"
#include "scene/tempo_action.h"
#include "scene/zoom_action.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/script_compiler.h"
#include "script/compiler/timing_arguments.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kCompilerMotionsFile = 20505;
// Fixed report lines of this file, one per refused condition.
enum : int {
  kLineEnterEffect = 71,
  kLineEnterSubject = 76,
  kLineExitEffect = 101,
  kLineExitSubject = 106,
  kLineMoveRelativeWord = 140,
  kLineMoveRelativeType = 144,
  kLineMoveShakeRelativeWord = 190,
  kLineMoveShakeRelativeType = 194,
  kLineZoomRelativeWord = 390,
  kLineZoomRelativeType = 394,
  kLineDirectiveSpeedWord = 352,
  kLineDirectiveSpeedType = 360,
  kLineShakeInterval = 300,
  kLineShakeAmplitude = 302,
};

// "relative" of Move, MoveShake and Zoom: a bool for both axes, or the word of one axis.
struct RelativeWords {
  const char* first;
  const char* second;
  int badWordLine;
  int badTypeLine;
};
constexpr RelativeWords kMoveRelative{"x", "y", kLineMoveRelativeWord, kLineMoveRelativeType};
constexpr RelativeWords kMoveShakeRelative{"x", "y", kLineMoveShakeRelativeWord, kLineMoveShakeRelativeType};
constexpr RelativeWords kZoomRelative{"sx", "sy", kLineZoomRelativeWord, kLineZoomRelativeType};

void ReadRelative(const CVariant& value, const RelativeWords& words, bool& first, bool& second) {
  if (value.GetKind() == kKindBool) {
    first = second = value.GetBool();
  } else if (value.GetKind() != kKindString) {
    RaiseScriptSyntaxError(kCompilerMotionsFile, words.badTypeLine);
  } else if (value.GetString() == words.first) {
    first = true;
    second = false;
  } else if (value.GetString() == words.second) {
    first = false;
    second = true;
  } else {
    RaiseScriptSyntaxError(kCompilerMotionsFile, words.badWordLine);
  }
}

// "subject": "Unit" leaves the descendants alone, "Group" shows or hides them too.
bool ReadSubject(const std::string& subject, int badLine) {
  if (subject == "Unit") return false;
  if (subject != "Group") RaiseScriptSyntaxError(kCompilerMotionsFile, badLine);
  return true;
}

// Rotate, Opaque, Color and Tempo move one value: to, time, step, that value and relative.
void ReadValueMotion(CScriptCompiler& compiler, const CArgumentList& arguments, CTimingArguments& t,
                     const CArgumentRequest& value, bool& relative) {
  compiler.GetArguments(arguments, t.Requests({value, CArgumentRequest("relative", relative)}));
}

}  // namespace

// Move(to, time, step, pitch, x, y, relative, all)
void CScriptCompiler::CompileMove(const CArgumentList& arguments, CScriptMethod& method) {
  CTimingArguments t;
  int32_t pitch = 1;
  CVariant x = MakeStringVariant("Intact");
  CVariant y = MakeStringVariant("Intact");
  CVariant relative = MakeBoolVariant(false);
  bool all = false;
  GetArguments(arguments, t.Requests({CArgumentRequest("pitch", pitch), CArgumentRequest("x", x),
                                      CArgumentRequest("y", y), CArgumentRequest("relative", relative),
                                      CArgumentRequest("all", all)}));
  bool relativeX = false, relativeY = false;
  ReadRelative(relative, kMoveRelative, relativeX, relativeY);
  if (IsCheckOnly()) return;
  // The action refuses a pitch below 1: its report names the argument.
  auto action = [&] {
    const CErrorSubjectScope subject([&arguments] { return ArgumentSubject("pitch", arguments.GetName()); });
    return std::make_unique<CMoveAction>(t.Duration(), x, y, relativeX, relativeY, pitch, all, t.step);
  }();
  AppendActionInstruction(method, t.to, std::move(action));
}

// MoveShake(to, time, step, x, y, w_begin, w_end, h_begin, h_end, interval, relative, save)
void CScriptCompiler::CompileMoveShake(const CArgumentList& arguments, CScriptMethod& method) {
  CTimingArguments t;
  CVariant x = MakeStringVariant("Intact");
  CVariant y = MakeStringVariant("Intact");
  int32_t widthBegin = 0, widthEnd = 0, heightBegin = 0, heightEnd = 0;
  int32_t interval = 50;
  CVariant relative = MakeBoolVariant(false);
  bool save = false;
  GetArguments(arguments, t.Requests({CArgumentRequest("x", x), CArgumentRequest("y", y),
                                      CArgumentRequest("w_begin", widthBegin), CArgumentRequest("w_end", widthEnd),
                                      CArgumentRequest("h_begin", heightBegin), CArgumentRequest("h_end", heightEnd),
                                      CArgumentRequest("interval", interval), CArgumentRequest("relative", relative),
                                      CArgumentRequest("save", save)}));
  bool relativeX = false, relativeY = false;
  ReadRelative(relative, kMoveShakeRelative, relativeX, relativeY);
  if (IsCheckOnly()) return;
  // The action refuses a period below 1 and negative amplitudes as it is built.
  AppendActionInstruction(method, t.to,
                          std::make_unique<CMoveShakeAction>(t.Duration(), x, y, relativeX, relativeY, widthBegin,
                                                             widthEnd, heightBegin, heightEnd, interval, save, t.step));
}

// MoveHoming(to, target, speed, angle, angle_speed): speeds are given per second of 60 ticks.
void CScriptCompiler::CompileMoveHoming(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  std::string target;
  int32_t speed = 1, angle = 0, angleSpeed = 1;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList),
                           CArgumentRequest("target", target, kParamObjectNameList), CArgumentRequest("speed", speed),
                           CArgumentRequest("angle", angle), CArgumentRequest("angle_speed", angleSpeed)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to,
                          std::make_unique<CMoveHomingAction>(target, speed / 60.0, angle, angleSpeed / 60.0));
}

namespace {

using PointReader = void (CScriptCompiler::*)(const std::string&, std::vector<CIntPoint>&);

// MoveHermite, MoveBezier and MoveBSpline(to, time, step, points, relative, uniform).
template <typename Timed, typename Uniform>
void CompileCurveMove(CScriptCompiler& compiler, PointReader read, const CArgumentList& arguments,
                      CScriptMethod& method) {
  CTimingArguments t;
  std::string text;
  bool relative = false;
  bool uniform = false;
  compiler.GetArguments(arguments, t.Requests({CArgumentRequest("points", text), CArgumentRequest("relative", relative),
                                               CArgumentRequest("uniform", uniform)}));
  std::vector<CIntPoint> points;
  (compiler.*read)(text, points);
  if (compiler.IsCheckOnly()) return;
  std::unique_ptr<CAction> action;
  if (uniform) {
    action = std::make_unique<Uniform>(t.Duration(), points, relative, t.step);
  } else {
    action = std::make_unique<Timed>(t.Duration(), points, relative, t.step);
  }
  AppendActionInstruction(method, t.to, std::move(action));
}

}  // namespace

void CScriptCompiler::CompileMoveHermite(const CArgumentList& arguments, CScriptMethod& method) {
  CompileCurveMove<CMoveHermiteAction, CMoveHermiteUniformAction>(*this, &CScriptCompiler::ParseHermitePoints,
                                                                  arguments, method);
}

void CScriptCompiler::CompileMoveBezier(const CArgumentList& arguments, CScriptMethod& method) {
  CompileCurveMove<CMoveBezierAction, CMoveBezierUniformAction>(*this, &CScriptCompiler::ParseBezierPoints,
                                                                arguments, method);
}

void CScriptCompiler::CompileMoveBSpline(const CArgumentList& arguments, CScriptMethod& method) {
  CompileCurveMove<CMoveBSplineAction, CMoveBSplineUniformAction>(*this, &CScriptCompiler::ParseBSplinePoints,
                                                                  arguments, method);
}

// Shake(to, x, y, interval)
void CScriptCompiler::CompileShake(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  int32_t x = 0, y = 0, interval = 50;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("x", x),
                           CArgumentRequest("y", y), CArgumentRequest("interval", interval)});
  // The interval divides the elapsed time and the amplitude plus one divides a random number,
  // so both are refused here as MoveShake refuses them.
  if (interval <= 0) RaiseScriptSyntaxError(kCompilerMotionsFile, kLineShakeInterval);
  if (x < 0 || y < 0) RaiseScriptSyntaxError(kCompilerMotionsFile, kLineShakeAmplitude);
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to, std::make_unique<CShakeAction>(x, y, interval));
}

// Rotate(to, time, step, angle, relative)
void CScriptCompiler::CompileRotate(const CArgumentList& arguments, CScriptMethod& method) {
  CTimingArguments t;
  CVariant angle = MakeIntVariant(0);
  bool relative = false;
  ReadValueMotion(*this, arguments, t, CArgumentRequest("angle", angle), relative);
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, t.to, std::make_unique<CRotateAction>(t.Duration(), angle, relative, t.step));
}

// RotateDirective(to, offset, speed): "Instant" follows the direction at once, a number turns
// at most that many degrees per second.
void CScriptCompiler::CompileRotateDirective(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  float offset = 0.0f;
  CVariant speed = MakeStringVariant("Instant");
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("offset", offset),
                           CArgumentRequest("speed", speed)});
  bool instant = false;
  double rate = 0.0;
  switch (speed.GetKind()) {
    case kKindString:
      if (speed.GetString() != "Instant") RaiseScriptSyntaxError(kCompilerMotionsFile, kLineDirectiveSpeedWord);
      instant = true;
      break;
    case kKindFloat: rate = speed.GetDouble(); break;
    case kKindInt: rate = speed.GetInt(); break;
    default: RaiseScriptSyntaxError(kCompilerMotionsFile, kLineDirectiveSpeedType);
  }
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to, std::make_unique<CRotateDirectiveAction>(offset, instant, rate));
}

// Zoom(to, time, step, sx, sy, relative)
void CScriptCompiler::CompileZoom(const CArgumentList& arguments, CScriptMethod& method) {
  CTimingArguments t;
  CVariant sx = MakeStringVariant("Intact");
  CVariant sy = MakeStringVariant("Intact");
  CVariant relative = MakeBoolVariant(false);
  GetArguments(arguments, t.Requests({CArgumentRequest("sx", sx), CArgumentRequest("sy", sy),
                                      CArgumentRequest("relative", relative)}));
  bool relativeX = false, relativeY = false;
  ReadRelative(relative, kZoomRelative, relativeX, relativeY);
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, t.to,
                          std::make_unique<CZoomAction>(t.Duration(), sx, sy, relativeX, relativeY, t.step));
}

// Opaque(to, time, step, alpha, relative)
void CScriptCompiler::CompileOpaque(const CArgumentList& arguments, CScriptMethod& method) {
  CTimingArguments t;
  CVariant alpha = MakePercentVariant(100.0);
  bool relative = false;
  ReadValueMotion(*this, arguments, t, CArgumentRequest("alpha", alpha), relative);
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, t.to, std::make_unique<COpaqueAction>(t.Duration(), alpha, relative, t.step));
}

// Color(to, time, step, color, relative): "relative" is accepted and means nothing.
void CScriptCompiler::CompileColor(const CArgumentList& arguments, CScriptMethod& method) {
  CTimingArguments t;
  uint32_t color = 0;
  bool relative = false;
  ReadValueMotion(*this, arguments, t, CArgumentRequest("color", color), relative);
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, t.to, std::make_unique<CColorAction>(t.Duration(), color, t.step));
}

// Tempo(to, time, step, tempo, relative): the tempo is a percent of the normal pace.
void CScriptCompiler::CompileTempo(const CArgumentList& arguments, CScriptMethod& method) {
  CTimingArguments t;
  float tempo = 100.0f;
  bool relative = false;
  ReadValueMotion(*this, arguments, t, CArgumentRequest("tempo", tempo, kParamPercent), relative);
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, t.to, std::make_unique<CTempoAction>(t.Duration(), tempo * 0.01, relative, t.step));
}

namespace {

// The report lines of Enter's or Exit's refused words.
struct ShowLines {
  int badEffect;
  int badSubject;
};

// Enter and Exit(to, time, step, effect, subject): "effect" names one of the action's styles.
template <typename Show>
void CompileShow(CScriptCompiler& compiler, const CArgumentList& arguments, CScriptMethod& method, ShowLines lines) {
  CTimingArguments t;
  t.time = 500;
  std::string effect = "Instant";
  std::string subject = "Unit";
  compiler.GetArguments(arguments,
                        t.Requests({CArgumentRequest("effect", effect), CArgumentRequest("subject", subject)}));
  const int style = Show::StyleFromName(effect);
  if (style == 0) RaiseScriptSyntaxError(kCompilerMotionsFile, lines.badEffect);
  const bool group = ReadSubject(subject, lines.badSubject);
  if (compiler.IsCheckOnly()) return;
  AppendActionInstruction(method, t.to, std::make_unique<Show>(t.Duration(), style, group, t.step));
}

}  // namespace

void CScriptCompiler::CompileEnter(const CArgumentList& arguments, CScriptMethod& method) {
  CompileShow<CEnterAction>(*this, arguments, method, {kLineEnterEffect, kLineEnterSubject});
}

void CScriptCompiler::CompileExit(const CArgumentList& arguments, CScriptMethod& method) {
  CompileShow<CExitAction>(*this, arguments, method, {kLineExitEffect, kLineExitSubject});
}

}  // namespace kvq
