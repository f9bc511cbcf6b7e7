// The tokenizer over about 1 MB of engine script.
//   BM_Kvq_Tokenize   vs   BM_Ref_Tokenize (memchr for every line break)
// The reference is a floor, not a peer: a scan for one byte value is the
// least any reading of the text costs.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "foundation/text_reader.h"

namespace kvq {
namespace {

// About 1 MB of engine script in Shift_JIS: comments, commands with named
// parameters, double-byte identifiers and strings (some with the trail byte
// 0x5C), numbers and compound operators, CR LF line breaks.
const std::string& ScriptOfOneMegabyte() {
  static const std::string script = [] {
    const std::string block =
        "// \x83\x52\x83\x81\x83\x93\x83\x67: scene setup\r\n"
        "function Main(arg1, arg2) {\r\n"
        "\tCreateImage name=\"bg\" x=100 y=200 z=10 file=\"bg\\\\\x95\x5C\x8E\xA6.png\";\r\n"
        "\t\x95\x5C\x8E\xA6\x90\x94 = \"\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\";\r\n"
        "\tif (count >= 10 && flag != 0) { count += 1; } /* block\r\n"
        "\t   comment */ Move(\"Menu/Sub\", 1st, -42, 'c', $value.field[3]);\r\n"
        "}\r\n\r\n";
    std::string text;
    while (text.size() < (1u << 20)) text += block;
    return text;
  }();
  return script;
}

void BM_Kvq_Tokenize(benchmark::State& state) {
  InitDefaultOperators();
  const std::string& script = ScriptOfOneMegabyte();
  CTextReader reader(script.data(), static_cast<int>(script.size()), true);
  std::string token;
  for (auto _ : state) {
    reader.Reset(script.data(), static_cast<int>(script.size()), true);
    int tokens = 0;
    while (reader.NextToken(token) >= kTokenInteger) ++tokens;
    benchmark::DoNotOptimize(tokens);
    if (!reader.IsAtEnd()) state.SkipWithError("the script did not tokenize to its end");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}
BENCHMARK(BM_Kvq_Tokenize);

// The floor: finding every line break of the same bytes with memchr.
void BM_Ref_Tokenize(benchmark::State& state) {
  const std::string& script = ScriptOfOneMegabyte();
  for (auto _ : state) {
    int lines = 0;
    const char* p = script.data();
    const char* end = p + script.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr) {
      ++lines;
      ++p;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}
BENCHMARK(BM_Ref_Tokenize);

}  // namespace
}  // namespace kvq
