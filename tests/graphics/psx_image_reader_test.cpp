/*
 * Writes layered picture files from fixtures, parses them with CPsxImageReader and compares the
 * layers it then holds with what was written. The first tests parse bytes in memory and look at
 * the parser's own codes. The later ones load from an archive in a temporary game folder, where a
 * failure also shows a message box whose answer decides whether Load returns a code or throws.
 */
#include "graphics/psx_image_reader.h"

#include <gtest/gtest.h>

#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "graphics/image32.h"
#include "tests/support/picture_checks.h"
#include "tests/support/psx_image_writer.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using test::Bytes;
using test::PsxLayerFixture;
using test::PsxFixture;

PsxLayerFixture Group(uint32_t kind, std::string name) {
  PsxLayerFixture l;
  l.kind = kind;
  l.name = std::move(name);
  return l;
}

PsxLayerFixture LayerPixels(std::string name, uint32_t width, uint32_t height, uint8_t hasAlpha) {
  PsxLayerFixture l;
  l.name = std::move(name);
  l.width = width;
  l.height = height;
  l.hasAlpha = hasAlpha;
  // Pixel i carries i in its alpha byte and adds i to its lowest byte, so order mistakes show:
  // pixel 5 is 0x05102035. The alpha bytes are filled in even when hasAlpha is 0.
  for (uint32_t i = 0; i < width * height; ++i) l.pixels.push_back(0x01000000 * i + 0x00102030 + i);
  return l;
}

// Kinds 2, 1, 1, 3: a group of two picture layers.
PsxFixture GroupOfTwo() {
  PsxFixture s;
  PsxLayerFixture face = LayerPixels("face", 3, 2, 1);
  // The rectangle runs from -5 to -2 and from 10 to 12, which agrees with the 3 x 2 picture and
  // also tests negative coordinates.
  face.rect[0] = -5;
  face.rect[1] = 10;
  face.rect[2] = -2;
  face.rect[3] = 12;
  face.visible = 0;
  face.opacity = 128;
  face.value = 0xDEADBEEF;
  face.reserved[7] = 9;
  // The third layer's name ends in byte 0x5C, the code of a backslash; it must come back unchanged
  // like the other names.
  s.layers = {Group(2, "group"), face, LayerPixels("\x83\x5C", 1, 1, 0), Group(3, "")};
  return s;
}

TEST(PsxImageReaderTest, ReadsLayersInFileOrder) {
  const PsxFixture fixture = GroupOfTwo();
  CPsxImageReader reader;
  ASSERT_EQ(reader.Parse(test::WritePsxImage(fixture)), CPsxImageReader::kParseOk);
  ASSERT_EQ(reader.GetLayerCount(), 4);
  const uint32_t kinds[] = {2, 1, 1, 3};
  for (int i = 0; i < 4; ++i) {
    const CPsxLayer* layer = reader.GetLayer(i);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->kind, kinds[i]);
    EXPECT_EQ(layer->name, fixture.layers[i].name);
    // Only kind 1 owns a picture; the group's start and end layers must return null here.
    EXPECT_EQ(layer->picture != nullptr, kinds[i] == 1);
  }
  EXPECT_EQ(reader.GetLayer(4), nullptr);
  EXPECT_EQ(reader.GetLayer(-1), nullptr);

  const CPsxLayer& face = *reader.GetLayer(1);
  EXPECT_EQ(face.rect, (CIntRect{-5, 10, -2, 12}));
  EXPECT_EQ(face.visible, 0);
  EXPECT_EQ(face.opacity, 128);
  EXPECT_EQ(face.value, 0xDEADBEEFu);
  EXPECT_EQ(face.reserved[7], 9);
  EXPECT_TRUE(face.picture->HasAlpha());
  EXPECT_FALSE(face.picture->GetUseDibSection());
  EXPECT_EQ(test::ReadPixelRows(*face.picture),
            (test::PixelRows{{0x00102030, 0x01102031, 0x02102032}, {0x03102033, 0x04102034, 0x05102035}}));
  EXPECT_FALSE(reader.GetLayer(2)->picture->HasAlpha());
}

