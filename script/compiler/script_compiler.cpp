/*
 * Compiles a script and the files it includes into one CScriptClass by recursive descent over
 * tokens. The first word of each declaration picks the parser, which reads the header, registers
 * the new member and then compiles its body into a method's code. Members such as m_nestedClass,
 * m_struct, m_blockContext and m_scopes tell the inner parsers where they are; Compile resets them
 * and each parser puts back what it changed. The first error ends the compilation by a raise, so
 * no parser tries to recover.
 */
#include "script/compiler/script_compiler.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/shift_jis.h"
#include "foundation/token_source.h"
#include "platform/stack_room.h"
#include "script/compiler/instruction.h"
#include "script/compiler/member_table.h"
#include "script/compiler/scope_instruction.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_file_loader.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kScriptCompilerFile = 20503;
// What one level of included files or of element types needs at most before the next level
// asks again: the statements of a file find their own room.
constexpr size_t kNestingStackRoom = size_t{256} << 10;
// Fixed report lines of this file.
enum : int {
  // Several checks can share a number: kLineDuplicate serves methods, functions, classes and
  // structs alike.
  kLineEmptyPath = 1,
  kLineScriptError = 2,
  kLineTopLevelToken = 3,
  kLineDirective = 4,
  kLineUnpass = 5,
  kLineNoType = 6,
  kLineIncludeCycle = 7,
  kLineBasePath = 8,
  kLineVersion = 9,
  kLineName = 10,
  kLineDuplicate = 11,
  kLineOpenBrace = 12,
  kLineClassBody = 13,
  kLineBaseStruct = 14,
  kLineReturnShape = 15,
  kLineElementType = 16,
  kLineElementCount = 17,
  kLineBracket = 18,
  kLineCodeSize = 19,
  kLineMethodName = 20,
};

// Only peeks: the operator stays in the source, and a caller that wants it gone must skip it.
bool IsOperatorToken(CTokenSource& tokens, const char* op) {
  std::string text;
  return tokens.PeekToken(text) == kTokenOperator && text == op;
}

// The kinds that take element types, and how many.
size_t ElementCount(int32_t kind) {
  switch (kind) {
    case kKindVector:
    case kKindList:
    case kKindSet: return 1;
    case kKindMap: return 2;
    default: return 0;
  }
}

// Scans the entries appended so far, so the answer covers a whole body only once its statements
// are compiled.
bool HasInstruction(const CScriptMethod& method, uint32_t typeId) {
  for (int32_t i = 0; i < method.GetCodeSize(); ++i) {
    if (method.GetCodeEntry(i)->GetInstruction().GetTypeId() == typeId) return true;
  }
  return false;
}

}  // namespace

// The compiler owns a default loader, and m_loader merely points at it.
CScriptCompiler::CScriptCompiler(CObjectScope* ownerVariables, CFunctionResolver* ownerFunctions, int32_t ownerVersion)
    : m_ownerVersion(ownerVersion),
      m_ownerVariables(ownerVariables),
      m_ownerFunctions(ownerFunctions),
      m_ownLoader(std::make_unique<CArchiveScriptLoader>()),
      m_loader(m_ownLoader.get()) {}

CScriptCompiler::~CScriptCompiler() = default;

bool CScriptCompiler::GetSourcePosition(CFilePath& path, int& line) const {
  // With no file open both outputs keep their old values, so callers must test the result before
  // using them.
  if (m_openFiles.empty()) return false;
  // The last open file is the innermost include, the one whose tokens are being read now.
  path = m_openFiles.back().path;
  line = m_openFiles.back().tokens->GetLine();
  return true;
}

bool CScriptCompiler::GetErrorPlace(std::string& file, int& line) const {
  CFilePath path;
  if (!GetSourcePosition(path, line)) return false;
  file = ErrorPlaceName(path);
  return true;
}

