// kvqpack as a game maker uses it: whole games, safe writes, damaged
// archives, extraction back to the sources, and messages in the user's words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/file_stream.h"
#include "platform/sjis_utf8.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/tool_commands.h"
#include "tools/kvqpack/kvqpack.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

using Result = test::ToolRun;

using test::Kvqpack;

// rfind with position 0 can match only at the very start, so the message has to open with the
// tool's own prefix, while the words may stand anywhere in it.
bool Says(const Result& result, const std::string& words) {
  return result.err.rfind("kvqpack: ", 0) == 0 && result.err.find(words) != std::string::npos;
}

// Reads a packed entry back through CFileStream instead of kvqpack's own extract, so the archive
// is checked by a second reader. A failed load gives the same empty result as an empty entry, so
// compare it with bytes that are not empty.
Bytes EntryBytes(const std::string& sjisPath) {
  CFileStream stream;
  if (stream.Load(CFilePath(sjisPath), false) != 0) return {};
  return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
}

TEST(KvqpackGameTest, PackRefusesSubfoldersAndPackGamePacksEachTopFolder) {
  CTempGameFolder folder;
  const std::string game = folder.GetPath() + "game/";
  folder.WriteFile("game/bg/Title.png", "title");
  folder.WriteFile("game/se/click.wav", "click");
  folder.WriteFile("game/readme.txt", "not packed");

  // pack makes one archive of one flat folder, so bg inside the game folder is enough to refuse
  // it, and the target must not appear. The same folder then goes through pack-game below.
  const Result refused = Kvqpack({"pack", game, folder.GetPath() + "game.dat"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(Says(refused, "holds the subfolder bg: each folder of a game is an archive of its own")) << refused.err;
  EXPECT_FALSE(folder.Exists("game.dat"));

  const Result packed = Kvqpack({"pack-game", "--version", "2", game, folder.GetPath() + "out"});
  ASSERT_EQ(packed.code, 0) << packed.err;
  EXPECT_EQ(packed.out, "packed " + folder.GetPath() + "out/bg.dat\npacked " + folder.GetPath() + "out/se.dat\n");
  // The source was written as Title.png and is asked for as title.png: the lookup must find it
  // whatever the case. The path also shows how an archive stands for a folder: out\bg\title.png is
  // the entry title.png of out/bg.dat.
  EXPECT_EQ(EntryBytes("out\\bg\\title.png"), Bytes({'t', 'i', 't', 'l', 'e'}));
  EXPECT_EQ(EntryBytes("out\\se\\click.wav"), Bytes({'c', 'l', 'i', 'c', 'k'}));
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.GetPath() + "out")) ++files;
  EXPECT_EQ(files, 2u) << "nothing but the archives: no temporaries, no loose files";

  // One level of folders is the limit for pack-game too: bg becomes an archive, but a folder
  // inside bg has no archive to go to.
  folder.WriteFile("game/bg/deeper/x.png", "x");
  const Result nested = Kvqpack({"pack-game", game, folder.GetPath() + "out"});
  EXPECT_EQ(nested.code, 1);
  EXPECT_TRUE(Says(nested, "holds the subfolder deeper")) << nested.err;
  EXPECT_EQ(Kvqpack({"pack-game", folder.GetPath() + "game/se", folder.GetPath() + "out"}).code, 1)
      << "a folder without folders is no game";

  // A refused file in a later folder leaves no archive of the earlier ones: nothing half packed.
  folder.WriteFile("late/bg/Title.png", "title");
  folder.WriteFile("late/sc/ch1.txt", "page Main { Text(\"\xE3\x80\x9C\"); }\n");
  const Result refusedText = Kvqpack({"pack-game", folder.GetPath() + "late", folder.GetPath() + "late_out"});
  EXPECT_EQ(refusedText.code, 1);
  EXPECT_EQ(refusedText.err,
            "kvqpack: sc/ch1.txt:1:19: U+301C \"\xE3\x80\x9C\" is a character that Shift_JIS cannot hold (write U+FF5E "
            "\"\xEF\xBD\x9E\" instead)\n");
  // bg itself has nothing wrong with it, so its archive would be here if each folder were written
  // as soon as it was packed.
  EXPECT_FALSE(folder.Exists("late_out/bg.dat"));
}

