/*
 * Compiles the text of the flow file into a flat list of nodes by recursive descent. Load reads
 * the file and passes its text to Parse, which resets the state that the methods share (base path,
 * nesting depth, labels) and lets ParseFlowFile call down through blocks to single statements. The
 * bodies of if and while go into lists of their own first, because the skips and jumps around them
 * need their node counts. A mistake goes to a refusal helper, and the code after such a call
 * relies on it not returning.
 */
#include "game/scenario/flow_file_reader.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/file_stream.h"
#include "foundation/text_reader.h"
#include "foundation/token_source.h"
#include "game/scenario/scenario_refusals.h"
#include "game/scenario/script_loader.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kFlowFile = 30024;

// Fixed report lines of the flow file.
enum : int {
  // Two of these serve more than one rule: kLineTopReader also reports an unreadable token inside
  // a block, and kLineArgumentsClose the ")" of both kinds of entry. The detail text tells them
  // apart.
  kLineLoad = 424,
  kLineTopReader = 451,
  kLineSceneOpen = 457,
  kLineDirectiveEnd = 463,
  kLineDirectiveReader = 464,
  kLineBasePathEmpty = 470,
  kLineDirectiveWord = 475,
  kLineTopToken = 480,
  kLineBlockEnd = 492,
  kLineNesting = 493,
  kLineIfEmpty = 505,
  kLineWhileEmpty = 543,
  kLineOperateEmpty = 570,
  kLineStraySemicolon = 601,
  kLineStrayComma = 605,
  kLineLabelWord = 632,
  kLineLabelClose = 636,
  kLineMovieCommaClose = 673,
  kLineMovieComma = 674,
  kLineSemicolon = 679,
  kLineArgumentsOpen = 684,
  kLineArgumentsClose = 726,
  kLineBasePathString = 782,
  kLinePathString = 790,
  kLineFlowConditionOpen = 800,
  kLineFlowConditionClose = 802,
};

bool IsOperator(int kind, const std::string& text, const char* op) { return kind == kTokenOperator && text == op; }

bool IsWord(int kind, const std::string& text, const char* word) { return kind == kTokenIdentifier && text == word; }

constexpr const char* kFlowTopWords = "scene or \"#\" at the top of the flow file";

// The expression of a flow statement; the evaluator refuses a malformed one with its own box,
// and this names what it read.
std::string ReadFlowExpression(CTextReader& reader, const char* word) {
  // The quote is taken from the reader when the lambda runs, so it begins where reading stands at
  // that moment.
  const CErrorSubjectScope subject(
      [&reader, word] { return std::string(word) + " expression " + QuoteForDetail(RestOfLine(reader)); });
  return ReadConditionText(reader);
}

// Peeking leaves the token in place, for the caller to consume or for RefuseNextToken to name.
bool PeekIsOperator(CTextReader& reader, const char* op) {
  std::string token;
  return IsOperator(reader.PeekToken(token), token, op);
}

// Counts the nesting of blocks and block statements for as long as it lives.
class CNestingScope {
 public:
  CNestingScope(int& depth, int limit) : m_depth(depth) {
    // A depth equal to the limit is still accepted; the next level is refused.
    if (++m_depth > limit)
      RaiseScriptSyntaxError(kFlowFile, kLineNesting,
                             "blocks and statements nest deeper than " + std::to_string(limit));
  }
  ~CNestingScope() { --m_depth; }
  CNestingScope(const CNestingScope&) = delete;
  CNestingScope& operator=(const CNestingScope&) = delete;

 private:
  int& m_depth;
};

}  // namespace

