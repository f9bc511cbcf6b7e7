// The draw-effect commands: Transform, Transit, UniversalTransit, Blur and MapTransform. Each
// reads its named arguments and appends one effect aimed at the nodes named by "to". The
// effects check their own settings as they are built, so a bad one is refused while the
// command compiles.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "scene/blur_effect.h"
#include "scene/map_transform_effect.h"
#include "scene/transition_draw_effects.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/script_compiler.h"
#include "script/compiler/timing_arguments.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kCompilerDrawEffectsFile = 20505;
constexpr int kLineBlurType = 462;

// Percent arguments reach the effects as factors.
constexpr double kPercent = 0.01;

// The arguments of the timed effects: the target, the time along a curve, and the value range.
struct EffectTiming : CTimingArguments {
  float begin = 0.0f;
  float end = 100.0f;

  // "to", "time", "step", "begin" and "end", then the effect's own.
  std::vector<CArgumentRequest> StepFirst(std::initializer_list<CArgumentRequest> own) {
    std::vector<CArgumentRequest> requests = Requests({BeginRequest(), EndRequest()});
    requests.insert(requests.end(), own.begin(), own.end());
    return requests;
  }
  // "to", "time", "begin", "end" and "step", then the effect's own.
  std::vector<CArgumentRequest> RangeFirst(std::initializer_list<CArgumentRequest> own) {
    std::vector<CArgumentRequest> requests = {ToRequest(), TimeRequest(), BeginRequest(), EndRequest(), StepRequest()};
    requests.insert(requests.end(), own.begin(), own.end());
    return requests;
  }
  double BeginFactor() const { return begin * kPercent; }
  double EndFactor() const { return end * kPercent; }

 private:
  CArgumentRequest BeginRequest() { return CArgumentRequest("begin", begin, kParamPercent); }
  CArgumentRequest EndRequest() { return CArgumentRequest("end", end, kParamPercent); }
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
  GetArguments(arguments, t.StepFirst({CArgumentRequest("effect", effect)}));
  if (IsCheckOnly()) return;
  AppendActionInstruction(
      method, t.to, std::make_unique<CTransformEffect>(t.Duration(), effect, t.BeginFactor(), t.EndFactor(), t.step));
}

// Transit(to, time, begin, end, step, image)
void CScriptCompiler::CompileTransit(const CArgumentList& arguments, CScriptMethod& method) {
  EffectTiming t;
  CFilePath image;
  GetArguments(arguments, t.RangeFirst({CArgumentRequest("image", image)}));
  if (IsCheckOnly()) return;
  AppendActionInstruction(
      method, t.to, std::make_unique<CTransitEffect>(t.Duration(), image, t.BeginFactor(), t.EndFactor(), t.step));
}

// UniversalTransit(to, time, step, begin, end, mask, fade)
void CScriptCompiler::CompileUniversalTransit(const CArgumentList& arguments, CScriptMethod& method) {
  EffectTiming t;
  CFilePath mask;
  int32_t fade = 1;
  GetArguments(arguments, t.StepFirst({CArgumentRequest("mask", mask), CArgumentRequest("fade", fade)}));
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, t.to,
                          std::make_unique<CUniversalTransitEffect>(t.Duration(), mask, fade, t.BeginFactor(),
                                                                    t.EndFactor(), t.step));
}

// Blur(to, time, begin, end, step, w_begin, h_begin, w_end, h_end, type, overflow)
void CScriptCompiler::CompileBlur(const CArgumentList& arguments, CScriptMethod& method) {
  EffectTiming t;
  int32_t widthBegin = 0, heightBegin = 0, widthEnd = 0, heightEnd = 0;
  std::string type = "Box";
  bool overflow = false;
  GetArguments(arguments,
               t.RangeFirst({CArgumentRequest("w_begin", widthBegin), CArgumentRequest("h_begin", heightBegin),
                             CArgumentRequest("w_end", widthEnd), CArgumentRequest("h_end", heightEnd),
                             CArgumentRequest("type", type), CArgumentRequest("overflow", overflow)}));
  const int32_t typeCode = BlurTypeCode(type);
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, t.to,
                          std::make_unique<CBlurEffect>(t.Duration(), typeCode, overflow, widthBegin, heightBegin,
                                                        widthEnd, heightEnd, t.BeginFactor(), t.EndFactor(), t.step));
}

// MapTransform(to, time, step, begin, end): the maps are read when the effect starts.
void CScriptCompiler::CompileMapTransform(const CArgumentList& arguments, CScriptMethod& method) {
  CTimingArguments t;
  CFilePath begin;
  CFilePath end;
  GetArguments(arguments, t.Requests({CArgumentRequest("begin", begin), CArgumentRequest("end", end)}));
  if (IsCheckOnly()) return;
  AppendActionInstruction(method, t.to, std::make_unique<CMapTransformEffect>(begin, end, t.Duration(), t.step));
}

}  // namespace kvq
