// The creation commands of nodes that run script of their own: object nodes (CreateObject) and
// nested stages (CreateSubStage). A class node finds its class in the script file being
// compiled; a nested stage runs the script file it is given.
#include <memory>

#include "script/compiler/creation_arguments.h"
#include "script/compiler/script_compiler.h"
#include "script/runtime/object_node.h"
#include "script/runtime/sub_stage_node.h"
#include "script/values/command_value.h"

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

}  // namespace kvq
