// The flow file read into its nodes: entries, blocks, conditions, loops, operate, end, nested
// braces, the base path, the reserved goto, and every refusal with its line.
#include "game/scenario/flow_file_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "tests/support/scenario_compile.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// Stands for the folder of the flow file. Relative paths are joined to it, so "a.txt" becomes
// C:\game\System\a.txt.
const char kDirectory[] = "C:\\game\\System\\";

// Reads the text with its line breaks as CR LF, as the packer stores them.
FlowStatements Read(const std::string& text) {
  std::string stored;
  // Each LF gains a CR, so the texts here must use a bare "\n"; one already written as CR LF would
  // get a second CR.
  for (const char c : text) stored += c == '\n' ? std::string("\r\n") : std::string(1, c);
  FlowStatements nodes;
  CFlowFileReader().Parse(stored, kDirectory, nodes);
  return nodes;
}

// One line per node: the kind and its fields.
std::string Describe(const FlowStatements& nodes) {
  std::ostringstream out;
  for (const auto& node : nodes) {
    // The kind decides the concrete class, which is what makes the static casts below valid. A new
    // kind needs its own case to show its fields.
    switch (node->GetKind()) {
      case kFlowScenarioEntry: {
        const auto& entry = static_cast<const CFlowScenarioEntry&>(*node);
        out << "KVQ [" << entry.GetLabel() << "] " << entry.GetPath().GetRawPath();
        break;
      }
      case kFlowMovieEntry: {
        const auto& entry = static_cast<const CFlowMovieEntry&>(*node);
        out << "Movie [" << entry.GetLabel() << "] " << entry.GetFirstPath().GetRawPath() << " "
            << entry.GetSecondPath().GetRawPath();
        break;
      }
      // When the condition is false, this many of the following nodes are passed over.
      case kFlowConditionalSkip: {
        const auto& skip = static_cast<const CFlowConditionalSkip&>(*node);
        out << "skip " << skip.GetCount() << " unless " << skip.GetCondition();
        break;
      }
      case kFlowJump: {
        const auto& jump = static_cast<const CFlowJump&>(*node);
        // A relative offset counts from the node after the jump: "jump 1" passes over one node,
        // and "jump -1" would come back to itself. An absolute one is marked, so it cannot be
        // mistaken for a relative one in a comparison.
        out << "jump " << jump.GetOffset() << (jump.IsRelative() ? "" : " absolute");
        break;
      }
      case kFlowEnd: out << "end"; break;
      case kFlowOperate: out << "operate " << static_cast<const CFlowOperate&>(*node).GetExpression(); break;
      default: out << "kind " << node->GetKind(); break;
    }
    out << "\n";
  }
  return out.str();
}

// Numbering the nodes from 0, the if is node 1 and skips nodes 2 and 3, its body and the jump over
// the else, to land on Movie at 4. The while is node 5; its closing jump at 7 counts from 8, so -3
// leads back to the test. Bare braces add no nodes, and a second scene simply continues the list.
// The operate text keeps the blank after its keyword, hence the two spaces.
TEST(FlowFileReaderTest, EntriesBlocksConditionsLoopsAndEndsLayOutAsOneList) {
  const std::string text =
      "// the story\n"
      "scene {\n"
      "  [a] KVQ(\"a.txt\");\n"
      "  if (@1 == 1) { [b] KVQ(\"b.txt\"); } else [c] Movie(\"c.mpg\", \"c.avi\");\n"
      "  while (@2 < 3) operate @2 = @2 + 1;\n"
      "  { { end; } }\n"
      "}\n"
      "/* a second block */ scene { [] KVQ(\"d.txt\"); }\n";
  EXPECT_EQ(Describe(Read(text)),
            "KVQ [a] C:\\game\\System\\a.txt\n"
            "skip 2 unless @1 == 1\n"
            "KVQ [b] C:\\game\\System\\b.txt\n"
            "jump 1\n"
            "Movie [c] C:\\game\\System\\c.mpg C:\\game\\System\\c.avi\n"
            "skip 2 unless @2 < 3\n"
            "operate  @2 = @2 + 1\n"
            "jump -3\n"
            "end\n"
            "KVQ [] C:\\game\\System\\d.txt\n");
}

