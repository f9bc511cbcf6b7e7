#include "engine/shared_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/engine_settings.h"
#include "engine/user_data_scrambler.h"
#include "engine/variable_definitions.h"
#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/write_limit.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using test::Bytes;

const CFilePath kSharePath("UserData/Share.dat");
constexpr size_t kPlainHead = 12;  // signature and version

uint32_t LoadU32(const Bytes& b, size_t offset) {
  return uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 | uint32_t(b[offset + 2]) << 16 |
         uint32_t(b[offset + 3]) << 24;
}

// The file without its stored key, both scrambling passes undone.
Bytes Unpack(Bytes file) {
  const uint32_t key = LoadU32(file, file.size() - 4);
  file.resize(file.size() - 4);
  UnscrambleTwoPasses(file.data() + kPlainHead, file.size() - kPlainHead, key, kShareScrambleSeed, SystemDataRule());
  return file;
}

// Plain bytes scrambled as the writer does, with the key appended.
Bytes Pack(Bytes plain) {
  const uint32_t key =
      ScrambleTwoPasses(plain.data() + kPlainHead, plain.size() - kPlainHead, kShareScrambleSeed, SystemDataRule());
  test::AppendU32(plain, key);
  return plain;
}

// A game folder with UserData and a System archive whose Data.def the test sets.
class SharedDataTest : public testing::Test {
 protected:
  void SetUp() override {
    m_folder.WriteFile("UserData/.keep", "");
    ResetErrorBoxFlags();
    Declare("share int $Seen = 0; share string $Name = \"x\"; share float $Rate = 1.0; play int $Turn = 1;");
  }
  void TearDown() override { ResetErrorBoxFlags(); }

  void Declare(const std::string& text) {
    m_folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat",
                                                      {{"Data.def", Bytes(text.begin(), text.end())}}));
    ClearPackIndexCaches();
    m_definitions.Load(CFilePath("System/Data.def"));
  }
  void SetSeen(CSharedData& data, int32_t value) { data.GetCurrent().Find("Seen")->GetValue() = MakeIntVariant(value); }
  int32_t GetSeen(const CSharedData& data) const { return data.GetCurrent().Find("Seen")->GetValue().GetInt(); }
  Bytes FileBytes() const { return m_folder.ReadFile("UserData/Share.dat"); }
  void WriteFileBytes(const Bytes& bytes) const { m_folder.WriteFile("UserData/Share.dat", bytes); }
  // Reads the bytes as a file of a new name: rewriting one file in place makes the file system
  // flush it each time, which would slow the many-case tests down a hundredfold.
  int ReadAsNewFile(CSharedData& data, const Bytes& bytes) {
    const std::string name = "UserData/Case" + std::to_string(m_cases++) + ".dat";
    m_folder.WriteFile(name, bytes);
    const int code = data.Read(CFilePath(name));
    EXPECT_EQ(m_folder.ReadFile(name), bytes) << "reading leaves the file as it was";
    std::filesystem::remove(m_folder.GetPath() + name);
    return code;
  }

  // A file with Seen = 7 and Name = "kept".
  Bytes WriteSample() {
    CSharedData data(m_definitions);
    SetSeen(data, 7);
    data.GetCurrent().Find("Name")->GetValue() = MakeStringVariant("kept");
    EXPECT_EQ(data.Write(kSharePath), 0);
    return FileBytes();
  }

  CTempGameFolder m_folder;
  CVariableDefinitions m_definitions;
  int m_cases = 0;
};

TEST_F(SharedDataTest, WrittenAndReadBackGivesTheSameTableUnchanged) {
  CSharedData data(m_definitions);
  EXPECT_FALSE(data.IsChanged());
  EXPECT_EQ(data.GetCurrent(), m_definitions.GetShareDeclarations());
  EXPECT_FALSE(data.GetCurrent().HasVariable("Turn")) << "play declarations stay out";
  SetSeen(data, 41);
  EXPECT_TRUE(data.IsChanged());
  ASSERT_EQ(data.Write(kSharePath), 0);
  EXPECT_FALSE(data.IsChanged());

  CSharedData read(m_definitions);
  ASSERT_EQ(read.Read(kSharePath), CSharedData::kReadOk);
  EXPECT_EQ(read.GetCurrent(), data.GetCurrent());
  EXPECT_FALSE(read.IsChanged());
  EXPECT_EQ(GetSeen(read), 41);
  const SharedDataTime& a = read.GetSavedTime();
  const SharedDataTime& b = data.GetSavedTime();
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "the saved time comes back";
  SetSeen(read, 42);
  EXPECT_TRUE(read.IsChanged());
  read.Reset();
  EXPECT_EQ(GetSeen(read), 0) << "a reset starts over from the declarations";
  EXPECT_FALSE(read.IsChanged());
}

