/*
 * Turns a scenario file into the methods of a CScriptClass. Load resets the loader and opens the
 * main text, and ParseFile takes the top-level words; an include runs ParseFile again, and a body
 * goes down through CompileBody to the block and statement functions, which hand command words to
 * FindScenarioCommand. The stack of open files, m_files, gives errors and warnings their place, so
 * it must hold a file while text is compiled. When warnings are wanted, notes taken on the way are
 * judged after the whole text is read.
 */
#include "game/scenario/script_loader.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/nearest_word.h"
#include "foundation/text_reader.h"
#include "game/scenario/scenario_command_table.h"
#include "game/scenario/scenario_file_codes.h"
#include "game/scenario/scenario_refusals.h"
#include "game/scenario/scenario_node_kinds.h"
#include "platform/sjis_utf8.h"
#include "platform/stack_room.h"
#include "scene/node_base.h"
#include "scene/node_path.h"
#include "script/compiler/class_registry.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// What one statement needs at most of the stack: its arguments, conditions and a report.
constexpr size_t kStatementStackRoom = size_t{256} << 10;

// Fixed report lines of the loader.
enum : int {
  kLineEmptyPath = 57,
  kLineFileLoad = 66,
  kLineScriptError = 82,
  kLineTopReader = 100,
  kLinePageName = 107,
  kLinePageEmpty = 109,
  kLinePageTwice = 111,
  kLinePageSize = 113,
  kLineNesting = 115,
  kLineDirectiveEnd = 125,
  kLineDirectiveReader = 127,
  kLineIncludeDepth = 141,
  kLineIncludeLoad = 144,
  kLineBasePathEmpty = 164,
  kLineDirectiveWord = 169,
  kLineTopToken = 178,
  kLineClassName = 191,
  kLineClassOpen = 198,
  kLineClassEnd = 209,
  kLineClassReader = 211,
  kLineMethodName = 219,
  kLineMethodEmpty = 221,
  kLineMethodTwice = 224,
  kLineAliasTwice = 246,
  kLineClassToken = 255,
  kLineBlockOpen = 267,
  kLineBlockEnd = 279,
};

// The names under which a class method is found a second time.
struct EventAlias {
  const char* method;
  const char* alias;
};
constexpr EventAlias kEventAliases[] = {
    {"OnHover", "OnButton_Focus"},     {"OnOutside", "OnButton_UnFocus"}, {"OnDown", "OnButton_Down"},
    {"OnUp", "OnButton_Up"},           {"OnDisable", "OnButton_Disable"}, {"OnEnable", "OnButton_Enable"},
};

// The alias of a method of the class stored as className; empty when the name has none.
std::string AliasOf(const std::string& method, const std::string& className) {
  // className arrives with its "@", so method Main of class Door is also found as "@Door".
  if (method == "Main") return className;
  for (const EventAlias& entry : kEventAliases) {
    if (method == entry.method) return entry.alias;
  }
  return {};
}

bool IsOperator(int kind, const std::string& text, const char* op) { return kind == kTokenOperator && text == op; }

// " (did you mean WORD?)" for the command words an unknown one may have meant; "" when none fits.
// Among the words of the same form: statement words are lower case and take no parentheses
// (wait 500;), commands are capitalized and take them (Wait(500);).
std::string NearestCommandWords(const std::string& word, bool called) {
  std::vector<std::string> words;
  for (const auto& [command, handler] : GetScenarioCommands()) {
    const bool statement = command[0] >= 'a' && command[0] <= 'z';
    // The two flags must differ for a word to stay: a called word is compared with the capitalized
    // commands, a word without parentheses with the lower-case ones. For "wiat 500;" called is
    // false, so "wait" is among the candidates.
    if (statement != called) words.push_back(command);
  }
  return DidYouMean(word, words);
}

// A word (Shift_JIS) that an input method left on wrote with full-width forms of ASCII
// characters, which join the word: the note naming them (": its "（", "）" are full-width
// characters, where ASCII "(", ")" are meant (Wait(500))"; "" when it has none) and the word
// as ASCII (UTF-8).
struct CFullWidthReading {
  std::string note;
  std::string ascii;
};