// The caller passes its own report numbers, so that a missing name is reported as an error of the
// construct being read.
std::string CScriptCompiler::ReadName(CTokenSource& tokens, int fileCode, int line) {
  std::string name;
  if (tokens.ReadIdentifier(name) != kReadSuccess) RaiseScriptSyntaxError(fileCode, line);
  return name;
}

void CScriptCompiler::Compile(const CFilePath& path, CScriptClass& scriptClass) {
  if (path.GetRawPath().empty()) RaiseScriptInternalError(kScriptCompilerFile, kLineEmptyPath);
  const CErrorPlaceScope place(*this);
  m_filePath = path;
  // The separator at the end lets a relative name be appended directly. The current base path
  // starts out equal and moves with "base_path".
  m_basePath = path.GetDirectory() + "\\";
  m_currentBasePath = m_basePath;
  m_class = &scriptClass;
  m_nestedClass = nullptr;
  m_struct = nullptr;
  m_blockContext = kContextTopLevel;
  m_versionGiven = false;
  m_loopDepth = 0;
  m_scopes.Clear();
  m_labelNames.clear();
  m_checkingPlaces.clear();
  m_memberPlaces.clear();
  m_placeTrees.clear();
  m_filesRead = 0;
  // The base paths are already set above, so the main file does not ask for its own.
  CompileFile(path, scriptClass, false);
  // Waits until every included file has been read, because a later declaration can still add
  // members to the tables.
  SettleMemberPlaces();
  ClearBaseInstructions();
}

void CScriptCompiler::CompileFile(const CFilePath& path, CScriptClass& scriptClass, bool ownBase) {
  // Includes nest by recursion, as deep as the stack can grow. A path spelled another way each
  // time ("./a" in a file named by "./a") escapes the test of the chain below; the count of files
  // read ends such a chain.
  if (!RunWithStackRoom(kNestingStackRoom, [&] { CompileFileHere(path, scriptClass, ownBase); }))
    RaiseScriptSyntaxError(kScriptCompilerFile, kLineIncludeCycle);
}

void CScriptCompiler::CompileFileHere(const CFilePath& path, CScriptClass& scriptClass, bool ownBase) {
  // The lower-case full path makes the comparison ignore case. Only files still open are compared,
  // so including a file twice in a row is not a cycle.
  const std::string key = path.GetLowerFullPath();
  const bool onChain = std::any_of(m_openFiles.begin(), m_openFiles.end(),
                                   [&key](const OpenFile& file) { return file.path.GetLowerFullPath() == key; });
  if (onChain) RaiseScriptSyntaxError(kScriptCompilerFile, kLineIncludeCycle);
  // The main file counts too. The counter is raised before the test, so exactly kMaxFilesRead
  // files are accepted and the next one is refused.
  if (++m_filesRead > kMaxFilesRead) RaiseScriptSyntaxError(kScriptCompilerFile, kLineIncludeCycle);
  const std::string basePath = m_basePath;
  const std::string currentBasePath = m_currentBasePath;
  // With a base of its own the file resolves names from its own directory, and the includer's
  // paths return afterwards. Otherwise both share the paths, so a "base_path" in the included file
  // stays in effect in the includer.
  if (ownBase) {
    m_basePath = path.GetDirectory() + "\\";
    m_currentBasePath = m_basePath;
  }
  // Opened before the file joins the chain: if opening fails, the current position is still that
  // of the including file.
  std::unique_ptr<CTokenSource> tokens = m_loader->Open(path);
  {
    // The file leaves the chain however its compilation ends.
    struct OnChain {
      std::vector<OpenFile>& files;
      ~OnChain() { files.pop_back(); }
    } onChain{m_openFiles};
    // The entry borrows the token source, which outlives it because the inner block ends first.
    m_openFiles.push_back({path, tokens.get()});
    try {
      CompileTopLevel(*tokens, scriptClass);
    } catch (const CException&) {
      // Raised while the file is still the last on the chain, so GetSourcePosition still answers
      // with the line reached in it.
      RaiseFatalScriptError(kScriptCompilerFile, kLineScriptError);
    }
  }
  if (ownBase) {
    m_basePath = basePath;
    m_currentBasePath = currentBasePath;
  }
}

