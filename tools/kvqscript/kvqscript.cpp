/*
 * Takes a command line to one of three jobs: checking a flow file, loading a scenario or compiling
 * an engine script, with findings on err, dumps on out and the outcome as exit code. RunKvqscript
 * parses the arguments and Run hands the file to RunFlow or RunScenario, or compiles it itself.
 * All three build a CGameDataCheck and then a CBoxPrinter, which change process-wide hooks and
 * restore them when they go out of scope. The scenario and script jobs first load definitions with
 * the base root on the game's folder, then move the root to the script's folder to compile.
 */
#include "tools/kvqscript/kvqscript.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <stdexcept>
#include <utility>

#include "foundation/error_detail.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/named_channels.h"
#include "foundation/text_reader.h"
#include "foundation/token_source.h"
#include "game/scenario/flow_file_reader.h"
#include "game/scenario/script_loader.h"
#include "game/state/save_comments.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"
#include "platform/system_path.h"
#include "scene3d/node3d_factory.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_compiler.h"
#include "sound/sound_channels.h"
#include "tools/kvqscript/base_root.h"
#include "tools/kvqscript/game_data_check.h"
#include "tools/kvqscript/loose_script_loader.h"
#include "tools/kvqscript/scenario_dump.h"
#include "tools/kvqscript/script_dump.h"
#include "tools/kvqscript/shared_variables.h"
#include "tools/tool_arguments.h"

namespace kvq {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: kvqscript check FILE [--game DIR]\n"
    "       kvqscript dump FILE [--game DIR]\n"
    "       kvqscript check --scenario FILE [--game DIR]\n"
    "       kvqscript dump --scenario FILE [--game DIR]\n"
    "       kvqscript check --flow FILE [--game DIR]\n"
    "Compiles an engine script (UTF-8 text; includes are taken relative to it) as an engine\n"
    "screen's script, with script version 500 unless the file sets #version.\n"
    "  check   prints nothing and exits 0 when it compiles (a warning line when the script is\n"
    "          empty or has no motion Main); otherwise prints the error box the engine would\n"
    "          show and under it a line 'detail: FILE:LINE: WHAT', and exits 1\n"
    "  dump    lists the classes, members, motions, methods and functions with their code\n"
    "  --game DIR   the game folder (its source folders or its archives): its System/Data.def\n"
    "               declares the shared variables, its Font.def, TextStyle.def and\n"
    "               BalloonPadding.def check styles and faces in text markup (without it any\n"
    "               name is taken; the rest of the markup is checked all the same), and each\n"
    "               file a command names that the game does not hold is a warning line\n"
    "  --scenario   the file is a scenario (pages of commands) rather than an engine script;\n"
    "               check also prints what the language accepts silently but is seldom meant,\n"
    "               as \"warning: FILE:LINE: TEXT\" lines that leave the exit code alone, what\n"
    "               compiles but always stops the game, as \"error: FILE:LINE: TEXT\" lines\n"
    "               that make it 1, and the markup of its texts, balloons and AddText pieces\n"
    "               as the game parses it, and\n"
    "               dump lists each page's entries with their offsets and jump targets\n"
    "  --flow       the file is the flow file (System/Scene.txt), checked as the game reads it:\n"
    "               nothing and exit 0 when it is good, else the box, the detail line and exit 1;\n"
    "               a label used twice is a warning line, and with --game a scenario entry\n"
    "               whose file the game does not hold is an error line (exit 1), a movie it\n"
    "               does not hold, a label of System/Save.def that no entry has and an entry's\n"
    "               label without a line there warning lines\n";

// Once ParseCommandLine has returned true, verb is check or dump, and flow comes only with check
// and without scenario. An empty game means that no game folder is used.
struct CCommandLine {
  std::string verb;
  std::string file;
  std::string game;
  bool scenario = false;
  bool flow = false;
};

// Options may stand before, between or after the verb and the file. An unknown option counts as a
// positional word, so "check a.txt --foo" has three of them and is refused. On false, line may be
// partly filled and is not to be used.
bool ParseCommandLine(const std::vector<std::string>& args, CCommandLine& line) {
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--game") {
      if (i + 1 >= args.size()) return false;
      // The step of i takes the folder along, so it is not read as a positional word. When --game
      // is repeated, the last folder counts.
      line.game = args[++i];
    } else if (args[i] == "--scenario") {
      line.scenario = true;
    } else if (args[i] == "--flow") {
      line.flow = true;
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2 || (positional[0] != "check" && positional[0] != "dump")) return false;
  if (line.flow && (line.scenario || positional[0] != "check")) return false;
  line.verb = positional[0];
  line.file = positional[1];
  return true;
}