void CFlowFileReader::Load(const CFilePath& path, FlowStatements& nodes) {
  CFileStream stream;
  const int result = stream.Load(path, false);
  if (result != 0) {
    // Both notes must precede the raise, since the load error is fatal.
    NoteFileFailure();
    NoteErrorDetail("cannot read the flow file \"" + ErrorPlaceName(path) + "\"");
    RaiseLoadError(kFlowFile, kLineLoad, static_cast<uint32_t>(result));
  }
  // The size is passed explicitly, so the text needs no terminating zero.
  const std::string text(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
  // GetDirectory's result gets the trailing backslash that Parse expects of its directory.
  Parse(text, path.GetDirectory() + "\\", nodes, ErrorPlaceName(path));
}

// Appends to nodes without clearing them. The warning sink is the one setting that carries over
// from an earlier parse.
void CFlowFileReader::Parse(const std::string& text, const std::string& directory, FlowStatements& nodes,
                            const std::string& fileName) {
  m_fileName = fileName;
  m_directory = directory;
  m_basePath = directory;
  // A scope whose constructor raises never runs its destructor, so a refused text can leave the
  // depth raised; each parse starts again from zero.
  m_nesting = 0;
  m_labels.clear();
  CTextReader reader(text, true);
  reader.SetOperators(InitDefaultOperators());
  m_reader = &reader;
  const CErrorPlaceScope place(*this);
  ParseFlowFile(reader, nodes);
  m_reader = nullptr;
}

bool CFlowFileReader::GetErrorPlace(std::string& file, int& line) const {
  // Without a reader there is no current line, and file and line stay untouched.
  if (!m_reader) return false;
  file = m_fileName;
  line = m_reader->GetLine();
  return true;
}

// file -> { "scene" "{" statements "}" | "#" "base_path" STRING }
void CFlowFileReader::ParseFlowFile(CTextReader& reader, FlowStatements& nodes) {
  for (;;) {
    std::string token;
    const int kind = reader.NextToken(token);
    if (kind == kReadEndOfText) return;
    if (IsUnreadableToken(kind)) RefuseToken(kFlowFile, kLineTopReader, kFlowTopWords, kind, token);
    if (IsWord(kind, token, "scene")) {
      ExpectOperator(reader, kFlowFile, kLineSceneOpen, "{", "after scene");
      // Several scene blocks append to the same list, so the nodes of a later block directly
      // follow those of an earlier one.
      ReadBlockBody(reader, nodes);
    } else if (IsOperator(kind, token, "#")) {
      // The directive is known only at this level. Inside a block its tokens are passed over like
      // other unknown ones and the base path stays as it was.
      ReadBasePath(reader);
    } else {
      RefuseToken(kFlowFile, kLineTopToken, kFlowTopWords, kind, token);
    }
  }
}

void CFlowFileReader::ReadBasePath(CTextReader& reader) {
  std::string word;
  const int kind = reader.NextToken(word);
  static constexpr const char* kDirectiveWords = "base_path after \"#\"";
  if (kind == kReadEndOfText) RefuseToken(kFlowFile, kLineDirectiveEnd, kDirectiveWords, kind, word);
  if (IsUnreadableToken(kind)) RefuseToken(kFlowFile, kLineDirectiveReader, kDirectiveWords, kind, word);
  if (!IsWord(kind, word, "base_path")) RefuseToken(kFlowFile, kLineDirectiveWord, kDirectiveWords, kind, word);
  std::string directory;
  if (reader.ReadStringLiteral(directory) != kReadSuccess)
    RefuseNextToken(kFlowFile, kLineBasePathString, "a folder in double quotes on one line after #base_path", reader);
  if (directory.empty()) RaiseScriptSyntaxError(kFlowFile, kLineBasePathEmpty, "the folder of #base_path is empty");
  // The folder is joined to the flow file's own directory, not to the current base path, so a
  // second directive replaces the first instead of adding to it.
  m_basePath = CombinePath(m_directory, directory);
}

void CFlowFileReader::ReadBlockBody(CTextReader& reader, FlowStatements& nodes) {
  // A braced body costs a level on top of its if or while: in a scene, the scene's block is level
  // 1, an if in it level 2 and the braces of that if level 3.
  const CNestingScope nesting(m_nesting, kMaxNesting);
  // Remembered because the refusal comes at the end of the text, which may be far from the brace
  // left open.
  const int opened = reader.GetLine();
  for (;;) {
    const StatementResult result = CompileFlowStatement(reader, nodes);
    if (result == kBlockClosed) return;
    if (result == kEndOfText) {
      RefuseToken(kFlowFile, kLineBlockEnd, "the \"}\" that closes the \"{\" of line " + std::to_string(opened),
                  kReadEndOfText, "");
    }
  }
}

// Reads one statement and appends its nodes. A "}" or the end of the text is returned rather than
// refused, since the caller knows whether a block is open. An unknown token counts as a finished
// statement without nodes: in "if (a) goto x;" the word goto is the whole branch, x is passed over
// next, and the ";" is then refused.
CFlowFileReader::StatementResult CFlowFileReader::CompileFlowStatement(CTextReader& reader, FlowStatements& nodes) {
  std::string token;
  const int kind = reader.NextToken(token);
  if (kind == kReadEndOfText) return kEndOfText;
  if (IsUnreadableToken(kind)) RefuseToken(kFlowFile, kLineTopReader, "a flow statement", kind, token);
  if (IsOperator(kind, token, "}")) return kBlockClosed;
  if (IsOperator(kind, token, "{")) {
    // A bare block adds its nodes to the same list. Its own "}" is consumed in there, so the
    // caller sees a finished statement and not a closed block.
    ReadBlockBody(reader, nodes);
  } else if (IsOperator(kind, token, "[")) {
    CompileEntry(reader, nodes);
  } else if (IsWord(kind, token, "if")) {
    // The result is passed on, because the branch may have met the "}" of the enclosing block
    // instead of a statement.
    return CompileIf(reader, nodes);
  } else if (IsWord(kind, token, "while")) {
    return CompileWhile(reader, nodes);
  } else if (IsWord(kind, token, "operate")) {
    CompileOperate(reader, nodes);
  } else if (IsWord(kind, token, "end")) {
    ExpectSemicolon(reader);
    nodes.push_back(std::make_unique<CFlowEnd>());
  } else if (IsOperator(kind, token, ";")) {
    RaiseScriptSyntaxError(kFlowFile, kLineStraySemicolon,
                           "\";\" ends no statement here: the words before it were passed over (the flow file "
                           "knows [LABEL] KVQ, [LABEL] Movie, if, while, operate and end)");
  } else if (IsOperator(kind, token, ",")) {
    RaiseScriptSyntaxError(kFlowFile, kLineStrayComma, "\",\" stands outside an entry's argument list");
  }
  // "goto" is reserved: the word, like any other token, is passed over.
  return kStatementDone;
}

// entry -> "[" [LABEL] "]" ( "KVQ" "(" PATH ")" | "Movie" "(" PATH "," PATH ")" ) ";"
void CFlowFileReader::CompileEntry(CTextReader& reader, FlowStatements& nodes) {
  std::string label;
  // An empty "[]" is allowed and leaves the label empty.
  if (!PeekIsOperator(reader, "]")) {
    if (reader.ReadIdentifier(label) != kReadSuccess)
      RefuseNextToken(kFlowFile, kLineLabelWord, "a label (a name, unquoted) or \"]\" after \"[\"", reader);
  }
  ExpectOperator(reader, kFlowFile, kLineLabelClose, "]", "after the label");
  // Taken before the arguments are read, so an entry written over several lines is placed at its
  // label and not at its semicolon.
  const CSourceLine place(m_fileName, reader.GetLine());
  // The label is recorded before the word after it is checked, so it counts as used even when no
  // node follows.
  NoteLabel(label, reader.GetLine());
  std::string word;
  const int kind = reader.NextToken(word);
  const bool scenario = IsWord(kind, word, "KVQ");
  // An unknown word makes no node and its arguments stay unread. For [A] Foo("x"); the statement
  // loop passes over the parenthesis and the string, then refuses the ";".
  if (!scenario && !IsWord(kind, word, "Movie")) return;
  const CErrorSubjectScope subject([word] { return word; });
  ExpectOperator(reader, kFlowFile, kLineArgumentsOpen, "(", "after " + word);
  const std::string first = ReadPath(reader, word + (scenario ? " argument FILE" : " argument MOVIE"));
  if (scenario) {
    ExpectOperator(reader, kFlowFile, kLineArgumentsClose, ")", "after the argument FILE");
    ExpectSemicolon(reader);
    nodes.push_back(std::make_unique<CFlowScenarioEntry>(label, FromBasePath(first)));
    nodes.back()->SetPlace(place);
    return;
  }
  std::string comma;
  const int commaKind = reader.NextToken(comma);
  // A ")" here means that the second path is missing, which has a report line of its own apart
  // from other wrong tokens.
  if (IsOperator(commaKind, comma, ")"))
    RefuseToken(kFlowFile, kLineMovieCommaClose, "\",\" and the argument AVI (one argument too few)", commaKind, comma);
  if (!IsOperator(commaKind, comma, ","))
    RefuseToken(kFlowFile, kLineMovieComma, "\",\" before the argument AVI", commaKind, comma);
  const std::string second = ReadPath(reader, word + " argument AVI");
  ExpectOperator(reader, kFlowFile, kLineArgumentsClose, ")", "after the argument AVI");
  ExpectSemicolon(reader);
  // Each path is kept both as written and joined to the base path.
  nodes.push_back(std::make_unique<CFlowMovieEntry>(label, CFlowMovieFile{first, FromBasePath(first)},
                                                    CFlowMovieFile{second, FromBasePath(second)}));
  nodes.back()->SetPlace(place);
}

// if -> "if" "(" condition ")" statement [ "else" statement ]
// An "else if" chain is read as a list of branches, so that its length costs no nesting. Each
// branch lays out as its skip, its statement and, when anything follows, the jump over the rest.
CFlowFileReader::StatementResult CFlowFileReader::CompileIf(CTextReader& reader, FlowStatements& nodes) {
  const CNestingScope nesting(m_nesting, kMaxNesting);
  struct Branch {
    std::string condition;
    int line = 0;
    FlowStatements then;
  };
  std::vector<Branch> branches;
  FlowStatements otherwise;
  StatementResult result = kStatementDone;
  for (bool more = true; more;) {
    Branch branch;
    branch.condition = ReadParenthesizedCondition(reader, "if", kLineIfEmpty);
    branch.line = reader.GetLine();
    result = CompileFlowStatement(reader, branch.then);
    // Stored before the result is tested, so a last branch that ended at "}" or at the end of the
    // text still gets its skip.
    branches.push_back(std::move(branch));
    std::string word;
    more = false;
    // An else is looked for only after a finished statement. After a "}" the next token belongs to
    // the code outside the enclosing block.
    if (result != kStatementDone || !IsWord(reader.PeekToken(word), word, "else")) break;
    reader.SkipToken();
    if (IsWord(reader.PeekToken(word), word, "if")) {
      reader.SkipToken();
      more = true;
    } else {
      result = CompileFlowStatement(reader, otherwise);
    }
  }
  // rest[i]: the nodes after branch i's jump, that is the later branches and the else.
  std::vector<int32_t> rest(branches.size());
  // Worked out from the back, because a branch's jump must cross the full layout of those after
  // it. With two branches and an else of one node each, rest[1] is 1, after becomes 1 + 1 + 1 + 1
  // = 4, and rest[0] is 4.
  int32_t after = static_cast<int32_t>(otherwise.size());
  for (size_t i = branches.size(); i-- > 0;) {
    rest[i] = after;
    after += 1 + static_cast<int32_t>(branches[i].then.size()) + (after > 0 ? 1 : 0);
  }
  for (size_t i = 0; i < branches.size(); ++i) {
    const auto n = static_cast<int32_t>(branches[i].then.size());
    // The skip also crosses the branch's jump when there is one. In the same example the nodes are
    // skip 2, body, jump 4, skip 2, body, jump 1, else: a false first condition lands on node 3,
    // and both jumps land on node 7, just past the end.
    nodes.push_back(std::make_unique<CFlowConditionalSkip>(std::move(branches[i].condition), rest[i] > 0 ? n + 1 : n));
    nodes.back()->SetPlace(CSourceLine(m_fileName, branches[i].line));
    for (auto& node : branches[i].then) nodes.push_back(std::move(node));
    // With nothing after the branch, as with no else or an empty "else {}", running on already
    // leaves the statement, so no jump is made.
    if (rest[i] > 0) nodes.push_back(std::make_unique<CFlowJump>(rest[i], true));
  }
  for (auto& node : otherwise) nodes.push_back(std::move(node));
  return result;
}

// while -> "while" "(" condition ")" statement
CFlowFileReader::StatementResult CFlowFileReader::CompileWhile(CTextReader& reader, FlowStatements& nodes) {
  const CNestingScope nesting(m_nesting, kMaxNesting);
  std::string condition = ReadParenthesizedCondition(reader, "while", kLineWhileEmpty);
  const CSourceLine place(m_fileName, reader.GetLine());
  FlowStatements body;
  const StatementResult result = CompileFlowStatement(reader, body);
  const auto n = static_cast<int32_t>(body.size());
  // The count takes in the body and the jump back. With a body of two nodes the skip is 3, from
  // node 1 to node 4, just past the loop.
  nodes.push_back(std::make_unique<CFlowConditionalSkip>(std::move(condition), n + 1));
  nodes.back()->SetPlace(place);
  for (auto& node : body) nodes.push_back(std::move(node));
  // Offsets count from the node after the jump, so going back crosses the jump, the body and the
  // skip. With two body nodes the jump is node 3 and its offset -4, from node 4 to node 0, where
  // the condition is evaluated again.
  nodes.push_back(std::make_unique<CFlowJump>(-(n + 2), true));
  return result;
}

// operate -> "operate" EXPRESSION ";"
void CFlowFileReader::CompileOperate(CTextReader& reader, FlowStatements& nodes) {
  // Checked by peeking, so that an empty operate gets its own report line before the expression
  // reader is called.
  if (PeekIsOperator(reader, ";")) RefuseNextToken(kFlowFile, kLineOperateEmpty, "an expression after operate", reader);
  std::string expression = ReadFlowExpression(reader, "operate");
  const CSourceLine place(m_fileName, reader.GetLine());
  ExpectSemicolon(reader);
  nodes.push_back(std::make_unique<CFlowOperate>(std::move(expression)));
  nodes.back()->SetPlace(place);
}

std::string CFlowFileReader::ReadParenthesizedCondition(CTextReader& reader, const char* word, int emptyLine) {
  ExpectOperator(reader, kFlowFile, kLineFlowConditionOpen, "(", "after " + std::string(word));
  if (PeekIsOperator(reader, ")"))
    RefuseNextToken(kFlowFile, emptyLine, "a condition between the \"(\" and the \")\" of " + std::string(word),
                    reader);
  std::string condition = ReadFlowExpression(reader, word);
  const std::string assignment = DescribeAssignmentInCondition(condition);
  // An assignment in a condition is accepted and compiled unchanged; the sink, if one is set,
  // merely hears of it.
  if (!assignment.empty() && m_warnings) m_warnings(reader.GetLine(), assignment);
  ExpectOperator(reader, kFlowFile, kLineFlowConditionClose, ")", "after the condition of " + std::string(word));
  return condition;
}

std::string CFlowFileReader::ReadPath(CTextReader& reader, const std::string& argument) {
  std::string text;
  if (reader.ReadStringLiteral(text) != kReadSuccess) {
    const CErrorSubjectScope subject([&argument] { return argument; });
    RefuseNextToken(kFlowFile, kLinePathString, "a file path in double quotes on one line", reader);
  }
  return text;
}

// Uses the base path in force when the entry is read, so a later directive does not alter earlier
// entries.
CFilePath CFlowFileReader::FromBasePath(const std::string& written) const {
  return CFilePath(CombinePath(m_basePath, written));
}

void CFlowFileReader::NoteLabel(const std::string& label, int line) {
  if (label.empty()) return;
  const auto [earlier, added] = m_labels.emplace(label, line);
  if (added || !m_warnings) return;
  m_warnings(line, "the label " + QuoteForDetail(label) + " is also the label of the entry of line " +
                       std::to_string(earlier->second) + ": a game saved in this entry loads that one");
}

void CFlowFileReader::ExpectSemicolon(CTextReader& reader) {
  ExpectOperator(reader, kFlowFile, kLineSemicolon, ";", "to end the statement");
}

}  // namespace kvq