// top -> { "#" directive | "motion" method | "unpass" "motion" method | "class" class |
//          "struct" struct | "function" function | type declaration }
void CScriptCompiler::CompileTopLevel(CTokenSource& tokens, CScriptClass& scriptClass) {
  for (;;) {
    std::string word;
    const int kind = tokens.NextToken(word);
    // Only here, between two declarations, is the end of the text a normal end.
    if (kind == kReadEndOfText) return;
    if (kind == kTokenOperator) {
      if (word != "#") RaiseScriptSyntaxError(kScriptCompilerFile, kLineTopLevelToken);
      CompileDirective(tokens, scriptClass);
      continue;
    }
    if (kind != kTokenIdentifier) RaiseScriptSyntaxError(kScriptCompilerFile, kLineTopLevelToken);
    // Kept so that the context a method is compiled in does not leak into the next declaration.
    const int32_t context = m_blockContext;
    if (word == "motion") {
      m_blockContext = kContextMotion;
      CompileMethod(tokens, scriptClass.GetMembers());
    } else if (word == "unpass") {
      if (ReadName(tokens, kScriptCompilerFile, kLineUnpass) != "motion")
        RaiseScriptSyntaxError(kScriptCompilerFile, kLineUnpass);
      m_blockContext = kContextUnpass;
      CompileMethod(tokens, scriptClass.GetMembers());
    } else if (word == "class") {
      CompileClass(tokens, scriptClass);
    } else if (word == "struct") {
      CompileStruct(tokens, scriptClass);
    } else if (word == "function") {
      CompileFunction(tokens, scriptClass.GetMembers());
    } else {
      CScriptType type;
      // The word has already been read, hence no consuming. A struct counts as a type only once it
      // has been declared, since the lookup asks the class being filled.
      ParseTypeName(type, tokens, word, false);
      if (type.GetKind() == kKindNone) RaiseScriptSyntaxError(kScriptCompilerFile, kLineNoType);
      CompileMemberDeclaration(tokens, scriptClass.GetMembers().GetDeclarations(), type);
    }
    m_blockContext = context;
  }
}

// directive -> "include" path | "embed" path | "local_include" path | "base_path" string |
//              "version" integer | "base_instruction" name call
void CScriptCompiler::CompileDirective(CTokenSource& tokens, CScriptClass& scriptClass) {
  const std::string word = ReadName(tokens, kScriptCompilerFile, kLineDirective);
  if (word == "include" || word == "embed" || word == "local_include") {
    CFilePath path;
    ReadFilePath(tokens, path);
    // "embed" and "local_include" resolve names from the included file's own directory, "include"
    // from the includer's paths.
    CompileFile(path, scriptClass, word != "include");
  } else if (word == "base_path") {
    std::string literal;
    if (tokens.ReadStringLiteral(literal) != kReadSuccess) RaiseScriptSyntaxError(kScriptCompilerFile, kLineBasePath);
    // Joined to m_basePath, not to the current path, so "img" followed by "snd" selects snd beside
    // img, not inside it.
    m_currentBasePath = CombinePath(m_basePath, literal);
  } else if (word == "version") {
    // The flag is reset only in Compile, so one "version" is allowed for the main file and all its
    // includes together.
    if (m_versionGiven) RaiseScriptSyntaxError(kScriptCompilerFile, kLineVersion);
    std::string digits;
    int version = 0;
    if (tokens.ReadInteger(digits) != kReadSuccess || !ParseDigits(digits, version))
      RaiseScriptSyntaxError(kScriptCompilerFile, kLineVersion);
    m_versionGiven = true;
    scriptClass.SetVersion(version);
  } else if (word == "base_instruction") {
    CompileBaseInstruction(tokens);
  } else {
    RaiseScriptSyntaxError(kScriptCompilerFile, kLineDirective);  // "define", "undef" and every other word
  }
}