TEST(KvqpackGameTest, AFailedPackLeavesThePreviousArchiveWhole) {
  CTempGameFolder folder;
  folder.WriteFile("src/a.txt", "first");
  ASSERT_EQ(Kvqpack({"pack", folder.GetPath() + "src", folder.GetPath() + "src.dat"}).code, 0);
  // Keeps the bytes of the good archive, since the next pack aims at the same path and must fail
  // without touching them.
  const Bytes good = folder.ReadFile("src.dat");

  folder.WriteFile("src/b.txt", std::string("not UTF-8: \xFF\xFE"));
  const Result failed = Kvqpack({"pack", folder.GetPath() + "src", folder.GetPath() + "src.dat"});
  EXPECT_EQ(failed.code, 1);
  EXPECT_TRUE(Says(failed, "the text of src/b.txt is not UTF-8")) << failed.err;
  EXPECT_EQ(folder.ReadFile("src.dat"), good);

  // The source folder still holds the broken b.txt, yet the two runs below expect an error about
  // the target. They pass --text-ext so that they do not stop at that text first, as the run above
  // did.
  fs::create_directories(folder.GetPath() + "taken.dat");
  const Result directory =
      Kvqpack({"pack", "--text-ext", "", folder.GetPath() + "src", folder.GetPath() + "taken.dat"});
  EXPECT_TRUE(Says(directory, "taken.dat is a directory; a file was expected")) << directory.err;
  // The folder no was never made, so there is nowhere to put the archive. The count below also
  // shows that the failed run did not create it.
  const Result nowhere = Kvqpack({"pack", "--text-ext", "", folder.GetPath() + "src", folder.GetPath() + "no/x.dat"});
  EXPECT_TRUE(Says(nowhere, "cannot write")) << nowhere.err;

  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.GetPath())) ++files;
  EXPECT_EQ(files, 3u) << "src/, src.dat and taken.dat: no temporary is left behind";
}

TEST(KvqpackGameTest, ListChecksThatEveryEntryLiesInsideTheFile) {
  CTempGameFolder folder;
  folder.WriteFile("src/a.bin", std::string(100, 'a'));
  folder.WriteFile("src/b.png", std::string(300, 'b'));
  for (const char* version : {"5", "2"}) {
    SCOPED_TRACE(version);
    // Each round packs over the archive that the round before cut short, so the list that follows
    // starts from a whole file again.
    ASSERT_EQ(Kvqpack({"pack", "--version", version, folder.GetPath() + "src", folder.GetPath() + "src.dat"}).code, 0);
    EXPECT_EQ(Kvqpack({"list", folder.GetPath() + "src.dat"}).code, 0);
    const std::string path = folder.GetPath() + "src.dat";
    // One byte less is the smallest damage there is: only the entry whose data reaches the end of
    // the file is cut, and the message must not blame the other one.
    fs::resize_file(path, fs::file_size(path) - 1);
    const Result cut = Kvqpack({"list", path});
    EXPECT_EQ(cut.code, 1);
    EXPECT_TRUE(Says(cut, "is damaged: the data of the entry")) << cut.err;
    EXPECT_EQ(cut.err.find("a.bin"), std::string::npos) << "only the entry that is cut";
    // The name of the cut entry is asked for only in version 2. For version 5 the test settles for
    // the damage being reported without a.bin being named.
    if (version[0] == '2') {
      EXPECT_NE(cut.err.find("b.png"), std::string::npos) << cut.err;
    }
  }
}

// The sources of a small game folder: text (UTF-8 with LF, Japanese), a
// picture and a name in Japanese.
void WriteSources(const CTempGameFolder& folder) {
  // The quotes and the LF line ends matter: packing stores this text as Shift_JIS with CR LF, so
  // getting the same bytes back proves that both conversions are undone.
  folder.WriteFile("src/start.txt", "一行目\n\"二行目\"\n");
  folder.WriteFile("src/Define.DEF", "x = 1\n");
  folder.WriteFile("src/背景.png", std::string("\x89PNG\r\n\x1A\n data", 13));
  // The CR LF here belongs to binary data. It must survive extraction with --to-utf8, which would
  // turn it into LF if the file were taken for text.
  folder.WriteFile("src/raw.bin", std::string("a\r\nb", 4));
}