CFullWidthReading ReadFullWidth(const std::string& word) {
  const std::string utf8 = SjisToUtf8(word);
  CFullWidthReading reading;
  std::string found, meant;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length of the UTF-8 sequence: below 0x80 one byte, from 0xF0 four,
    // from 0xE0 three, otherwise two.
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // The shift leaves the payload bits of the lead byte. For the bytes EF BC 88 the length is 3
    // and the mask 0x0F, giving 0xF; the loop then makes 0x3FC and 0xFF08, the full-width "(".
    uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
      point = point << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    // U+FF01 to U+FF5E are "!" to "~" in full width; U+3000 is the full-width space.
    const bool fullWidth = (point >= 0xFF01 && point <= 0xFF5E) || point == 0x3000;
    // Full-width forms lie 0xFEE0 above their ASCII twins, so 0xFF08 becomes 0x28, "(". The value
    // has a meaning only when fullWidth holds, and is used only then.
    const char plain = point == 0x3000 ? ' ' : static_cast<char>(point - 0xFEE0);
    if (fullWidth) {
      const std::string list = found.empty() ? "" : ", ";
      found += list + "\"" + utf8.substr(i, length) + "\"";
      meant += list + "\"" + plain + "\"";
    }
    reading.ascii += fullWidth ? std::string(1, plain) : utf8.substr(i, length);
    i += length;
  }
  if (!found.empty()) {
    // The note goes back to Shift_JIS because it is appended to a word taken from the file; ascii
    // stays UTF-8.
    reading.note = Utf8ToSjis(": its " + found + " are full-width characters, where ASCII " + meant + " are meant (" +
                              reading.ascii + ")");
  }
  return reading;
}

// What follows "unknown command word WORD compiles to nothing": its full-width characters, and
// the nearest command word to what it reads as without them.
std::string UnknownWordNote(const std::string& word, bool called) {
  const CFullWidthReading reading = ReadFullWidth(word);
  if (reading.note.empty()) return NearestCommandWords(word, called);
  const std::string& ascii = reading.ascii;
  size_t end = 0;
  while (end < ascii.size() && (std::isalnum(static_cast<unsigned char>(ascii[end])) || ascii[end] == '_')) ++end;
  const std::string name = ascii.substr(0, end);
  // "Wait（500）" reads as "Wait(500)", whose name Wait is a known command, so naming the full-width
  // characters is enough. "Wiat（500）" gives the unknown name Wiat and gets a suggestion too.
  if (name.empty() || GetScenarioCommands().count(name) != 0) return reading.note;
  // The parenthesis was part of the word here, so whether the word is called is judged from its
  // ASCII form and not from the parameter.
  return reading.note + NearestCommandWords(name, end < ascii.size() && ascii[end] == '(');
}

[[noreturn]] void RefuseGrammar(int line, const std::string& what) {
  RaiseScriptSyntaxError(kScenarioCompilerFile, line, what);
}

constexpr const char* kTopWords = "page, class or \"#\" at the top of the file";

// A token the reader cannot read, where a statement or a top-level word was expected.
[[noreturn]] void RefuseUnreadable(const CTextReader& reader, const std::string& expected, int kind,
                                   const std::string& token) {
  // Lines are ended by CR LF (or LF, which the packer turns into CR LF): a CR alone is no blank.
  if (reader.GetCursor() < reader.GetTextEnd() && *reader.GetCursor() == '\r') {
    RefuseGrammar(kLineTopReader,
                  "a line ends in a carriage return alone (CR without LF): save the file with LF or CR LF line ends");
  }
  RefuseToken(kScenarioCompilerFile, kLineTopReader, expected, kind, token);
}

// The game reads scenario files from the data archives only.
class CArchiveTextSource : public CScenarioTextSource {
 public:
  // Answers 0 on success and otherwise the stream's own result, with text left as it was. The
  // bytes are copied by size, because the stream and its data end with this call.
  int Read(const CFilePath& path, std::string& text) override {
    CFileStream stream;
    const int result = stream.Load(path, false);
    if (result != 0) return result;
    text.assign(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
    return 0;
  }
};

}  // namespace

void RegisterScenarioClass(CClassRegistry& registry, const CFilePath& path) {
  // A path already registered keeps its class, and the file is not read again.
  if (registry.Find(path)) return;
  auto scriptClass = std::make_unique<CScriptClass>();
  CScriptLoader loader;
  loader.Load(path, *scriptClass);
  // Added after Load returns, so a file that is refused leaves no half-filled class in the
  // registry.
  registry.Add(path, std::move(scriptClass), false);
}