void CScriptCompiler::CompileBaseInstruction(CTokenSource& tokens) {
  const std::string name = ReadName(tokens, kScriptCompilerFile, kLineDirective);
  CCommandExpression added;
  ParseCall(tokens, name, added, nullptr);
  // The first use of a name is stored as it stands; merging starts with the second.
  const auto found = m_baseInstructions.find(name);
  if (found == m_baseInstructions.end()) {
    m_baseInstructions.emplace(name, std::move(added));
    return;
  }
  // Later values win (the last of a name given twice); new names are appended.
  CCommandExpression& stored = found->second;
  // The keys are views of names held by the added and the stored command, so neither may change
  // before the merge is finished.
  std::unordered_map<std::string_view, const CCompiledExpression*> latest;
  for (int j = 0; j < added.GetCount(); ++j) latest[added.GetItem(j).GetName()] = added.GetItem(j).GetExpression();
  std::unordered_set<std::string_view> storedNames;
  CCommandExpression merged(name);
  // Stored names keep their order and new ones follow: x=1, y=2 merged with y=5, z=6 gives x=1,
  // y=5, z=6.
  for (int i = 0; i < stored.GetCount(); ++i) {
    const CNamedArgument& old = stored.GetItem(i);
    storedNames.insert(old.GetName());
    const auto newer = latest.find(old.GetName());
    merged.AddParam(old.GetName(), newer != latest.end() ? *newer->second : *old.GetExpression());
  }
  for (int j = 0; j < added.GetCount(); ++j) {
    const CNamedArgument& item = added.GetItem(j);
    if (!storedNames.contains(item.GetName())) merged.AddParam(item.GetName(), *item.GetExpression());
  }
  // Assigned last, because the views in storedNames still point into the old command during the
  // loops.
  stored = merged;
}

// class -> "class" name "{" { "method" method | "function" function | type declaration } "}"
void CScriptCompiler::CompileClass(CTokenSource& tokens, CScriptClass& scriptClass) {
  const std::string name = ReadName(tokens, kScriptCompilerFile, kLineName);
  if (scriptClass.FindClass(name)) RaiseScriptSyntaxError(kScriptCompilerFile, kLineDuplicate);
  if (tokens.ExpectOperator("{") != kReadSuccess) RaiseScriptSyntaxError(kScriptCompilerFile, kLineOpenBrace);
  auto owned = std::make_unique<CMemberTable>();
  CMemberTable& table = *owned;
  // Registered before its body is read, so the name is already known inside it. The reference
  // stays valid, since only the owning pointer moves.
  scriptClass.AddClass(name, std::move(owned));
  m_nestedClass = &table;
  for (;;) {
    std::string word;
    const int kind = tokens.NextToken(word);
    if (kind == kTokenOperator) {
      if (word != "}") RaiseScriptSyntaxError(kScriptCompilerFile, kLineClassBody);
      m_nestedClass = nullptr;
      return;
    }
    // The end of the text also lands here, so a missing closing brace is an error.
    if (kind != kTokenIdentifier) RaiseScriptSyntaxError(kScriptCompilerFile, kLineClassBody);
    if (word == "method") {
      std::string methodName;
      // The name is only peeked, because CompileMethod reads it again; it is needed now to tell a
      // constructor, a method named like its class, from the others.
      if (tokens.PeekToken(methodName) != kTokenIdentifier)
        RaiseScriptSyntaxError(kScriptCompilerFile, kLineMethodName);
      const int32_t context = m_blockContext;
      m_blockContext = methodName == name ? kContextConstructor : kContextMethod;
      CompileMethod(tokens, table);
      m_blockContext = context;
    } else if (word == "function") {
      CompileFunction(tokens, table);
    } else if (word == "motion" || word == "class" || word == "struct" || word == "if" || word == "while" ||
               word == "for" || word == "call" || word == "select") {
      // Refused by name, as a struct called by one of these words would otherwise be found by the
      // type lookup below.
      RaiseScriptSyntaxError(kScriptCompilerFile, kLineClassBody);
    } else {
      CScriptType type;
      ParseTypeName(type, tokens, word, false);
      if (type.GetKind() == kKindNone) RaiseScriptSyntaxError(kScriptCompilerFile, kLineNoType);
      CompileMemberDeclaration(tokens, table.GetDeclarations(), type);
    }
  }
}