// While it lives, every box is written to err with what the game maker needs to mend its cause.
class CBoxPrinter {
 public:
  // The presenter keeps a reference to err, so the stream has to outlive this object.
  explicit CBoxPrinter(std::ostream& err) {
    m_previous = SetMessageBoxPresenter([&err](const std::string& text, const std::string& caption, unsigned) {
      // The engine's texts are Shift_JIS, while err gets UTF-8.
      err << SjisToUtf8(caption) << "\n" << SjisToUtf8(text) << "\n";
      const std::string detail = DescribeErrorDetail();
      if (!detail.empty()) err << "detail: " << detail << "\n";
      err << "\n";
      // Nobody is there to answer, so each box gets "no" and the run goes on without waiting.
      return IDNO;
    });
  }
  // Presenters nest: IsStartedAtMain puts a silent one over this one for a while and gives this
  // one back, so the objects have to end in the reverse order of their start.
  ~CBoxPrinter() { SetMessageBoxPresenter(m_previous); }
  CBoxPrinter(const CBoxPrinter&) = delete;
  CBoxPrinter& operator=(const CBoxPrinter&) = delete;

 private:
  MessageBoxPresenter m_previous;
};

// While it lives, a channel list that the compiler takes is read as the channels read it when its
// command runs: a bare group name ("BGM") shows the box that stops the game.
class CChannelListCheck {
 public:
  // The former listener is taken in the same call that sets the new one, and the destructor hands
  // it back. The check therefore covers just the compile that runs while the object lives.
  CChannelListCheck() : m_previous(SetNamedChannelsListener(&CSoundChannels::CheckNames)) {}
  ~CChannelListCheck() { SetNamedChannelsListener(std::move(m_previous)); }
  CChannelListCheck(const CChannelListCheck&) = delete;
  CChannelListCheck& operator=(const CChannelListCheck&) = delete;

 private:
  NamedChannelsListener m_previous;
};

// Scenario files read loose from disk, as the packer would convert them. In a game, a file it
// cannot read is told as the game tells it, by the archive the game looks in.
class CLooseScenarioSource : public CScenarioTextSource {
 public:
  explicit CLooseScenarioSource(bool inGame) : m_inGame(inGame) {}
  // Returns 0 with the text filled in, or a non-zero code when the file cannot be read.
  int Read(const CFilePath& path, std::string& text) override {
    static constexpr int kNotFound = 2;
    if (ReadLooseText(path, text)) return 0;
    // Recorded before the return, so that the description is there when the caller reports the
    // failed read.
    if (m_inGame) SetFileFailure(DescribeUnreadFile(path, false));
    return kNotFound;
  }

 private:
  bool m_inGame;
};

