#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/easing.h"
#include "foundation/error_detail.h"
#include "foundation/file_path.h"
#include "foundation/point.h"
#include "script/compiler/script_method.h"
#include "script/values/command_expression.h"
#include "script/values/compiled_expression.h"
#include "script/values/scope_stack.h"
#include "script/values/script_object.h"

namespace kvq {

class CArgumentList;
class CCommandValue;
struct CCreationArguments;
struct CCreation3DArguments;
class CNodeBase;
class CMemberTable;
class CScriptClass;
class CScriptFileLoader;
struct CSoundCommand;
class CStructDefinition;
class CTokenSource;

// Where a statement was compiled: what a deferred command needs to compile it again at run time.
struct CCompileLocation {
  CFilePath filePath;
  std::string basePath;
  std::string currentBasePath;
  // The file and line of the statement, for the reports of its compiling at run time.
  std::optional<CSourceLine> source;
};

// A parameter of a function definition: its name and type.
struct CFunctionParameter {
  std::string name;
  CScriptType type;
};

// One entry of an argument request: the request code, the argument's name and the program
// variable it is read into; the typed constructors pick the variable's kind.
class CArgumentRequest {
 public:
  CArgumentRequest(std::string_view name, bool& out) : m_code(2), m_name(name), m_out(&out) {}
  // Codes 3 (int) and 17 (blend mode).
  CArgumentRequest(std::string_view name, int32_t& out, int32_t code = 3) : m_code(code), m_name(name), m_out(&out) {}
  // Codes 4 (float) and 5 (percent).
  CArgumentRequest(std::string_view name, float& out, int32_t code = 4) : m_code(code), m_name(name), m_out(&out) {}
  CArgumentRequest(std::string_view name, uint32_t& out) : m_code(6), m_name(name), m_out(&out) {}
  // Codes 7 (string) and 11 to 14 (object and channel names and lists).
  CArgumentRequest(std::string_view name, std::string& out, int32_t code = 7) : m_code(code), m_name(name), m_out(&out) {}
  CArgumentRequest(std::string_view name, CCommandValue& out) : m_code(8), m_name(name), m_out(&out) {}
  CArgumentRequest(std::string_view name, CVariant& out) : m_code(9), m_name(name), m_out(&out) {}
  CArgumentRequest(std::string_view name, CFilePath& out) : m_code(15), m_name(name), m_out(&out) {}
  CArgumentRequest(std::string_view name, EasingFunction& out) : m_code(16), m_name(name), m_out(&out) {}
  CArgumentRequest(std::string_view name, uint8_t& out) : m_code(18), m_name(name), m_out(&out) {}
  // Any code with an untyped variable, for codes the typed forms do not cover.
  CArgumentRequest(int32_t code, std::string_view name, void* out) : m_code(code), m_name(name), m_out(out) {}

  int32_t GetCode() const { return m_code; }
  std::string_view GetName() const { return m_name; }
  void* GetOutput() const { return m_out; }

 private:
  int32_t m_code;
  std::string_view m_name;
  void* m_out;
};

// An argument of a command as a report names it (UTF-8): the argument "x" of "Move".
std::string ArgumentSubject(std::string_view argument, const std::string& command);

// Turns an engine script file, and the files it includes, into a CScriptClass. While it compiles
// it is the name scope of every expression it reads: its locals, the members and functions of
// the classes being compiled, then its owner's outer variables and functions.
class CScriptCompiler : public CObjectScope, public CFunctionResolver, private IErrorPlace {
 public:
  // Where a body's statements are read (which statement and command tables apply).
  enum BlockContext : int32_t {
    kContextTopLevel = 1,
    kContextMotion = 2,
    kContextMethod = 3,
    kContextConstructor = 4,
    kContextFunction = 5,
    kContextUnpass = 6,
  };
  // What CompileStatement met.
  enum StatementResult : int32_t { kStatementCompiled = 0, kBlockClosed = 1, kEndOfText = 2 };

  using StatementHandler = void (CScriptCompiler::*)(CTokenSource& tokens, CScriptMethod& method);
  using CommandHandler = void (CScriptCompiler::*)(const CArgumentList& arguments, CScriptMethod& method);