// An else-if chain lays out as ifs nested in their elses, however long it is.
TEST(FlowFileReaderTest, ElseIfChainsLayOutAsNestedIfsAtAnyLength) {
  // The first jump is node 2 and counts from node 3, so 4 leads to 7, just past the last entry: a
  // taken branch leaves the whole chain at once. The second jump leads to the same place from node
  // 5.
  EXPECT_EQ(Describe(Read("scene { if (@1) [a] KVQ(\"a\"); else if (@2) [b] KVQ(\"b\"); else [c] KVQ(\"c\"); }")),
            "skip 2 unless @1\nKVQ [a] C:\\game\\System\\a\njump 4\n"
            "skip 2 unless @2\nKVQ [b] C:\\game\\System\\b\njump 1\nKVQ [c] C:\\game\\System\\c\n");
  // An empty body still needs its jump when an else follows, hence "skip 1". The last if has
  // neither a body nor an else, so there is nothing to skip and the count is 0.
  EXPECT_EQ(Describe(Read("scene { if (@1) { } else if (@2) [b] KVQ(\"b\"); else if (@3) { } }")),
            "skip 1 unless @1\njump 4\nskip 2 unless @2\nKVQ [b] C:\\game\\System\\b\njump 1\nskip 0 unless @3\n");
  constexpr int kBranches = 5000;
  std::string chain = "scene { if (@0 == 0) end;";
  for (int i = 1; i < kBranches; ++i) chain += " else if (@0 == " + std::to_string(i) + ") end;";
  const FlowStatements nodes = Read(chain + " }");
  // Each branch but the last lays out as skip, end and jump, and the last needs no jump: 3 * 5000
  // - 1 = 14999 nodes.
  ASSERT_EQ(nodes.size(), size_t(3 * kBranches - 1));
  // Node 2 jumps from node 3 to the end of the list: 14999 - 3 = 14996, which equals 3 * 4999 - 1.
  EXPECT_EQ(static_cast<const CFlowJump&>(*nodes[2]).GetOffset(), 3 * (kBranches - 1) - 1);
  EXPECT_EQ(static_cast<const CFlowConditionalSkip&>(*nodes[nodes.size() - 2]).GetCount(), 1);
  EXPECT_EQ(nodes.back()->GetKind(), kFlowEnd);
}

TEST(FlowFileReaderTest, TheBasePathMovesLaterEntriesAndAloneGivesNoNodes) {
  // The second #base_path starts again from the flow file's folder, not from the first one: "m"
  // gives System\m rather than sc\m.
  EXPECT_EQ(Describe(Read("#base_path \"../sc\"\nscene { [x] KVQ(\"y.txt\"); }\n#base_path \"m\"\n"
                          "scene { [z] KVQ(\"w.txt\"); }\n")),
            "KVQ [x] C:\\game\\sc\\y.txt\nKVQ [z] C:\\game\\System\\m\\w.txt\n");
  EXPECT_TRUE(Read("#base_path \"sc\"\n").empty());
  EXPECT_TRUE(Read("").empty());
}

TEST(FlowFileReaderTest, LeftOutPartsAndUnknownWords) {
  // With a filled else the count would be 2, because the body would end with a jump over it.
  EXPECT_EQ(Describe(Read("scene { if (@1) [a] KVQ(\"a\"); else { } }")), "skip 1 unless @1\nKVQ [a] C:\\game\\System\\a\n")
      << "an empty else lays out as no else";
  // Dropping stops at the next "[", so the entry that follows is kept whole although no ";" stands
  // between them.
  EXPECT_EQ(Describe(Read("scene { [a] Picture [b] KVQ(\"b\"); }")), "KVQ [b] C:\\game\\System\\b\n")
      << "an entry of another word is dropped";
  EXPECT_EQ(Describe(Read("scene { goto [b] KVQ(\"b\"); }")), "KVQ [b] C:\\game\\System\\b\n")
      << "goto is reserved: the word alone is passed over";
  EXPECT_EQ(Describe(Read("scene { [a] KVQ(\"a\"); [a] KVQ(\"b\"); }")),
            "KVQ [a] C:\\game\\System\\a\nKVQ [a] C:\\game\\System\\b\n")
      << "a label may be used twice";
}

