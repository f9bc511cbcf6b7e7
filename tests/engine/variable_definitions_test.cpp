#include "engine/variable_definitions.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using Boxes = std::vector<CRecordedMessageBoxes::Box>;

const CFilePath kDataPath("System/Data.def");

// A game folder whose System archive holds the given Data.def.
class VariableDefinitionsTest : public testing::Test {
 protected:
  void SetUp() override { ResetErrorBoxFlags(); }
  void TearDown() override { ResetErrorBoxFlags(); }

  void WriteDataDef(const std::string& text) const {
    m_folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat",
                                                      {{"Data.def", std::vector<uint8_t>(text.begin(), text.end())}}));
    ClearPackIndexCaches();  // the archive changed under the same name
  }

  // Loads the text, which must end the program; the boxes it showed.
  Boxes LoadFailing(const std::string& text) {
    WriteDataDef(text);
    CRecordedMessageBoxes boxes;
    EXPECT_THROW(m_definitions.Load(kDataPath), CException_Internal) << text;
    return boxes.GetBoxes();
  }

  CTempGameFolder m_folder;
  CVariableDefinitions m_definitions;
};

TEST_F(VariableDefinitionsTest, DeclarationsGoToTheirScopeWithTheirTypeAndValue) {
  WriteDataDef(
      "// shared between runs\r\n"
      "share int $Seen = 2 * (3 + 4);\r\n"
      "share float $Rate = 1.0; share variant $Any = 1;\r\n"
      "/* a block\r\n comment */ share string $Name = \"abc\";\r\n"
      "share bool $Flag = true;\r\n"
      "share percent $Part = 50%;\r\n"
      "share color $Tint = red;\r\n"
      "play int $Count = -3;\r\n"
      "play command $Cmd = @Go(x = 1);\r\n");
  CRecordedMessageBoxes boxes;
  m_definitions.Load(kDataPath);
  EXPECT_TRUE(boxes.GetBoxes().empty());
  const CVariableTable& share = m_definitions.GetShareDeclarations();
  const CVariableTable& play = m_definitions.GetPlayDeclarations();
  ASSERT_EQ(share.GetCount(), 7);
  ASSERT_EQ(play.GetCount(), 2);
  EXPECT_EQ(share.Find("Seen")->GetType().GetKind(), kKindInt);
  EXPECT_EQ(share.Find("Seen")->GetValue().GetInt(), 14);
  EXPECT_EQ(share.Find("Rate")->GetType().GetKind(), kKindFloat);
  EXPECT_EQ(share.Find("Any")->GetType().GetKind(), kKindVariant);
  EXPECT_EQ(share.Find("Any")->GetValue().GetKind(), kKindInt);
  EXPECT_EQ(share.Find("Name")->GetValue().GetString(), "abc");
  EXPECT_EQ(share.Find("Flag")->GetType().GetKind(), kKindBool);
  EXPECT_EQ(share.Find("Part")->GetType().GetKind(), kKindPercent);
  EXPECT_EQ(share.Find("Tint")->GetType().GetKind(), kKindColor);
  EXPECT_EQ(play.Find("Count")->GetValue().GetInt(), -3);
  EXPECT_EQ(play.Find("Cmd")->GetType().GetKind(), kKindCommand);
  EXPECT_FALSE(share.HasVariable("Count"));

  WriteDataDef("  // nothing declared\r\n");
  m_definitions.Load(kDataPath);
  EXPECT_EQ(m_definitions.GetShareDeclarations().GetCount(), 0) << "loading starts from empty tables";
  EXPECT_EQ(m_definitions.GetPlayDeclarations().GetCount(), 0);
}

struct ErrorCase {
  const char* text;
  int line;  // of the declarations' own checks (source code 20409)
};

// Each refusal shows its "Sintax Error" box with its line, then the "Script
// Error" box that ends the program.
TEST_F(VariableDefinitionsTest, EveryRefusalNamesItsLine) {
  const ErrorCase cases[] = {
      {"\"open", 100},
      {"123 int $a = 1;", 121},
      {"; share int $a = 1;", 121},
      {"global int $a = 1;", 116},
      {"share $a = 1;", 134},
      {"share int a = 1;", 136},
      {"share int $ = 1;", 138},
      {"share int $a 1;", 140},
      {"share int $a := 1;", 140},
      {"share int $a = 1", 146},
      {"share int $a = 1 share int $b = 2;", 146},
      {"share integer $a = 1;", 151},
      {"share void $a = 1;", 153},
      {"share float $a = 1;", 157},
      {"share int $a = 1.0;", 157},
      {"share string $a = 1;", 157},
      {"share int $a = 1; share int $a = 2;", 161},
      {"share int $a = 1; play int $a = 2;", 161},
      {"play int $a = 1; share int $a = 2;", 163},
      {"play int $a = 1; play bool $a = true;", 163},
  };
  for (const ErrorCase& c : cases) {
    const Boxes boxes = LoadFailing(c.text);
    // The file's own report of the failure would only repeat it: one box.
    ASSERT_EQ(boxes.size(), 1u) << c.text;
    EXPECT_NE(boxes[0].caption.find("Sintax Error"), std::string::npos) << c.text;
    EXPECT_NE(boxes[0].text.find("スクリプト解析中に不正な処理を行いました"), std::string::npos);
    EXPECT_NE(boxes[0].text.find("20409-" + std::to_string(c.line) + " "), std::string::npos)
        << c.text << "\n" << boxes[0].text;
  }
}