  // The files one compilation reads, the compiled file and every include counted: a file that
  // includes the next twice, and so on, would otherwise read 2^N files.
  static constexpr int32_t kMaxFilesRead = 1024;

  CScriptCompiler(CObjectScope* ownerVariables, CFunctionResolver* ownerFunctions, int32_t ownerVersion);
  CScriptCompiler(const CScriptCompiler&) = delete;
  CScriptCompiler& operator=(const CScriptCompiler&) = delete;
  ~CScriptCompiler() override;

  // Reads files through the loader instead of the archives; the loader must outlive the compiler.
  void SetFileLoader(CScriptFileLoader* loader) { m_loader = loader; }
  // The file and line being read, for reports; false when no file is being read.
  bool GetSourcePosition(CFilePath& path, int& line) const;
  // The position of GetSourcePosition as the game maker names the file: UTF-8, with "/".
  bool GetErrorPlace(std::string& file, int& line) const override;

  // Files and the top level.
  void Compile(const CFilePath& path, CScriptClass& scriptClass);
  void CompileFile(const CFilePath& path, CScriptClass& scriptClass, bool ownBase);
  void CompileFileHere(const CFilePath& path, CScriptClass& scriptClass, bool ownBase);
  static int32_t TypeNameToKind(const std::string& word, const CScriptClass* scriptClass);
  // Kind 0 (nothing read) when the word is no type name.
  void ParseTypeName(CScriptType& type, CTokenSource& tokens, const std::string& word, bool consume);
  void ParseTypeNameHere(CScriptType& type, CTokenSource& tokens, const std::string& word, bool consume);
  void ParseArraySuffix(CTokenSource& tokens, CScriptType& type);
  void ClearBaseInstructions() { m_baseInstructions.clear(); }

  // Name lookup and calls.
  CVariable* FindVariable(const std::string& name) override;
  CVariable* FindOuterVariable(const std::string& name) override;
  CVariable* ResolveVariable(const std::string& name, CVariableSlot& slot) override;
  // A member read while compiling (a control statement's argument) is its declaration.
  CVariable* GetSlotVariable(const CVariableSlot& slot) override;
  void OnTreeChecked(const CCompiledExpression& expression) override;
  const CStructDeclaration* FindStruct(const std::string& className) override;
  int32_t GetScriptVersion() override { return m_ownerVersion; }
  bool HasFunction(const std::string& name) override;
  CScriptType GetCallType(const std::string& name, const std::vector<CScriptType>& argumentTypes) override;
  bool GetSideEffect(const std::string& name, bool& flag) override;
  void CallFunction(CVariant& result, const CFunctionCall& call) override;
  CResolvedFunction ResolveFunction(const std::string& name) override;
  void CallStructFunction(CVariant& result, CVariableTable& members, const std::string& structName,
                          const CFunctionCall& call) override;
  void ParseCall(CTokenSource& tokens, const std::string& name, CCommandExpression& command, bool* allConstant);
  // The member tables a name reaches, nearest first; null where none is being compiled.
  std::array<CMemberTable*, 3> MemberTablesInScope();
  void ApplyBaseInstruction(CCommandExpression& command) const;
  void ParseParameterList(CTokenSource& tokens, std::vector<CMethodParameter>& parameters);
  void ParseFunctionParameterList(CTokenSource& tokens, std::vector<CFunctionParameter>& parameters);

  // Command arguments.
  // Reads the arguments into the requests' variables, which hold the command's defaults until then
  // (a compiler that lists what each command reads and its defaults overrides the second form).
  void GetArguments(const CArgumentList& arguments, std::initializer_list<CArgumentRequest> requests);
  virtual void GetArguments(const CArgumentList& arguments, std::span<const CArgumentRequest> requests);
  void GetExpressionArguments(const CCommandExpression& call,
                              std::initializer_list<std::pair<std::string_view, CCompiledExpression*>> requests);
  void ReadArgumentAs(int32_t code, void* out, const CVariant& value);
  void CheckArgumentType(int32_t code, const CScriptType& type);