struct RefusalCase {
  const char* text;
  int fileCode;
  // The number reported together with fileCode, not a line of the text. The text's own line is the
  // 1 in the detail's prefix, which is fixed because the cases are written on a single line.
  int line;
  const char* detail;  // after "System/Scene.txt:1: "
};

// Shared by the two cases where unknown words are passed over until a ";" turns up: an entry with
// an unknown word and a goto with a target.
constexpr const char* kStray =
    "\";\" ends no statement here: the words before it were passed over (the flow file knows [LABEL] KVQ, [LABEL] "
    "Movie, if, while, operate and end)";

class FlowFileRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(FlowFileRefusals, AreOneSyntaxErrorBoxWithTheLineAndWhatWasRefused) {
  const RefusalCase& c = GetParam();
  // Read's result is dropped: what counts is the failure that is caught, with the number of boxes
  // it raised.
  const test::CScenarioFailure failure = test::CatchScenarioFailure([&] { Read(c.text); });
  EXPECT_EQ(failure.boxes, 1u);
  EXPECT_EQ(failure.caption, "Sintax Error");
  EXPECT_EQ(failure.fileCode, c.fileCode);
  EXPECT_EQ(failure.line, c.line);
  EXPECT_EQ(failure.detail, "System/Scene.txt:1: " + std::string(c.detail)) << c.text;
}

// The cases run from the top level of the file through #base_path and entries to the statements.
// Cases may share a number where one check serves several statements: a missing ";" is 679 after
// an entry, operate and end alike, and only the entry puts its command word in front. The last
// case carries another file code, because its parentheses are found but the expression itself is
// refused, and the message quotes the text from the expression onwards.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowFileRefusals,
    testing::Values(
        RefusalCase{"x", 30024, 480, "expected scene or \"#\" at the top of the flow file, found \"x\""},
        RefusalCase{"scene [", 30024, 457, "expected \"{\" after scene, found \"[\""},
        RefusalCase{"scene { [a] KVQ(\"a\");", 30024, 492,
                    "expected the \"}\" that closes the \"{\" of line 1, found the end of the file"},
        RefusalCase{"#", 30024, 463, "expected base_path after \"#\", found the end of the file"},
        RefusalCase{"#include \"x\"", 30024, 475, "expected base_path after \"#\", found \"include\""},
        RefusalCase{"#base_path \"\"", 30024, 470, "the folder of #base_path is empty"},
        RefusalCase{"#base_path sc", 30024, 782,
                    "expected a folder in double quotes on one line after #base_path, found \"sc\""},
        RefusalCase{"scene { [\"a\"] KVQ(\"a\"); }", 30024, 632,
                    "expected a label (a name, unquoted) or \"]\" after \"[\", found the text \"a\""},
        RefusalCase{"scene { [a KVQ(\"a\"); }", 30024, 636, "expected \"]\" after the label, found \"KVQ\""},
        RefusalCase{"scene { [a] KVQ \"a\"); }", 30024, 684, "KVQ: expected \"(\" after KVQ, found the text \"a\""},
        RefusalCase{"scene { [a] KVQ(a); }", 30024, 790,
                    "KVQ argument FILE: expected a file path in double quotes on one line, found \"a\""},
        RefusalCase{"scene { [a] KVQ(\"a\"; }", 30024, 726, "KVQ: expected \")\" after the argument FILE, found \";\""},
        RefusalCase{"scene { [a] KVQ(\"a\") }", 30024, 679, "KVQ: expected \";\" to end the statement, found \"}\""},
        RefusalCase{"scene { [a] Movie(\"a\"); }", 30024, 673,
                    "Movie: expected \",\" and the argument AVI (one argument too few), found \")\""},
        RefusalCase{"scene { [a] Movie(\"a\" \"b\"); }", 30024, 674,
                    "Movie: expected \",\" before the argument AVI, found the text \"b\""},
        RefusalCase{"scene { [a] Picture(\"a\"); }", 30024, 601, kStray},
        RefusalCase{"scene { goto here; }", 30024, 601, kStray},
        RefusalCase{"scene { if @1 end; }", 30024, 800, "expected \"(\" after if, found \"@\""},
        RefusalCase{"scene { if (@1 end; }", 30024, 802, "expected \")\" after the condition of if, found \"end\""},
        RefusalCase{"scene { if () end; }", 30024, 505,
                    "expected a condition between the \"(\" and the \")\" of if, found \")\""},
        RefusalCase{"scene { while () end; }", 30024, 543,
                    "expected a condition between the \"(\" and the \")\" of while, found \")\""},
        RefusalCase{"scene { operate ; }", 30024, 570, "expected an expression after operate, found \";\""},
        RefusalCase{"scene { operate @1 = 2 end; }", 30024, 679, "expected \";\" to end the statement, found \"end\""},
        RefusalCase{"scene { end }", 30024, 679, "expected \";\" to end the statement, found \"}\""},
        RefusalCase{"scene { , }", 30024, 605, "\",\" stands outside an entry's argument list"},
        RefusalCase{"scene { if (@1 +) end; }", 30054, 615, "if expression \"@1 +) end; }\" was refused"}));