// Expressions that are missing, name something or are not constant are
// refused by the expression reader under its own code.
TEST_F(VariableDefinitionsTest, TheValueMustBeAConstantExpression) {
  const ErrorCase cases[] = {
      {"share int $a = $b;", 231},
      {"share float $a = sqrt(4.0);", 233},
  };
  for (const ErrorCase& c : cases) {
    const Boxes boxes = LoadFailing(c.text);
    ASSERT_EQ(boxes.size(), 1u) << c.text;
    EXPECT_NE(boxes[0].text.find("20512-" + std::to_string(c.line) + " "), std::string::npos)
        << c.text << "\n" << boxes[0].text;
  }
  // A parse error shows the expression parser's own box alone.
  const Boxes missing = LoadFailing("share int $a = ;");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_NE(missing[0].caption.find("Sintax Error"), std::string::npos);
  // A constant expression that fails to evaluate ends the same way: the reader's box alone.
  const Boxes divided = LoadFailing("share int $a = 1 / 0;");
  ASSERT_EQ(divided.size(), 1u);
  EXPECT_NE(divided[0].text.find("20512-"), std::string::npos) << divided[0].text;
}

TEST_F(VariableDefinitionsTest, AFileOutsideTheSystemArchiveIsALoadError) {
  m_folder.WriteFile("System/Data.def", "share int $a = 1;");
  CRecordedMessageBoxes boxes;
  EXPECT_THROW(m_definitions.Load(kDataPath), CException_Internal) << "a loose file is not used";
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].caption.find("Load Error"), std::string::npos);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("20409-52 "), std::string::npos);
}

// Deep nesting and long chains end in the boxes or in a value, never by running out of stack.
TEST_F(VariableDefinitionsTest, DeepExpressionsAreRefusedOrEvaluatedWithoutRunningOutOfStack) {
  const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  const std::string signs(100000, '-');
  const std::string nots(100000, '!');
  for (const std::string& expression : {deep, signs + "1", nots + "true", "@A(a = " + deep + ")",
                                        std::string(100000, '[') + "1"}) {
    WriteDataDef("share variant $a = " + expression + ";");
    CRecordedMessageBoxes boxes;
    try {
      m_definitions.Load(kDataPath);
    } catch (const CException_Internal&) {
      EXPECT_FALSE(boxes.GetBoxes().empty());
    }
    ResetErrorBoxFlags();
  }
  WriteDataDef("share string $long = \"" + std::string(1 << 20, 'x') + "\"; share int $" +
               std::string(70000, 'n') + " = 1;");
  m_definitions.Load(kDataPath);
  EXPECT_EQ(m_definitions.GetShareDeclarations().Find("long")->GetValue().GetString().size(), size_t{1} << 20);
  EXPECT_TRUE(m_definitions.GetShareDeclarations().HasVariable(std::string(70000, 'n')));
}

// Hostile text: random bytes and random runs of the grammar's own tokens end
// in declarations or in the fatal boxes, never anywhere else.
TEST_F(VariableDefinitionsTest, HostileTextEndsInDeclarationsOrTheFatalBoxes) {
  const uint32_t seed = 26121;
  std::mt19937 random(seed);
  const std::vector<std::string> pieces = {
      "share", "play",  "int", "float", "string", "variant", "$",  "=",    ";",   "(",   ")",  "1",
      "1.5",   "\"s\"", "@A(", "[",     "]",      ",",       "+",  "/*",   "*/",  "//",  "\r\n", " ",
      "$x",    "red",   "%",   "\"",    "-",      "\x82\xa0", "\x82", "{",   "}",   "true", "?", ":",
  };
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      if (round % 2 == 0) {
        text += pieces[random() % pieces.size()];
      } else {
        text += static_cast<char>(random() % 256);
      }
    }
    WriteDataDef(text);
    CRecordedMessageBoxes boxes;
    try {
      m_definitions.Load(kDataPath);
      ASSERT_TRUE(boxes.GetBoxes().empty()) << "seed " << seed << " round " << round;
    } catch (const CException_Internal&) {
      ASSERT_FALSE(boxes.GetBoxes().empty()) << "seed " << seed << " round " << round;
    }
    ResetErrorBoxFlags();
  }
}

}  // namespace
}  // namespace kvq
