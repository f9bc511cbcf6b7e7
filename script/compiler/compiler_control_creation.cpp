// The creation commands of nodes that run script of their own: object nodes (CreateObject),
// hit areas, buttons, sliders and edits, and nested stages (CreateSubStage). Objects and
// controls find their class in the script file being compiled; a nested stage runs the script
// file it is given.
#include <memory>
#include <string>
#include <vector>

#include "platform/system_info.h"
#include "script/compiler/creation_arguments.h"
#include "script/compiler/script_compiler.h"
#include "script/runtime/button_node.h"
#include "script/runtime/edit_node.h"
#include "script/runtime/hit_node.h"
#include "script/runtime/object_node.h"
#include "script/runtime/slider_node.h"
#include "script/runtime/sub_stage_node.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

// CreateObject(common, class, silent)
void CScriptCompiler::CompileCreateObject(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  CCommandValue command;
  bool silent = false;
  ReadCreationArguments(arguments, common, {CArgumentRequest("class", command), CArgumentRequest("silent", silent)});
  if (IsCheckOnly()) return;
  auto node = std::make_unique<CObjectNode>(0, 0, common.z, GetLocation().filePath, command);
  node->SetSilent(silent);
  EmitCreation(method, std::move(node), common);
}

// CreateSubStage(common, script, begin): the nested stage starts with the method "begin" names.
void CScriptCompiler::CompileCreateSubStage(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  CFilePath script;
  CCommandValue begin("Main");
  ReadCreationArguments(arguments, common, {CArgumentRequest("script", script), CArgumentRequest("begin", begin)});
  if (IsCheckOnly()) return;
  EmitCreation(method, std::make_unique<CSubStageNode>(0, 0, common.z, script, begin), common);
}

namespace {

// What the buttons and the slider read besides the common arguments: their class, focus
// order, groups and the controls the arrow keys reach.
struct ControlArguments {
  CCommandValue command;
  CVariant tab = MakeIntVariant(0);
  std::string group;
  std::string keyLeft, keyRight, keyUp, keyDown;