// Compares the files of a with those of the same name in b, byte for byte. A file that b lacks
// reads as empty, so it differs from any source that has content. Names must match exactly as the
// file system sees them.
void ExpectSameFiles(const std::string& a, const std::string& b) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(a)) {
    const std::string name = entry.path().filename().string();
    std::ifstream left(entry.path(), std::ios::binary), right(fs::path(b) / name, std::ios::binary);
    const std::istreambuf_iterator<char> end;
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(left), end),
              std::string(std::istreambuf_iterator<char>(right), end))
        << name;
    ++count;
  }
  // Counting down finds files that only b has. With 4 files in a and 5 in b the unsigned count
  // wraps round to a huge number, which is still not 0, so the check fails as it should.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(b)) --count;
  EXPECT_EQ(count, 0u) << "the same number of files";
}

TEST(KvqpackGameTest, ExtractAllGivesTheSourcesBack) {
  CTempGameFolder folder;
  WriteSources(folder);
  const std::string src = folder.GetPath() + "src", archive = folder.GetPath() + "src.dat";
  // Version 2 keeps the names of its entries, so extract-all needs no list here.
  ASSERT_EQ(Kvqpack({"pack", "--version", "2", src, archive}).code, 0);
  const Result v2 = Kvqpack({"extract-all", "--to-utf8", archive, folder.GetPath() + "v2"});
  ASSERT_EQ(v2.code, 0) << v2.err;
  EXPECT_EQ(v2.out, "extracted 4 entries into " + folder.GetPath() + "v2\n");
  ExpectSameFiles(src, folder.GetPath() + "v2");
  ASSERT_EQ(Kvqpack({"extract-all", archive, folder.GetPath() + "stored"}).code, 0);
  const std::string stored = Utf8ToSjis("一行目\r\n\"二行目\"\r\n");
  EXPECT_EQ(folder.ReadFile("stored/start.txt"), Bytes(stored.begin(), stored.end()))
      << "without --to-utf8 the entries come out as stored";

  // Packs the same sources over the archive without --version. This form keeps digests in place of
  // names, so extraction depends on a list from here on.
  ASSERT_EQ(Kvqpack({"pack", src, archive}).code, 0);
  const Result nameless = Kvqpack({"extract-all", archive, folder.GetPath() + "v5"});
  EXPECT_EQ(nameless.code, 1);
  EXPECT_TRUE(Says(nameless, "keeps only digests of the names: give the names with --names FILE")) << nameless.err;
  // The list is untidy on purpose of the check: one name in another case, CR LF mixed with LF, and
  // a name the archive does not hold. None of these may make the extraction fail.
  folder.WriteFile("names.txt", "START.TXT\r\nDefine.DEF\n背景.png\nraw.bin\nelsewhere.png\n");
  const Result v5 = Kvqpack(
      {"extract-all", "--names", folder.GetPath() + "names.txt", "--to-utf8", archive, folder.GetPath() + "v5"});
  ASSERT_EQ(v5.code, 0) << v5.err;
  EXPECT_TRUE(folder.Exists("v5/START.TXT")) << "named as the list names it";
  // Extraction took the spelling of the list, so the file gets its source name back before
  // ExpectSameFiles looks it up by name.
  fs::rename(folder.GetPath() + "v5/START.TXT", folder.GetPath() + "v5/start.txt");
  ExpectSameFiles(src, folder.GetPath() + "v5");

  // Naming one of the four entries leaves three without a name. The run ends with code 1, yet the
  // entry that could be named is still written.
  folder.WriteFile("short.txt", "raw.bin\n");
  const Result partial =
      Kvqpack({"extract-all", "--names", folder.GetPath() + "short.txt", archive, folder.GetPath() + "part"});
  EXPECT_EQ(partial.code, 1);
  EXPECT_TRUE(Says(partial, "3 entries of " + archive + " have no name in")) << partial.err;
  EXPECT_TRUE(folder.Exists("part/raw.bin"));
}