// struct -> "struct" name [ ":" base ] "{" { "function" function | type declaration } "}"
void CScriptCompiler::CompileStruct(CTokenSource& tokens, CScriptClass& scriptClass) {
  const std::string name = ReadName(tokens, kScriptCompilerFile, kLineName);
  if (scriptClass.FindStruct(name)) RaiseScriptSyntaxError(kScriptCompilerFile, kLineDuplicate);
  auto owned = std::make_unique<CStructDefinition>();
  CStructDefinition& definition = *owned;
  scriptClass.AddStruct(name, std::move(owned));
  if (IsOperatorToken(tokens, ":")) {
    tokens.SkipToken();
    const CStructDefinition* base = scriptClass.FindStruct(ReadName(tokens, kScriptCompilerFile, kLineBaseStruct));
    // The new struct is already registered under its name, so naming itself as base finds it and
    // needs its own test.
    if (!base || base == &definition) RaiseScriptSyntaxError(kScriptCompilerFile, kLineBaseStruct);
    // Copies the base's fields and functions before the body is read. A function with the name of
    // an inherited one is therefore refused as a duplicate.
    definition = *base;
  }
  if (tokens.ExpectOperator("{") != kReadSuccess) RaiseScriptSyntaxError(kScriptCompilerFile, kLineOpenBrace);
  // While this is set, CompileFunction records the struct as the home of each function; it must be
  // null again for functions outside.
  m_struct = &definition;
  CompileStructBody(tokens, definition);
  m_struct = nullptr;
}

void CScriptCompiler::CompileStructBody(CTokenSource& tokens, CStructDefinition& definition) {
  for (;;) {
    std::string word;
    const int kind = tokens.NextToken(word);
    if (kind == kTokenOperator && word == "}") return;
    if (kind != kTokenIdentifier) RaiseScriptSyntaxError(kScriptCompilerFile, kLineClassBody);
    if (word == "function") {
      CompileFunction(tokens, definition);
      continue;
    }
    CScriptType type;
    ParseTypeName(type, tokens, word, false);
    if (type.GetKind() == kKindNone) RaiseScriptSyntaxError(kScriptCompilerFile, kLineNoType);
    CompileMemberDeclaration(tokens, definition.GetDeclarations(), type);
  }
}

// method -> name parameters "{" statements "}"
void CScriptCompiler::CompileMethod(CTokenSource& tokens, CMemberTable& members) {
  const std::string name = ReadName(tokens, kScriptCompilerFile, kLineName);
  if (members.HasMethod(name)) RaiseScriptSyntaxError(kScriptCompilerFile, kLineDuplicate);
  auto owned = std::make_unique<CScriptMethod>();
  CScriptMethod& method = *owned;
  members.AddMethod(name, std::move(owned));
  // The compiler's own scopes go through the same push and pop as the emitted instructions do at
  // run time, so both must stay paired.
  m_scopes.PushFrame();
  method.AppendInstruction(std::make_unique<CScopeInstruction>(CScopeInstruction::kPushFrame, 0));
  DeclareMethodParameters(tokens, method);
  if (tokens.ExpectOperator("{") != kReadSuccess) RaiseScriptSyntaxError(kScriptCompilerFile, kLineOpenBrace);
  m_nestLevel = 0;
  CompileStatementList(tokens, method);
  CloseBody(method);
  m_labelNames.clear();
}