CScriptLoader::CScriptLoader() = default;
CScriptLoader::~CScriptLoader() = default;

bool CScriptLoader::GetSourcePosition(CFilePath& path, int& line) const {
  // Without an open file there is no position, and path and line stay untouched. Otherwise the
  // last entry is the innermost include, the file being read now.
  if (m_files.empty()) return false;
  path = m_files.back().path;
  line = m_files.back().reader->GetLine();
  return true;
}

bool CScriptLoader::GetErrorPlace(std::string& file, int& line) const {
  CFilePath path;
  // With no file of its own open, as when the main file cannot be read, the loader passes the
  // question to the place that was current when Load began; without one the answer is false.
  if (!GetSourcePosition(path, line)) return m_askingPlace && m_askingPlace->GetErrorPlace(file, line);
  file = ErrorPlaceName(path);
  return true;
}

void CScriptLoader::Warn(const CTextReader& reader, const std::string& text, ScenarioRemark kind) const {
  // The line is where the reader stands at the time of the call, so a warning has to be given
  // before further tokens are taken.
  if (!m_warnings || m_files.empty()) return;
  m_warnings(m_files.back().path, reader.GetLine(), text, kind);
}

std::string CScriptLoader::DescribeArgument(const char* name) const {
  return m_command.empty() ? std::string("argument ") + name : m_command + " argument " + name;
}

void CScriptLoader::RefuseArgument(int fileCode, int line, const char* name, const std::string& expected,
                                   const std::string& found) const {
  // The scope has to be alive while RefuseWord raises the error, so that the report can ask it for
  // the argument's description; the text is built only if asked for.
  const CErrorSubjectScope subject([this, name] { return DescribeArgument(name); });
  RefuseWord(fileCode, line, expected, found);
}

void CScriptLoader::Load(const CFilePath& path, CScriptClass& scriptClass) {
  if (path.GetRawPath().empty()) RaiseFatalInternalError(kScenarioCompilerFile, kLineEmptyPath);
  m_baseTextInterval = 100;
  m_scriptPath = path;
  m_scriptDirectory = path.GetDirectory() + "\\";
  // Paths start out relative to the script's own directory, until a #base_path changes that.
  m_currentBasePath = m_scriptDirectory;
  m_files.clear();
  m_jumps.clear();
  m_selected.clear();
  m_madeInside.clear();
  m_namedNodes.clear();
  m_everDeleted.clear();
  m_requests.clear();
  m_drawEffects.clear();
  m_madeKinds.clear();
  m_everCreated.clear();
  m_nesting = 0;
  // The place innermost before this loader's own: the free function, not the member of that name.
  m_askingPlace = kvq::CurrentSourceLine();
  // Opened after the asking place is saved; in the other order the loader could find itself as the
  // one that asked.
  const CErrorPlaceScope place(*this);
  scriptClass.SetScenario(true);
  // Outside the try, so a main file that cannot be read gets its load error and not the script
  // error below.
  CTextReader& reader = OpenText(path, kLineFileLoad);
  try {
    ParseFile(reader, scriptClass);
  } catch (const CException&) {
    // CloseText has not run when an exception arrives from ParseFile, so m_files still ends with
    // the file that was being read and the report can name it.
    RaiseFatalScriptError(kScenarioCompilerFile, kLineScriptError);
  }
  CloseText();
  // Comes after the main text is closed; the remarks below carry the file and line noted with them
  // and need no open reader.
  RemarkOnWholeFile(scriptClass);
}

void CScriptLoader::NoteJump(const CTextReader& reader, const std::string& page) {
  // File and line are copied now, because the remark is made when the reader is gone. The page
  // itself may stand further down the file, so it cannot be checked yet.
  if (m_warnings) m_jumps.push_back({page, m_files.back().path, reader.GetLine()});
}

void CScriptLoader::NoteSelected(const CTextReader& reader, const std::string& name) {
  if (m_warnings) m_selected.push_back({name, m_files.back().path, reader.GetLine()});
}

void CScriptLoader::NoteRequest(const CTextReader& reader, const std::string& name, const std::string& word) {
  if (m_warnings) m_requests.push_back({{name, m_files.back().path, reader.GetLine()}, word});
}

void CScriptLoader::NoteDrawEffect(const CTextReader& reader, const std::string& name) {
  if (m_warnings) m_drawEffects.push_back({name, m_files.back().path, reader.GetLine()});
}