// The game reads its flow file as System/Scene.txt; the scenario checker would refuse its first word.
bool IsFlowFile(const fs::path& file) {
  const auto lower = [](std::string text) {
    // The cast matters for UTF-8 names: std::tolower is undefined for the negative values that a
    // plain char may give for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  // Both the name and its folder have to match, in any case: SYSTEM/Scene.txt is the flow file,
  // sc/scene.txt is an ordinary scenario.
  return lower(file.filename().string()) == "scene.txt" && lower(file.parent_path().filename().string()) == "system";
}

// A label of System/Save.def that no flow entry has describes saved games that cannot exist; a
// flow entry's label without a line there leaves its saved games without comment and date.
void WarnOfSaveLabelsWithoutPartner(const CGameDataCheck& game, const FlowStatements& nodes, std::ostream& err) {
  std::string text;
  // The file is optional; without it there are no lines to hold the labels against.
  if (!game.ReadGameText("System/Save.def", text)) return;
  SaveCommentTable comments;
  ParseSaveComments(text, CFilePath("System/Save.def"), kLoadScreenSaveCommentLines, comments);
  std::set<std::string> labels;
  for (const auto& node : nodes) {
    const std::string& label = node->GetLabel();
    // The insert stands last, so the set takes in only labels that are about to be told. Three
    // entries that share a label without a line thus give one warning, at the first of them.
    if (label.empty() || comments.count(label) != 0 || !labels.insert(label).second) continue;
    err << "warning: " << (node->GetPlace() ? DescribeSourceLine(*node->GetPlace()) + ": " : "") << "the label "
        << QuoteForDetail(label)
        << " has no line in System/Save.def: the load and save screens show a game saved here without comment "
           "or date, and the quick-load question with an empty panel\n";
  }
  // Up to here the set holds only the labels told above. The pass in the other direction needs
  // those of all entries, or labels with a partner would be told as having none.
  for (const auto& node : nodes) labels.insert(node->GetLabel());
  for (const auto& [label, comment] : comments) {
    if (labels.count(label) == 0) {
      err << "warning: System/Save.def:" << comment.line << ": the label " << QuoteForDetail(label)
          << " is no flow entry's label: no saved game shows its comment\n";
    }
  }
}

// A scenario entry whose file the game does not hold stops the story when it is reached: an
// error; a movie only goes unseen (and may be written when the game is packed): a warning.
bool RemarkOnMissingEntries(const CGameDataCheck& game, const FlowStatements& nodes, std::ostream& err) {
  bool refused = false;
  for (const auto& node : nodes) {
    const auto* scenario = dynamic_cast<const CFlowScenarioEntry*>(node.get());
    const auto* movie = dynamic_cast<const CFlowMovieEntry*>(node.get());
    // Entries that are neither scenario nor movie leave path null and are passed over. For a
    // movie, only its first path is looked up.
    const CFilePath* path = scenario ? &scenario->GetPath() : movie ? &movie->GetFirstPath() : nullptr;
    if (!path || game.HoldsFile(*path)) continue;
    // Only a scenario makes the result true: a missing movie alone prints a warning and returns
    // false, while a missing scenario and a missing movie print two lines and return true.
    refused = refused || scenario;
    err << (scenario ? "error: " : "warning: ") << (node->GetPlace() ? DescribeSourceLine(*node->GetPlace()) + ": " : "")
        << DescribeMissingFile(*path) << "\n";
  }
  return refused;
}

int RunFlow(const CCommandLine& line, const fs::path& file, std::ostream& err) {
  CGameDataCheck game(line.game, file, err);
  // Declared before any reading starts, so that the boxes of the parse below reach err.
  CBoxPrinter printer(err);
  // The flow file as the game names it, with its folder.
  const std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
  try {
    const CBaseRoot root(game.GetScriptRoot());
    std::string text;
    // Has to fit the root chosen above. With a game the root is the folder above System and the
    // name keeps its folder, as System\Scene.txt; without one the root is the file's own folder
    // and the bare file name is enough.
    std::string relative = game.HasGame() ? name : file.filename().string();
    ToBackslashes(relative);
    const CFilePath path(std::string(kBaseRootToken) + "\\" + Utf8ToSjis(relative));
    if (!ReadLooseText(path, text)) {
      err << "kvqscript: cannot read " << file.string() << "\n";
      return 1;
    }
    CFlowFileReader reader;
    // The sink keeps references to err and name, both of which outlive the reader.
    reader.SetWarningSink([&err, &name](int at, const std::string& words) {
      err << "warning: " << name << ":" << at << ": " << words << "\n";
    });
    FlowStatements nodes;
    reader.Parse(text, path.GetDirectory() + "\\", nodes, name);
    // The remaining checks compare the entries with a game, so a flow file that parses is good
    // here without one.
    if (!game.HasGame()) return 0;
    WarnOfSaveLabelsWithoutPartner(game, nodes, err);
    // Only entries refused here change the exit code; the save label warnings above leave it
    // alone.
    return RemarkOnMissingEntries(game, nodes, err) ? 1 : 0;
  } catch (const CException&) {
    // The printer is still in place during the parse and has written any box shown, so only the
    // exit code is left to give. Other exceptions get their line below.
    return 1;
  } catch (const std::exception& e) {
    PrintToolFailure("kvqscript", e.what(), err);
    return 1;
  }
}

// A scenario runs from its pages: a file without any stops the game wherever it is played, and
// one without page Main stops it where the game starts it (a file reached by far_call needs none).
bool RemarkOnPages(const CScriptClass& compiled, const CFilePath& path, bool startedAtMain, std::ostream& err) {
  const CMemberTable& members = compiled.GetMembers();
  if (members.HasMethod("Main")) return false;
  // A file with no pages is refused however it is reached. One that has only a page Sub is refused
  // when the game starts it itself, and otherwise gets a warning, because far_call may still play
  // it.
  const bool refused = members.GetMethods().empty() || startedAtMain;
  err << (refused ? "error: " : "warning: ") << ErrorPlaceName(path) << ": " << compiled.DescribeMissingStart(path, "Main")
      << (refused ? "\n" : " (only far_call can play it)\n");
  return refused;
}

int RunScenario(const CCommandLine& line, const fs::path& file, std::ostream& out, std::ostream& err) {
  // Goes by the path alone, before anything is loaded. The result is 2, as for a command line that
  // cannot be taken, since the file itself has not been judged.
  if (IsFlowFile(file)) {
    err << "kvqscript: " << line.file
        << " is the game's flow file, not a scenario: check it with kvqscript check --flow " << line.file << "\n";
    return 2;
  }
  CGameDataCheck game(line.game, file, err);
  CLooseScenarioSource source(game.HasGame());
  CScriptLoader loader;
  // The loader is given a pointer, so source is declared before it and outlives it.
  loader.SetTextSource(&source);
  bool refused = false;
  if (line.verb == "check") {
    // The sink can be called many times during Load. It only ever turns refused on, so a later
    // warning cannot undo an earlier refusal, and it holds refused by reference, so that variable
    // has to outlive the load.
    loader.SetWarningSink([&err, &refused](const CFilePath& path, int at, const std::string& text, ScenarioRemark kind) {
      refused = refused || kind == ScenarioRemark::kRefusal;
      err << (kind == ScenarioRemark::kRefusal ? "error: " : "warning: ") << ErrorPlaceName(path) << ":" << at << ": "
          << SjisToUtf8(text) << "\n";
    });
  }
  CBoxPrinter printer(err);
  CScriptClass compiled;
  try {
    bool startedAtMain = false;
    if (game.HasGame()) {
      // Lives only in this block: the definitions and the start scripts belong to the game, while
      // the compile below needs the script's own root. The answer of IsStartedAtMain is kept for
      // RemarkOnPages, which runs after the root has changed.
      const CBaseRoot root(game.GetGameRoot());
      game.LoadDefinitions();
      startedAtMain = game.IsStartedAtMain();
    }
    const CBaseRoot root(game.GetScriptRoot());
    // Set after the definitions are loaded, so files named while reading those give no warning.
    if (line.verb == "check") game.WatchNamedFiles();
    loader.Load(game.GetScriptPath(), compiled);
    if (line.verb == "check") {
      // The call stands left of the || on purpose: with refused first, a refusal from the loader
      // would skip this check and its error lines. The next line keeps the same order.
      refused = game.CheckScenarioText(compiled) || refused;
      refused = RemarkOnPages(compiled, game.GetScriptPath(), startedAtMain, err) || refused;
    }
  } catch (const CException&) {
    return 1;
  } catch (const std::exception& e) {
    PrintToolFailure("kvqscript", e.what(), err);
    return 1;
  }
  // Reached only when the load went through, so no partial listing is printed. In a dump nothing
  // sets refused, and the exit code is 0.
  if (line.verb == "dump") DumpScenarioClass(compiled, out);
  return refused ? 1 : 0;
}

// Whether the first word of the file, after its comments and # directives, is "page": a
// scenario given where an engine script is checked.
bool ReadsAsScenario(const CFilePath& path) {
  std::string text;
  if (!ReadLooseText(path, text)) return false;
  CTextReader reader(text, true);
  reader.SetOperators(InitDefaultOperators());
  std::string token;
  // Each # directive is taken as the sign and two more tokens. For "#version 500 page Main" the
  // loop reads #, skips version and 500, then reads page, which ends it and makes the answer true.
  for (int kind = reader.NextToken(token); kind == kTokenOperator && token == "#"; kind = reader.NextToken(token)) {
    reader.SkipToken();
    reader.SkipToken();
  }
  return token == "page";
}

bool IsEmpty(const CScriptClass& compiled) {
  const CMemberTable& members = compiled.GetMembers();
  // Declarations, classes and structs count too, so a file that holds only a struct is not empty;
  // it gets the warning about motion Main instead.
  return members.GetMethods().empty() && members.GetFunctions().empty() && members.GetDeclarations().GetCount() == 0 &&
         compiled.GetClasses().empty() && compiled.GetStructs().empty();
}

// A script that compiles but starts nothing is almost always a mistake: a screen runs motion Main.
void WarnOfNoStart(const CScriptClass& compiled, const std::string& file, std::ostream& err) {
  if (IsEmpty(compiled)) {
    err << "kvqscript: warning: " << file << " is empty: it declares nothing\n";
  } else if (!compiled.GetMembers().HasMethod("Main")) {
    err << "kvqscript: warning: " << file << " has no motion Main, which a screen runs first\n";
  }
}

int Run(const CCommandLine& line, std::ostream& out, std::ostream& err) {
  // Made absolute because CGameDataCheck derives the roots from the parent folders, which a bare
  // ch1.txt does not have. Messages go on using line.file, the name as it was typed.
  const fs::path file = fs::absolute(line.file);
  // Turns away folders as well as missing files, before any shared state is changed.
  if (!fs::is_regular_file(file)) {
    err << "kvqscript: cannot read " << line.file << "\n";
    return 1;
  }
  if (line.flow) return RunFlow(line, file, err);
  // Outside a game the file is named as it was given, with its folder.
  const CPlaceNameFolderScope names(line.game.empty() ? fs::path(line.file).parent_path().generic_string() : "");
  if (line.scenario) return RunScenario(line, file, out, err);
  RegisterNode3DMaker();
  CGameDataCheck game(line.game, file, err);
  CScreenNames screen;
  CScriptCompiler compiler(&screen, &screen, screen.GetScriptVersion());
  CLooseScriptLoader loader(game.HasGame());
  compiler.SetFileLoader(&loader);
  CBoxPrinter printer(err);
  CScriptClass compiled;
  // The class gets the same version as the compiler above, both from screen, so the two start out
  // in agreement.
  compiled.SetVersion(screen.GetScriptVersion());
  try {
    if (game.HasGame()) {
      const CBaseRoot root(game.GetGameRoot());
      // The file is optional, as it is for the game.
      const CFilePath shared(std::string(kBaseRootToken) + "\\System\\Data.def");
      // Loaded before the compile, since the script may use the shared variables declared there.
      if (FileExists(shared)) screen.LoadDefinitions(shared);
      game.LoadDefinitions();
    }
    const CBaseRoot root(game.GetScriptRoot());
    if (line.verb == "check") game.WatchNamedFiles();
    // The optional keeps the listener until the end of the try block in a check and installs none
    // in a dump. CChannelListCheck can be neither copied nor moved, so it has to be built in place
    // like this.
    const std::optional<CChannelListCheck> channels =
        line.verb == "check" ? std::make_optional<CChannelListCheck>() : std::nullopt;
    compiler.Compile(game.GetScriptPath(), compiled);
  } catch (const CException&) {
    // The root set inside the try block was undone when the exception left it, so the script's
    // root is set again for the file to be found.
    const CBaseRoot root(game.GetScriptRoot());
    // Asked only after a failed compile, so the hint comes under the box and a script that
    // compiles is never taken for a scenario.
    if (ReadsAsScenario(game.GetScriptPath())) {
      err << "kvqscript: " << line.file << " reads as a scenario (its first word is page): check it with kvqscript "
          << "check --scenario " << line.file << "\n";
    }
    return 1;
  } catch (const std::exception& e) {
    PrintToolFailure("kvqscript", e.what(), err);
    return 1;
  }
  if (line.verb == "dump") DumpScriptClass(compiled, out);
  // Given for a dump as well as a check, on err, so the listing on out stays free of it. The exit
  // code remains 0.
  WarnOfNoStart(compiled, line.file, err);
  return 0;
}

}  // namespace

// Help is recognised only as the sole argument: in "check --help" the second word is taken as the
// file's name. Asked for, the usage goes to out with 0; after a command line that cannot be parsed
// it goes to err with 2.
int RunKvqscript(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  CCommandLine line;
  if (!ParseCommandLine(args, line)) {
    err << kUsage;
    return 2;
  }
  return Run(line, out, err);
}

}  // namespace kvq