void CScriptCompiler::DeclareMethodParameters(CTokenSource& tokens, CScriptMethod& method) {
  std::vector<CMethodParameter> parameters;
  ParseParameterList(tokens, parameters);
  // Each parameter is declared twice, for name lookup while the body compiles and in the method
  // itself, in the same order.
  for (const CMethodParameter& parameter : parameters) {
    m_scopes.DeclareVariable(parameter.name, parameter.defaultValue);
    method.AddParameter(parameter.name, parameter.defaultValue);
  }
}

// function -> type name "(" { type "$" name } ")" "{" statements "}"
void CScriptCompiler::CompileFunction(CTokenSource& tokens, CMemberTable& members) {
  const std::string typeWord = ReadName(tokens, kScriptCompilerFile, kLineName);
  CScriptType resultType;
  ParseTypeName(resultType, tokens, typeWord, false);
  if (resultType.GetKind() == kKindNone) RaiseScriptSyntaxError(kScriptCompilerFile, kLineNoType);
  // Set before the body is compiled, so that its statements can refer to the result type.
  m_functionResultType = resultType;
  const std::string name = ReadName(tokens, kScriptCompilerFile, kLineName);
  if (members.FindFunction(name)) RaiseScriptSyntaxError(kScriptCompilerFile, kLineDuplicate);
  auto owned = std::make_unique<CScriptMethod>();
  CScriptMethod& function = *owned;
  function.SetResultType(resultType);
  function.SetMemberHome(m_struct);
  // Registered before the body, and given its parameters before the statements are compiled, so a
  // recursive call can be checked against the full list.
  members.AddFunction(name, std::move(owned));
  m_scopes.PushFrame();
  function.AppendInstruction(std::make_unique<CScopeInstruction>(CScopeInstruction::kPushFrame, 0));
  std::vector<CFunctionParameter> parameters;
  ParseFunctionParameterList(tokens, parameters);
  for (const CFunctionParameter& parameter : parameters) {
    // Function parameters carry a type but no default, so each gets the plain variable of its
    // type.
    const CVariable variable(parameter.type);
    m_scopes.DeclareVariable(parameter.name, variable);
    function.AddParameter(parameter.name, variable);
  }
  if (tokens.ExpectOperator("{") != kReadSuccess) RaiseScriptSyntaxError(kScriptCompilerFile, kLineOpenBrace);
  m_nestLevel = 0;
  const int32_t context = m_blockContext;
  m_blockContext = kContextFunction;
  CompileStatementList(tokens, function);
  m_blockContext = context;
  const bool returnsValue = HasInstruction(function, kTypeReturnValue);
  const bool returnsNothing = HasInstruction(function, kTypeReturn);
  // A void function may hold no return with a value; any other needs at least one and may hold no
  // plain return. This looks at which returns occur, not at which paths reach them: an int
  // function whose only return stands inside an "if" passes.
  if (resultType.Is(kKindVoid) ? returnsValue : (!returnsValue || returnsNothing))
    RaiseScriptSyntaxError(kScriptCompilerFile, kLineReturnShape);
  CloseBody(function);
}

void CScriptCompiler::CloseBody(CScriptMethod& method) {
  // Appended before the size check, so the closing instruction counts towards the limit.
  method.AppendInstruction(std::make_unique<CScopeInstruction>(CScopeInstruction::kPopFrame, 0));
  CheckCodeSize(method);
  m_scopes.PopFrame();
  // Labels are unique within one body only.
  m_labelNames.clear();
}