// Blocks and statements nested to the limit are read; one level more is refused before it
// can exhaust the stack.
TEST(FlowFileReaderTest, NestingIsReadToTheLimitAndRefusedPastIt) {
  // Puts the opening text before a single end statement and the closing text after it, levels
  // times each, so the depth is levels plus the scene block.
  const auto nested = [](const std::string& open, int levels, const std::string& close) {
    std::string text = "scene { ";
    for (int i = 0; i < levels; ++i) text += open;
    text += "end;";
    for (int i = 0; i < levels; ++i) text += close;
    return text + " }";
  };
  constexpr int kLimit = CFlowFileReader::kMaxNesting;
  // The scene block is the first level.
  EXPECT_EQ(Read(nested("{ ", kLimit - 1, "} ")).size(), 1u);
  // With the scene block this makes kLimit + 1 levels, one too many.
  EXPECT_EQ(test::CatchScenarioFailure([&] { Read(nested("{ ", kLimit, "} ")); }).line, 493);
  // An if without braces counts as a level too. Each of the kLimit - 1 ifs adds one skip node, and
  // the end statement brings the total to kLimit.
  EXPECT_EQ(Read(nested("if (@1) ", kLimit - 1, "")).size(), size_t(kLimit));
  EXPECT_EQ(test::CatchScenarioFailure([&] { Read(nested("if (@1) ", kLimit, "")); }).line, 493);
}

TEST(FlowFileReaderTest, AFlowFileThatCannotBeReadIsTheLoadError) {
  CTempGameFolder folder;
  // An index remembered from an earlier test's folder could otherwise answer for the archive,
  // while this test needs it to be missing.
  ClearPackIndexCaches();
  FlowStatements nodes;
  // Goes through Load, since Parse receives its text ready-made and cannot meet this failure. The
  // detail therefore has no text line in front.
  const test::CScenarioFailure failure =
      test::CatchScenarioFailure([&] { CFlowFileReader().Load(CFilePath("System/Scene.txt"), nodes); });
  EXPECT_EQ(failure.boxes, 1u);
  EXPECT_EQ(failure.caption, "Load Error");
  EXPECT_EQ(failure.fileCode, 30024);
  EXPECT_EQ(failure.line, 424);
  // Named in the game maker's case, with the archive as the game's folder holds it.
  EXPECT_EQ(failure.detail,
            "cannot read \"System/Scene.txt\" from the archive \"System.dat\" (it is missing, or the archive is "
            "missing or damaged)");
}

}  // namespace
}  // namespace kvq
