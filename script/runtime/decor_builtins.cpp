/*
 * Fills a table of script queries about nodes, each finding its node by a path resolved from the
 * calling node. Position, size and opacity queries share one wrapper that does the lookup and
 * hands over the node or null, so each body decides what a missing node means. Existence and rest
 * time pass the path straight to the caller instead.
 */
#include "script/runtime/decor_builtins.h"

#include "scene/node_base.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

using Arguments = std::vector<CVariant>;

// The table declares one string parameter for each query, so the path is argument 0; at() throws
// on an empty list.
const std::string& PathOf(const Arguments& arguments) { return arguments.at(0).GetString(); }

// A query of the named node that answers a fallback when the node is missing.
template <typename Read>
auto OfNode(Read read) {
  // The reader is copied into the returned function, which therefore outlives this call and keeps
  // the captured file code and line.
  return [read](CVariant& result, CNodeBase& caller, const Arguments& arguments) {
    read(result, caller.FindChildByPath(PathOf(arguments)));
  };
}

}  // namespace

std::unique_ptr<CDecorBuiltins> MakeDecorBuiltins(int fileCode, int lineGlobalX, int lineGlobalY) {
  auto table = std::make_unique<CDecorBuiltins>();
  auto add = [&table](const char* name, int32_t resultKind, CKindBuiltin<CNodeBase>::Body body) {
    table->Add(name, {kKindString}, resultKind, false, std::move(body));
  };
  add("IsExistDecor", kKindBool, [](CVariant& result, CNodeBase& caller, const Arguments& arguments) {
    result.SetBool(caller.ExistsByPath(PathOf(arguments)));
  });
  add("GetDecorX", kKindFloat, OfNode([](CVariant& result, CNodeBase* node) {
        result.SetFloat(node ? node->GetPosition().x : 0.0);
      }));
  add("GetDecorY", kKindFloat, OfNode([](CVariant& result, CNodeBase* node) {
        result.SetFloat(node ? node->GetPosition().y : 0.0);
      }));
  add("GetDecorW", kKindInt, OfNode([](CVariant& result, CNodeBase* node) {
        result.SetInt(node ? node->GetSize().width : 0);
      }));
  add("GetDecorH", kKindInt, OfNode([](CVariant& result, CNodeBase* node) {
        result.SetInt(node ? node->GetSize().height : 0);
      }));
  // Zero would be a plausible screen position, so the global queries raise an error for a missing
  // node; the line that follows dereferences it.
  add("GetDecorGlobalX", kKindFloat, OfNode([fileCode, lineGlobalX](CVariant& result, CNodeBase* node) {
        if (!node) RaiseScriptInternalError(fileCode, lineGlobalX);
        result.SetFloat(node->GetGlobalPosition().x);
      }));
  add("GetDecorGlobalY", kKindFloat, OfNode([fileCode, lineGlobalY](CVariant& result, CNodeBase* node) {
        if (!node) RaiseScriptInternalError(fileCode, lineGlobalY);
        result.SetFloat(node->GetGlobalPosition().y);
      }));
  add("GetDecorOpaque", kKindPercent, OfNode([](CVariant& result, CNodeBase* node) {
        // Scripts get a percentage: an alpha of 0.5 answers 50.
        result.SetPercent(node ? node->GetAlpha() * 100.0 : 0.0);
      }));
  add("GetRestActionTime", kKindInt, [](CVariant& result, CNodeBase& caller, const Arguments& arguments) {
    // An endless action (no end in sight) answers -1.
    result.SetInt(static_cast<int32_t>(caller.GetRestTimeByPath(PathOf(arguments), 1)));
  });
  return table;
}

}  // namespace kvq
