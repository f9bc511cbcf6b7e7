/*
 * Reads configuration values from short texts through CTextReader, and writes lines to a file in a
 * temporary game folder to compare them byte for byte. Text that a reader refuses comes back as 0,
 * 0.0 or false. The reading tests call InitDefaultOperators before they build a reader.
 */
#include "engine/config_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/text_reader.h"
#include "foundation/token_source.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// One type serves whole and real numbers, as a double holds every int32_t exactly.
struct ValueCase {
  const char* text;
  double value;
};

TEST(ConfigTextTest, IntegersTakeASignAndRefuseLeadingZeros) {
  InitDefaultOperators();
  const ValueCase cases[] = {
      {"42", 42},         {"-5", -5}, {"+7", 7},       {"0", 0},      {"050", 0}, {"- 3", -3},
      {"12ab", 0},        {"x", 0},   {"\"1\"", 0},    {"-x", 0},     {"", 0},    {"2147483647", 2147483647},
      {"-2147483648", -2147483648.0}, {"4294967297", 1} /* wraps like 32-bit arithmetic */,
  };
  for (const ValueCase& c : cases) {
    CTextReader reader(std::string(c.text), true);
    EXPECT_EQ(ReadConfigInt(reader), static_cast<int32_t>(c.value)) << c.text;
  }
}

TEST(ConfigTextTest, RealsKeepTheDigitsOfTheFractionAndTheSignOfTheWhole) {
  InitDefaultOperators();
  // 1.05 shows that the zero after the point counts, and -0.5 that the sign survives a whole part
  // of 0. A point without digits after it refuses the whole number: "1." gives 0, not 1.
  const ValueCase cases[] = {
      {"1.50", 1.5}, {"-1.50", -1.5}, {"2", 2.0},   {"1.05", 1.05}, {"-0.5", -0.5},
      {"1.", 0.0},   {"1.x", 0.0},    {"+3.25", 3.25}, {"nope", 0.0}, {"0.125", 0.125},
  };
  for (const ValueCase& c : cases) {
    CTextReader reader(std::string(c.text), true);
    EXPECT_DOUBLE_EQ(ReadConfigReal(reader), c.value) << c.text;
  }
}

TEST(ConfigTextTest, OnlyTheWordTrueIsTrue) {
  InitDefaultOperators();
  for (const char* text : {"true", "  true // comment"}) {
    CTextReader reader(std::string(text), true);
    EXPECT_TRUE(ReadConfigBool(reader)) << text;
  }
  for (const char* text : {"false", "TRUE", "yes", "1", "true_", ""}) {
    CTextReader reader(std::string(text), true);
    EXPECT_FALSE(ReadConfigBool(reader)) << text;
  }
}

// The value column is 24 with tab stops every 8: three tabs after a short key,
// one after a key of 16 to 23 characters, none from 24 on.
TEST(ConfigTextTest, LinesLineTheirValuesUpInColumn24) {
  CTempGameFolder folder;
  folder.WriteFile("UserData/.keep", "");
  CFileStream file;
  ASSERT_EQ(file.Open(CFilePath("UserData/Lines.ini"), "wt", true), 0);
  EXPECT_EQ(WriteConfigInt(file, "PosX", -10000), 0);
  EXPECT_EQ(WriteConfigBool(file, "IsCancelScreenSave", true), 0);
  EXPECT_EQ(WriteConfigBool(file, "SevenCh", false), 0);
  EXPECT_EQ(WriteConfigInt(file, "EightChr", 8), 0);
  EXPECT_EQ(WriteConfigReal(file, "TwentyThreeCharactersKy", 1.5), 0);
  // -0.125 is exact in binary and lies halfway between two results; the tie goes to the even
  // digit, -0.12.
  EXPECT_EQ(WriteConfigReal(file, "TwentyFourCharactersKeys", -0.125), 0);
  EXPECT_EQ(WriteConfigReal(file, "Wide", 12345.678), 0);
  // The file has to be closed before it is read back, so that buffered lines are in it.
  ASSERT_EQ(file.Close(), 0);
  const std::vector<uint8_t> bytes = folder.ReadFile("UserData/Lines.ini");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "PosX\t\t\t= -10000\r\n"
            "IsCancelScreenSave\t= true\r\n"
            "SevenCh\t\t\t= false\r\n"
            "EightChr\t\t= 8\r\n"
            "TwentyThreeCharactersKy\t= 1.50\r\n"
            "TwentyFourCharactersKeys= -0.12\r\n"
            "Wide\t\t\t= 12345.68\r\n");
}

}  // namespace
}  // namespace kvq