  // Argument syntax and declarations.
  void EvaluateConstant(CVariant& result, const CCompiledExpression& expression);
  void ParseExpression(CTokenSource& tokens, CCompiledExpression& result);
  void ParseLiteral(CTokenSource& tokens, CVariant& result);
  void ParseCondition(CTokenSource& tokens, CCompiledExpression& result);
  void ReadFilePath(CTokenSource& tokens, CFilePath& result);
  void ReadVariableDeclarator(CTokenSource& tokens, std::string& name, CCompiledExpression& initial, CScriptType& type);
  void CompileMemberDeclaration(CTokenSource& tokens, CVariableTable& members, CScriptType type);
  void CompileLocalDeclaration(CTokenSource& tokens, CScriptMethod& method, CScriptType type);
  // A variable of the type as a declaration without an initial value makes it: the type's
  // default, or a struct holding its members' declared initial values.
  CVariable FreshVariable(const CScriptType& type) const;
  void CheckObjectName(const std::string& text);
  void CheckChannelName(const std::string& text);
  void CheckNameList(const std::string& text);
  void CheckChannelList(const std::string& text);
  void ReadIntOrInvalid(const CVariant& value, bool& valid, int32_t& result);
  // "a,b" gives a, a, b, b; "a,b,c,d" the four; an empty text four zeros.
  void ParseIntPairOrQuad(const std::string& text, int32_t& a, int32_t& b, int32_t& c, int32_t& d);
  // Point lists of the curved moves: (x,y) points and {x,y} control points.
  void ParseBezierPoints(const std::string& text, std::vector<CIntPoint>& points);
  void ParseHermitePoints(const std::string& text, std::vector<CIntPoint>& points);
  void ParseBSplinePoints(const std::string& text, std::vector<CIntPoint>& points);

  // Statements.
  StatementResult CompileStatement(CTokenSource& tokens, CScriptMethod& method);
  void CompileStatementList(CTokenSource& tokens, CScriptMethod& method);
  void CompileBody(CTokenSource& tokens, CScriptMethod& method);
  void ExpectStatementEnd(CTokenSource& tokens);
  // 0 handled, 1 not in the table.
  virtual int DispatchMotionStatement(const std::string& word, CTokenSource& tokens, CScriptMethod& method);
  virtual int DispatchMethodStatement(const std::string& word, CTokenSource& tokens, CScriptMethod& method);
  virtual int DispatchConstructorStatement(const std::string& word, CTokenSource& tokens, CScriptMethod& method);
  virtual int DispatchFunctionStatement(const std::string& word, CTokenSource& tokens, CScriptMethod& method);
  virtual int DispatchMotionCommand(const CArgumentList& arguments, CScriptMethod& method);
  virtual int DispatchMethodCommand(const CArgumentList& arguments, CScriptMethod& method);
  virtual int DispatchConstructorCommand(const CArgumentList& arguments, CScriptMethod& method);
  // The "Sintax Error" box of a word that the block holds reserved.
  [[noreturn]] virtual void ReportReservedName(const std::string& word);
  // The run-time compilation of a deferred command with the values of that moment.
  void CompileCommandAt(const CCommandValue& command, const CCompileLocation& location, CScriptMethod& method);

