/*
 * Checks file access over loose files and two archive formats in a temporary game folder. Load
 * brings a whole entry into memory, Open gives a stream that reads piece by piece or writes, and
 * both take a flag that decides whether loose files may be used before the archives. Written files
 * are gathered in a temporary and replace the target on Close, which the write tests confirm by
 * looking at the disk between the steps. The remaining tests cover the whole-file helpers, which
 * also show error boxes, and the queries about archive entries.
 */
#include "foundation/file_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/write_limit.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The fixed seed gives the same bytes on every call, so a test can rebuild the expected content
// instead of keeping a copy.
Bytes Random(size_t size) {
  std::mt19937 random(7);
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// A game folder with sc.dat (version 5) and bg.dat (version 2, byte-scrambled),
// and a loose sc/Start.txt that differs from the archive's.
class FileStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    m_folder.WriteFile("sc.dat", BuildPackArchive(kPackFormatV5, "sc.dat",
                                                  {{"Start.txt", AsBytes("archived start")},
                                                   {"noise.bin", Random(3000)},
                                                   {"packed.txt", Bytes(2000, 'p')}}));
    m_folder.WriteFile("bg.dat", BuildPackArchive(kPackFormatV2, "bg.dat", {{"Title.png", Random(500)}}));
    m_folder.WriteFile("sc/Start.txt", "loose start");
  }

  CTempGameFolder m_folder;
};

// Directory iteration has no defined order, so the names are sorted before they are compared.
std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

Bytes Content(const CFileStream& stream) { return Bytes(stream.GetData(), stream.GetData() + stream.GetSize()); }

TEST_F(FileStreamTest, LoadFindsLooseFilesOnlyWhenAllowedAndThenTheArchives) {
  CFileStream stream;
  ASSERT_EQ(stream.Load(CFilePath("sc/start.TXT"), true), 0);
  EXPECT_EQ(Content(stream), AsBytes("loose start"));
  EXPECT_EQ(stream.GetMode(), CFileStream::kLoose);
  // One zero byte follows the content and is not counted in the size, so loaded text can be read
  // as a C string.
  EXPECT_EQ(stream.GetData()[stream.GetSize()], 0);
  ASSERT_EQ(stream.Load(CFilePath("sc/start.txt"), false), 0);
  EXPECT_EQ(Content(stream), AsBytes("archived start"));
  EXPECT_EQ(stream.GetMode(), CFileStream::kArchiveV5);
  ASSERT_EQ(stream.Load(CFilePath("BG\\title.png"), true), 0) << "not loose: falls through to the archives";
  EXPECT_EQ(Content(stream), Random(500));
  EXPECT_EQ(stream.GetMode(), CFileStream::kArchiveV2);
  EXPECT_EQ(stream.Load(CFilePath("sc/none.txt"), true), 1001) << "version 2 rejects the version-5 archive";
  EXPECT_EQ(stream.GetData(), nullptr);
  // Here the version 2 archive opens but lacks the entry, which gives 1003; the next call finds no
  // archive at all and gives 1001.
  EXPECT_EQ(stream.Load(CFilePath("bg/none.png"), false), 1003);
  EXPECT_EQ(stream.Load(CFilePath("nowhere/x"), false), 1001);
}

