#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "foundation/error_detail.h"
#include "foundation/file_path.h"
#include "game/scenario/scenario_arguments.h"

namespace kvq {

class CAction;
class CClassRegistry;
class CNodeBase;
class CScriptClass;
class CScriptMethod;
class CTextReader;

// Where the loader reads a scenario file's bytes. The game reads them from the data archives
// only; a tool may read loose files.
class CScenarioTextSource {
 public:
  virtual ~CScenarioTextSource() = default;
  // 0 with the whole text, or the nonzero error code of the failed load.
  virtual int Read(const CFilePath& path, std::string& text) = 0;
};

// The script version of every node a scenario makes: its texts read their markup in it.
constexpr int32_t kScenarioNodeVersion = 100;

// How sure a remark is: a warning for what a game maker almost never means but the language
// accepts silently, a refusal for what compiles but always stops the game when it runs.
enum class ScenarioRemark { kWarning, kRefusal };
// A remark for the game maker: the file, the line and its text.
using ScenarioWarningSink =
    std::function<void(const CFilePath& file, int line, const std::string& text, ScenarioRemark kind)>;

// The four arguments every Create command begins with.
struct CCreateArguments {
  std::string name;
  int32_t z = 0;
  CScenarioPosition x;
  CScenarioPosition y;
};

// Turns one scenario file, and every file it includes, into a compiled script class: each page
// becomes a method, each class block a nested class "@NAME" whose methods answer a button's
// events. While a file compiles it holds what the statement compiler and the argument readers
// share: the script's directory, the base path of file arguments and the base text interval.
class CScriptLoader : public IErrorPlace {
 public:
  // Includes nest at most this deep; a cycle of includes stops here.
  static constexpr int kMaxIncludeDepth = 16;
  // Blocks and block statements nest at most this deep, so that hostile text cannot exhaust
  // the stack.
  static constexpr int kMaxNesting = 256;
  // What CompileScenarioStatement met.
  enum StatementResult : int { kStatementDone = 0, kBlockClosed = 1, kEndOfText = 2 };
  // A command handler; the number tells the variants of one family apart.
  using Handler = void (CScriptLoader::*)(CTextReader& reader, CScriptMethod& method, int32_t variant);

  CScriptLoader();
  CScriptLoader(const CScriptLoader&) = delete;
  CScriptLoader& operator=(const CScriptLoader&) = delete;
  ~CScriptLoader();

  // Reads files through the source instead of the archives; it must outlive the loader.
  void SetTextSource(CScenarioTextSource* source) { m_source = source; }
  void SetWarningSink(ScenarioWarningSink sink) { m_warnings = std::move(sink); }
  // The file and line being read, for reports; false before anything was read.
  bool GetSourcePosition(CFilePath& path, int& line) const;
  // The position of GetSourcePosition as the game maker names the file: UTF-8, with "/".
  bool GetErrorPlace(std::string& file, int& line) const override;

  // Compiles the file into the class. Every failure is a fatal box.
  void Load(const CFilePath& path, CScriptClass& scriptClass);
  void ParseFile(CTextReader& reader, CScriptClass& scriptClass);
  void CompileClass(CTextReader& reader, CScriptClass& scriptClass);
  // "{" and the statements up to the matching "}".
  void CompileBlock(CTextReader& reader, CScriptMethod& method);
  // The statements up to the "}" that closes a block whose "{" was read.
  void CompileBlockBody(CTextReader& reader, CScriptMethod& method);
  // One statement into the method.
  StatementResult CompileScenarioStatement(CTextReader& reader, CScriptMethod& method);
  StatementResult CompileStatementHere(CTextReader& reader, CScriptMethod& method);
  // Runs the handler of a command word; false for a word that names no command.
  bool FindScenarioCommand(const std::string& word, CTextReader& reader, CScriptMethod& method);
  // A file argument: the string joined to the current base path.
  void ReadFilePath(CTextReader& reader, std::string& path);
  // A condition argument: the expression's text, checked, appended to the string.
  void ReadCondition(CTextReader& reader, std::string& text);