TEST(KvqpackGameTest, TextsMustBeWhatTheySayTheyAre) {
  // Gives the message of the error that the conversion throws, or an empty string if it succeeds.
  // One check can thus compare both outcomes; an exception of another kind is not caught and fails
  // the test.
  const auto problem = [](auto convert, const std::string& text) {
    try {
      convert(text, "x.txt");
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string();
  };
  // One case for each way to break UTF-8: a byte that never occurs, an overlong form, a sequence
  // cut short, a surrogate, a code point above U+10FFFF, and a continuation byte with no lead.
  for (const std::string bad : {"\xFF", "\xC0\x80", "\xE3\x81", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\x80\x62"}) {
    EXPECT_EQ(problem(TextToShiftJis, bad), "the text of x.txt is not UTF-8") << testing::PrintToString(bad);
  }
  // Each character Shift_JIS cannot hold, one line each by line and column, with the look-alike it has.
  const struct {
    // A literal is split where a letter such as b follows a hex escape, because the compiler would
    // otherwise read that letter as one more hex digit.
    const char* text;
    std::string problem;
  } characters[] = {
      {"\xF0\x9F\x98\x80", "x.txt:1:1: U+1F600 \"\xF0\x9F\x98\x80\" is a character that Shift_JIS cannot hold"},
      {"ok\nwave \xE3\x80\x9C here",
       "x.txt:2:6: U+301C \"\xE3\x80\x9C\" is a character that Shift_JIS cannot hold (write U+FF5E \"\xEF\xBD\x9E\" "
       "instead)"},
      {"a\xE2\x80\x94" "b",
       "x.txt:1:2: U+2014 \"\xE2\x80\x94\" is a character that Shift_JIS cannot hold (write U+2015 \"\xE2\x80\x95\" "
       "instead)"},
      {"caf\xC3\xA9", "x.txt:1:4: U+00E9 \"\xC3\xA9\" is a character that Shift_JIS cannot hold"},
      {"\xE2\x99\xA5", "x.txt:1:1: U+2665 \"\xE2\x99\xA5\" is a character that Shift_JIS cannot hold"},
      {"\xE6\xB3\xA2\xE3\x80\x9C\n\xC3\xA9 \xE2\x99\xA5",
       "x.txt:1:2: U+301C \"\xE3\x80\x9C\" is a character that Shift_JIS cannot hold (write U+FF5E \"\xEF\xBD\x9E\" "
       "instead)\nx.txt:2:1: U+00E9 \"\xC3\xA9\" is a character that Shift_JIS cannot hold\nx.txt:2:3: U+2665 "
       "\"\xE2\x99\xA5\" is a character that Shift_JIS cannot hold"},
  };
  // Columns count characters, not bytes: in the last case the first bad character is in column 2,
  // though a three-byte character stands before it. Comparing the whole message also fixes the
  // order of the problems and the line break between them.
  for (const auto& c : characters) EXPECT_EQ(problem(TextToShiftJis, c.text), c.problem);
  // Twenty are named; the rest are counted.
  std::string many;
  for (int i = 0; i < 25; ++i) many += "\xC3\xA9\n";
  const std::string manyProblem = problem(TextToShiftJis, many);
  EXPECT_NE(manyProblem.find("x.txt:20:1: U+00E9"), std::string::npos) << manyProblem;
  EXPECT_EQ(manyProblem.find("x.txt:21:1"), std::string::npos) << manyProblem;
  EXPECT_TRUE(manyProblem.ends_with("\nx.txt: 5 more characters that Shift_JIS cannot hold")) << manyProblem;
  // This is the first half of a two-byte character with nothing after it.
  EXPECT_EQ(problem(TextToUtf8, "\x81"), "the text of x.txt is not Shift_JIS");
  // Only the pair CR LF becomes LF. The lone CR between b and c is no line end of a packed text
  // and stays as it is.
  EXPECT_EQ(TextToUtf8(Utf8ToSjis("あ\r\nb\rc\n"), "x.txt"), "あ\nb\rc\n");
}

TEST(KvqpackGameTest, HelpAndNoOptionTakenForAPath) {
  // Help wins wherever it stands, even after a command whose other arguments are incomplete. It
  // counts as success, so it goes to the normal output and leaves the error output empty.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"pack", "--help"}, {"extract-all", "a", "-h"}}) {
    const Result help = Kvqpack(args);
    EXPECT_EQ(help.code, 0) << args[0];
    EXPECT_NE(help.out.find("kvqpack pack-game"), std::string::npos);
    EXPECT_EQ(help.err, "");
  }
  CTempGameFolder folder;
  folder.WriteFile("src/a.png", "a");
  const fs::path before = fs::current_path();
  // The arguments below are relative paths. From inside the temporary folder, a file written by
  // mistake under a name such as -o would land where the count at the end sees it.
  fs::current_path(folder.GetPath());
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"pack", "src", "-o"},
                                             {"pack", "-o", "src", "x.dat"},
                                             {"tokenize", "src/a.png", "--out"},
                                             {"extract", "src/a.png", "-"},
                                             {"extract-all", "--to-utf", "src.dat", "out"}}) {
    const Result refused = Kvqpack(args);
    // Code 2 means that the command line was not understood, unlike code 1, which the other tests
    // expect when a well-formed command fails.
    EXPECT_EQ(refused.code, 2) << args[1];
    EXPECT_NE(refused.err.find("usage:"), std::string::npos);
  }
  // The current folder belongs to the whole process, so it is put back for the tests that follow.
  // The checks above are EXPECTs, which do not leave the function, so a failed one cannot skip
  // this line.
  fs::current_path(before);
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.GetPath())) ++files;
  EXPECT_EQ(files, 1u) << "nothing was written";
}