TEST_F(FileStreamTest, MemoryReadsStayInsideTheBlock) {
  CFileStream stream;
  ASSERT_EQ(stream.Load(CFilePath("sc/Start.txt"), true), 0);
  char buffer[32] = {};
  EXPECT_EQ(stream.ReadMemory(buffer, 5), 5u);
  EXPECT_EQ(std::string(buffer, 5), "loose");
  // The block holds 11 bytes and 5 are gone, so a request for 100 is cut to the remaining 6, and
  // the read after that returns 0.
  EXPECT_EQ(stream.ReadMemory(buffer, 100), 6u);
  EXPECT_EQ(stream.ReadMemory(buffer, 1), 0u);
  // The rows build on each other: 3, then 3 + 2 = 5, then 11 - 1 = 10. Targets outside the block
  // are clamped, so -100 lands on 0 and 50 on 11. The unknown origin 99 leaves the position where
  // the row before it put it.
  const struct {
    int32_t offset;
    int origin;
    uint32_t position;
  } seeks[] = {{3, SEEK_SET, 3},   {2, SEEK_CUR, 5},   {-1, SEEK_END, 10}, {-100, SEEK_CUR, 0},
               {50, SEEK_SET, 11}, {-20, SEEK_END, 0}, {4, 99, 0}};
  for (const auto& seek : seeks) {
    EXPECT_EQ(stream.SeekMemory(seek.offset, seek.origin), 0);
    EXPECT_EQ(stream.GetReadPointer() - stream.GetData(), seek.position) << seek.offset << " " << seek.origin;
  }
  stream.SetReadPointer(stream.GetData() + 6);
  EXPECT_EQ(stream.ReadMemory(buffer, 5), 5u);
  EXPECT_EQ(std::string(buffer, 5), "start");
  // A pointer in front of the block is moved to its start, just as a seek would be.
  stream.SetReadPointer(stream.GetData() - 4);
  EXPECT_EQ(stream.GetReadPointer(), stream.GetData());
  stream.Close();
  EXPECT_EQ(stream.ReadMemory(buffer, 1), 0u);
}

// The same steps run on a version 5 entry, a version 2 entry and a loose file, because positions
// must count from the start of the entry and not from the start of the archive.
TEST_F(FileStreamTest, StreamsReadSeekAndTellInsideTheEntry) {
  for (const char* path : {"sc/noise.bin", "bg/title.png", "sc/Start.txt"}) {
    CFileStream whole;
    ASSERT_EQ(whole.Load(CFilePath(path), true), 0);
    CFileStream stream;
    ASSERT_EQ(stream.Open(CFilePath(path), "rb", true), 0) << path;
    EXPECT_EQ(stream.GetSize(), whole.GetSize());
    Bytes read(whole.GetSize());
    size_t at = 0;
    while (const uint32_t n = stream.Read(read.data() + at, 7)) at += n;
    EXPECT_EQ(read, Content(whole)) << path;
    EXPECT_EQ(stream.Seek(0, SEEK_END), 0);
    EXPECT_EQ(stream.Tell(), static_cast<int32_t>(whole.GetSize()));
    EXPECT_EQ(stream.Seek(-10, SEEK_END), 0);
    uint8_t buffer[100];
    // Ten bytes before the end a request for 100 gives 10, so an archive entry does not run on
    // into the data stored after it.
    EXPECT_EQ(stream.Read(buffer, 100), 10u);
    EXPECT_EQ(stream.Read(buffer, 100), 0u);
    EXPECT_EQ(stream.Seek(-5, SEEK_CUR), 0);
    EXPECT_EQ(stream.Tell(), static_cast<int32_t>(whole.GetSize()) - 5);
    EXPECT_EQ(stream.Seek(3, 7), 0) << "an unknown origin does not move";
    EXPECT_EQ(stream.Tell(), static_cast<int32_t>(whole.GetSize()) - 5);
  }
}

// An entry stored compressed has to be unpacked as a whole, so Load handles it and Open refuses
// it.
TEST_F(FileStreamTest, CompressedEntriesLoadButDoNotStream) {
  CFileStream stream;
  EXPECT_EQ(stream.Load(CFilePath("sc/packed.txt"), false), 0);
  EXPECT_EQ(Content(stream), Bytes(2000, 'p'));
  EXPECT_NE(stream.Open(CFilePath("sc/packed.txt"), "rb", false), 0);
}