  // The control blocks, each called after its word.
  void CompileIf(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileFor(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileWhile(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileDoWhile(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSelect(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSkipable(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void ReadParenthesizedCondition(CTextReader& reader, std::string& condition);

  // Control-flow commands.
  void CompileShift(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCallPage(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileFarCall(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileReturn(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSceneReturn(CTextReader& reader, CScriptMethod& method, int32_t variant);
  // scene_call and scene_shift: reserved, always an error at the variant's line.
  void CompileReservedScene(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileWaitLiteral(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileWaitKey(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileOperate(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSetTimeCritical(CTextReader& reader, CScriptMethod& method, int32_t variant);

  // Creation commands.
  void CompileCreateNode(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateLine(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateColor(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateMask(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateImage(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateMovie(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateAnimation(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateFrame(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateWindow(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateOutline(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateEffect(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateText(CTextReader& reader, CScriptMethod& method, int32_t variant);
  // The variant is the report line of a bad shape, which tells the four balloon commands apart.
  void CompileCreateBalloon(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateClass(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateButton(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateStandardButton(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateHit(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCreateDynamicText(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileDelete(CTextReader& reader, CScriptMethod& method, int32_t variant);
  // Reads NAME, Z, X, Y and the command's own arguments in one list.
  void ReadCreateArguments(CTextReader& reader, CCreateArguments& common,
                           std::initializer_list<CScenarioArgument> own);
  // The create entry of the prototype, then the entries that place and show the new node.
  void RegisterCreatedNode(CScriptMethod& method, std::unique_ptr<CNodeBase> node, const CCreateArguments& common);

  // Motion and effect commands.
  void CompileMove(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileShakeMove(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileCurveMove(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileRotate(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileZoom(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileZoomEx(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileOpaque(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileDrawEffect(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSetHitable(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSetSampling(CTextReader& reader, CScriptMethod& method, int32_t variant);

  // Sound commands.
  void CompileSoundLoad(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSoundPlay(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSoundPlayEx(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSoundUnsynchronize(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSoundChannelCall(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSoundFade(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSoundLoop(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompilePlayFixedChannel(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompilePlayCD(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileWaitPlay(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileWaitSound(CTextReader& reader, CScriptMethod& method, int32_t variant);

  // Waits, text and other commands.
  void CompileWait(CTextReader& reader, CScriptMethod& method, int32_t variant);
  // The group of waits that WaitAction waits on.
  static constexpr int32_t kWaitActionGroup = 1;
  void CompileWaitDecor(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileRequest(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSystem(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileDraw(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileDebugOut(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSetChip(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileAddText(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileClearText(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSetBaseTextInterval(CTextReader& reader, CScriptMethod& method, int32_t variant);
  void CompileSetKeyControl(CTextReader& reader, CScriptMethod& method, int32_t variant);

  // State the handlers read.
  const CFilePath& GetScriptPath() const { return m_scriptPath; }
  const std::string& GetScriptDirectory() const { return m_scriptDirectory; }
  const std::string& GetCurrentBasePath() const { return m_currentBasePath; }
  int32_t GetBaseTextInterval() const { return m_baseTextInterval; }
  // A node that the command acts on or waits for, checked once the whole file is read against
  // the nodes its lines make.
  void NoteNodeNamed(const CTextReader& reader, const std::string& name);
  // A condition that assigns with "=" where a comparison was almost surely meant.
  void WarnOfAssignment(const CTextReader& reader, const std::string& condition) const;
  // A file that a sound command loads: one the sound system takes by no decoder stops the game.
  void CheckSoundFile(const CTextReader& reader, const std::string& file) const;
  // The argument of the command being compiled as a refusal names it.
  std::string DescribeArgument(const char* name) const;
  // The refusal of an argument's value that the command checks itself, after reading it.
  [[noreturn]] void RefuseArgument(int fileCode, int line, const char* name, const std::string& expected,
                                   const std::string& found) const;
  // A remark for the game maker at the reader's line; nothing without a sink.
  void Warn(const CTextReader& reader, const std::string& text,
            ScenarioRemark kind = ScenarioRemark::kWarning) const;
  // A call leaves the page for code that may delete what the page made.
  void ForgetSurelyCreated() {
    m_surelyCreated.clear();
    m_exiting.clear();
    m_surelyDeleted.clear();
  }
  // A shift or call to a page of this file, checked once the whole file is read.
  void NoteJump(const CTextReader& reader, const std::string& page);
  // A node that a select waits on, checked once the whole file is read.
  void NoteSelected(const CTextReader& reader, const std::string& name);
  // A Request's word for a node, checked once the whole file is read against what the node that
  // a line of the file makes under that name acts on.
  void NoteRequest(const CTextReader& reader, const std::string& name, const std::string& word);
  // A draw effect for a node, checked once the whole file is read against the node that a line
  // of the file makes under that name.
  void NoteDrawEffect(const CTextReader& reader, const std::string& name);

 private:
  struct OpenFile {
    CFilePath path;
    std::unique_ptr<CTextReader> reader;
  };
  // A name that a line of the file uses, kept for the checks of the whole file.
  struct NamedLine {
    std::string name;
    CFilePath file;
    int line;
  };

  // A Request's word and where it is sent.
  struct RequestLine {
    NamedLine target;
    std::string word;
  };
  // What the nodes made under a name take, and the command that made them; nullopt where
  // nodes of kinds that differ in it share the name.
  struct MadeKind {
    std::optional<std::vector<std::string>> words;
    std::optional<bool> drawEffects;
    std::string command;
  };

  // The remarks that need the whole file: jumps to pages it does not have, selects over nodes
  // that none of its lines makes, requests that the node ignores.
  void RemarkOnWholeFile(const CScriptClass& scriptClass) const;
  void RemarkOnRequests() const;
  void RemarkOnDrawEffects() const;

  // Reads a file whole into a new reader on the stack of open files; a failed load is the
  // fatal load error at the line.
  CTextReader& OpenText(const CFilePath& path, int failLine);
  void CloseText();
  void CompileDirective(CTextReader& reader, CScriptClass& scriptClass);
  void CompileInclude(CTextReader& reader, CScriptClass& scriptClass);
  // A page's or class method's body, with its per-body checks.
  void CompileBody(CTextReader& reader, CScriptMethod& method);
  // One statement into a scratch method: its entries.
  std::unique_ptr<CScriptMethod> CompileScratchStatement(CTextReader& reader);
  // The creation remarks: a name created twice in one body without a Delete between, refused
  // when both creations lie on the body's straight path.
  void NoteCreated(const CTextReader& reader, const std::string& name);
  // The line being read, as the game maker names it.
  CSourceLine CurrentSourceLine() const;
  // What the node made under the name acts on, for the requests' remarks.
  void NoteMadeKind(const std::string& name, const CNodeBase& node);
  // False when the node made under the name so far ignores the word; true when nothing says so.
  bool MayTake(const std::string& name, const std::string& word) const;
  void NoteDeleted(const std::string& path);
  // Request(NAME, "Exit"), and a WaitAction(NAME) that may follow it.
  void NoteExiting(const std::string& name);
  void NoteActionAwaited(const std::string& name);
  // The command's line as the place of the entries it appended from firstEntry on, for the
  // boxes they show while the story runs.
  void NoteStatementPlace(CScriptMethod& method, int32_t firstEntry, int line) const;
  // The check of a channel-level sound command: appends nothing when sound is off.
  void AppendSoundStatement(CScriptMethod& method, std::unique_ptr<class CInstruction> instruction) const;
  // Appends the action for the node NAME, then a wait of its time when asked.
  void AppendNodeAction(CScriptMethod& method, const std::string& name, std::unique_ptr<CAction> action, bool wait,
                        int32_t time);

  CScenarioTextSource* m_source = nullptr;
  ScenarioWarningSink m_warnings;
  CFilePath m_scriptPath;
  std::string m_scriptDirectory;
  std::string m_currentBasePath;
  int32_t m_baseTextInterval = 100;
  // The files being read, outermost first; left in place after a failure, for its reports.
  std::vector<OpenFile> m_files;
  // The names created so far in the body; branches that exclude each other each start from the
  // names created before them, and after them a name that any branch created counts.
  std::set<std::string> m_createdNames;
  // The names that the body's straight path (outside branches, loops and calls) has surely
  // created, with the line that made each.
  std::map<std::string, CSourceLine> m_surelyCreated;
  // The names asked to "Exit" on the straight path: such a node deletes itself when its fade
  // ends, so a WaitAction on it deletes it for certain.
  std::set<std::string> m_exiting;
  std::vector<NamedLine> m_jumps;
  std::vector<NamedLine> m_selected;
  std::vector<RequestLine> m_requests;
  std::vector<NamedLine> m_drawEffects;
  // By name, in any body; nodes of other kinds made under one name take what no table says.
  std::map<std::string, MadeKind> m_madeKinds;
  // Every name the file creates, in any body.
  std::set<std::string> m_everCreated;
  // Branch and loop bodies being compiled inside one another.
  int m_branchDepth = 0;
  // The command word being compiled, or the directive, for refusals.
  std::string m_command;
  // After a word that names no command, its argument tokens are not reported again.
  bool m_inUnknownStatement = false;
  // The names that the body's straight path has deleted and no line has made again since, with
  // the line that deleted each.
  std::map<std::string, CSourceLine> m_surelyDeleted;
  // The nodes made under a parent and the nodes that commands name, with their commands, for
  // the checks against every name the file makes.
  struct CommandLine {
    NamedLine target;
    std::string command;
  };
  std::vector<CommandLine> m_madeInside;
  std::vector<CommandLine> m_namedNodes;
  // Every name the file deletes, in any body.
  std::set<std::string> m_everDeleted;
  // The created node's ancestors: refused where the straight path surely deleted one.
  void CheckParentsOf(const CTextReader& reader, const std::string& name);
  // Parents and named nodes that no line of the file makes.
  void RemarkOnUnmadeNodes() const;
  // Statements being compiled inside one another.
  int m_nesting = 0;
};

// Compiles the scenario file into the registry as a class of its own (not shared) unless a class
// is registered under its path already: a file is compiled once per screen or stage.
void RegisterScenarioClass(CClassRegistry& registry, const CFilePath& path);

// The text of the condition that starts at the reader's cursor, checked by the game's
// expression evaluator (a malformed one is its fatal box); the reader moves past it.
std::string ReadConditionText(CTextReader& reader);
// The warning for a condition that assigns with "=" (it sets the variable and reads the value
// set), where "==" compares; empty for a condition without one.
std::string DescribeAssignmentInCondition(const std::string& condition);

// The origin entries around a placement: a "#" mark puts the node's centre on the marked axis
// at the position given, and afterwards its origin is its top-left corner again.
void AppendCentreOrigin(CScriptMethod& method, const std::string& name, const CScenarioPosition& x,
                        const CScenarioPosition& y);
void AppendCornerOrigin(CScriptMethod& method, const std::string& name, const CScenarioPosition& x,
                        const CScenarioPosition& y);

}  // namespace kvq
