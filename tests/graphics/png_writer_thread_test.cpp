#include "graphics/png_writer_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/manual_clock.h"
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
  ASSERT_EQ(loaded.GetWidth(), fixture.width);
  ASSERT_EQ(loaded.GetHeight(), fixture.height);
  EXPECT_EQ(loaded.HasAlpha(), fixture.hasAlpha);
  const uint32_t mask = fixture.hasAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
  for (int32_t y = 0; y < fixture.height; ++y) {
    for (int32_t x = 0; x < fixture.width; ++x) {
      ASSERT_EQ(loaded.GetPixel(x, y) & mask, PatternPixel(fixture, x, y) & mask) << name << " " << x << "," << y;
    }
  }
}

// The writer's pauses take no time in these tests: each returns at once and
// notes its length and how many of the watched pictures exist by then. The
// test's own thread (waiting for the writer) is not noted; the test reads the
// notes after joining the writer.
class CPauseRecorder : public CManualClock {
 public:
  CPauseRecorder(const CTempGameFolder& folder, std::vector<std::string> watched)
      : CManualClock(0), m_folder(folder), m_watched(std::move(watched)) {}

  struct Pause {
    uint32_t milliseconds;
    int picturesWritten;
    bool operator==(const Pause&) const = default;
  };
  std::vector<Pause> pauses;

  void Sleep(uint32_t milliseconds) override {
    CManualClock::Sleep(milliseconds);
    if (std::this_thread::get_id() == m_testThread) return;
    const auto written = std::count_if(m_watched.begin(), m_watched.end(),
                                       [&](const std::string& name) { return m_folder.Exists(name); });
    pauses.push_back({milliseconds, int(written)});
  }

 private:
  const CTempGameFolder& m_folder;
  std::vector<std::string> m_watched;
  const std::thread::id m_testThread = std::this_thread::get_id();
};

class PngWriterThreadTest : public testing::Test {
 protected:
  CTempGameFolder m_folder;
  CManualClock m_clock{0};
};

TEST_F(PngWriterThreadTest, WriterWithoutJobsReturnsAtOnce) {
  CPngWriterThread writer;
  EXPECT_EQ(writer.RunInline(), 0);
  writer.Start(0);
  writer.Stop();
  EXPECT_FALSE(writer.IsRunning());
}

TEST_F(PngWriterThreadTest, QueuedPicturesAreWrittenInOrderTwoHundredMillisecondsApart) {
  CPauseRecorder clock(m_folder, {"a.png", "shots/b.png", "c.png"});
  const PictureFixture fixtures[] = {{7, 5, true, 1}, {1, 1, false, 2}, {33, 3, false, 3}};
  const char* names[] = {"a.png", "shots\\b.png", "c.png"};
  fs::create_directory(m_folder.GetPath() + "shots");
  CPngWriterThread writer;
  for (int i = 0; i < 3; ++i) writer.QueueJob(MakePicture(fixtures[i]), CFilePath(names[i]));
  writer.Stop();  // waits for every job

  ExpectFileHolds(m_folder, "a.png", fixtures[0]);
  ExpectFileHolds(m_folder, "shots/b.png", fixtures[1]);
  ExpectFileHolds(m_folder, "c.png", fixtures[2]);
  // 100 ms after each picture is written and 100 ms more after it is freed.
  const std::vector<CPauseRecorder::Pause> expected = {{100, 1}, {100, 1}, {100, 2}, {100, 2}, {100, 3}, {100, 3}};
  EXPECT_EQ(clock.pauses, expected);
}

TEST_F(PngWriterThreadTest, PictureThatCannotBeWrittenIsDroppedAndTheNextIsWritten) {
  const PictureFixture fixture = {4, 4, true, 9};
  CPngWriterThread writer;
  writer.QueueJob(MakePicture(fixture), CFilePath("missing\\a.png"));
  writer.QueueJob(std::make_unique<CImage32>(), CFilePath("empty.png"));
  writer.QueueJob(MakePicture(fixture), CFilePath("b.png"));
  writer.Stop();
  EXPECT_FALSE(m_folder.Exists("missing"));
  EXPECT_FALSE(m_folder.Exists("empty.png"));
  ExpectFileHolds(m_folder, "b.png", fixture);
}

// A job queued after the writer has finished starts it again. A path is made
// absolute when its job is queued: the third job waits while the base moves.
TEST_F(PngWriterThreadTest, LaterJobRestartsTheWriterAndPathsStayAsQueued) {
  const PictureFixture fixture = {2, 3, false, 4};
  CPngWriterThread writer;
  writer.QueueJob(MakePicture(fixture), CFilePath("first.png"));
  writer.Stop();
  EXPECT_FALSE(writer.IsRunning());
  writer.QueueJob(MakePicture(fixture), CFilePath("second.png"));
  writer.QueueJob(MakePicture(fixture), CFilePath("third.png"));
  SetBaseDirectory("<game>:\\elsewhere\\");
  writer.Stop();
  SetBaseDirectory("<game>:\\");
  for (const char* name : {"first.png", "second.png", "third.png"}) ExpectFileHolds(m_folder, name, fixture);
  EXPECT_FALSE(m_folder.Exists("elsewhere"));
}

TEST_F(PngWriterThreadTest, DestroyingTheWriterWaitsForEveryQueuedPicture) {
  const PictureFixture fixture = {3, 2, true, 5};
  {
    CPngWriterThread writer;
    writer.QueueJob(MakePicture(fixture), CFilePath("a.png"));
    writer.QueueJob(MakePicture(fixture), CFilePath("b.png"));
  }
  ExpectFileHolds(m_folder, "a.png", fixture);
  ExpectFileHolds(m_folder, "b.png", fixture);
}

}  // namespace
}  // namespace kvq