void CScriptLoader::NoteMadeKind(const std::string& name, const CNodeBase& node) {
  if (!m_warnings) return;
  const MadeKind kind{RequestWordsOf(node), TakesDrawEffects(node), m_command};
  // The first creation of a name sets its entry, along with the command that later remarks quote.
  const auto [made, inserted] = m_madeKinds.try_emplace(name, kind);
  if (inserted) return;
  // A name made as different kinds has no certain answer. If it is made once as a text with words
  // and once as a picture with none, the words are reset, and since nothing sets them again the
  // name stays unknown and draws no remark.
  if (made->second.words != kind.words) made->second.words.reset();
  if (made->second.drawEffects != kind.drawEffects) made->second.drawEffects.reset();
}

bool CScriptLoader::MayTake(const std::string& name, const std::string& word) const {
  const auto made = m_madeKinds.find(name);
  // In doubt the answer is yes: a name never noted, or one with unknown words, accepts every word,
  // so a remark is made only on a known mismatch.
  if (made == m_madeKinds.end() || !made->second.words) return true;
  const std::vector<std::string>& words = *made->second.words;
  return std::find(words.begin(), words.end(), word) != words.end();
}

// A word that the node ignores: the story goes on as if the line were not there.
void CScriptLoader::RemarkOnRequests() const {
  for (const RequestLine& request : m_requests) {
    if (MayTake(request.target.name, request.word)) continue;
    // Neither at() nor the dereference below can fail: MayTake answers false only for a name that
    // is in the map with its words known.
    const MadeKind& made = m_madeKinds.at(request.target.name);
    const std::vector<std::string>& words = *made.words;
    std::string text = "Request \"" + request.word + "\" does nothing to \"" + request.target.name + "\", made by " +
                       made.command + ": ";
    text += words.empty() ? "it takes no commands" : "it takes " + ListWords(words) + DidYouMean(request.word, words);
    m_warnings(request.target.file, request.target.line, text, ScenarioRemark::kWarning);
  }
}

// A node that passes draw effects over: the line draws nothing and gives WaitEffect nothing to
// wait for.
void CScriptLoader::RemarkOnDrawEffects() const {
  for (const NamedLine& effect : m_drawEffects) {
    const auto made = m_madeKinds.find(effect.name);
    // An unknown answer counts as taking effects, so a name made as mixed kinds is passed over.
    if (made == m_madeKinds.end() || made->second.drawEffects.value_or(true)) continue;
    m_warnings(effect.file, effect.line,
               "the draw effect does nothing to \"" + effect.name + "\", made by " + made->second.command +
                   ": only pictures, colours, texts and balloons take one; its children take it with \"" +
                   effect.name + "/*\"",
               ScenarioRemark::kWarning);
  }
}

// Also runs when nobody listens for warnings: the notes walked here are taken only with a
// listener, so the loops are then empty and m_warnings is not called.
void CScriptLoader::RemarkOnWholeFile(const CScriptClass& scriptClass) const {
  for (const NamedLine& jump : m_jumps) {
    if (scriptClass.GetMembers().HasMethod(jump.name)) continue;
    m_warnings(jump.file, jump.line, Utf8ToSjis(scriptClass.DescribeMissingStart(m_scriptPath, jump.name)),
               ScenarioRemark::kRefusal);
  }
  for (const NamedLine& selected : m_selected) {
    // m_everCreated keeps names from every body and from branches that may not run, and a Delete
    // does not remove them; one creation anywhere in the text silences this remark.
    if (m_everCreated.count(selected.name) != 0) continue;
    m_warnings(selected.file, selected.line,
               "select waits for a click on \"" + selected.name +
                   "\", which no line of this file makes: unless another file made it, the story waits for ever",
               ScenarioRemark::kWarning);
  }
  RemarkOnUnmadeNodes();
  RemarkOnRequests();
  RemarkOnDrawEffects();
}

