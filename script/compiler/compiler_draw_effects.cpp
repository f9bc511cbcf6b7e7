// The draw-effect commands: Transform, Transit, UniversalTransit, Blur and MapTransform. Each
// reads its named arguments and appends one effect aimed at the nodes named by "to". The
// effects check their own settings as they are built, so a bad one is refused while the
// command compiles.
#include <memory>
#include <string>

#include "scene/blur_effect.h"
#include "scene/map_transform_effect.h"
#include "scene/transition_draw_effects.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/script_compiler.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kCompilerDrawEffectsFile = 20505;
constexpr int kLineBlurType = 462;

// Percent arguments reach the effects as factors.
constexpr double kPercent = 0.01;

// The arguments of the timed effects: the target, the time along a curve, and the value range.
struct EffectTiming {
  std::string to;
  int32_t time = 0;
  EasingFunction step = EaseLinear;
  float begin = 0.0f;
  float end = 100.0f;
};

int32_t BlurTypeCode(const std::string& word) {
  if (word == "Box") return CBlurEffect::kBlurBox;
  if (word == "Stack") return CBlurEffect::kBlurStack;
  if (word == "Gaus") return CBlurEffect::kBlurGaus;
  RaiseScriptSyntaxError(kCompilerDrawEffectsFile, kLineBlurType);
}

}  // namespace

// Transform(to, time, step, begin, end, effect)
void CScriptCompiler::CompileTransform(const CArgumentList& arguments, CScriptMethod& method) {
  EffectTiming t;
  std::string effect;
  GetArguments(arguments, {CArgumentRequest("to", t.to, kParamObjectNameList), CArgumentRequest("time", t.time),
                           CArgumentRequest("step", t.step), CArgumentRequest("begin", t.begin, kParamPercent),
                           CArgumentRequest("end", t.end, kParamPercent), CArgumentRequest("effect", effect)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, t.to,
                          std::make_unique<CTransformEffect>(static_cast<uint32_t>(t.time), effect, t.begin * kPercent,
                                                             t.end * kPercent, t.step));
}

// Transit(to, time, begin, end, step, image)
void CScriptCompiler::CompileTransit(const CArgumentList& arguments, CScriptMethod& method) {
  EffectTiming t;
  CFilePath image;
  GetArguments(arguments, {CArgumentRequest("to", t.to, kParamObjectNameList), CArgumentRequest("time", t.time),
                           CArgumentRequest("begin", t.begin, kParamPercent),
                           CArgumentRequest("end", t.end, kParamPercent), CArgumentRequest("step", t.step),
                           CArgumentRequest("image", image)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, t.to,
                          std::make_unique<CTransitEffect>(static_cast<uint32_t>(t.time), image, t.begin * kPercent,
                                                           t.end * kPercent, t.step));
}

// UniversalTransit(to, time, step, begin, end, mask, fade)
void CScriptCompiler::CompileUniversalTransit(const CArgumentList& arguments, CScriptMethod& method) {
  EffectTiming t;
  CFilePath mask;
  int32_t fade = 1;
  GetArguments(arguments, {CArgumentRequest("to", t.to, kParamObjectNameList), CArgumentRequest("time", t.time),
                           CArgumentRequest("step", t.step), CArgumentRequest("begin", t.begin, kParamPercent),
                           CArgumentRequest("end", t.end, kParamPercent), CArgumentRequest("mask", mask),
                           CArgumentRequest("fade", fade)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, t.to,
                          std::make_unique<CUniversalTransitEffect>(static_cast<uint32_t>(t.time), mask, fade,
                                                                    t.begin * kPercent, t.end * kPercent, t.step));
}

// Blur(to, time, begin, end, step, w_begin, h_begin, w_end, h_end, type, overflow)
void CScriptCompiler::CompileBlur(const CArgumentList& arguments, CScriptMethod& method) {
  EffectTiming t;
  int32_t widthBegin = 0, heightBegin = 0, widthEnd = 0, heightEnd = 0;
  std::string type = "Box";
  bool overflow = false;
  GetArguments(arguments, {CArgumentRequest("to", t.to, kParamObjectNameList), CArgumentRequest("time", t.time),
                           CArgumentRequest("begin", t.begin, kParamPercent),
                           CArgumentRequest("end", t.end, kParamPercent), CArgumentRequest("step", t.step),
                           CArgumentRequest("w_begin", widthBegin), CArgumentRequest("h_begin", heightBegin),
                           CArgumentRequest("w_end", widthEnd), CArgumentRequest("h_end", heightEnd),
                           CArgumentRequest("type", type), CArgumentRequest("overflow", overflow)});
  const int32_t typeCode = BlurTypeCode(type);
  if (IsCheckOnly()) return;
  AppendActionInstruction(
      method, t.to,
      std::make_unique<CBlurEffect>(static_cast<uint32_t>(t.time), typeCode, overflow, widthBegin, heightBegin,
                                    widthEnd, heightEnd, t.begin * kPercent, t.end * kPercent, t.step));
}

// MapTransform(to, time, step, begin, end): the maps are read when the effect starts.
void CScriptCompiler::CompileMapTransform(const CArgumentList& arguments, CScriptMethod& method) {
  std::string to;
  int32_t time = 0;
  EasingFunction step = EaseLinear;
  CFilePath begin;
  CFilePath end;
  GetArguments(arguments, {CArgumentRequest("to", to, kParamObjectNameList), CArgumentRequest("time", time),
                           CArgumentRequest("step", step), CArgumentRequest("begin", begin),
                           CArgumentRequest("end", end)});
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, to,
                          std::make_unique<CMapTransformEffect>(begin, end, static_cast<uint32_t>(time), step));
}

}  // namespace kvq
