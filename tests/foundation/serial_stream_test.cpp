/*
 * Drives CSerialStream in both directions through the same Transfer calls: built with true it
 * collects bytes, built with false it takes them at a cursor from what LoadFromFile gave it. A
 * type therefore states its layout once, in Serialize, for writing and reading alike. Failing
 * transfers throw, while loading and saving whole files report through return codes. Most reading
 * tests pass their bytes through a file in a temporary game folder.
 */
#include "foundation/serial_stream.h"

#include <gtest/gtest.h>

#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "platform/sjis_utf8.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

std::vector<uint8_t> ByteList(std::initializer_list<int> values) { return std::vector<uint8_t>(values.begin(), values.end()); }

// A reading stream over the given bytes, loaded from a loose file in folder.
void LoadInto(CSerialStream& stream, const CTempGameFolder& folder, const std::vector<uint8_t>& bytes) {
  folder.WriteFile("UserData/Test.dat", bytes);
  ASSERT_EQ(stream.LoadFromFile(CFilePath("UserData\\Test.dat"), true), 0);
}

// The order of the calls in Serialize is the byte layout: 4 for number, the text with its zero, 8
// for real, so an empty text gives 4 + 1 + 8 = 13. Reordering them changes reading and writing
// together, and a round trip alone would not notice.
struct Record : CSerializable {
  int32_t number = 0;
  std::string text;
  double real = 0;
  void Serialize(CSerialStream& stream) override {
    stream.TransferBytes(&number, sizeof number).TransferString(text).TransferBytes(&real, sizeof real);
  }
};

struct Holder : CSerializable {
  Record first, second;
  void Serialize(CSerialStream& stream) override { stream.TransferObject(first).TransferObject(second); }
};

TEST(SerialStreamTest, StringIsItsBytesAndAZero) {
  CSerialStream writer(true);
  std::string abc = "abc";
  writer.TransferString(abc);
  EXPECT_EQ(writer.GetBytes(), ByteList({'a', 'b', 'c', 0}));

  CTempGameFolder folder;
  CSerialStream reader(false);
  LoadInto(reader, folder, writer.GetBytes());
  // The old content must be replaced, not appended to.
  std::string read = "old";
  reader.TransferString(read);
  EXPECT_EQ(read, "abc");
  // Three letters plus the zero: the cursor moves past the terminator, ready for the next field.
  EXPECT_EQ(reader.GetCursor(), 4u);
}

TEST(SerialStreamTest, IntegersAreLittleEndianAndObjectsNest) {
  Holder out;
  out.first = {};
  out.first.number = 0x01020304;
  out.first.text = "x";
  out.first.real = 2.5;
  out.second.number = -1;
  CSerialStream writer(true);
  writer.TransferObject(out);
  // Two records with 4 + 8 fixed bytes each, "x" with its zero, and the lone zero of the empty
  // text: 24 + 2 + 1 = 27. That leaves no room for padding, lengths or object headers.
  ASSERT_EQ(writer.GetBytes().size(), 2 * (4 + 8) + 2 + 1u);
  EXPECT_EQ(writer.GetBytes()[0], 0x04);
  EXPECT_EQ(writer.GetBytes()[3], 0x01);

  CTempGameFolder folder;
  CSerialStream reader(false);
  LoadInto(reader, folder, writer.GetBytes());
  Holder in;
  reader.TransferObject(in);
  EXPECT_EQ(in.first.number, 0x01020304);
  EXPECT_EQ(in.first.text, "x");
  EXPECT_EQ(in.first.real, 2.5);
  EXPECT_EQ(in.second.number, -1);
  EXPECT_EQ(in.second.text, "");
}

TEST(SerialStreamTest, ShortReadThrowsAndLeavesTheCursor) {
  CTempGameFolder folder;
  CSerialStream reader(false);
  LoadInto(reader, folder, ByteList({1, 2, 3, 4, 5}));
  uint8_t two[2];
  reader.TransferBytes(two, 2);
  uint32_t four = 0;
  // Two of five bytes are taken, so three remain for a read of four. The transfer is all or
  // nothing: neither the target nor the cursor changes.
  EXPECT_THROW(reader.TransferBytes(&four, 4), CException_IO);
  EXPECT_EQ(reader.GetCursor(), 2u);
  EXPECT_EQ(four, 0u);
}