  // Branches and loops.
  void CompileIf(CTokenSource& tokens, CScriptMethod& method);
  void CompileWhile(CTokenSource& tokens, CScriptMethod& method);
  void CompileDo(CTokenSource& tokens, CScriptMethod& method);
  void CompileFor(CTokenSource& tokens, CScriptMethod& method);
  void CompileSwitch(CTokenSource& tokens, CScriptMethod& method);
  void CompileSelect(CTokenSource& tokens, CScriptMethod& method);
  void CompileBreak(CTokenSource& tokens, CScriptMethod& method);
  void CompileContinue(CTokenSource& tokens, CScriptMethod& method);
  // Calls, returns, waits and sections.
  void CompileCall(CTokenSource& tokens, CScriptMethod& method);
  void CompileFarCall(CTokenSource& tokens, CScriptMethod& method);
  void CompileReturn(CTokenSource& tokens, CScriptMethod& method);
  void CompileQuit(CTokenSource& tokens, CScriptMethod& method);
  void CompileFinish(CTokenSource& tokens, CScriptMethod& method);
  void CompileOperate(CTokenSource& tokens, CScriptMethod& method);
  void CompileWait(CTokenSource& tokens, CScriptMethod& method);
  void CompileWaitKey(CTokenSource& tokens, CScriptMethod& method);
  void CompileLabel(CTokenSource& tokens, CScriptMethod& method);
  void CompilePass(CTokenSource& tokens, CScriptMethod& method);
  void CompileUnpass(CTokenSource& tokens, CScriptMethod& method);
  void CompileReady(CTokenSource& tokens, CScriptMethod& method);
  void CompileWaitDecor(const CArgumentList& arguments, CScriptMethod& method);
  void CompileWaitSound(const CArgumentList& arguments, CScriptMethod& method);
  void CompileWaitCommand(const CArgumentList& arguments, CScriptMethod& method);
  // The sound commands.
  void CompileSoundLoad(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSoundPlay(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSoundSyncPlay(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSoundUnsync(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSoundStop(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSoundClear(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSoundPause(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSoundResume(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSoundVolume(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSoundPan(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSoundFrequency(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSoundFlow(const CArgumentList& arguments, CScriptMethod& method);
  // Motion commands: timed actions aimed at the nodes named by "to".
  void CompileMove(const CArgumentList& arguments, CScriptMethod& method);
  void CompileMoveShake(const CArgumentList& arguments, CScriptMethod& method);
  void CompileMoveHoming(const CArgumentList& arguments, CScriptMethod& method);
  void CompileMoveHermite(const CArgumentList& arguments, CScriptMethod& method);
  void CompileMoveBezier(const CArgumentList& arguments, CScriptMethod& method);
  void CompileMoveBSpline(const CArgumentList& arguments, CScriptMethod& method);
  void CompileShake(const CArgumentList& arguments, CScriptMethod& method);
  void CompileRotate(const CArgumentList& arguments, CScriptMethod& method);
  void CompileRotateDirective(const CArgumentList& arguments, CScriptMethod& method);
  void CompileZoom(const CArgumentList& arguments, CScriptMethod& method);
  void CompileOpaque(const CArgumentList& arguments, CScriptMethod& method);
  void CompileColor(const CArgumentList& arguments, CScriptMethod& method);
  void CompileTempo(const CArgumentList& arguments, CScriptMethod& method);
  void CompileEnter(const CArgumentList& arguments, CScriptMethod& method);
  void CompileExit(const CArgumentList& arguments, CScriptMethod& method);
  // Draw-effect commands: effects aimed at the nodes named by "to".
  void CompileTransform(const CArgumentList& arguments, CScriptMethod& method);
  void CompileTransit(const CArgumentList& arguments, CScriptMethod& method);
  void CompileUniversalTransit(const CArgumentList& arguments, CScriptMethod& method);
  void CompileBlur(const CArgumentList& arguments, CScriptMethod& method);
  void CompileMapTransform(const CArgumentList& arguments, CScriptMethod& method);
  // System, frame, debugging and picture-node commands.
  void CompileSystem(const CArgumentList& arguments, CScriptMethod& method);
  void CompileDraw(const CArgumentList& arguments, CScriptMethod& method);
  void CompileTrace(const CArgumentList& arguments, CScriptMethod& method);
  void CompileFocus(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSetControlGroup(const CArgumentList& arguments, CScriptMethod& method);
  void CompilePushControlGroup(const CArgumentList& arguments, CScriptMethod& method);
  void CompilePopControlGroup(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSetSource(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSetChip(const CArgumentList& arguments, CScriptMethod& method);
  void CompileFlipDirection(const CArgumentList& arguments, CScriptMethod& method);
  // Creation commands: the thirteen common arguments read together with the command's own,
  // and the registration of a built prototype with the zero-time actions that place it.
  void ReadCreationArguments(const CArgumentList& arguments, CCreationArguments& common,
                             const std::vector<CArgumentRequest>& own);
  void EmitCreation(CScriptMethod& method, std::unique_ptr<CNodeBase> prototype, const CCreationArguments& common);
  void CompileCreateNode(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateImage(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateColor(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateText(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateBalloon(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateLine(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateBuffer(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateMask(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateSnapshot(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateCopy(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateNumber(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateMovie(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateEffect(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateFrame(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateOutline(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateWindow(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateAnimation(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateAnimationEx(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateAnimationEx2(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateObject(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateButton(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateButtonEx(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateHit(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateSlider(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateEdit(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateDynamicText(const CArgumentList& arguments, CScriptMethod& method);
  void CompileTextAdd(const CArgumentList& arguments, CScriptMethod& method);
  void CompileTextClear(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreateSubStage(const CArgumentList& arguments, CScriptMethod& method);
  // 3D creation and motion commands.
  void ReadCreation3DArguments(const CArgumentList& arguments, CCreation3DArguments& common,
                               const std::vector<CArgumentRequest>& own);
  void EmitCreation3D(CScriptMethod& method, std::unique_ptr<CNodeBase> prototype,
                      const CCreation3DArguments& common);
  void CompileCreate3DStage(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreate3DNode(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreate3DObject(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreate3DButton(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreate3DImage(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreate3DColor(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreate3DModel(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreate3DAnimation(const CArgumentList& arguments, CScriptMethod& method);
  void CompileCreate3DNumber(const CArgumentList& arguments, CScriptMethod& method);
  void CompileMove3D(const CArgumentList& arguments, CScriptMethod& method);
  void CompileZoom3D(const CArgumentList& arguments, CScriptMethod& method);
  void CompileRotate3D(const CArgumentList& arguments, CScriptMethod& method);
  // Node setting commands, tree edits and Request.
  void CompileSetDepth(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSetBlend(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSetSampling(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSetHitMode(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSetFlip(const CArgumentList& arguments, CScriptMethod& method);
  void CompileSetOrigin(const CArgumentList& arguments, CScriptMethod& method);
  void CompileLock(const CArgumentList& arguments, CScriptMethod& method);
  void CompileUnlock(const CArgumentList& arguments, CScriptMethod& method);
  void CompileRename(const CArgumentList& arguments, CScriptMethod& method);
  void CompileDelete(const CArgumentList& arguments, CScriptMethod& method);
  void CompileRequest(const CArgumentList& arguments, CScriptMethod& method);
  // expression ";", run for its effect.
  void CompileExpressionStatement(CTokenSource& tokens, CScriptMethod& method);

  // A command that accepts any arguments and compiles nothing.
  void IgnoreCommand(const CArgumentList& arguments, CScriptMethod& method);

  // State the statement handlers read and change.
  bool IsCheckOnly() const { return m_checkOnly; }
  void SetCheckOnly(bool checkOnly) { m_checkOnly = checkOnly; }
  int32_t GetOwnerVersion() const { return m_ownerVersion; }
  int32_t GetBlockContext() const { return m_blockContext; }
  void SetBlockContext(int32_t context) { m_blockContext = context; }
  int32_t GetNestLevel() const { return m_nestLevel; }
  int32_t& LoopDepth() { return m_loopDepth; }
  std::set<std::string>& LabelNames() { return m_labelNames; }
  const CScriptType& GetFunctionResultType() const { return m_functionResultType; }
  CScopeStack& GetCompileScopes() { return m_scopes; }
  const std::string& GetCurrentBasePath() const { return m_currentBasePath; }
  CCompileLocation GetLocation() const { return {m_filePath, m_basePath, m_currentBasePath, CurrentSourceLine()}; }

 private:
  struct OpenFile {
    CFilePath path;
    CTokenSource* tokens;
  };
  // A member's place settled in a tree while its table could still grow: members declared later
  // move the positions in name order, so the place is settled again once the file is complete.
  struct MemberPlace {
    CVariableSlot* slot;
    std::string name;
    const CVariableTable* table;
  };

  // Every member place settled during the compilation, against the tables as they end.
  void SettleMemberPlaces();

  void CompileTopLevel(CTokenSource& tokens, CScriptClass& scriptClass);
  void CompileDirective(CTokenSource& tokens, CScriptClass& scriptClass);
  void CompileBaseInstruction(CTokenSource& tokens);
  void CompileClass(CTokenSource& tokens, CScriptClass& scriptClass);
  void CompileStruct(CTokenSource& tokens, CScriptClass& scriptClass);
  void CompileStructBody(CTokenSource& tokens, CStructDefinition& definition);
  void CompileFunction(CTokenSource& tokens, CMemberTable& members);
  void CompileMethod(CTokenSource& tokens, CMemberTable& members);
  void DeclareMethodParameters(CTokenSource& tokens, CScriptMethod& method);
  // A body's last steps: the pop-frame, the size limit, the compile-time frame closed.
  void CloseBody(CScriptMethod& method);
  // A body, or a block of one, past the code-size limit is refused as soon as it passes it.
  static void CheckCodeSize(const CScriptMethod& body);
  // The sound commands' shared steps: the channel statement is appended only when the
  // instructions are built and sound is on.
  void AppendSoundCommand(const CSoundCommand& command, CScriptMethod& method);
  void CompileSoundPlayWith(const CArgumentList& arguments, CScriptMethod& method, bool sync);
  void CompileSoundChannelCommand(const CArgumentList& arguments, CScriptMethod& method, int32_t kind);
  void CompileSoundFade(const CArgumentList& arguments, CScriptMethod& method, int32_t kind, const char* levelName,
                        float defaultLevel);
  // A statement that begins with a word no table handled and that is no type: an object command.
  void CompileObjectCommand(CTokenSource& tokens, const std::string& word, CScriptMethod& method);
  // The block of statements up to "}" (the "{" consumed), with its scope instructions; a block
  // nested deeper than the stack can grow is refused.
  void CompileBlock(CTokenSource& tokens, CScriptMethod& method, bool wholeBlock);
  void CompileBlockHere(CTokenSource& tokens, CScriptMethod& method, bool wholeBlock);
  // A nesting level of blocks with its own scope of locals. Opening gives the new level; closing
  // moves the code compiled in it to method, between instructions that push and pop its scope when
  // it declared locals.
  int32_t OpenNestedScope();
  void CloseNestedScope(CScriptMethod& inner, CScriptMethod& method);
  std::string ReadName(CTokenSource& tokens, int fileCode, int line);
  // break and continue: a pop placeholder and the named one.
  void CompileLoopExit(CTokenSource& tokens, CScriptMethod& method, const char* name);
  // pass and unpass with a block: an empty argument list, then the body in the context.
  void CompileSection(CTokenSource& tokens, CScriptMethod& method, const char* name, int32_t context);

  int32_t m_ownerVersion;
  CObjectScope* m_ownerVariables;
  CFunctionResolver* m_ownerFunctions;
  CFilePath m_filePath;
  std::string m_basePath;
  std::string m_currentBasePath;
  bool m_versionGiven = false;
  int32_t m_blockContext = kContextTopLevel;
  CScriptClass* m_class = nullptr;
  CMemberTable* m_nestedClass = nullptr;
  CStructDefinition* m_struct = nullptr;
  int32_t m_nestLevel = 0;
  int32_t m_loopDepth = 0;
  // Operate blocks being compiled: their bodies read statements as functions do, but a return
  // there leaves the method.
  int32_t m_operateDepth = 0;
  bool m_checkOnly = false;
  CScriptType m_functionResultType;
  CScopeStack m_scopes{CScopeStack::NameIndex::kKept};
  std::set<std::string> m_labelNames;
  std::map<std::string, CCommandExpression> m_baseInstructions;

  std::unique_ptr<CScriptFileLoader> m_ownLoader;
  CScriptFileLoader* m_loader;
  // The files being read, outermost first: a file already among them is not included again.
  std::vector<OpenFile> m_openFiles;
  int32_t m_filesRead = 0;
  // Member places of the tree being type-tested, then of the trees kept until the file ends.
  std::vector<MemberPlace> m_checkingPlaces;
  std::vector<MemberPlace> m_memberPlaces;
  std::vector<CCompiledExpression> m_placeTrees;
};

}  // namespace kvq