TEST(PsxImageReaderTest, DamagedFilesGiveTheirCodesAndLeaveNoLayers) {
  const Bytes good = test::WritePsxImage(GroupOfTwo());
  Bytes wrongSignature = good;
  wrongSignature[3] = 'i';
  PsxFixture version = GroupOfTwo();
  version.version = 101;
  PsxFixture manyLayers = GroupOfTwo();
  manyLayers.layerCount = 0xFFFFFFFF;
  PsxFixture zeroWidth;
  zeroWidth.layers = {LayerPixels("a", 0, 5, 0)};
  PsxFixture hugeLayer;
  hugeLayer.layers = {LayerPixels("a", 1, 1, 0)};
  // The size is changed after the single pixel was made, so only the header claims 30000 x 30000.
  // The limit on the size must be met before the lack of pixels is.
  hugeLayer.layers[0].width = 30000;
  hugeLayer.layers[0].height = 30000;
  PsxFixture pixelsMissing;
  pixelsMissing.layers = {LayerPixels("a", 1, 1, 0)};
  // 4000 x 4000 is within the limits, so this file passes the size check and fails because its 16
  // million pixels are not there.
  pixelsMissing.layers[0].width = 4000;
  pixelsMissing.layers[0].height = 4000;
  const struct {
    const char* name;
    Bytes file;
    int expected;
  } cases[] = {
      {"empty", {}, CPsxImageReader::kParseBadSignature},
      {"wrong signature", wrongSignature, CPsxImageReader::kParseBadSignature},
      {"version 101", test::WritePsxImage(version), CPsxImageReader::kParseBadVersion},
      {"no version", test::Truncated(good, 10), CPsxImageReader::kParseEndsEarly},
      {"more layers than the file holds", test::WritePsxImage(manyLayers), CPsxImageReader::kParseEndsEarly},
      {"name without its zero byte", test::Truncated(good, 24 + 4 + 3), CPsxImageReader::kParseEndsEarly},
      {"zero width", test::WritePsxImage(zeroWidth), CPsxImageReader::kParseBadPictureSize},
      {"picture beyond the limits", test::WritePsxImage(hugeLayer), CPsxImageReader::kParseBadPictureSize},
      {"pixels past the end", test::WritePsxImage(pixelsMissing), CPsxImageReader::kParseEndsEarly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPsxImageReader reader;
    // Parsing a good file first gives the reader four layers, so a count of 0 afterwards proves
    // that a failed parse drops old ones.
    ASSERT_EQ(reader.Parse(good), CPsxImageReader::kParseOk);
    EXPECT_EQ(reader.Parse(c.file), c.expected);
    EXPECT_EQ(reader.GetLayerCount(), 0);
  }
}

TEST(PsxImageReaderTest, EveryCutOfAValidFileFails) {
  const Bytes file = test::WritePsxImage(GroupOfTwo());
  // The loop stops one byte short of the whole file, so even the last byte must be required.
  for (size_t size = 0; size < file.size(); ++size) {
    CPsxImageReader reader;
    ASSERT_NE(reader.Parse(test::Truncated(file, size)), CPsxImageReader::kParseOk) << size;
  }
}

class PsxImageLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    m_folder.WriteFile("ev.dat", BuildPackArchive(kPackFormatV5, "ev.dat",
                                                  {{"scene.psx", test::WritePsxImage(GroupOfTwo())},
                                                   {"cut.psx", test::Truncated(test::WritePsxImage(GroupOfTwo()), 60)}}));
  }

  CTempGameFolder m_folder;
};

TEST_F(PsxImageLoadTest, LoadsFromTheArchiveWithoutBoxes) {
  CRecordedMessageBoxes boxes;
  CPsxImageReader reader;
  // The entry was packed as scene.psx, so the lookup must ignore case.
  ASSERT_EQ(reader.Load(CFilePath("ev\\Scene.PSX")), CPsxImageReader::kLoadOk);
  EXPECT_EQ(reader.GetLayerCount(), 4);
  EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(PsxImageLoadTest, FailuresShowTheLoadErrorWithTheirCodes) {
  // The brackets hold the inner code as eight hexadecimal digits: 1001 is 000003E9. Only this part
  // of the box's text is compared.
  const struct {
    const char* path;
    int expected;
    const char* codeLine;
  } cases[] = {
      // The archive lacks the entry: the stream's code 1001.
      {"ev\\missing.psx", CPsxImageReader::kLoadCannotRead, "Code: QD47PX-1.0-10048-63 [000003E9]"},
      // The file ends inside the first layer: the parser's code 3.
      {"ev\\cut.psx", CPsxImageReader::kLoadInvalid, "Code: QD47PX-1.0-10048-72 [00000003]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CRecordedMessageBoxes boxes(IDYES);
    CPsxImageReader reader;
    // The good load must show no box, since exactly one is counted after both loads, and its
    // layers must be gone after the failure.
    ASSERT_EQ(reader.Load(CFilePath("ev\\scene.psx")), CPsxImageReader::kLoadOk);
    EXPECT_EQ(reader.Load(CFilePath(c.path)), c.expected);
    EXPECT_EQ(reader.GetLayerCount(), 0);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_NE(boxes.GetBoxes()[0].text.find(c.codeLine), std::string::npos) << boxes.GetBoxes()[0].text;
  }
}

TEST_F(PsxImageLoadTest, DecliningToGoOnEndsTheProgram) {
  // With IDNO as the answer Load does not return its code but throws, unlike the IDYES runs above.
  CRecordedMessageBoxes boxes(IDNO);
  CPsxImageReader reader;
  EXPECT_THROW(reader.Load(CFilePath("ev\\cut.psx")), CException_Internal);
}

}  // namespace
}  // namespace kvq