CTextReader& CScriptLoader::OpenText(const CFilePath& path, int failLine) {
  CArchiveTextSource archives;
  CScenarioTextSource& source = m_source ? *m_source : archives;
  std::string text;
  // The source says where it looked, as the archives do; one that does not is named by the file alone.
  SetFileFailure("");
  const int result = source.Read(path, text);
  // The failed file is not on m_files yet, so an include that cannot be read is reported at the
  // line of the file that asked for it.
  if (result != 0) {
    NoteFileFailure();
    NoteErrorDetail("cannot read the scenario file \"" + ErrorPlaceName(path) + "\"");
    RaiseLoadError(kScenarioCompilerFile, failLine, static_cast<uint32_t>(result));
  }
  auto reader = std::make_unique<CTextReader>(text, true);
  reader->SetOperators(InitDefaultOperators());
  // The reader is held by pointer, so the reference returned here stays valid while nested
  // includes add entries; it ends with the matching CloseText.
  m_files.push_back({path, std::move(reader)});
  return *m_files.back().reader;
}

void CScriptLoader::CloseText() { m_files.pop_back(); }

// file -> { "page" NAME block | "#" directive | "class" NAME "{" { "method" NAME block } "}" }
void CScriptLoader::ParseFile(CTextReader& reader, CScriptClass& scriptClass) {
  // Belongs to this call, so a page name is checked against the pages of the same text and not
  // against those of an including or included file.
  std::set<std::string> pageNames;
  std::string token;
  for (;;) {
    const int kind = reader.NextToken(token);
    // The end of the text is accepted here, between top-level entries; inside a class or a block
    // it is refused.
    if (kind == kReadEndOfText) return;
    if (IsUnreadableToken(kind)) RefuseUnreadable(reader, kTopWords, kind, token);
    if (kind == kTokenIdentifier && token == "page") {
      std::string name;
      if (reader.ReadIdentifier(name) != kReadSuccess)
        RefuseNextToken(kScenarioCompilerFile, kLinePageName, "a page name after page", reader);
      if (name.empty()) RefuseGrammar(kLinePageEmpty, "the page has no name");
      if (!pageNames.insert(name).second)
        RefuseGrammar(kLinePageTwice, "this file has a page " + QuoteForDetail(name) + " already");
      auto method = std::make_unique<CScriptMethod>();
      // The reference is taken before the move leaves method null. The class owns the page from
      // AddMethod on, while its code is still to be compiled.
      CScriptMethod& body = *method;
      scriptClass.GetMembers().AddMethod(name, std::move(method));
      CompileBody(reader, body);
    } else if (IsOperator(kind, token, "#")) {
      CompileDirective(reader, scriptClass);
    } else if (kind == kTokenIdentifier && token == "class") {
      CompileClass(reader, scriptClass);
    } else {
      RefuseToken(kScenarioCompilerFile, kLineTopToken, kTopWords, kind, token);
    }
  }
}

// directive -> "include" PATH | "base_path" TEXT
void CScriptLoader::CompileDirective(CTextReader& reader, CScriptClass& scriptClass) {
  std::string word;
  const int kind = reader.NextToken(word);
  static constexpr const char* kDirectiveWords = "include or base_path after \"#\"";
  if (kind == kReadEndOfText) RefuseToken(kScenarioCompilerFile, kLineDirectiveEnd, kDirectiveWords, kind, word);
  if (IsUnreadableToken(kind)) RefuseToken(kScenarioCompilerFile, kLineDirectiveReader, kDirectiveWords, kind, word);
  if (kind != kTokenIdentifier || (word != "include" && word != "base_path"))
    RefuseToken(kScenarioCompilerFile, kLineDirectiveWord, kDirectiveWords, kind, word);
  // Gives argument errors their subject, such as "#base_path argument FOLDER".
  m_command = "#" + word;
  if (word == "include") {
    CompileInclude(reader, scriptClass);
  } else {
    std::string directory;
    ReadScenarioArgument(*this, reader, {ArgText, "FOLDER", directory});
    if (directory.empty()) RefuseGrammar(kLineBasePathEmpty, "#base_path argument FOLDER is empty");
    // Combined with the script's directory and not with the current base path, so a second
    // #base_path replaces the first and does not nest in it. In an included file it still starts
    // from the main script's directory.
    m_currentBasePath = CombinePath(m_scriptDirectory, directory);
  }
  m_command.clear();
}