TEST_F(FileStreamTest, AnAttachedKeystreamBufferIsUsedAndKept) {
  // The buffer belongs to the caller and is declared outside the inner block, so it outlives the
  // stream that uses it. It starts zeroed, which makes the first byte a sign that the stream
  // filled it, and its content is still there after the stream is gone.
  uint8_t buffer[kPackKeystreamBufferSize] = {};
  Bytes read(3000);
  {
    CFileStream stream;
    stream.AttachDescrambleBuffer(buffer);
    ASSERT_EQ(stream.Open(CFilePath("sc/noise.bin"), "rb", false), 0);
    ASSERT_EQ(stream.Read(read.data(), 3000), 3000u);
  }
  EXPECT_EQ(buffer[0], 1) << "built on the first read";
  EXPECT_EQ(read, Random(3000));
}

TEST_F(FileStreamTest, WritingReplacesThePlainFileOnClose) {
  m_folder.WriteFile("UserData/Config.ini", "old");
  CFileStream stream;
  EXPECT_EQ(stream.WriteText("x"), 100) << "nothing open";
  // The lower-case name finds the existing file and replaces it under its own spelling instead of
  // creating a second one.
  ASSERT_EQ(stream.Open(CFilePath("userdata/config.ini"), "wt", false), 0);
  // WriteText stops at the first zero byte, so "cut" does not reach the file.
  EXPECT_EQ(stream.WriteText(std::string("a=1\nb=2\n") + '\0' + "cut"), 0);
  EXPECT_EQ(m_folder.ReadFile("UserData/Config.ini"), AsBytes("old")) << "the old file stays until Close";
  EXPECT_EQ(stream.Close(), 0);
  EXPECT_EQ(m_folder.ReadFile("UserData/Config.ini"), AsBytes("a=1\r\nb=2\r\n")) << "text mode writes CR LF";

  ASSERT_EQ(stream.Open(CFilePath("sc/Start.txt"), "wb", false), 0) << "written as a plain file beside the archive";
  EXPECT_EQ(stream.WriteText("raw\n"), 0);
  EXPECT_EQ(stream.Close(), 0);
  EXPECT_EQ(m_folder.ReadFile("sc/Start.txt"), AsBytes("raw\n"));
  // Append mode must carry the old content over, since the result still holds "raw" in front of
  // the new text.
  ASSERT_EQ(stream.Open(CFilePath("sc/Start.txt"), "ab", false), 0);
  EXPECT_EQ(stream.WriteText("more"), 0);
  stream.Close();
  EXPECT_EQ(m_folder.ReadFile("sc/Start.txt"), AsBytes("raw\nmore"));
  // Open does not create missing folders; it fails with 1.
  EXPECT_EQ(stream.Open(CFilePath("NoFolder/x.txt"), "wt", false), 1);
}

// A full disk in the middle of a text file: the stream remembers the failure,
// refuses later writes and throws the temporary away, so the old file stays.
TEST_F(FileStreamTest, AFailedWriteIsNeverRenamedOverTheTarget) {
  m_folder.WriteFile("UserData/Config.ini", "old");
  CFileStream stream;
  {
    // The limit applies while this block is open, so the write after it would succeed again if the
    // stream had not kept its error.
    CWriteLimit limit(5);
    ASSERT_EQ(stream.Open(CFilePath("UserData/Config.ini"), "wt", false), 0);
    EXPECT_EQ(stream.WriteText("abc\n"), 0) << "four bytes with the CR";
    EXPECT_EQ(stream.WriteText("def\n"), 2) << "cut after one byte";
  }
  EXPECT_EQ(stream.WriteText("g"), 2) << "the failure is remembered even when writing would work again";
  // Close reports the earlier failure through its result, so a caller that checks nothing but
  // Close still learns that the file was not replaced.
  EXPECT_EQ(stream.Close(), EOF);
  EXPECT_EQ(m_folder.ReadFile("UserData/Config.ini"), AsBytes("old"));
  EXPECT_EQ(FileNames(m_folder.GetPath() + "UserData"), std::vector<std::string>{"Config.ini"})
      << "no temporary is left";

  ASSERT_EQ(stream.Open(CFilePath("UserData/Config.ini"), "wt", false), 0) << "a new Open starts clean";
  EXPECT_EQ(stream.WriteText("new"), 0);
  EXPECT_EQ(stream.Close(), 0);
  EXPECT_EQ(m_folder.ReadFile("UserData/Config.ini"), AsBytes("new"));

  CRecordedMessageBoxes boxes;
  const Bytes bytes(10, 7);
  {
    // The limit is one byte short of the ten to be written, which makes the write itself fail with
    // 2; the target was opened without trouble.
    CWriteLimit limit(9);
    EXPECT_EQ(WriteWholeFile(CFilePath("UserData/Config.ini"), bytes.data(), 10), 2);
  }
  EXPECT_EQ(boxes.GetBoxes().size(), 1u) << "the save-error box";
  EXPECT_EQ(m_folder.ReadFile("UserData/Config.ini"), AsBytes("new"));
}