// A body of exactly kMaxCodeSize entries passes, and one entry more is refused.
void CScriptCompiler::CheckCodeSize(const CScriptMethod& body) {
  // A program counter has 16 bits: a longer body would wrap it.
  if (static_cast<size_t>(body.GetCodeSize()) > CScriptMethod::kMaxCodeSize)
    RaiseScriptSyntaxError(kScriptCompilerFile, kLineCodeSize);
}

int32_t CScriptCompiler::TypeNameToKind(const std::string& word, const CScriptClass* scriptClass) {
  static const std::map<std::string, int32_t> kinds = {
      {"int", kKindInt},         {"float", kKindFloat},     {"percent", kKindPercent}, {"bool", kKindBool},
      {"string", kKindString},   {"color", kKindColor},     {"command", kKindCommand}, {"variant", kKindVariant},
      {"void", kKindVoid},       {"vector", kKindVector},   {"list", kKindList},       {"set", kKindSet},
      {"map", kKindMap}};
  // Built-in names are tried first, so a struct named "int" could never be reached as a type.
  // Without a class only the built-in names are known.
  const auto it = kinds.find(word);
  if (it != kinds.end()) return it->second;
  return scriptClass && scriptClass->FindStruct(word) ? kKindStruct : kKindNone;
}

// type -> word [ "<" type { "," type } ">" ]
void CScriptCompiler::ParseTypeName(CScriptType& type, CTokenSource& tokens, const std::string& word, bool consume) {
  // Element types nest by recursion, as deep as the stack can grow.
  if (!RunWithStackRoom(kNestingStackRoom, [&] { ParseTypeNameHere(type, tokens, word, consume); }))
    RaiseScriptSyntaxError(kScriptCompilerFile, kLineElementType);
}

void CScriptCompiler::ParseTypeNameHere(CScriptType& type, CTokenSource& tokens, const std::string& word,
                                        bool consume) {
  const int32_t kind = TypeNameToKind(word, m_class);
  type = CScriptType(kind);
  // Leaves before consuming anything, so a caller that only peeked at the word can still read it
  // as something else.
  if (kind == kKindNone) return;
  if (consume) tokens.SkipToken();
  if (kind == kKindStruct) type.SetClassName(word);
  if (IsOperatorToken(tokens, "<")) {
    tokens.SkipToken();
    // For map<string, int> the first pass adds string and takes the comma, the second adds int and
    // stops at the closing bracket, which is peeked here and skipped after the loop.
    for (;;) {
      std::string elementWord;
      if (tokens.NextToken(elementWord) != kTokenIdentifier)
        RaiseScriptSyntaxError(kScriptCompilerFile, kLineElementType);
      CScriptType element;
      ParseTypeName(element, tokens, elementWord, false);
      if (element.GetKind() == kKindNone) RaiseScriptSyntaxError(kScriptCompilerFile, kLineElementType);
      type.AddElementType(element);
      if (IsOperatorToken(tokens, ">")) break;
      if (tokens.ExpectOperator(",") != kReadSuccess) RaiseScriptSyntaxError(kScriptCompilerFile, kLineElementType);
    }
    tokens.SkipToken();
  }
  // Checked for types without brackets too: a bare "vector" has 0 elements where 1 is needed, and
  // int<int> has 1 where 0 is allowed.
  if (static_cast<size_t>(type.GetElementCount()) != ElementCount(kind))
    RaiseScriptSyntaxError(kScriptCompilerFile, kLineElementCount);
}

void CScriptCompiler::ParseArraySuffix(CTokenSource& tokens, CScriptType& type) {
  // Each pair of brackets wraps the type reached so far: int[][] becomes a vector of int, then a
  // vector of that vector.
  while (IsOperatorToken(tokens, "[")) {
    tokens.SkipToken();
    CScriptType vector(kKindVector);
    vector.AddElementType(type);
    type = vector;
    if (tokens.ExpectOperator("]") != kReadSuccess) RaiseScriptSyntaxError(kScriptCompilerFile, kLineBracket);
  }
}

}  // namespace kvq
