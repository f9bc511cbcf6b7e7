// What every 2D creation command shares: the thirteen common arguments, read together with the
// command's own, and the registration of the prototype the command built: a create-object
// entry, then the zero-time actions that give the new node its origin, position, scale,
// rotation, opacity and tempo when they differ from the defaults.
#include <memory>
#include <string>
#include <vector>

#include "scene/create_entry.h"
#include "scene/move_action.h"
#include "scene/number_node.h"
#include "scene/node_base.h"
#include "scene/opaque_action.h"
#include "scene/origin_action.h"
#include "scene/rotate_action.h"
#include "scene/tempo_action.h"
#include "scene/zoom_action.h"
#include "script/compiler/action_instruction.h"
#include "script/compiler/creation_arguments.h"
#include "script/compiler/script_compiler.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// RequireIntArgument reports this number together with a line its caller passes in. CreateHit
// passes lines of its own file, so the report fits only while both files keep the same number,
// 20508.
constexpr int kCompilerCreationFile = 20508;
// Fixed report lines of this file, one per refused condition.
enum : int {
  kLineNoName = 61,
  kLinePropagation = 76,
  kLineHitMode = 80,
};

// The kind is tested first, so GetInt is reached only for a value that is an int.
bool IsInt(const CVariant& value, int32_t number) { return value.GetKind() == kKindInt && value.GetInt() == number; }

bool IsPercent(const CVariant& value, double number) {
  return value.GetKind() == kKindPercent && value.GetDouble() == number;
}

constexpr WordCode kNumberAlignWords[] = {
    {"Left", kNumberAlignLeft}, {"Center", kNumberAlignCenter}, {"Right", kNumberAlignRight}};

}  // namespace

// The match is exact, including case. An unlisted word gives 0, which EmitCreation refuses, so a
// mode added here needs a code other than 0.
int HitModeFromName(const std::string& word) {
  if (word == "None") return kHitNone;
  if (word == "Rect") return kHitRect;
  if (word == "Ellipse") return kHitEllipse;
  if (word == "Detail") return kHitDetail;
  return 0;
}

CNumberArguments::CNumberArguments() {
  // The word "Auto" stands for both sizes until the script's own w and h are read over it.
  settings.width = MakeStringVariant("Auto");
  settings.height = MakeStringVariant("Auto");
}

// The requests point at fields of this object, so it has to stay alive and in place until the
// arguments have been read through them.
std::vector<CArgumentRequest> CNumberArguments::Requests() {
  return {CArgumentRequest("image", settings.image),   drawing.BlendRequest(),
          drawing.SamplingRequest(),                   CArgumentRequest("w", settings.width),
          CArgumentRequest("h", settings.height),      CArgumentRequest("value", settings.value),
          CArgumentRequest("digit", settings.digit),   CArgumentRequest("fill", settings.fill),
          CArgumentRequest("offset", settings.offset), CArgumentRequest("align", align)};
}

// Call this after the arguments are read: until then align does not hold the script's word, and
// settings.align gets its code only here.
void CNumberArguments::ReadAlign(int badLine) { settings.align = CodeOfWord(align, kNumberAlignWords, badLine); }

int32_t RequireIntArgument(const CVariant& value, const char* name, int badLine) {
  // Nothing is converted, so 50 percent is refused just like a string. CreateHit starts w and h at
  // 100 percent, so leaving one out also ends here, hence "missing" in the text.
  if (value.GetKind() != kKindInt)
    RaiseScriptSyntaxError(kCompilerCreationFile, badLine,
                           std::string("the argument \"") + name + "\" is missing or not an int");
  return value.GetInt();
}

