/*
 * Packs temporary folders with the command-line tool and reads the archives back, partly through
 * the tool's own list and extract commands and partly through CFileStream, the reader the engine
 * uses. Files go from the src folder into a .dat file, and a path such as data\name then finds
 * them inside Data.dat. Exit codes are part of the contract: 0 for success, 1 for work that was
 * refused or failed, 2 for a wrong command line. Where an archive is replaced at the same path and
 * read again through the engine, ClearPackIndexCaches comes in between, so that the reader does
 * not work from the former index.
 */
#include "tests/support/tool_commands.h"
#include "tools/kvqpack/kvqpack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "foundation/file_stream.h"
#include "platform/sjis_utf8.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq {
namespace {

using Bytes = std::vector<uint8_t>;

using Result = test::ToolRun;

using test::Kvqpack;

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The i-th file of the test folder: names in mixed case and in Japanese,
// 0 bytes to 1 MB, compressible and random.
struct SampleFile {
  std::string name;  // UTF-8
  Bytes bytes;
};

// Draws from the shared generator in a fixed order, so the same seed and the same sequence of
// calls give the same files. Odd i gives repeating text and even i gives random bytes, which
// hardly compress.
SampleFile Sample(int i, std::mt19937& random) {
  static const char* const kPatterns[] = {"File_%04d.BIN", "画像%04d.png", "lower%04d.dat", "Ｍｉｘ表%04d.Ogg"};
  char name[64];
  std::snprintf(name, sizeof name, kPatterns[i % 4], i);
  // The size is drawn even where the next lines replace it. File 0 is empty, file 1 is 1 MB of
  // text, and 2, 52, 102 and so on are random data of up to 1 MB.
  size_t size = random() % 8192;
  if (i == 0) size = 0;
  if (i == 1) size = 1 << 20;
  if (i % 50 == 2) size = random() % (1 << 20);
  Bytes bytes(size);
  // The 14-byte phrase shifts by one character value every 5000 bytes, so long files do not
  // consist of one repeated block: byte 0 is 's', byte 5012 would be 's' + 1 if 5012 were a
  // multiple of 14.
  for (size_t k = 0; k < size; ++k)
    bytes[k] = i % 2 ? static_cast<uint8_t>("scenario text "[k % 14] + (k / 5000)) : static_cast<uint8_t>(random());
  return {name, bytes};
}

// Works on UTF-8, before the conversion to Shift_JIS, because the second byte of a Shift_JIS
// character can lie in the range of ASCII letters and would be damaged. The cast keeps bytes above
// 0x7F from reaching isalpha as negative values.
std::string SwapAsciiCase(std::string s) {
  for (char& c : s) {
    if (std::isalpha(static_cast<unsigned char>(c))) c ^= 0x20;
  }
  return s;
}

TEST(KvqpackTest, AThousandFilesExtractByteIdenticalThroughTheEngineReader) {
  CTempGameFolder folder;
  std::mt19937 random(2024);
  std::vector<SampleFile> files;
  for (int i = 0; i < 1000; ++i) {
    files.push_back(Sample(i, random));
    folder.WriteFile("src/" + files.back().name, files.back().bytes);
  }
  for (const char* version : {"5", "2"}) {
    const Result packed = Kvqpack(
        {"pack", "--version", version, "--text-ext", "", folder.GetPath() + "src", folder.GetPath() + "Data.dat"});
    ASSERT_EQ(packed.code, 0) << packed.err;
    // The second pass writes version 2 over the version 5 archive at the same path, so the index
    // read in the first pass no longer fits.
    ClearPackIndexCaches();
    for (const SampleFile& file : files) {
      CFileStream stream;
      // The archive holds the name as written while the lookup uses the opposite case, for example
      // fILE_0000.bin for File_0000.BIN, so this also checks that names match without regard to
      // ASCII case.
      ASSERT_EQ(stream.Load(CFilePath(Utf8ToSjis("data\\" + SwapAsciiCase(file.name))), false), 0) << file.name;
      ASSERT_EQ(Bytes(stream.GetData(), stream.GetData() + stream.GetSize()), file.bytes)
          << file.name << " v" << version;
      EXPECT_EQ(stream.GetMode(), version[0] == '5' ? CFileStream::kArchiveV5 : CFileStream::kArchiveV2);
    }
    // The tool takes the archive and the entry as one path: data/ stands for Data.dat. Entry 1 is
    // the 1 MB text file with a Japanese name.
    const Result extracted =
        Kvqpack({"extract", folder.GetPath() + "data/" + files[1].name, folder.GetPath() + "out.bin"});
    ASSERT_EQ(extracted.code, 0) << extracted.err;
    EXPECT_EQ(folder.ReadFile("out.bin"), files[1].bytes);
  }
}

TEST(KvqpackTest, ListNamesVersionTwoEntriesAndCountsVersionFive) {
  CTempGameFolder folder;
  folder.WriteFile("src/Title.png", "t");
  folder.WriteFile("src/背景.png", "b");
  ASSERT_EQ(Kvqpack({"pack", "--version", "2", folder.GetPath() + "src", folder.GetPath() + "bg.dat"}).code, 0);
  const Result listed = Kvqpack({"list", folder.GetPath() + "bg.dat"});
  EXPECT_EQ(listed.code, 0);
  EXPECT_EQ(listed.out, "Title.png\t1\n背景.png\t1\n");
  // Without --version the tool writes version 5, whose listing can give only a count. Each listed
  // line of version 2 is the name, a tab and the size in bytes.
  ASSERT_EQ(Kvqpack({"pack", folder.GetPath() + "src", folder.GetPath() + "bg.dat"}).code, 0);
  EXPECT_EQ(Kvqpack({"list", folder.GetPath() + "bg.dat"}).out, "2 entries (version 5 keeps no names)\n");
  std::filesystem::rename(folder.GetPath() + "bg.dat", folder.GetPath() + "cg.dat");
  EXPECT_EQ(Kvqpack({"list", folder.GetPath() + "cg.dat"}).code, 1) << "renamed archives do not read";
}

TEST(KvqpackTest, TextFilesBecomeShiftJisWithCrLf) {
  CTempGameFolder folder;
  // The upper-case extension must still match txt. The first line ends in LF and gains a CR, the
  // second already has CR LF and must not get another, and the last has no line end and gets none.
  folder.WriteFile("src/Start.TXT", "一行目\n二行目\r\nend");
  folder.WriteFile("src/keep.bin", "a\nb");
  ASSERT_EQ(Kvqpack({"pack", "--text-ext", "txt,def", folder.GetPath() + "src", folder.GetPath() + "sc.dat"}).code, 0);
  CFileStream stream;
  ASSERT_EQ(stream.Load(CFilePath("sc\\start.txt"), false), 0);
  EXPECT_EQ(Bytes(stream.GetData(), stream.GetData() + stream.GetSize()),
            AsBytes(Utf8ToSjis("一行目\r\n二行目\r\nend")));
  ASSERT_EQ(stream.Load(CFilePath("sc\\keep.bin"), false), 0);
  EXPECT_EQ(Bytes(stream.GetData(), stream.GetData() + stream.GetSize()), AsBytes("a\nb"));
  // A character without a Shift_JIS code stops the conversion instead of being replaced.
  EXPECT_THROW(TextToShiftJis("emoji 😀", "x.txt"), std::runtime_error);
  // A byte-order mark from an editor on Windows has no place in Shift_JIS: it is left out.
  EXPECT_EQ(TextToShiftJis("\xEF\xBB\xBF一行目\n", "x.txt"), Utf8ToSjis("一行目\r\n"));
  EXPECT_THROW(TextToShiftJis("a\xEF\xBB\xBF", "x.txt"), std::runtime_error) << "only at the start";
}

TEST(KvqpackTest, StreamedKindsAreStoredUncompressed) {
  CTempGameFolder folder;
  // The three files have identical, highly compressible contents, so only the extension decides
  // how each is stored. Open succeeds on stored entries and fails on compressed ones, which makes
  // it the probe here.
  const std::string quiet(5000, '\0');
  folder.WriteFile("src/Voice.WAV", quiet);
  folder.WriteFile("src/quiet.raw", quiet);
  folder.WriteFile("src/font.rfn", quiet);
  ASSERT_EQ(Kvqpack({"pack", folder.GetPath() + "src", folder.GetPath() + "se.dat"}).code, 0);
  CFileStream stream;
  EXPECT_EQ(stream.Open(CFilePath("se\\voice.wav"), "rb", false), 0) << "a sound streams";
  EXPECT_NE(stream.Open(CFilePath("se\\quiet.raw"), "rb", false), 0) << "compressed";
  ASSERT_EQ(Kvqpack({"pack", "--store-ext", "rfn", folder.GetPath() + "src", folder.GetPath() + "se.dat"}).code, 0);
  ClearPackIndexCaches();
  EXPECT_EQ(stream.Open(CFilePath("se\\font.rfn"), "rb", false), 0);
  EXPECT_NE(stream.Open(CFilePath("se\\voice.wav"), "rb", false), 0) << "the list replaces the default";
}

TEST(KvqpackTest, RefusesWhatAnArchiveCannotHold) {
  CTempGameFolder folder;
  folder.WriteFile("twins/a.png", "1");
  // Needs a file system that tells case apart; elsewhere this write would replace a.png and there
  // would be no twins to refuse.
  folder.WriteFile("twins/A.PNG", "2");
  folder.WriteFile("emoji/😀.png", "x");
  // The name is 68 bytes long with its extension: too long for version 2, no obstacle for version
  // 5.
  folder.WriteFile("long/" + std::string(64, 'n') + ".png", "x");
  const Result twins = Kvqpack({"pack", folder.GetPath() + "twins", folder.GetPath() + "twins.dat"});
  EXPECT_EQ(twins.code, 1);
  EXPECT_NE(twins.err.find("but for case"), std::string::npos) << twins.err;
  EXPECT_EQ(Kvqpack({"pack", folder.GetPath() + "emoji", folder.GetPath() + "emoji.dat"}).code, 1);
  EXPECT_EQ(Kvqpack({"pack", "--version", "2", folder.GetPath() + "long", folder.GetPath() + "long.dat"}).code, 1);
  EXPECT_EQ(Kvqpack({"pack", folder.GetPath() + "long", folder.GetPath() + "long.dat"}).code, 0)
      << "version 5 keeps no names";
  // A number that is no known version ends with 1, whereas a word in its place is a usage error
  // with 2.
  EXPECT_EQ(Kvqpack({"pack", "--version", "3", folder.GetPath() + "long", folder.GetPath() + "x.dat"}).code, 1);
  EXPECT_EQ(Kvqpack({"pack", folder.GetPath() + "missing", folder.GetPath() + "x.dat"}).code, 1);
  // The archive long.dat exists from the version 5 pack above, so what fails here is the lookup of
  // the entry.
  EXPECT_EQ(Kvqpack({"extract", folder.GetPath() + "long/none.png", folder.GetPath() + "out"}).code, 1);
}

// Each command line is wrong in its form, so the tool must answer with its usage text and code 2,
// apart from the code 1 of a failed job.
TEST(KvqpackTest, UsageErrors) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"unknown"},
                                             {"pack", "only-one"},
                                             {"pack", "--version"},
                                             {"pack", "--version", "five", "a", "b"},
                                             {"list"},
                                             {"extract", "x"}}) {
    const Result result = Kvqpack(args);
    EXPECT_EQ(result.code, 2);
    EXPECT_NE(result.err.find("usage:"), std::string::npos);
  }
}

}  // namespace
}  // namespace kvq