void CScriptLoader::CompileInclude(CTextReader& reader, CScriptClass& scriptClass) {
  std::string path;
  ReadFilePath(reader, path);
  // Cleared before the included text is parsed, so that its errors are not put down to #include.
  m_command.clear();
  // A file that includes itself, directly or through others, ends here.
  if (static_cast<int>(m_files.size()) > kMaxIncludeDepth) {
    // m_files counts the main file as well, so with a limit of N the main file can have N includes
    // open below it, and the next one is refused.
    RefuseGrammar(kLineIncludeDepth, "includes nest deeper than " + std::to_string(kMaxIncludeDepth) +
                                         " files (does a file include itself?)");
  }
  // The included text starts with the base path of the file that includes it, and a #base_path
  // inside it lasts until its end; the restore below keeps it from leaking out.
  const std::string savedBasePath = m_currentBasePath;
  ParseFile(OpenText(CFilePath(path), kLineIncludeLoad), scriptClass);
  CloseText();
  m_currentBasePath = savedBasePath;
}

// class -> "class" NAME "{" { "method" NAME block } "}"
void CScriptLoader::CompileClass(CTextReader& reader, CScriptClass& scriptClass) {
  std::string name;
  if (reader.ReadIdentifier(name) != kReadSuccess)
    RefuseNextToken(kScenarioCompilerFile, kLineClassName, "a class name after class", reader);
  const std::string className = "@" + name;
  if (reader.ExpectOperator("{") != kReadSuccess)
    RefuseNextToken(kScenarioCompilerFile, kLineClassOpen, "\"{\" after class " + name, reader);
  auto owned = std::make_unique<CMemberTable>();
  CMemberTable& table = *owned;
  scriptClass.AddClass(className, std::move(owned));
  // Holds method names and aliases together, so a clash is caught in either order: OnButton_Focus
  // after OnHover fails at the method check, OnHover after OnButton_Focus at the alias check.
  std::set<std::string> used;
  std::string token;
  for (;;) {
    const int kind = reader.NextToken(token);
    const std::string classWords = "method or the \"}\" that closes class " + name;
    if (kind == kReadEndOfText) RefuseToken(kScenarioCompilerFile, kLineClassEnd, classWords, kind, token);
    if (IsUnreadableToken(kind)) RefuseToken(kScenarioCompilerFile, kLineClassReader, classWords, kind, token);
    if (IsOperator(kind, token, "}")) return;
    if (kind != kTokenIdentifier || token != "method")
      RefuseToken(kScenarioCompilerFile, kLineClassToken, classWords, kind, token);
    std::string methodName;
    if (reader.ReadIdentifier(methodName) != kReadSuccess)
      RefuseNextToken(kScenarioCompilerFile, kLineMethodName, "a method name after method", reader);
    if (methodName.empty()) RefuseGrammar(kLineMethodEmpty, "the method has no name");
    if (!used.insert(methodName).second) {
      RefuseGrammar(kLineMethodTwice, "class " + name + " has a method " + QuoteForDetail(methodName) +
                                          " already (or an event method of that other name)");
    }
    auto method = std::make_unique<CScriptMethod>();
    CScriptMethod& body = *method;
    table.AddMethod(methodName, std::move(method));
    CompileBody(reader, body);
    const std::string alias = AliasOf(methodName, className);
    if (alias.empty()) continue;
    if (!used.insert(alias).second) {
      RefuseGrammar(kLineAliasTwice, "class " + name + " has a method " + QuoteForDetail(alias) + ", which method " +
                                         QuoteForDetail(methodName) + " is also called");
    }
    // The alias gets a copy of the code, since the table owns each method separately. It has to
    // follow CompileBody, as the body is empty before that.
    table.AddMethod(alias, body.CloneCode());
  }
}

void CScriptLoader::CompileBody(CTextReader& reader, CScriptMethod& method) {
  // These sets describe what is known within one body; one page says nothing certain about the
  // nodes another page finds. The records for the whole file, such as m_everCreated, are kept.
  m_createdNames.clear();
  m_surelyCreated.clear();
  m_exiting.clear();
  m_surelyDeleted.clear();
  CompileBlock(reader, method);
  // Skip counts and jumps are 16-bit program counters: a longer body could not run.
  if (static_cast<size_t>(method.GetCodeSize()) > CScriptMethod::kMaxCodeSize) {
    RefuseGrammar(kLinePageSize, "the body compiles to " + std::to_string(method.GetCodeSize()) +
                                     " entries, more than " + std::to_string(CScriptMethod::kMaxCodeSize) +
                                     ": split it into pages");
  }
}

void CScriptLoader::CompileBlock(CTextReader& reader, CScriptMethod& method) {
  if (reader.ExpectOperator("{") != kReadSuccess)
    RefuseNextToken(kScenarioCompilerFile, kLineBlockOpen, "\"{\" to open the body", reader);
  CompileBlockBody(reader, method);
}