TEST(KvqpackGameTest, ErrorsSayWhatIsWrongInTheUsersWords) {
  CTempGameFolder folder;
  folder.WriteFile("src/a.bin", std::string(2000, 'a'));
  const std::string p = folder.GetPath();
  ASSERT_EQ(Kvqpack({"pack", "--version", "2", p + "src", p + "src.dat"}).code, 0);
  Bytes damaged = folder.ReadFile("src.dat");
  damaged.resize(damaged.size() - 10);  // the end of a.bin's data
  // The cut copy keeps the file name src.dat and gets a folder of its own: under another name it
  // would be refused as renamed, like renamed.dat below, before its damage came to light.
  folder.WriteFile("cut/src.dat", damaged);
  folder.WriteFile("other.dat", "plain text, no archive");
  fs::copy_file(p + "src.dat", p + "renamed.dat");

  // The words are only a part of the expected message. An entry is addressed as if its archive
  // were a folder, so src/none.bin means the entry none.bin of src.dat, even though a real folder
  // src stands beside it.
  const struct {
    std::vector<std::string> args;
    std::string words;
  } cases[] = {
      {{"list", p + "missing.dat"}, p + "missing.dat does not exist"},
      {{"list", p + "src"}, p + "src is a directory; a file was expected"},
      {{"list", p + "other.dat"}, "other.dat is not an archive"},
      {{"list", p + "renamed.dat"}, "renamed.dat was packed under another file name"},
      {{"extract", p + "src/none.bin", p + "out"}, "src.dat has no entry none.bin"},
      {{"extract", p + "cut/src/a.bin", p + "out"}, "the entry a.bin of " + p + "cut/src.dat is damaged"},
      {{"extract", p + "src/a.bin", p + "src"}, p + "src is a directory; a file was expected"},
      {{"pack", p + "missing", p + "x.dat"}, "the folder " + p + "missing does not exist"},
      {{"pack", p + "src.dat", p + "x.dat"}, "src.dat is a file; a folder was expected"},
      {{"tokenize", p + "src", p + "x.tkn"}, p + "src is a directory; a file was expected"},
      {{"extract-all", "--names", p + "src", p + "src.dat", p + "x"}, "is a directory; a file was expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Result result = Kvqpack(c.args);
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(Says(result, c.words)) << result.err;
  }
  // Two of the failed extractions above aimed at this path; neither may leave an empty or partial
  // file there.
  EXPECT_FALSE(folder.Exists("out"));
}

}  // namespace
}  // namespace kvq