  std::vector<CArgumentRequest> Requests() {
    return {CArgumentRequest("class", command), CArgumentRequest("tab", tab),     CArgumentRequest("group", group),
            CArgumentRequest("key_left", keyLeft), CArgumentRequest("key_right", keyRight),
            CArgumentRequest("key_up", keyUp),     CArgumentRequest("key_down", keyDown)};
  }
  // The settings that follow construction, in the order keys, input mode, groups. Controls
  // made on an old system take that system's input mode; elsewhere they keep their own.
  void Apply(CControlNode& control) const {
    control.SetKeyTargets(keyLeft, keyRight, keyUp, keyDown);
    if (GetSystemVersion() <= CControlNode::kOldSystemVersion) control.SetInputMode(CControlNode::kOldSystemInputMode);
    control.SetGroup(group);
  }
};

// The press auto-repeat of both buttons.
struct PressArguments {
  int32_t begin = 0;
  int32_t cycle = 0;
};

std::vector<CArgumentRequest> Join(std::vector<CArgumentRequest> first, const std::vector<CArgumentRequest>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

}  // namespace

// CreateButton(common, class, tab, group, press_begin, press_cycle, key_left, key_right,
// key_up, key_down)
void CScriptCompiler::CompileCreateButton(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  ControlArguments control;
  PressArguments press;
  ReadCreationArguments(arguments, common,
                        Join(control.Requests(), {CArgumentRequest("press_begin", press.begin),
                                                  CArgumentRequest("press_cycle", press.cycle)}));
  bool tabValid = true;
  int32_t tab = 0;
  ReadIntOrInvalid(control.tab, tabValid, tab);
  if (IsCheckOnly()) return;
  auto node = std::make_unique<CButtonNode>(0, 0, common.z, GetLocation().filePath, control.command, tabValid, tab,
                                            press.begin, press.cycle);
  control.Apply(*node);
  EmitCreation(method, std::move(node), common);
}

// CreateButtonEx(common, the button's arguments, normal, focus, down, invalid, sound, target,
// order): four state pictures, a click sound and a command sent when pressed.
void CScriptCompiler::CompileCreateButtonEx(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  ControlArguments control;
  PressArguments press;
  CButtonExLook look;
  ReadCreationArguments(
      arguments, common,
      Join(control.Requests(),
           {CArgumentRequest("press_begin", press.begin), CArgumentRequest("press_cycle", press.cycle),
            CArgumentRequest("normal", look.normal), CArgumentRequest("focus", look.focus),
            CArgumentRequest("down", look.down), CArgumentRequest("invalid", look.invalid),
            CArgumentRequest("sound", look.sound), CArgumentRequest("target", look.target),
            CArgumentRequest("order", look.order)}));
  bool tabValid = true;
  int32_t tab = 0;
  ReadIntOrInvalid(control.tab, tabValid, tab);
  if (IsCheckOnly()) return;
  auto node = std::make_unique<CButtonExNode>(0, 0, common.z, GetLocation().filePath, control.command, tabValid, tab,
                                              press.begin, press.cycle, look);
  control.Apply(*node);
  EmitCreation(method, std::move(node), common);
}

namespace {

constexpr int kCompilerControlCreationFile = 20508;
// Fixed report lines of this file, one per refused condition.
enum : int {
  kLineHitWidth = 160,
  kLineHitHeight = 162,
  kLineSliderDirection = 190,
};

}  // namespace

// CreateHit(common, w, h, class, hold): the size must be ints.
void CScriptCompiler::CompileCreateHit(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  CVariant w = MakePercentVariant(100.0), h = MakePercentVariant(100.0);
  CCommandValue command;
  bool hold = true;
  ReadCreationArguments(arguments, common,
                        {CArgumentRequest("w", w), CArgumentRequest("h", h), CArgumentRequest("class", command),
                         CArgumentRequest("hold", hold)});
  if (IsCheckOnly()) return;
  const int32_t width = RequireIntArgument(w, "w", kLineHitWidth);
  const int32_t height = RequireIntArgument(h, "h", kLineHitHeight);
  EmitCreation(method,
               std::make_unique<CHitNode>(0, 0, common.z, width, height, hold, GetLocation().filePath, command),
               common);
}

// CreateSlider(common, class, tab, group, key_left, key_right, key_up, key_down, notify, min,
// max, init, pitch, snap, page, reverse, direction, length)
void CScriptCompiler::CompileCreateSlider(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  ControlArguments control;
  CSliderSettings settings;
  settings.max = 0;
  settings.page = 0;
  settings.length = 0;
  std::string direction = "Horizonal";
  ReadCreationArguments(
      arguments, common,
      Join(control.Requests(),
           {CArgumentRequest("notify", settings.notify, kParamObjectNameList), CArgumentRequest("min", settings.min),
            CArgumentRequest("max", settings.max), CArgumentRequest("init", settings.init),
            CArgumentRequest("pitch", settings.pitch), CArgumentRequest("snap", settings.snap),
            CArgumentRequest("page", settings.page), CArgumentRequest("reverse", settings.reverse),
            CArgumentRequest("direction", direction), CArgumentRequest("length", settings.length)}));
  bool tabValid = true;
  int32_t tab = 0;
  ReadIntOrInvalid(control.tab, tabValid, tab);
  if (IsCheckOnly()) return;
  if (direction != "Horizonal" && direction != "Vertical")
    RaiseScriptSyntaxError(kCompilerControlCreationFile, kLineSliderDirection);
  settings.vertical = direction == "Vertical";
  auto node = std::make_unique<CSliderNode>(0, 0, common.z, GetLocation().filePath, control.command, settings,
                                            tabValid, tab);
  control.Apply(*node);
  EmitCreation(method, std::move(node), common);
}

// CreateEdit(common, class, tab, group, w, h, format, default): no key targets.
void CScriptCompiler::CompileCreateEdit(const CArgumentList& arguments, CScriptMethod& method) {
  CCreationArguments common;
  CCommandValue command;
  CVariant tabValue = MakeIntVariant(0);
  std::string group;
  CEditSettings settings;
  ReadCreationArguments(arguments, common,
                        {CArgumentRequest("class", command), CArgumentRequest("tab", tabValue),
                         CArgumentRequest("group", group), CArgumentRequest("w", settings.width),
                         CArgumentRequest("h", settings.height), CArgumentRequest("format", settings.format),
                         CArgumentRequest("default", settings.defaultText)});
  bool tabValid = true;
  int32_t tab = 0;
  ReadIntOrInvalid(tabValue, tabValid, tab);
  if (IsCheckOnly()) return;
  auto node = std::make_unique<CEditNode>(0, 0, common.z, GetLocation().filePath, command, settings);
  node->SetKeyFocus(tabValid, tab);
  node->SetGroup(group);
  EmitCreation(method, std::move(node), common);
}

}  // namespace kvq