// These helpers open, transfer and close in a single call. WriteWholeFile shows the save-error box
// itself when it fails, whereas a failed ReadWholeFile stays silent and reports through its code.
TEST_F(FileStreamTest, WholeFileHelpers) {
  CRecordedMessageBoxes boxes;
  const Bytes bytes = {1, 2, 0, 3};
  EXPECT_EQ(WriteWholeFile(CFilePath("sc/Data.bin"), bytes.data(), 4), 0);
  Bytes read;
  EXPECT_EQ(ReadWholeFile(CFilePath("SC/data.bin"), read, true), 0);
  EXPECT_EQ(read, bytes);
  // With loose files ruled out just the archives are searched, and the file written above is not
  // in them.
  EXPECT_EQ(ReadWholeFile(CFilePath("SC/data.bin"), read, false), 1001);
  EXPECT_EQ(read, bytes) << "a failed read leaves the bytes";
  EXPECT_TRUE(boxes.GetBoxes().empty());
  EXPECT_EQ(WriteWholeFile(CFilePath("NoFolder/x.bin"), bytes.data(), 4), 1);
  EXPECT_EQ(boxes.GetBoxes().size(), 1u);

  EXPECT_TRUE(FileExists(CFilePath("sc/data.bin")));
  // A folder does not count as a file, although the name exists on disk.
  EXPECT_FALSE(FileExists(CFilePath("sc")));
  EXPECT_FALSE(FileExists(CFilePath("sc/none")));
  EXPECT_EQ(RemoveFile(CFilePath("sc/data.bin")), 0);
  // Removing a file that is already gone is an error, as is removing an empty path.
  EXPECT_NE(RemoveFile(CFilePath("sc/data.bin")), 0);
  EXPECT_NE(RemoveFile(CFilePath()), 0);
  EXPECT_EQ(EnsureDirectory(CFilePath("UserData")), 0);
  // Asking again for an existing folder succeeds, also in another case, so callers need not check
  // first.
  EXPECT_EQ(EnsureDirectory(CFilePath("userdata")), 0);
  EXPECT_TRUE(m_folder.Exists("UserData"));
  EXPECT_EQ(EnsureDirectory(CFilePath("sc/Start.txt")), 1) << "a file is in the way";
}

TEST_F(FileStreamTest, ArchiveEntryChecks) {
  EXPECT_TRUE(ArchiveEntryExists(CFilePath("sc/START.txt")));
  EXPECT_TRUE(ArchiveEntryExists(CFilePath("bg/title.png")));
  EXPECT_FALSE(ArchiveEntryExists(CFilePath("bg/other.png")));
  EXPECT_EQ(CheckArchiveEntry(CFilePath("sc/start.txt")), 0u);
  EXPECT_EQ(CheckArchiveEntry(CFilePath("bg/title.png")), 0u);
  // Success is 0, while a missing entry gives 0x50000000 combined with a code that depends on the
  // archive: 768 for the version 5 file and 256 + 5 = 261 for the version 2 file.
  EXPECT_EQ(CheckArchiveEntry(CFilePath("sc/none.txt")), 0x50000000u | 768);
  EXPECT_EQ(CheckArchiveEntry(CFilePath("bg/none.png")), 0x50000000u | (256 + 5));
}

}  // namespace
}  // namespace kvq
