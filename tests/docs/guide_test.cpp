// The game maker's guide cannot drift from the engine: its list of scenario command words is
// the command table's, each command's documented arguments compile as written (and one fewer
// does not, and a bad word where a word is checked does not) and carry the loader's names, and
// every example in docs/ is compiled with kvqscript and played by kvqrun on a copy of the demo.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/easing.h"
#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/pack_archive.h"
#include "game/scenario/scenario_command_table.h"
#include "graphics/blend_mode.h"
#include "graphics/transition_catalogue.h"
#include "script/compiler/command_tables.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_compiler.h"
#include "script/values/command_value.h"
#include "tests/support/memory_script_loader.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/tool_commands.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqrun/kvqrun.h"

namespace kvq {
namespace {

namespace fs = std::filesystem;
using Result = test::ToolRun;
using test::Kvqscript;

std::string ReadGuide(const std::string& name) {
  std::ifstream in(fs::path(test::DocsDir()) / name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A documented argument: its name, its kind and, in the engine-script guide, its default as
// written: a script literal, "none" (an empty command, or no blend of its own) or "required".
struct GuideArgument {
  std::string name;
  std::string kind;
  std::string byDefault;
};

// One row of a command table: | `Word` | arguments | what it does | `example` |
struct GuideCommand {
  std::string word;
  std::string arguments;  // the cell as written
  std::string example;
  bool block = false;     // a block word: only its example is compiled
  bool reserved = false;  // always refused
  bool parentheses = true;
  std::vector<GuideArgument> list;
};

std::string Trim(const std::string& s) {
  const size_t begin = s.find_first_not_of(' ');
  const size_t end = s.find_last_not_of(' ');
  return begin == std::string::npos ? "" : s.substr(begin, end - begin + 1);
}

std::string Unquote(const std::string& cell) {
  const std::string t = Trim(cell);
  return t.size() >= 2 && t.front() == '`' && t.back() == '`' ? t.substr(1, t.size() - 2) : t;
}

// The lines of the guide's section "## Commands".
std::string CommandSection(const std::string& guide) {
  const size_t begin = guide.find("\n## Commands\n");
  EXPECT_NE(begin, std::string::npos);
  const size_t end = guide.find("\n## ", begin + 1);
  return guide.substr(begin, end - begin);
}

// The cells of a table row, without the outer bars.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::istringstream cellStream(line.substr(1));
  for (std::string cell; std::getline(cellStream, cell, '|');) cells.push_back(cell);
  return cells;
}

std::vector<GuideCommand> ReadCommandRows(const std::string& guide) {
  std::vector<GuideCommand> rows;
  std::istringstream lines(CommandSection(guide));
  const std::regex argument("`([A-Z0-9]+)` ([a-z]+)");
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| `", 0) != 0) continue;
    const std::vector<std::string> cells = Cells(line);
    EXPECT_EQ(cells.size(), 4u) << line;
    if (cells.size() != 4) continue;
    GuideCommand row;
    row.word = Unquote(cells[0]);
    row.arguments = Trim(cells[1]);
    row.example = Unquote(cells[3]);
    row.block = row.arguments == "block";
    row.reserved = row.arguments == "reserved";
    row.parentheses = row.arguments.find("no parentheses") == std::string::npos;
    for (std::sregex_iterator it(row.arguments.begin(), row.arguments.end(), argument), last; it != last; ++it) {
      row.list.push_back({(*it)[1], (*it)[2], ""});
    }
    rows.push_back(row);
  }
  return rows;
}

// A value of each kind that the command accepts, and for the kinds whose words are checked when
// the file compiles, a word it refuses.
const std::map<std::string, std::string>& Samples() {
  static const std::map<std::string, std::string> samples = {
      {"text", "\"a\""},
      {"integer", "2"},
      {"marked", "@5"},
      {"seed", "invalid"},
      {"x", "#50%"},
      {"y", "in_bottom"},
      {"boolean", "true"},
      {"color", "RGB(1, 2, 3)"},
      {"file", "\"cg/a.png\""},
      {"sound", "\"se/a.ogg\""},
      {"word", "Main"},
      {"condition", "@1 = $2 + 1"},
      {"curve", "Dec4"},
      {"channel", "VOICE3"},
      {"bezier", "(0, 0) {1, 1} {2, 2} (3, 3)"},
      {"hermite", "(0, 0) {1, 1} (3, 3) {1, 1}"},
      {"blend", "\"Multiply\""},
      {"outline", "\"Shadow\""},
      {"effect", "\"Rain\""},
      {"transition", "\"Mosaic\""},
      {"shape", "\"ThinkCloud\""},
      {"rim", "\"None\""},
      {"sampling", "\"Nearest\""},
  };
  return samples;
}
const std::set<std::string>& CheckedWordKinds() {
  static const std::set<std::string> kinds = {"blend", "outline", "effect", "shape", "rim", "sampling"};
  return kinds;
}

// The statement with the arguments given; a kind the guide does not explain fails the test.
std::string Statement(const GuideCommand& row, const std::vector<std::string>& values) {
  std::string joined;
  for (const std::string& value : values) joined += (joined.empty() ? "" : ", ") + value;
  if (row.parentheses) return row.word + "(" + joined + ");";
  return row.word + (joined.empty() ? "" : " " + joined) + ";";
}

std::vector<std::string> SampleValues(const GuideCommand& row) {
  std::vector<std::string> values;
  for (const GuideArgument& argument : row.list) {
    const auto sample = Samples().find(argument.kind);
    EXPECT_NE(sample, Samples().end()) << row.word << ": the kind " << argument.kind << " of " << argument.name;
    values.push_back(sample == Samples().end() ? "?" : sample->second);
  }
  return values;
}

class GuideTest : public testing::Test {
 protected:
  // kvqscript check --scenario on the text as a file of the game's sc/ folder.
  Result CheckScenario(const std::string& text) {
    m_folder.WriteFile("sc/guide.txt", text);
    return Kvqscript({"check", "--scenario", m_folder.GetPath() + "sc/guide.txt"});
  }
  // The statement alone in page Main, on its second line, with what the checker asks of it around
  // it: the nodes a select is over (made on the same line), the pages a shift or call goes to, and
  // the Delete of the node a command acts on, which tells that another file made it.
  Result CheckStatement(const std::string& statement) {
    std::string nodes;
    const std::regex label("case \"([^\"]+)\"");
    for (auto it = std::sregex_iterator(statement.begin(), statement.end(), label); it != std::sregex_iterator(); ++it) {
      nodes += "CreateNode(\"" + (*it)[1].str() + "\", 0, 0, 0); ";
    }
    std::string pages;
    std::smatch jump;
    if (std::regex_search(statement, jump, std::regex("^(shift|call) ([A-Za-z_]\\w*);")) && jump[2] != "Main") {
      pages = "page " + jump[2].str() + " {\n}\n";
    }
    std::string cleanup;
    std::smatch named;
    if (std::regex_search(statement, named, std::regex("^([A-Z]\\w*)\\(\"([^\".]+)\"")) &&
        !named[1].str().starts_with("Create")) {
      cleanup = "\n  Delete(\"" + named[2].str() + "\");";
    }
    return CheckScenario("page Main {\n  " + nodes + statement + cleanup + "\n}\n" + pages);
  }

  CTempGameFolder m_folder;
};

TEST_F(GuideTest, TheCommandListIsTheCommandTable) {
  const std::vector<GuideCommand> rows = ReadCommandRows(ReadGuide("scenario.md"));
  std::set<std::string> documented;
  for (const GuideCommand& row : rows) EXPECT_TRUE(documented.insert(row.word).second) << row.word << " twice";
  std::set<std::string> table;
  for (const auto& [word, command] : GetScenarioCommands()) table.insert(word);
  EXPECT_EQ(documented, table);
  EXPECT_EQ(rows.size(), 100u);
}

TEST_F(GuideTest, EachCommandTakesTheArgumentsDocumented) {
  for (const GuideCommand& row : ReadCommandRows(ReadGuide("scenario.md"))) {
    SCOPED_TRACE(row.word);
    const Result example = CheckStatement(row.example);
    if (row.reserved) {
      EXPECT_EQ(example.code, 1) << row.example;
      continue;
    }
    EXPECT_EQ(example.code, 0) << row.example << "\n" << example.err;
    EXPECT_EQ(example.err, "") << row.example;
    if (row.block) continue;
    ASSERT_TRUE(!row.list.empty() || row.arguments.rfind("none", 0) == 0) << row.arguments;
    std::vector<std::string> values = SampleValues(row);
    const Result sample = CheckStatement(Statement(row, values));
    EXPECT_EQ(sample.code, 0) << Statement(row, values) << "\n" << sample.err;
    EXPECT_EQ(sample.err, "") << Statement(row, values);
    // A token no kind takes shows the argument by the name the loader gives it.
    for (size_t i = 0; i < row.list.size(); ++i) {
      if (row.list[i].kind == "condition") continue;
      std::vector<std::string> wrong = values;
      wrong[i] = "?";
      const std::string named = row.word + " argument " + row.list[i].name + ":";
      EXPECT_NE(CheckStatement(Statement(row, wrong)).err.find(named), std::string::npos) << named;
    }
    for (size_t i = 0; i < row.list.size(); ++i) {
      if (CheckedWordKinds().count(row.list[i].kind) == 0) continue;
      std::vector<std::string> wrong = values;
      wrong[i] = "\"Nope\"";
      EXPECT_EQ(CheckStatement(Statement(row, wrong)).code, 1) << Statement(row, wrong);
    }
    if (values.empty()) continue;
    values.pop_back();
    EXPECT_EQ(CheckStatement(Statement(row, values)).code, 1) << Statement(row, values) << " takes too few";
  }
}

// A command of the engine-script guide: its parameters as the compiler names them ("a, b", or
// "none", "ignored", "older screens only") and each documented kind.
struct EngineCommand {
  std::string names;
  std::vector<GuideArgument> list;
};

// The parameters written in TEXT as "`name` kind" and after each the default, " = `literal`",
// " = none" or ", required".
std::vector<GuideArgument> EngineParameters(const std::string& text) {
  const std::regex parameter("`([a-z_0-9]+)`\\s+([a-z]+)(\\s+=\\s+`([^`]*)`|\\s+=\\s+(none)|,\\s+(required))?");
  std::vector<GuideArgument> list;
  for (std::sregex_iterator it(text.begin(), text.end(), parameter), last; it != last; ++it) {
    list.push_back({(*it)[1], (*it)[2], (*it)[4].str() + (*it)[5].str() + (*it)[6].str()});
  }
  return list;
}

// The engine-script guide's commands and their parameters as written, with *node* and *node3d*
// standing for the parameters every 2D and 3D node takes, which the text before the tables lists.
std::map<std::string, EngineCommand> ReadEngineCommands(const std::string& guide) {
  const std::string section = CommandSection(guide);
  const auto shared = [&section](const std::string& from, const std::string& to) {
    const size_t begin = section.find(from);
    const size_t end = section.find(to, begin);
    EXPECT_NE(end, std::string::npos) << from;
    return EngineParameters(section.substr(begin, end - begin));
  };
  const std::map<std::string, std::vector<GuideArgument>> kShared = {
      {"*node*", shared("*node* stands for", "*node3d* stands for")},
      {"*node3d*", shared("*node3d* stands for", "Timed commands take")},
  };
  std::map<std::string, EngineCommand> commands;
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| `", 0) != 0) continue;
    const std::vector<std::string> cells = Cells(line);
    EXPECT_EQ(cells.size(), 3u) << line;
    if (cells.size() != 3) continue;
    const std::string parameters = Trim(cells[1]);
    EngineCommand command;
    for (const auto& [mark, list] : kShared) {
      if (parameters.rfind(mark, 0) == 0) command.list = list;
    }
    for (const GuideArgument& own : EngineParameters(parameters)) command.list.push_back(own);
    for (const GuideArgument& parameter : command.list) {
      command.names += (command.names.empty() ? "" : ", ") + parameter.name;
    }
    if (command.list.empty()) command.names = parameters;
    EXPECT_TRUE(commands.emplace(Unquote(cells[0]), command).second) << line;
  }
  return commands;
}

// A script with the line CALL of a command as the body of a motion or, for a command that only
// methods take, of a method.
std::string EngineCommandScript(const std::string& word, const std::string& call) {
  const CCommandTables& tables = GetCommandTables();
  const bool motion = tables.motionCommands.Find(word) != nullptr && *tables.motionCommands.Find(word) != nullptr;
  return motion ? "motion Main() {\n  " + call + "\n}\n"
                : "class A {\n  method A() { }\n  method M() { " + call + " }\n}\n";
}

// kvqscript's result on the line CALL of a command (EngineCommandScript).
Result CheckEngineCommand(CTempGameFolder& folder, const std::string& word, const std::string& call) {
  folder.WriteFile("sc/guide.txt", EngineCommandScript(word, call));
  return Kvqscript({"check", folder.GetPath() + "sc/guide.txt"});
}

TEST_F(GuideTest, TheEngineScriptCommandsAreTheCompilers) {
  const std::map<std::string, EngineCommand> documented = ReadEngineCommands(ReadGuide("engine-scripts.md"));
  const CCommandTables& tables = GetCommandTables();
  std::set<std::string> handled;
  for (const auto* table : {&tables.motionCommands, &tables.methodCommands}) {
    for (const auto& [word, handler] : table->GetEntries()) {
      if (handler != nullptr) handled.insert(word);
    }
  }
  std::set<std::string> words;
  for (const auto& [word, command] : documented) words.insert(word);
  EXPECT_EQ(words, handled);
  // The compiler names the parameters a command takes when it meets one it does not.
  const std::regex takes("it takes (.*)\n");
  for (const auto& [word, command] : documented) {
    const Result check = CheckEngineCommand(m_folder, word, word + "(no_such_parameter=1);");
    if (command.names == "ignored" || command.names == "older screens only") {
      EXPECT_EQ(check.code, command.names == "ignored" ? 0 : 1) << word;
      continue;
    }
    std::smatch match;
    ASSERT_TRUE(std::regex_search(check.err, match, takes)) << word << "\n" << check.err;
    EXPECT_EQ(match[1].str(), command.names) << word;
  }
}

// A value of a wrong kind names the kind the compiler wants: the documented one.
TEST_F(GuideTest, TheEngineScriptParameterKindsAreTheCompilers) {
  static const std::set<std::string> kKinds = {"int", "float", "percent", "bool", "color", "string", "command", "any"};
  for (const auto& [word, command] : ReadEngineCommands(ReadGuide("engine-scripts.md"))) {
    for (const GuideArgument& parameter : command.list) {
      SCOPED_TRACE(word + " " + parameter.name);
      EXPECT_EQ(kKinds.count(parameter.kind), 1u) << parameter.kind;
      if (parameter.kind == "any") continue;
      const std::string wrong = parameter.kind == "string" ? "1" : "\"s\"";
      const Result check = CheckEngineCommand(m_folder, word, word + "(" + parameter.name + "=" + wrong + ");");
      const std::string article = parameter.kind == "int" ? "an " : "a ";
      const std::string expected = "the argument \"" + parameter.name + "\" of \"" + word + "\": expected " + article +
                                   parameter.kind + ", not ";
      EXPECT_NE(check.err.find(expected), std::string::npos) << check.err;
    }
  }
}

// A request's variable as text that tells its kind and value apart (0 from 0.0 and from 0%), so
// that a command's default and a value read into it compare.
std::string RequestedText(const CArgumentRequest& request) {
  const void* out = request.GetOutput();
  switch (request.GetCode()) {
    case kParamBool: return *static_cast<const bool*>(out) ? "true" : "false";
    case kParamInt: return std::to_string(*static_cast<const int32_t*>(out));
    case kParamBlendMode: return "blend " + std::to_string(*static_cast<const int32_t*>(out));
    case kParamFloat: return "float " + std::to_string(*static_cast<const float*>(out));
    case kParamPercent: return "percent " + std::to_string(*static_cast<const float*>(out));
    case kParamColor: return "color " + std::to_string(*static_cast<const uint32_t*>(out));
    case kParamCommand: return static_cast<const CCommandValue*>(out)->ToText();
    case kParamAny: {
      const CVariant& value = *static_cast<const CVariant*>(out);
      return std::to_string(value.GetKind()) + " " + value.ToText();
    }
    case kParamFilePath: return "file " + static_cast<const CFilePath*>(out)->GetRawPath();
    case kParamEasing: return "curve " + std::to_string(EasingToSaveId(*static_cast<const EasingFunction*>(out)));
    case kParamSampling: return "sampling " + std::to_string(*static_cast<const uint8_t*>(out));
    default: return "\"" + *static_cast<const std::string*>(out) + "\"";
  }
}

// A compiler that notes, for each parameter a command reads, the default its variable holds
// before the arguments are read and the value it holds after.
class CDefaultsCompiler : public CScriptCompiler {
 public:
  CDefaultsCompiler() : CScriptCompiler(nullptr, nullptr, 500) {}

  using CScriptCompiler::GetArguments;
  void GetArguments(const CArgumentList& arguments, std::span<const CArgumentRequest> requests) override {
    for (const CArgumentRequest& request : requests) defaults.emplace(request.GetName(), RequestedText(request));
    CScriptCompiler::GetArguments(arguments, requests);
    for (const CArgumentRequest& request : requests) read.emplace(request.GetName(), RequestedText(request));
  }

  std::map<std::string, std::string> defaults;
  std::map<std::string, std::string> read;
};

// Compiles the command line CALL (EngineCommandScript) with the compiler, which notes the
// command's parameters; a refusal after the arguments are read leaves them noted.
void NoteParameters(CDefaultsCompiler& compiler, const std::string& word, const std::string& call) {
  test::CMemoryScriptLoader loader;
  loader.Add("sc/guide.txt", EngineCommandScript(word, call));
  compiler.SetFileLoader(&loader);
  CScriptClass compiled;
  CRecordedMessageBoxes boxes;
  try {
    compiler.Compile(CFilePath("sc\\guide.txt"), compiled);
  } catch (const CException&) {
  }
}

// Each parameter's documented default is the compiler's: the value its variable holds before the
// arguments are read, and the one it holds when the default is given (a required parameter's
// empty value is refused).
TEST_F(GuideTest, TheEngineScriptDefaultsAreTheCompilers) {
  for (const auto& [word, command] : ReadEngineCommands(ReadGuide("engine-scripts.md"))) {
    for (const GuideArgument& parameter : command.list) {
      SCOPED_TRACE(word + " " + parameter.name + " = " + parameter.byDefault);
      if (parameter.byDefault.empty()) {
        ADD_FAILURE() << "no default documented";
        continue;
      }
      CDefaultsCompiler compiler;
      const bool given = parameter.byDefault != "none" && parameter.byDefault != "required";
      NoteParameters(compiler, word,
                     word + "(" + parameter.name + "=" + (given ? parameter.byDefault : "\"\"") + ");");
      const auto before = compiler.defaults.find(parameter.name);
      ASSERT_NE(before, compiler.defaults.end());
      const auto after = compiler.read.find(parameter.name);
      if (parameter.byDefault == "required") {
        EXPECT_EQ(after, compiler.read.end()) << "an empty value is taken";
      } else if (parameter.byDefault == "none") {
        EXPECT_TRUE(before->second == "@()" || before->second == "blend 0") << before->second;
      } else {
        ASSERT_NE(after, compiler.read.end()) << "the default is refused";
        EXPECT_EQ(after->second, before->second);
      }
    }
  }
}

// The quoted or backticked words of the guide's text between two markers.
std::vector<std::string> WordsBetween(const std::string& guide, const std::string& from, const std::string& to) {
  const size_t begin = guide.find(from);
  const size_t end = guide.find(to, begin);
  EXPECT_NE(begin, std::string::npos) << from;
  EXPECT_NE(end, std::string::npos) << to;
  if (begin == std::string::npos || end == std::string::npos) return {};
  const std::string text = guide.substr(begin, end - begin);
  std::vector<std::string> words;
  const std::regex word("`\"?([A-Za-z0-9]+)\"?`");
  for (std::sregex_iterator it(text.begin(), text.end(), word), last; it != last; ++it) words.push_back((*it)[1]);
  return words;
}

// The curves the engine scripts' guide lists are the engine's whole table, and the scenario
// guide's eleven are the ones a scenario takes.
TEST_F(GuideTest, TheCurveListsAreTheEnginesCurves) {
  const std::vector<std::string> curves =
      WordsBetween(ReadGuide("engine-scripts.md"), "one of the 21\ncurves:", "Names are written exactly so");
  std::set<int> documented;
  for (const std::string& name : curves) {
    EXPECT_NE(EasingFromName(name), nullptr) << name;
    documented.insert(EasingToSaveId(EasingFromName(name)));
  }
  std::set<int> table;
  for (int id = 1; id < 1000; ++id) {
    if (EasingToSaveId(EasingFromSaveId(id)) == id) table.insert(id);
  }
  EXPECT_EQ(documented, table);
  EXPECT_EQ(curves.size(), 21u);
  const std::string scenario = ReadGuide("scenario.md");
  const std::vector<std::string> taken = WordsBetween(scenario, "one of the 11 curves", " | `");
  EXPECT_EQ(taken.size(), 11u);
  for (const std::string& name : curves) {
    const bool listed = std::find(taken.begin(), taken.end(), name) != taken.end();
    const Result check = CheckStatement("MoveEx(\"a\", 100, 0, 0, false, " + name + ");");
    EXPECT_EQ(check.code, listed ? 0 : 1) << name << "\n" << check.err;
  }
}

// The blend words the engine scripts' guide lists are the engine's 28 modes, each once.
TEST_F(GuideTest, TheBlendListIsTheEnginesBlendModes) {
  const std::vector<std::string> words =
      WordsBetween(ReadGuide("engine-scripts.md"), "one of the 28 blend words:", "(another word");
  std::set<int> modes;
  for (const std::string& word : words) {
    EXPECT_NE(BlendModeFromName(word), kBlendNone) << word;
    modes.insert(BlendModeFromName(word));
  }
  EXPECT_EQ(words.size(), static_cast<size_t>(kBlendModeCount));
  EXPECT_EQ(modes.size(), static_cast<size_t>(kBlendModeCount));
}

// The scenario guide lists the transitions the engine draws, all of them and in its order.
TEST_F(GuideTest, TheTransitionListIsTheCatalogue) {
  const std::vector<std::string> listed =
      WordsBetween(ReadGuide("scenario.md"), "one of the 79 transitions in quotes, case counting:", "(`transition_sheet`");
  std::vector<std::string> catalogue;
  for (const TransitionRoutine& routine : GetTransitionRoutines()) catalogue.emplace_back(routine.name);
  EXPECT_EQ(listed, catalogue);
}

// A fenced block of the guide: where it is, its text, and the mark on the line before its fence
// (`<!-- chapter -->` for a scenario file played after each of the demo's chapters, `<!--
// fragment -->` for a piece that is compiled but cannot play on its own).
struct FencedBlock {
  std::string where;
  std::string text;
  std::string mark;
};

// The fenced blocks of a language in every guide file.
std::vector<FencedBlock> FencedBlocks(const std::string& language) {
  std::vector<FencedBlock> blocks;
  for (const auto& entry : fs::directory_iterator(test::DocsDir())) {
    if (entry.path().extension() != ".md") continue;
    std::istringstream lines(ReadGuide(entry.path().filename().string()));
    std::string block;
    std::string previous;
    std::string mark;
    bool inside = false;
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      if (!inside && line == "```" + language) {
        inside = true;
        block.clear();
        mark = previous == "<!-- chapter -->" || previous == "<!-- fragment -->" ? previous.substr(5, previous.size() - 9)
                                                                                 : "";
      } else if (inside && line == "```") {
        inside = false;
        blocks.push_back({entry.path().filename().string() + " block " + std::to_string(++number), block, mark});
      } else if (inside) {
        block += line + "\n";
      }
      previous = line;
    }
    EXPECT_FALSE(inside) << entry.path() << " ends inside a block";
  }
  return blocks;
}

TEST_F(GuideTest, EveryScenarioExampleCompiles) {
  const auto blocks = FencedBlocks("scenario");
  EXPECT_GE(blocks.size(), 4u);
  for (const auto& [where, text, mark] : blocks) {
    const Result check = CheckScenario(text);
    EXPECT_EQ(check.code, 0) << where << "\n" << check.err;
    EXPECT_EQ(check.err, "") << where;
  }
}

TEST_F(GuideTest, EveryEngineScriptExampleCompiles) {
  const auto blocks = FencedBlocks("kvq-script");
  EXPECT_GE(blocks.size(), 4u);
  for (const auto& [where, text, mark] : blocks) {
    m_folder.WriteFile("sc/guide.txt", text);
    const Result check = Kvqscript({"check", m_folder.GetPath() + "sc/guide.txt"});
    EXPECT_EQ(check.code, 0) << where << "\n" << check.err;
  }
}

TEST_F(GuideTest, EveryFlowExampleChecks) {
  const auto blocks = FencedBlocks("flow");
  EXPECT_GE(blocks.size(), 1u);
  for (const auto& [where, text, mark] : blocks) {
    m_folder.WriteFile("System/Scene.txt", text);
    const Result check = Kvqscript({"check", "--flow", m_folder.GetPath() + "System/Scene.txt"});
    EXPECT_EQ(check.code, 0) << where << "\n" << check.err;
    EXPECT_EQ(check.err, "") << where;
  }
}

// The guide's examples played on a copy of the demo packed as the game packs it, with sound
// captured so that sound commands run.
class GuidePlayTest : public testing::Test {
 protected:
  void SetUp() override { fs::copy(test::DemoDir(), Path("demo"), fs::copy_options::recursive); }
  std::string Path(const std::string& relative) const { return m_folder.GetPath() + relative; }
  // Packs the copy with the example as sc/guide.txt and runs kvqrun for ms with the input lines
  // and the extra arguments; kvqrun's code and what it printed to stderr.
  Result Play(const std::string& example, int ms, const std::string& input, std::vector<std::string> extra) {
    m_folder.WriteFile("demo/sc/guide.txt", example);
    fs::remove_all(Path("game"));
    PackGame(Path("demo"), Path("game"), CPackFolderOptions());
    ClearPackIndexCaches();
    m_folder.WriteFile("input.txt", input);
    std::vector<std::string> args = {Path("game"), "--ms", std::to_string(ms), "--input", Path("input.txt"),
                                     "--audio", Path("out.wav")};
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream out, err;
    Result run;
    run.code = RunKvqrun(args, out, err);
    run.err = err.str();
    ClearPackIndexCaches();
    ResetErrorBoxFlags();
    return run;
  }
  // Plays the scenario example as the flow's entry after the entries given, from the title's
  // START on: the player clicks through the demo's chapters (the card given at its choice), then
  // keeps clicking where the guide's examples put their first choice, until the longest example
  // has played to its end (its clean-up included).
  Result PlayChapter(const std::string& example, const std::string& before, const std::string& card) {
    constexpr int kExampleMs = 9000;
    m_folder.WriteFile("demo/System/Scene.txt",
                       "#base_path \"../sc\"\nscene {\n" + before + "  [guide] KVQ(\"guide.txt\");\n}\n");
    std::string input = "2000 click 400 320\n";
    int start = 2000;
    if (!before.empty()) {
      input += "4000 click 400 300\n5000 click " + card + "\n8000 click 400 300\n";
      start = 9000;
    }
    for (int ms = start + 700; ms < start + kExampleMs; ms += 700) input += std::to_string(ms) + " click 240 260\n";
    return Play(example, start + kExampleMs, input, {});
  }

