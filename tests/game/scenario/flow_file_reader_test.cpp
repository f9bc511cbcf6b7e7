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

const char kDirectory[] = "C:\\game\\System\\";

// Reads the text with its line breaks as CR LF, as the packer stores them.
FlowStatements Read(const std::string& text) {
  std::string stored;
  for (const char c : text) stored += c == '\n' ? std::string("\r\n") : std::string(1, c);
  FlowStatements nodes;
  CFlowFileReader().Parse(stored, kDirectory, nodes);
  return nodes;
}

// One line per node: the kind and its fields.
std::string Describe(const FlowStatements& nodes) {
  std::ostringstream out;
  for (const auto& node : nodes) {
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
      case kFlowConditionalSkip: {
        const auto& skip = static_cast<const CFlowConditionalSkip&>(*node);
        out << "skip " << skip.GetCount() << " unless " << skip.GetCondition();
        break;
      }
      case kFlowJump: {
        const auto& jump = static_cast<const CFlowJump&>(*node);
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

TEST(FlowFileReaderTest, TheBasePathMovesLaterEntriesAndAloneGivesNoNodes) {
  EXPECT_EQ(Describe(Read("#base_path \"../sc\"\nscene { [x] KVQ(\"y.txt\"); }\n#base_path \"m\"\n"
                          "scene { [z] KVQ(\"w.txt\"); }\n")),
            "KVQ [x] C:\\game\\sc\\y.txt\nKVQ [z] C:\\game\\System\\m\\w.txt\n");
  EXPECT_TRUE(Read("#base_path \"sc\"\n").empty());
  EXPECT_TRUE(Read("").empty());
}

TEST(FlowFileReaderTest, LeftOutPartsAndUnknownWords) {
  EXPECT_EQ(Describe(Read("scene { if (@1) [a] KVQ(\"a\"); else { } }")), "skip 1 unless @1\nKVQ [a] C:\\game\\System\\a\n")
      << "an empty else lays out as no else";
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
  int line;
};

class FlowFileRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(FlowFileRefusals, AreOneSyntaxErrorBoxWithTheLine) {
  const RefusalCase& c = GetParam();
  const test::CScenarioFailure failure = test::CatchScenarioFailure([&] { Read(c.text); });
  EXPECT_EQ(failure.boxes, 1u);
  EXPECT_EQ(failure.caption, "Sintax Error");
  EXPECT_EQ(failure.fileCode, c.fileCode);
  EXPECT_EQ(failure.line, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlowFileRefusals,
    testing::Values(RefusalCase{"x", 30024, 480}, RefusalCase{"scene [", 30024, 457},
                    RefusalCase{"scene { [a] KVQ(\"a\");", 30024, 492}, RefusalCase{"#", 30024, 463},
                    RefusalCase{"#include \"x\"", 30024, 475}, RefusalCase{"#base_path \"\"", 30024, 470},
                    RefusalCase{"#base_path sc", 30024, 782}, RefusalCase{"scene { [\"a\"] KVQ(\"a\"); }", 30024, 632},
                    RefusalCase{"scene { [a KVQ(\"a\"); }", 30024, 636},
                    RefusalCase{"scene { [a] KVQ \"a\"); }", 30024, 684},
                    RefusalCase{"scene { [a] KVQ(a); }", 30024, 790},
                    RefusalCase{"scene { [a] KVQ(\"a\"; }", 30024, 726},
                    RefusalCase{"scene { [a] KVQ(\"a\") }", 30024, 679},
                    RefusalCase{"scene { [a] Movie(\"a\"); }", 30024, 673},
                    RefusalCase{"scene { [a] Movie(\"a\" \"b\"); }", 30024, 674},
                    RefusalCase{"scene { [a] Picture(\"a\"); }", 30024, 601},
                    RefusalCase{"scene { goto here; }", 30024, 601},
                    RefusalCase{"scene { if @1 end; }", 30024, 800},
                    RefusalCase{"scene { if (@1 end; }", 30024, 802}, RefusalCase{"scene { if () end; }", 30024, 505},
                    RefusalCase{"scene { while () end; }", 30024, 543},
                    RefusalCase{"scene { operate ; }", 30024, 570},
                    RefusalCase{"scene { operate @1 = 2 end; }", 30024, 679}, RefusalCase{"scene { end }", 30024, 679},
                    RefusalCase{"scene { , }", 30024, 605}, RefusalCase{"scene { if (@1 +) end; }", 30054, 615}));

// Braces nested past the limit are refused before they can exhaust the stack.
TEST(FlowFileReaderTest, DeepNestingIsRefused) {
  std::string deep = "scene ";
  for (int i = 0; i < 400; ++i) deep += "{ ";
  const test::CScenarioFailure blocks = test::CatchScenarioFailure([&] { Read(deep); });
  EXPECT_EQ(blocks.line, 493);
  std::string ifs = "scene { ";
  for (int i = 0; i < 400; ++i) ifs += "if (@1) ";
  const test::CScenarioFailure chained = test::CatchScenarioFailure([&] { Read(ifs + "end; }"); });
  EXPECT_EQ(chained.line, 493);
}

TEST(FlowFileReaderTest, AFlowFileThatCannotBeReadIsTheLoadError) {
  CTempGameFolder folder;
  ClearPackIndexCaches();
  FlowStatements nodes;
  const test::CScenarioFailure failure =
      test::CatchScenarioFailure([&] { CFlowFileReader().Load(CFilePath("System/Scene.txt"), nodes); });
  EXPECT_EQ(failure.boxes, 1u);
  EXPECT_EQ(failure.caption, "Load Error");
  EXPECT_EQ(failure.fileCode, 30024);
  EXPECT_EQ(failure.line, 424);
}

}  // namespace
}  // namespace kvq