TEST(SerialStreamTest, StringWithoutZeroThrowsKeepingWhatItTook) {
  CTempGameFolder folder;
  CSerialStream reader(false);
  LoadInto(reader, folder, ByteList({'h', 'i'}));
  std::string s;
  // Unlike TransferBytes, a string is filled as it is read, so a caller that catches the exception
  // holds a partial text.
  EXPECT_THROW(reader.TransferString(s), CException_IO);
  EXPECT_EQ(s, "hi");
}

TEST(SerialStreamTest, ExceptionNamesTheFileTheBytesCameFrom) {
  CTempGameFolder folder;
  CSerialStream reader(false);
  LoadInto(reader, folder, ByteList({1}));
  uint32_t value;
  try {
    reader.TransferBytes(&value, 4);
    FAIL() << "must throw";
  } catch (const CException_IO& e) {
    EXPECT_EQ(e.GetName(), "IOException");
    // Exception messages are Shift-JIS and must be converted before they are compared with this
    // UTF-8 source. The path is the one on disk, not the backslash form given to LoadFromFile.
    EXPECT_EQ(SjisToUtf8(e.GetMessage()), "ファイルの読み込みに失敗しました\n" + folder.GetPath() + "UserData/Test.dat");
  }
}

TEST(SerialStreamTest, StreamWithoutSourceEndsTheMessageAtTheLineBreak) {
  CSerialStream reader(false);
  uint8_t byte;
  try {
    reader.TransferBytes(&byte, 1);
    FAIL() << "must throw";
  } catch (const CException_IO& e) {
    // These bytes came from no file, so nothing follows the line break where the path would stand.
    EXPECT_EQ(SjisToUtf8(e.GetMessage()), "ファイルの読み込みに失敗しました\n");
  }
}

TEST(SerialStreamTest, WriteBytesOnAReadingStreamIsAnInternalError) {
  CRecordedMessageBoxes boxes;
  CSerialStream reader(false);
  const uint8_t byte = 1;
  EXPECT_THROW(reader.WriteBytes(&byte, 1), CException_Internal);
  // The error is shown in a box as well as thrown, so the recorder must exist before the call.
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("QD47PX-1.0-10102-78 [00000000]"), std::string::npos);
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Internal Error");
}

TEST(SerialStreamTest, SaveWritesTheBytesAndLoadReadsThemBack) {
  CTempGameFolder folder;
  CRecordedMessageBoxes boxes;
  CSerialStream writer(true);
  std::string text = "save";
  writer.TransferString(text);
  ASSERT_EQ(writer.SaveToFile(CFilePath("UserData/Play0001.dat")), 1) << "the folder does not exist yet";
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("QD47PX-1.0-10108-60"), std::string::npos);
  EXPECT_NE(boxes.GetBoxes()[0].text.find(folder.GetPath() + "UserData/Play0001.dat"), std::string::npos);
  // Writing any file here creates the UserData folder, which SaveToFile does not do itself.
  folder.WriteFile("UserData/keep", "");
  // The failed save left the stream's bytes intact, so the same stream can be saved again.
  ASSERT_EQ(writer.SaveToFile(CFilePath("UserData/Play0001.dat")), 0);
  EXPECT_EQ(folder.ReadFile("UserData/Play0001.dat"), writer.GetBytes());

  CSerialStream reader(false);
  // The name differs in case from the saved file, so loading has to match names without regard to
  // case.
  EXPECT_EQ(reader.LoadFromFile(CFilePath("userdata/play0001.DAT"), true), 0);
  EXPECT_EQ(reader.GetBytes(), writer.GetBytes());
  // A missing file gives a code of its own and no exception.
  EXPECT_EQ(reader.LoadFromFile(CFilePath("UserData/Missing.dat"), true), 1001);
}

}  // namespace
}  // namespace kvq