TEST_F(SharedDataTest, TheFileHasItsSignatureVersionCheckWordAndTable) {
  const Bytes file = WriteSample();
  ASSERT_GT(file.size(), 56u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "SharData");
  EXPECT_EQ(LoadU32(file, 8), 100u);
  EXPECT_NE(LoadU32(file, 12), kShareCheckWord) << "scrambled";
  const Bytes plain = Unpack(file);
  EXPECT_EQ(LoadU32(plain, 12), kShareCheckWord);
  EXPECT_EQ(LoadU32(plain, 52), 3u) << "the table's count after the nine time fields";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.data()) + 56), "Name") << "names in order";
  EXPECT_EQ(Pack(plain), file);
}

TEST_F(SharedDataTest, DeclarationsThatChangedGive100AndStoredValuesOfTheSameOnesStay) {
  WriteSample();
  Declare("share int $Seen = 5; share string $Name = \"y\"; share float $Rate = 2.0;");
  CSharedData data(m_definitions);
  EXPECT_EQ(data.Read(kSharePath), CSharedData::kReadOk) << "only first values changed";
  EXPECT_EQ(GetSeen(data), 7);

  Declare("share int $Seen = 0; share string $Name = \"x\"; share float $Rate = 1.0; share int $More = 0;");
  CSharedData added(m_definitions);
  EXPECT_EQ(added.Read(kSharePath), CSharedData::kReadDeclarationsDiffer);
  EXPECT_EQ(added.GetCurrent().GetCount(), 3) << "the current table holds what was read";

  Declare("share int $Seen = 0; share string $Name = \"x\"; share int $Rate = 1;");
  CSharedData retyped(m_definitions);
  EXPECT_EQ(retyped.Read(kSharePath), CSharedData::kReadDeclarationsDiffer);

  Declare("");
  CSharedData none(m_definitions);
  EXPECT_EQ(none.GetCurrent().GetCount(), 0);
  EXPECT_EQ(none.Read(kSharePath), CSharedData::kReadDeclarationsDiffer);
}

TEST_F(SharedDataTest, HeadersAreCheckedInOrder) {
  const Bytes file = WriteSample();
  CSharedData data(m_definitions);
  EXPECT_EQ(data.Read(CFilePath("UserData/None.dat")), CSharedData::kReadCannotLoad);
  Bytes bad = file;
  bad[0] = 's';
  WriteFileBytes(bad);
  EXPECT_EQ(data.Read(kSharePath), CSharedData::kReadBadSignature);
  bad = file;
  bad[8] = 101;
  WriteFileBytes(bad);
  EXPECT_EQ(data.Read(kSharePath), CSharedData::kReadBadVersion);
  WriteFileBytes(Bytes(file.begin(), file.begin() + 11));
  EXPECT_EQ(data.Read(kSharePath), CSharedData::kReadTooShort);
  bad = file;
  bad[12] ^= 0x01;
  WriteFileBytes(bad);
  EXPECT_EQ(data.Read(kSharePath), CSharedData::kReadBadCheck) << "the check word changed";
  // The kept key's high half never reaches the bytes' low key byte: only the final key shows it.
  bad = file;
  bad.back() ^= 0x01;
  WriteFileBytes(bad);
  EXPECT_EQ(data.Read(kSharePath), CSharedData::kReadDamaged) << "the last byte changed";
}

// The current table as a reset left it.
void ExpectNothingLost(const CSharedData& data, const CVariableDefinitions& definitions, const std::string& what) {
  EXPECT_EQ(data.GetCurrent(), definitions.GetShareDeclarations()) << what;
  EXPECT_FALSE(data.IsChanged()) << what;
}

TEST_F(SharedDataTest, TruncatedFilesGiveADamageCodeAndLoseNothing) {
  const Bytes file = WriteSample();
  for (size_t size = 0; size < file.size(); ++size) {
    const Bytes cut(file.begin(), file.begin() + static_cast<ptrdiff_t>(size));
    CSharedData data(m_definitions);
    const int code = ReadAsNewFile(data, cut);
    const std::string what = "cut at " + std::to_string(size);
    EXPECT_TRUE(code == CSharedData::kReadTooShort || code == CSharedData::kReadBadCheck ||
                code == CSharedData::kReadDamaged)
        << what << ": " << code;
    ExpectNothingLost(data, m_definitions, what);
  }
  // Cut inside the table but scrambled as a whole file: the table itself ends early.
  const Bytes plain = Unpack(file);
  for (size_t size = 16; size < plain.size(); ++size) {
    const Bytes cut = Pack(Bytes(plain.begin(), plain.begin() + static_cast<ptrdiff_t>(size)));
    CSharedData data(m_definitions);
    EXPECT_EQ(ReadAsNewFile(data, cut), CSharedData::kReadDamaged) << "plain cut at " << size;
    ExpectNothingLost(data, m_definitions, "plain cut at " + std::to_string(size));
  }
}