void CScriptLoader::CompileBlockBody(CTextReader& reader, CScriptMethod& method) {
  // Read before any statement is taken, while the reader still stands at the "{", so that a
  // missing "}" can be reported with the line of its opening brace.
  const int opened = reader.GetLine();
  for (;;) {
    const StatementResult result = CompileScenarioStatement(reader, method);
    if (result == kBlockClosed) return;
    if (result == kEndOfText) {
      // An unclosed comment swallows the closing brace, so its line is named as the likely cause
      // when there is one.
      const int comment = reader.GetUnclosedCommentLine();
      RefuseToken(kScenarioCompilerFile, kLineBlockEnd,
                  "the \"}\" that closes the \"{\" of line " + std::to_string(opened) +
                      (comment > 0 ? " (the \"/*\" of line " + std::to_string(comment) + " is never closed)" : ""),
                  kReadEndOfText, "");
    }
  }
}

// statement -> "}" | "{" block-body | COMMAND arguments | any other token (skipped)
CScriptLoader::StatementResult CScriptLoader::CompileScenarioStatement(CTextReader& reader, CScriptMethod& method) {
  // Statements recurse, "else if" chains as well as nesting: where the stack can grow no more
  // the statement is refused as nested too deep.
  StatementResult result = kStatementDone;
  // The lambda hands its answer back through result; a false return means that there was not
  // enough stack to run it.
  if (!RunWithStackRoom(kStatementStackRoom, [&] { result = CompileStatementHere(reader, method); }))
    RefuseGrammar(kLineNesting, "blocks and statements nest deeper than the stack can hold");
  return result;
}

CScriptLoader::StatementResult CScriptLoader::CompileStatementHere(CTextReader& reader, CScriptMethod& method) {
  // The destructor lowers the depth on each way out, a raised error included, so that neighbouring
  // statements do not add up as if they were nested.
  struct Nesting {
    int& depth;
    ~Nesting() { --depth; }
  } nesting{++m_nesting};
  if (m_nesting > kMaxNesting)
    RefuseGrammar(kLineNesting, "blocks and statements nest deeper than " + std::to_string(kMaxNesting));
  std::string token;
  const int kind = reader.NextToken(token);
  if (kind == kReadEndOfText) return kEndOfText;
  // A token the reader cannot read could not be skipped either.
  if (IsUnreadableToken(kind)) RefuseUnreadable(reader, "a statement", kind, token);
  // An unknown statement is warned of once: in Foo(bar, baz); the warning names Foo, and bar and
  // baz are passed over. A semicolon, a brace or a known command word ends the stretch.
  if (kind == kTokenOperator && (token == "}" || token == "{" || token == ";")) m_inUnknownStatement = false;
  if (IsOperator(kind, token, "}")) return kBlockClosed;
  if (IsOperator(kind, token, "{")) {
    CompileBlockBody(reader, method);
    return kStatementDone;
  }
  // Both are taken before the command compiles, which adds entries and moves the reader on; a
  // statement spread over several lines is thus placed at its command word.
  const int32_t firstEntry = method.GetCodeSize();
  const int line = reader.GetLine();
  if (kind == kTokenIdentifier && FindScenarioCommand(token, reader, method)) {
    m_inUnknownStatement = false;
    NoteStatementPlace(method, firstEntry, line);
    return kStatementDone;
  }
  if (kind == kTokenIdentifier && !m_inUnknownStatement) {
    std::string next;
    const bool called = IsOperator(reader.PeekToken(next), next, "(");
    Warn(reader, "unknown command word " + token + " compiles to nothing" + UnknownWordNote(token, called));
    m_inUnknownStatement = true;
  }
  // The token is already taken, so a stray one, or the ";" after a statement, is skipped and the
  // block goes on with the next.
  return kStatementDone;
}

void CScriptLoader::ReadFilePath(CTextReader& reader, std::string& path) {
  ReadScenarioArgument(*this, reader, {ArgFilePath, "FILE", path});
}

