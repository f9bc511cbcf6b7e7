// A script function called from an expression, against the same function in Lua 5.4:
//   BM_Kvq_ScriptFunction   sum(1, 2): a function compiled from script source whose loop adds
//                           $a + $b * 2 1,000 times
//   BM_Ref_ScriptFunction   the same loop as a Lua function over global variables, through the C API
#include <benchmark/benchmark.h>

#include <string>

#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_compiler.h"
#include "tests/support/memory_script_loader.h"
#include "tests/support/table_scope.h"

#if KVQ_BENCH_LUA
#include <lua.hpp>
#endif

namespace kvq {
namespace {

constexpr int kIterations = 1000;
// Each pass adds $a + $b * 2, which is 1 + 2 * 2 = 5 for the values that both benchmarks use, so
// 1,000 passes give 5,000.
constexpr int kExpected = kIterations * 5;

void BM_Kvq_ScriptFunction(benchmark::State& state) {
  test::CMemoryScriptLoader loader;
  // The loop bound is spliced in from kIterations, so the script and kExpected change together.
  loader.Add("sum.txt",
             "function int sum(int $a, int $b) {\n"
             "  int $s = 0;\n  int $i = 0;\n"
             "  while ($i < " + std::to_string(kIterations) + ") {\n    $s = $s + $a + $b * 2;\n    $i = $i + 1;\n  }\n"
             "  return $s;\n"
             "}\n");
  CScriptCompiler compiler(nullptr, nullptr, 500);
  compiler.SetFileLoader(&loader);
  CScriptClass compiled;
  compiler.Compile(CFilePath("sum.txt"), compiled);
  // The pointer comes from the members of compiled, so compiled is kept in scope until the last
  // call has been timed.
  const CScriptMethod* sum = compiled.GetMembers().FindFunction("sum");
  if (!sum) {
    state.SkipWithError("the script does not compile");
    return;
  }
  test::CTableScope object;
  object.scriptFunctions["sum"] = sum;
  // The call expression is compiled once, ahead of the loop, so that only its evaluation is timed.
  const CCompiledExpression call = object.Compile("sum(1, 2)");
  CNameScope names(&object, &object);
  for (auto _ : state) {
    const CVariant result = names.Evaluate(call);
    if (result.GetInt() != kExpected) state.SkipWithError("wrong sum");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_Kvq_ScriptFunction);

#if KVQ_BENCH_LUA
void BM_Ref_ScriptFunction(benchmark::State& state) {
  lua_State* lua = luaL_newstate();
  luaL_openlibs(lua);
  // The bound 1000 is written out in this text, so a change of kIterations has to be repeated here
  // or the sum no longer equals kExpected.
  const char* source =
      "a = 1\nb = 2\n"
      "function sum()\n"
      "  local s = 0\n  local i = 0\n"
      "  while i < 1000 do\n    s = s + a + b * 2\n    i = i + 1\n  end\n"
      "  return s\n"
      "end\n";
  if (luaL_dostring(lua, source) != LUA_OK) {
    state.SkipWithError("the Lua source does not load");
    // This early return skips the lua_close at the end of the function, so the state is closed
    // here.
    lua_close(lua);
    return;
  }
  for (auto _ : state) {
    lua_getglobal(lua, "sum");
    // No arguments and one result: the function reads a and b as globals. The result stays on the
    // stack until lua_pop, without which the stack would grow by one value per iteration.
    lua_pcall(lua, 0, 1, 0);
    const lua_Integer result = lua_tointeger(lua, -1);
    lua_pop(lua, 1);
    if (result != kExpected) state.SkipWithError("wrong sum");
    benchmark::DoNotOptimize(result);
  }
  lua_close(lua);
}
BENCHMARK(BM_Ref_ScriptFunction);
#endif

}  // namespace
}  // namespace kvq
