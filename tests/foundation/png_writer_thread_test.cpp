/*
 * Queues generated pictures on a CPngWriterThread, waits for it through Stop or the destructor,
 * then decodes the files and compares them pixel by pixel. A PictureFixture describes a whole
 * picture: MakePicture fills the pixels from it and ExpectFileHolds computes them again, so no
 * reference image is kept. Where files are written, the temporary folder is declared before the
 * writer and so outlives it. Files may be checked only after the wait, since the jobs run on
 * another thread.
 */
#include "foundation/png_writer_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

namespace fs = std::filesystem;

struct PictureFixture {
  int32_t width;
  int32_t height;
  bool hasAlpha;
  uint32_t seed;
};

// The products are unsigned and wrap modulo 2^32. Each factor is odd and differs by axis, so a
// swapped axis or shifted row shows up. Seed 1 gives 0x9E3779B1 at (0,0) and 0x9E3779B1 ^
// 0x01000193 = 0x9F377822 at (1,0).
uint32_t PatternPixel(const PictureFixture& fixture, int32_t x, int32_t y) {
  return (fixture.seed * 0x9E3779B1u) ^ (uint32_t(x) * 0x01000193u) ^ (uint32_t(y) * 0x45D9F3Bu);
}

std::unique_ptr<CImage32> MakePicture(const PictureFixture& fixture) {
  auto image = std::make_unique<CImage32>();
  image->Create(fixture.width, fixture.height);
  image->SetHasAlpha(fixture.hasAlpha);
  for (int32_t y = 0; y < fixture.height; ++y) {
    for (int32_t x = 0; x < fixture.width; ++x) image->GetRow(y)[x] = PatternPixel(fixture, x, y);
  }
  return image;
}

// The file reads back as the picture: every channel with alpha, the colour
// channels without (such a file carries no alpha).
void ExpectFileHolds(const CTempGameFolder& folder, const std::string& name, const PictureFixture& fixture) {
  const std::vector<uint8_t> file = folder.ReadFile(name);
  CImage32 loaded;
  ASSERT_EQ(DecodePng(loaded, ByteSpan(file)), kPngOk) << name;
  // The sizes must be fatal checks, because the loops below run over the fixture's size, not the
  // decoded one. A fatal failure leaves only this helper; the calling test goes on.
  ASSERT_EQ(loaded.GetWidth(), fixture.width);
  ASSERT_EQ(loaded.GetHeight(), fixture.height);
  EXPECT_EQ(loaded.HasAlpha(), fixture.hasAlpha);
  // MakePicture fills the top byte even when hasAlpha is false, so that byte has to be dropped
  // before comparing.
  const uint32_t mask = fixture.hasAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
  for (int32_t y = 0; y < fixture.height; ++y) {
    for (int32_t x = 0; x < fixture.width; ++x) {
      ASSERT_EQ(loaded.GetPixel(x, y) & mask, PatternPixel(fixture, x, y) & mask) << name << " " << x << "," << y;
    }
  }
}

// Negative when the second file was written first, so a positive lower bound also proves the
// order.
std::chrono::milliseconds WrittenBetween(const CTempGameFolder& folder, const std::string& first,
                                         const std::string& second) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(fs::last_write_time(folder.GetPath() + second) -
                                                               fs::last_write_time(folder.GetPath() + first));
}

TEST(PngWriterThreadTest, WriterWithoutJobsReturnsAtOnce) {
  CPngWriterThread writer;
  EXPECT_EQ(writer.RunInline(), 0);
  writer.Start(0);
  writer.Stop();
  EXPECT_FALSE(writer.IsRunning());
}

TEST(PngWriterThreadTest, QueuedPicturesAreWrittenInOrderAboutTwoHundredMillisecondsApart) {
  CTempGameFolder folder;
  const PictureFixture fixtures[] = {{7, 5, true, 1}, {1, 1, false, 2}, {33, 3, false, 3}};
  const char* names[] = {"a.png", "shots\\b.png", "c.png"};
  // The writer does not create folders, so the one for the second picture must exist beforehand.
  fs::create_directory(folder.GetPath() + "shots");
  CPngWriterThread writer;
  for (int i = 0; i < 3; ++i) writer.QueueJob(MakePicture(fixtures[i]), CFilePath(names[i]));
  // Holds because the pauses between the pictures keep the writer busy well past this check.
  EXPECT_TRUE(writer.IsRunning());
  writer.Stop();  // waits for every job

  ExpectFileHolds(folder, "a.png", fixtures[0]);
  ExpectFileHolds(folder, "shots/b.png", fixtures[1]);
  ExpectFileHolds(folder, "c.png", fixtures[2]);
  // 190 leaves ten milliseconds of slack under the nominal 200 for coarse file times. There is no
  // upper bound, so a slow machine cannot fail the test.
  EXPECT_GE(WrittenBetween(folder, "a.png", "shots/b.png").count(), 190);
  EXPECT_GE(WrittenBetween(folder, "shots/b.png", "c.png").count(), 190);
}

TEST(PngWriterThreadTest, PictureThatCannotBeWrittenIsDroppedAndTheNextIsWritten) {
  CTempGameFolder folder;
  const PictureFixture fixture = {4, 4, true, 9};
  CPngWriterThread writer;
  writer.QueueJob(MakePicture(fixture), CFilePath("missing\\a.png"));
  // An image on which Create was never called has no pixels to encode; its job must leave no file
  // behind.
  writer.QueueJob(std::make_unique<CImage32>(), CFilePath("empty.png"));
  writer.QueueJob(MakePicture(fixture), CFilePath("b.png"));
  writer.Stop();
  EXPECT_FALSE(folder.Exists("missing"));
  EXPECT_FALSE(folder.Exists("empty.png"));
  ExpectFileHolds(folder, "b.png", fixture);
}

// A job queued after the writer has finished starts it again. A path is made
// absolute when its job is queued: the third job waits while the base moves.
TEST(PngWriterThreadTest, LaterJobRestartsTheWriterAndPathsStayAsQueued) {
  CTempGameFolder folder;
  const PictureFixture fixture = {2, 3, false, 4};
  CPngWriterThread writer;
  writer.QueueJob(MakePicture(fixture), CFilePath("first.png"));
  writer.Stop();
  EXPECT_FALSE(writer.IsRunning());
  writer.QueueJob(MakePicture(fixture), CFilePath("second.png"));
  writer.QueueJob(MakePicture(fixture), CFilePath("third.png"));
  SetBaseDirectory("<game>:\\elsewhere\\");
  // Stop has to return before the base is put back, or the third job could run under the old base
  // and prove nothing.
  writer.Stop();
  SetBaseDirectory("<game>:\\");
  for (const char* name : {"first.png", "second.png", "third.png"}) ExpectFileHolds(folder, name, fixture);
  EXPECT_FALSE(folder.Exists("elsewhere"));
}

TEST(PngWriterThreadTest, DestroyingTheWriterWaitsForEveryQueuedPicture) {
  CTempGameFolder folder;
  const PictureFixture fixture = {3, 2, true, 5};
  {
    // The inner scope runs the destructor before the files are checked; Stop is never called here.
    CPngWriterThread writer;
    writer.QueueJob(MakePicture(fixture), CFilePath("a.png"));
    writer.QueueJob(MakePicture(fixture), CFilePath("b.png"));
  }
  ExpectFileHolds(folder, "a.png", fixture);
  ExpectFileHolds(folder, "b.png", fixture);
}

}  // namespace
}  // namespace kvq