std::unique_ptr<CScriptMethod> CScriptLoader::CompileScratchStatement(CTextReader& reader) {
  // While the depth is above 0 the statement may not run, so NoteCreated and NoteDeleted do not
  // record its effects as certain. The destructor restores the depth on an error too.
  struct Branch {
    int& depth;
    ~Branch() { --depth; }
  } branch{++m_branchDepth};
  // The code goes into a method of its own and not into the body being compiled, so its number of
  // entries can be known before it is joined to anything.
  auto scratch = std::make_unique<CScriptMethod>();
  // The end of the text compiles nothing here: the next required token reports it.
  CompileScenarioStatement(reader, *scratch);
  return scratch;
}

void CScriptLoader::NoteStatementPlace(CScriptMethod& method, int32_t firstEntry, int line) const {
  // A statement that compiled to nothing has no entry to mark; firstEntry would be the index of
  // whatever statement comes next.
  if (method.GetCodeSize() == firstEntry) return;
  method.SetSourcePlace(firstEntry, std::make_shared<CSourceLine>(ErrorPlaceName(m_files.back().path), line));
}

// Needs an open file, since the last entry of m_files is read without a check.
CSourceLine CScriptLoader::CurrentSourceLine() const {
  return CSourceLine(ErrorPlaceName(m_files.back().path), m_files.back().reader->GetLine());
}

void CScriptLoader::NoteCreated(const CTextReader& reader, const std::string& name) {
  // The parents are checked before the name itself enters any of the sets.
  CheckParentsOf(reader, name);
  m_everCreated.insert(name);
  m_surelyDeleted.erase(name);
  const auto made = m_surelyCreated.find(name);
  // Three degrees of certainty, the strongest first: a name that surely exists is a refusal, one
  // that may still be fading out is a warning to wait, and one created somewhere earlier, perhaps
  // in a branch, is a plain warning.
  if (made != m_surelyCreated.end()) {
    Warn(reader, Utf8ToSjis(DescribeExistingName(name, made->second, false)), ScenarioRemark::kRefusal);
  } else if (m_exiting.erase(name) > 0) {
    Warn(reader, "\"" + name + "\" is created again while it may still be leaving after Request \"Exit\": WaitAction(\"" +
                     name + "\") first");
  } else if (!m_createdNames.insert(name).second) {
    Warn(reader, "\"" + name + "\" is created again without Delete");
  }
  // A creation inside a branch leaves the name in m_createdNames alone, so making it again draws
  // the mild warning and not the refusal.
  if (m_branchDepth == 0) {
    m_surelyCreated.insert_or_assign(name, CurrentSourceLine());
  }
}

// The order of the two tests matters: the name stops being surely there even when the exit stands
// in a branch, but it counts as exiting only when the exit is certain to run.
void CScriptLoader::NoteExiting(const std::string& name) {
  // Until its fade ends the node is still there: making its name again may stop the game.
  if (m_surelyCreated.erase(name) > 0 && m_branchDepth == 0) m_exiting.insert(name);
}

void CScriptLoader::NoteActionAwaited(const std::string& name) {
  // Waiting on a name that is not exiting changes nothing; for one that is, the end of its action
  // is treated as its deletion.
  if (m_exiting.erase(name) > 0) NoteDeleted(name);
}

void CScriptLoader::NoteDeleted(const std::string& path) {
  for (const std::string& name : SplitCommaList(path)) {
    // A wildcard may delete any of them.
    if (name.find('*') != std::string::npos) {
      // Everything is forgotten, so the names left in the list need no look. This may miss a
      // repeated creation but raises no false refusal.
      m_createdNames.clear();
      m_surelyCreated.clear();
      return;
    }
    m_everDeleted.insert(name);
    if (m_branchDepth == 0) m_surelyDeleted.insert_or_assign(name, CurrentSourceLine());
    // The node goes with its children.
    m_createdNames.erase(name);
    // Done inside branches too: a deletion that may have happened is enough to drop the certainty
    // that the node exists.
    m_surelyCreated.erase(name);
    // The slash keeps siblings out: deleting "A" takes "A/B" and "A/B/C" but leaves "AB". Names
    // with that prefix stand together in the sorted sets, so each loop starts at the first and
    // stops at the first name without it; erase gives the next position.
    const std::string parent = name + "/";
    for (auto it = m_createdNames.lower_bound(parent); it != m_createdNames.end() && it->starts_with(parent);) {
      it = m_createdNames.erase(it);
    }
    for (auto it = m_surelyCreated.lower_bound(parent); it != m_surelyCreated.end() && it->first.starts_with(parent);) {
      it = m_surelyCreated.erase(it);
    }
  }
}

}  // namespace kvq