  CTempGameFolder m_folder;
};

// A clean play: the run ended without a box and printed nothing.
void ExpectClean(const Result& run, const std::string& where) {
  EXPECT_EQ(run.code, 0) << where << "\n" << run.err;
  EXPECT_EQ(run.err, "") << where;
}

TEST_F(GuidePlayTest, EveryScenarioExamplePlaysAloneAndAChapterAfterEachOfTheDemosChapters) {
  const auto blocks = FencedBlocks("scenario");
  int chapters = 0;
  for (const auto& [where, text, mark] : blocks) {
    if (mark == "fragment") continue;
    ExpectClean(PlayChapter(text, "", ""), where);
    if (mark != "chapter") continue;
    ++chapters;
    ExpectClean(PlayChapter(text, "  [a] KVQ(\"ch1.txt\");\n  [b] KVQ(\"ch2_night.txt\");\n", "560 300"),
                where + " after the night chapter");
    ExpectClean(PlayChapter(text, "  [a] KVQ(\"ch1.txt\");\n  [b] KVQ(\"ch2_evening.txt\");\n", "240 300"),
                where + " after the evening chapter");
  }
  EXPECT_GE(chapters, 1);
}

TEST_F(GuidePlayTest, EveryEngineScriptExampleRunsAsAScreen) {
  for (const auto& [where, text, mark] : FencedBlocks("kvq-script")) {
    if (mark == "fragment") continue;
    ExpectClean(Play(text, 3000, "1000 click 400 300\n2000 key RETURN\n", {"--script", "sc/guide.txt"}), where);
  }
}

}  // namespace
}  // namespace kvq