void CScriptCompiler::ReadCreationArguments(const CArgumentList& arguments, CCreationArguments& common,
                                            const std::vector<CArgumentRequest>& own) {
  std::vector<CArgumentRequest> requests = {
      CArgumentRequest("name", common.name, kParamObjectName),
      CArgumentRequest("ox", common.ox),
      CArgumentRequest("oy", common.oy),
      CArgumentRequest("x", common.x),
      CArgumentRequest("y", common.y),
      CArgumentRequest("z", common.z),
      CArgumentRequest("sx", common.sx),
      CArgumentRequest("sy", common.sy),
      CArgumentRequest("alpha", common.alpha),
      CArgumentRequest("angle", common.angle),
      CArgumentRequest("tempo", common.tempo, kParamPercent),
      CArgumentRequest("propagation", common.propagation),
      CArgumentRequest("hit", common.hit),
  };
  requests.insert(requests.end(), own.begin(), own.end());
  // An empty name, an unknown hit word or a propagation that is not a bool is refused later, in
  // EmitCreation, which the control commands do not reach in a check-only run.
  GetArguments(arguments, requests);
}

void CScriptCompiler::EmitCreation(CScriptMethod& method, std::unique_ptr<CNodeBase> prototype,
                                   const CCreationArguments& common) {
  // The entry below creates the node under this name and the actions after it use the name as
  // their target, so none of them could work without it.
  if (common.name.empty()) RaiseScriptSyntaxError(kCompilerCreationFile, kLineNoName);
  // The values are checked before anything is appended to the method, and also when they equal the
  // defaults and lead to no action.
  CMoveAction::CheckX(common.x);
  CMoveAction::CheckY(common.y);
  CZoomAction::CheckX(common.sx);
  CZoomAction::CheckY(common.sy);
  CRotateAction::CheckValue(common.angle);
  COpaqueAction::CheckValue(common.alpha);
  COriginAction::CheckX(common.ox);
  COriginAction::CheckY(common.oy);
  prototype->SetScriptVersion(GetOwnerVersion());
  // The reference is taken before std::move empties the pointer; propagation and hit mode are
  // still set through it afterwards.
  CNodeBase& node = *prototype;
  // The target is empty here because the node does not exist yet. This instruction must come
  // before the actions below, which find the node by its name.
  AppendActionInstruction(method, std::string(), std::make_unique<CCreateEntry>(common.name, std::move(prototype)));
  if (common.propagation.GetKind() != kKindBool) RaiseScriptSyntaxError(kCompilerCreationFile, kLinePropagation);
  const bool propagation = common.propagation.GetBool();
  // The script gives a single bool, and it fills all four flags alike.
  node.SetPropagation(propagation, propagation, propagation, propagation);
  const int hit = HitModeFromName(common.hit);
  if (hit == 0) RaiseScriptSyntaxError(kCompilerCreationFile, kLineHitMode);
  node.SetHitMode(hit);

  // The test is on kind and value together: x 0.0 or sx 100 (an int) still make their actions.
  const std::string& target = common.name;
  // One differing value is enough, and the action then carries both: ox 0 with oy 50 makes an
  // origin action of 0 and 50.
  if (!IsInt(common.ox, 0) || !IsInt(common.oy, 0)) {
    AppendActionInstruction(method, target, std::make_unique<COriginAction>(common.ox, common.oy, false));
  }
  if (!IsInt(common.x, 0) || !IsInt(common.y, 0)) {
    AppendActionInstruction(method, target,
                            std::make_unique<CMoveAction>(0, common.x, common.y, false, false, 1, false, nullptr));
  }
  // The neutral scale is 100 percent, not the int 0 that position and angle are compared with.
  if (!IsPercent(common.sx, 100.0) || !IsPercent(common.sy, 100.0)) {
    AppendActionInstruction(method, target,
                            std::make_unique<CZoomAction>(0, common.sx, common.sy, false, false, nullptr));
  }
  if (!IsInt(common.angle, 0)) {
    AppendActionInstruction(method, target, std::make_unique<CRotateAction>(0, common.angle, false, nullptr));
  }
  if (!IsPercent(common.alpha, 100.0)) {
    AppendActionInstruction(method, target, std::make_unique<COpaqueAction>(0, common.alpha, false, nullptr));
  }
  // The tempo is a plain number counted in percent, so there is no kind to test. The action takes
  // a factor: 150 becomes 1.5, while exactly 100 adds nothing.
  if (common.tempo != 100.0f) {
    AppendActionInstruction(method, target, std::make_unique<CTempoAction>(0, common.tempo * 0.01, false, nullptr));
  }
}

}  // namespace kvq