// The running key's low half alone decides the bytes, so now and then a changed bit leaves it as
// it would have been and the final key check passes: such a file reads as a record that parses.
// Every other flip is a damage code that loses nothing.
TEST_F(SharedDataTest, EveryFlippedBitGivesADamageCodeAndLosesNothing) {
  size_t unnoticed = 0;
  size_t flips = 0;
  for (const int32_t seen : {0, 7, 255, -1}) {
    CSharedData sample(m_definitions);
    SetSeen(sample, seen);
    ASSERT_EQ(sample.Write(kSharePath), 0);
    const Bytes file = FileBytes();
    for (size_t bit = 0; bit < file.size() * 8; ++bit) {
      Bytes flipped = file;
      flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
      CSharedData data(m_definitions);
      const int code = ReadAsNewFile(data, flipped);
      const std::string what = "Seen " + std::to_string(seen) + " bit " + std::to_string(bit);
      ++flips;
      if (code == CSharedData::kReadOk) {
        ++unnoticed;
        continue;
      }
      EXPECT_TRUE(code == CSharedData::kReadBadSignature || code == CSharedData::kReadBadVersion ||
                  code == CSharedData::kReadBadCheck || code == CSharedData::kReadDamaged)
          << what << ": " << code;
      ExpectNothingLost(data, m_definitions, what);
    }
  }
  EXPECT_LT(unnoticed * 1000, flips) << unnoticed << " of " << flips;
}

// A save that fails keeps the data changed, so the next change of screen tries again.
TEST_F(SharedDataTest, AFailedWriteKeepsTheDataChangedAndTheOldFile) {
  const Bytes old = WriteSample();
  CSharedData data(m_definitions);
  SetSeen(data, 99);
  CRecordedMessageBoxes boxes(IDNO);
  for (const int64_t limit : {int64_t{0}, int64_t{20}, int64_t{60}}) {
    CWriteLimit writes(limit);
    EXPECT_EQ(data.Write(kSharePath), 2) << limit;
    EXPECT_TRUE(data.IsChanged()) << limit;
    EXPECT_EQ(FileBytes(), old) << limit;
  }
  EXPECT_EQ(data.Write(CFilePath("NoFolder/Share.dat")), 1);
  EXPECT_TRUE(data.IsChanged());
  EXPECT_EQ(data.Write(kSharePath), 0);
  EXPECT_FALSE(data.IsChanged());
  CSharedData read(m_definitions);
  ASSERT_EQ(read.Read(kSharePath), CSharedData::kReadOk);
  EXPECT_EQ(GetSeen(read), 99);
}

// Random damage to the raw file and to the plain content scrambled again as
// the writer does (which reaches the table reader): Read answers, never throws,
// and takes nothing over unless it answers 0 or 100.
TEST_F(SharedDataTest, RandomMutationsAreAnsweredWithACode) {
  Declare("share int $Seen = 0; share string $Name = \"x\"; share variant $Any = @Cmd(a = 1, b = \"t\");");
  CSharedData sample(m_definitions);
  SetSeen(sample, 3);
  ASSERT_EQ(sample.Write(kSharePath), 0);
  const Bytes file = FileBytes();
  const Bytes plain = Unpack(file);
  const uint32_t seed = 0x5EED0121;
  std::mt19937 random(seed);
  for (int round = 0; round < 4000; ++round) {
    const bool raw = round % 2 == 0;
    Bytes bytes = raw ? file : plain;
    const size_t from = raw ? 0 : 16;  // the plain content's check word stays right
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && bytes.size() > from; ++e) {
      const size_t at = from + random() % (bytes.size() - from);
      switch (random() % 5) {
        case 0: bytes[at] = static_cast<uint8_t>(random()); break;
        case 1: bytes[at] ^= static_cast<uint8_t>(1u << random() % 8); break;
        case 2: bytes.resize(at); break;
        case 3: bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(at), static_cast<uint8_t>(random())); break;
        default:
          for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = (random() % 2) ? 0xFF : 0x7F;
          break;
      }
    }
    CSharedData data(m_definitions);
    int code = -1;
    ASSERT_NO_THROW(code = ReadAsNewFile(data, raw ? bytes : Pack(bytes))) << "seed " << seed << " round " << round;
    if (code != CSharedData::kReadOk && code != CSharedData::kReadDeclarationsDiffer) {
      ASSERT_EQ(data.GetCurrent(), m_definitions.GetShareDeclarations()) << "seed " << seed << " round " << round;
    }
  }
}

}  // namespace
}  // namespace kvq
