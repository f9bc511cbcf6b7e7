// The motion and effect commands: each appends one action for the named node, and a wait for
// the action's time when the command's wait flag is set. The Ex variants read a curve last
// (variant 1); the others give none, which is linear progress.
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text_reader.h"
#include "game/scenario/content_move_action.h"
#include "game/scenario/scenario_file_codes.h"
#include "game/scenario/script_loader.h"
#include "scene/curve_move_action.h"
#include "scene/move_action.h"
#include "scene/node_base.h"
#include "scene/node_setting_instructions.h"
#include "scene/opaque_action.h"
#include "scene/rotate_action.h"
#include "scene/transition_draw_effects.h"
#include "scene/zoom_action.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/script_method.h"
#include "script/runtime/control_instructions.h"

namespace kvq {

namespace {

constexpr int32_t kExVariant = 1;
constexpr int32_t kMovePitch = 1;
constexpr int32_t kShakeInterval = 30;

// The absolute value; the smallest int stays the largest.
int32_t Magnitude(int32_t value) { return value == INT_MIN ? INT_MAX : (value < 0 ? -value : value); }

// The shared head of the timed commands: the node, the time and, last, the wait flag and the
// curve of the Ex variant.
struct TimedArguments {
  std::string name;
  int32_t time = 0;
  bool wait = false;
  EasingFunction curve = nullptr;
};

// NAME, TIME, the command's own arguments, WAIT (unless the command has none) and CURVE for the
// Ex variant.
void ReadTimed(CScriptLoader& loader, CTextReader& reader, TimedArguments& timed, int32_t variant, bool hasWait,
               std::initializer_list<CScenarioArgument> own) {
  std::vector<CScenarioArgument> arguments = {{ArgText, "NAME", timed.name}, {ArgInteger, "TIME", timed.time}};
  arguments.insert(arguments.end(), own.begin(), own.end());
  if (hasWait) arguments.emplace_back(ArgBoolean, "WAIT", timed.wait);
  if (variant & kExVariant) arguments.emplace_back(ArgCurve, "CURVE", timed.curve);
  ReadScenarioArguments(loader, reader, std::span<const CScenarioArgument>(arguments));
  loader.NoteNodeNamed(reader, timed.name);
}

uint32_t Duration(int32_t time) { return static_cast<uint32_t>(time); }

}  // namespace

void CScriptLoader::AppendNodeAction(CScriptMethod& method, const std::string& name, std::unique_ptr<CAction> action,
                                     bool wait, int32_t time) {
  AppendActionInstruction(method, name, std::move(action));
  if (wait) method.AppendInstruction(std::make_unique<CWaitTimeInstruction>(time));
}

// Move(NAME, TIME, X, Y, WAIT) and MoveEx(..., CURVE): the origin goes back to the corner as the
// move begins, and the move's path goes with the content.
void CScriptLoader::CompileMove(CTextReader& reader, CScriptMethod& method, int32_t variant) {
  TimedArguments timed;
  CScenarioPosition x, y;
  ReadTimed(*this, reader, timed, variant, true, {{ArgPositionX, "X", x}, {ArgPositionY, "Y", y}});
  AppendCentreOrigin(method, timed.name, x, y);
  AppendActionInstruction(method, timed.name,
                          std::make_unique<CContentMoveAction>(Duration(timed.time), x.value, y.value, x.at, y.at,
                                                               kMovePitch, false, timed.curve));
  AppendCornerOrigin(method, timed.name, x, y);
  if (timed.wait) method.AppendInstruction(std::make_unique<CWaitTimeInstruction>(timed.time));
}

// ShakeMove(NAME, TIME, X, Y, W1, H1, W2, H2, WAIT) and ShakeMoveEx(..., CURVE): the sizes count
// as absolute values.
void CScriptLoader::CompileShakeMove(CTextReader& reader, CScriptMethod& method, int32_t variant) {
  TimedArguments timed;
  CScenarioPosition x, y;
  int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  ReadTimed(*this, reader, timed, variant, true,
            {{ArgPositionX, "X", x},
             {ArgPositionY, "Y", y},
             {ArgInteger, "W1", w1},
             {ArgInteger, "H1", h1},
             {ArgInteger, "W2", w2},
             {ArgInteger, "H2", h2}});
  AppendNodeAction(method, timed.name,
                   std::make_unique<CMoveShakeAction>(Duration(timed.time), x.value, y.value, x.at, y.at, Magnitude(w1),
                                                      Magnitude(w2), Magnitude(h1), Magnitude(h2), kShakeInterval,
                                                      false, timed.curve),
                   timed.wait, timed.time);
}

// BezierMove and HermiteMove(NAME, TIME, PATH, WAIT) and their Ex variants (..., CURVE); the
// variant's second bit picks Hermite.
void CScriptLoader::CompileCurveMove(CTextReader& reader, CScriptMethod& method, int32_t variant) {
  static constexpr int32_t kHermiteVariant = 2;
  const bool hermite = (variant & kHermiteVariant) != 0;
  TimedArguments timed;
  std::vector<CIntPoint> points;
  ReadTimed(*this, reader, timed, variant, true, {{hermite ? ArgHermitePath : ArgBezierPath, "PATH", points}});
  std::unique_ptr<CAction> action;
  if (hermite) {
    action = std::make_unique<CMoveHermiteAction>(Duration(timed.time), points, false, timed.curve);
  } else {
    action = std::make_unique<CMoveBezierAction>(Duration(timed.time), points, false, timed.curve);
  }
  AppendNodeAction(method, timed.name, std::move(action), timed.wait, timed.time);
}

// Rotate(NAME, TIME, ANGLE, WAIT) and RotateEx(..., CURVE): a scenario's angle turns the other
// way round from the engine's.
void CScriptLoader::CompileRotate(CTextReader& reader, CScriptMethod& method, int32_t variant) {
  TimedArguments timed;
  CMarkedInteger angle;
  ReadTimed(*this, reader, timed, variant, true, {{ArgMarkedInteger, "ANGLE", angle}});
  const auto turned = static_cast<int32_t>(0u - static_cast<uint32_t>(angle.value));
  AppendNodeAction(method, timed.name,
                   std::make_unique<CRotateAction>(Duration(timed.time), MakeIntVariant(turned), angle.marked,
                                                   timed.curve),
                   timed.wait, timed.time);
}

// Zoom(NAME, TIME, SCALE, WAIT): both axes, in tenths of a percent.
void CScriptLoader::CompileZoom(CTextReader& reader, CScriptMethod& method, int32_t variant) {
  TimedArguments timed;
  CMarkedInteger scale;
  ReadTimed(*this, reader, timed, variant, true, {{ArgMarkedInteger, "SCALE", scale}});
  const CVariant percent = MakePercentVariant(scale.value * 0.1);
  AppendNodeAction(method, timed.name,
                   std::make_unique<CZoomAction>(Duration(timed.time), percent, percent, scale.marked, scale.marked,
                                                 timed.curve),
                   timed.wait, timed.time);
}

// ZoomEx(NAME, TIME, SX, SY, WAIT, CURVE)
void CScriptLoader::CompileZoomEx(CTextReader& reader, CScriptMethod& method, int32_t) {
  TimedArguments timed;
  CMarkedInteger sx, sy;
  ReadTimed(*this, reader, timed, kExVariant, true, {{ArgMarkedInteger, "SX", sx}, {ArgMarkedInteger, "SY", sy}});
  AppendNodeAction(method, timed.name,
                   std::make_unique<CZoomAction>(Duration(timed.time), MakePercentVariant(sx.value * 0.1),
                                                 MakePercentVariant(sy.value * 0.1), sx.marked, sy.marked, timed.curve),
                   timed.wait, timed.time);
}

// Opaque(NAME, TIME, ALPHA, WAIT) and OpaqueEx(..., CURVE): ALPHA in thousandths.
void CScriptLoader::CompileOpaque(CTextReader& reader, CScriptMethod& method, int32_t variant) {
  TimedArguments timed;
  CMarkedInteger alpha;
  ReadTimed(*this, reader, timed, variant, true, {{ArgMarkedInteger, "ALPHA", alpha}});
  AppendNodeAction(method, timed.name,
                   std::make_unique<COpaqueAction>(Duration(timed.time), alpha.value * 0.001, alpha.marked, timed.curve),
                   timed.wait, timed.time);
}

// DrawEffect(NAME, TIME, EFFECT, BEGIN, END) and DrawEffectEx(..., CURVE): the progress in
// thousandths; the plain form knows "DitherHatch" by its other name.
void CScriptLoader::CompileDrawEffect(CTextReader& reader, CScriptMethod& method, int32_t variant) {
  TimedArguments timed;
  std::string effect;
  int32_t begin = 0, end = 0;
  ReadTimed(*this, reader, timed, variant, false,
            {{ArgText, "EFFECT", effect}, {ArgInteger, "BEGIN", begin}, {ArgInteger, "END", end}});
  if (!(variant & kExVariant) && effect == "DitherHatch") effect = "DitherRegular";
  NoteDrawEffect(reader, timed.name);
  AppendActionInstruction(method, timed.name,
                          std::make_unique<CTransformEffect>(Duration(timed.time), effect, begin * 0.001, end * 0.001,
                                                             timed.curve));
}

// SetHitable(NAME, FLAG): hit in detail, or never.
void CScriptLoader::CompileSetHitable(CTextReader& reader, CScriptMethod& method, int32_t) {
  std::string name;
  bool flag = false;
  ReadScenarioArguments(*this, reader, {{ArgText, "NAME", name}, {ArgBoolean, "FLAG", flag}});
  NoteNodeNamed(reader, name);
  AppendActionInstruction(method, name, std::make_unique<CHitModeInstruction>(flag ? kHitDetail : kHitNone));
}

// SetSampling(NAME, MODE): "Nearest" or "BieLinear".
void CScriptLoader::CompileSetSampling(CTextReader& reader, CScriptMethod& method, int32_t) {
  static constexpr int kLineSamplingWord = 2173;
  std::string name, mode;
  ReadScenarioArguments(*this, reader, {{ArgText, "NAME", name}, {ArgText, "MODE", mode}});
  NoteNodeNamed(reader, name);
  if (mode != "Nearest" && mode != "BieLinear")
    RefuseArgument(kScenarioCommandFile, kLineSamplingWord, "MODE", "Nearest or BieLinear", mode);
  AppendActionInstruction(method, name, std::make_unique<CSamplingInstruction>(mode == "BieLinear" ? 1 : 0));
}

}  // namespace kvq
