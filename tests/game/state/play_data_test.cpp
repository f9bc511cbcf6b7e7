// The play data and its history in memory, and the saved-game and system-data files: byte for
// byte against files laid out by hand, and every cut and every flipped bit of them answered
// without a throw and without touching the record in memory.
#include "game/state/play_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/engine_settings.h"
#include "engine/user_data_scrambler.h"
#include "foundation/byte_order.h"
#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/user_file_bytes.h"

namespace kvq {
namespace {

using test::AppendString;
using test::AppendU32;
using test::Bytes;

// Drives the play record through its snapshot history and both file kinds, comparing the written
// bytes with files built here field by field and sealed by a separate reference routine. Play
// files are read along two paths, from a whole byte vector and section by section, and both must
// give the same answer and the same record. A refused file must leave the record in memory as it
// was, so most fault tests load into a record with known content and compare it afterwards. The
// time is fixed, because it is stored in the files and would otherwise make each write differ.
const CLocalTime kWhen = {2026, 12, 17, 14, 30, 5, 4, 350, 0};

// The calendar fields as the files keep them: seconds first, month from 0, years from 1900.
void AppendTime(Bytes& b) {
  // For 17 December 2026, 14:30:05, the month 12 is stored as 11 and the year as 2026 - 1900 =
  // 126. The 4 is the weekday counted from Sunday as 0, and 350 the day of the year counted from
  // 0.
  for (uint32_t v : {5u, 30u, 14u, 17u, 11u, 126u, 4u, 350u, 0u}) AppendU32(b, v);
}

class GameStatePlayData : public testing::Test {
 protected:
  GameStatePlayData() : clock(1000) {
    // The time has to be set before a test saves anything, since the byte comparisons expect
    // exactly this stamp.
    clock.SetLocalTime(kWhen);
    folder.WriteFile("UserData/.keep", "");
  }

  // A record with a label, some variables, a 2 x 1 thumbnail and two snapshots.
  static void Fill(CPlayData& data) {
    // The order matters for the expected bytes. The first snapshot is taken as scene_a before @3
    // is set and is the one marked as a choice; the second, scene_b, holds @3 as well. The
    // thumbnail comes last and belongs to the record alone, as snapshots hold no picture.
    data.SetLabel("scene_a");
    data.GetInts()[0] = 7;
    data.GetInts()[1023] = -1;
    data.GetStrings()[5] = "five";
    data.PushSnapshot();
    data.MarkLastSnapshotChoice();
    data.SetLabel("scene_b");
    data.GetInts()[3] = 0x01020304;
    data.PushSnapshot();
    data.GetThumbnail().Create(2, 1);
    data.GetThumbnail().GetPixels()[0] = 0xFF102030u;
    data.GetThumbnail().GetPixels()[1] = 0x80405060u;
  }

  // The same record's file, laid out by hand.
  static Bytes HandWritten() {
    // The fields follow in the order signature, check word, time, label, all variables, all
    // strings, picture and history. A change of the layout in the code has to be repeated here by
    // hand, which is the purpose of not using the writer.
    Bytes b;
    test::AppendText(b, "KelpP001");
    AppendU32(b, kPlayDataCheckWord);
    AppendTime(b);
    AppendString(b, "scene_b");
    // The record's own variables are written in full, 1024 words with their zeros, unlike those of
    // a snapshot.
    for (int i = 0; i < 1024; ++i) AppendU32(b, i == 0 ? 7u : i == 3 ? 0x01020304u : i == 1023 ? 0xFFFFFFFFu : 0u);
    for (int i = 0; i < 128; ++i) AppendString(b, i == 5 ? "five" : "");
    AppendU32(b, 2);
    AppendU32(b, 1);
    // Pixels are little-endian words, so 0xFF102030 becomes the bytes 30, 20, 10, FF.
    for (uint8_t v : {0x30, 0x20, 0x10, 0xFF, 0x60, 0x50, 0x40, 0x80}) b.push_back(v);
    AppendU32(b, 2);
    // scene_a: @0 and @1023 set, string 5, chosen.
    AppendString(b, "scene_a");
    // A snapshot stores only what is set: a count of 2, then pairs of index and value in rising
    // order, here 0 with 7 and 1023 with -1. Its strings follow in the same way, with a count and
    // the index before each text.
    AppendU32(b, 2);
    AppendU32(b, 0);
    AppendU32(b, 7);
    AppendU32(b, 1023);
    AppendU32(b, 0xFFFFFFFFu);
    AppendU32(b, 1);
    AppendU32(b, 5);
    AppendString(b, "five");
    // One byte for the choice flag closes each snapshot.
    b.push_back(1);
    // scene_b adds @3.
    AppendString(b, "scene_b");
    AppendU32(b, 3);
    for (uint32_t v : {0u, 7u, 3u, 0x01020304u, 1023u, 0xFFFFFFFFu}) AppendU32(b, v);
    AppendU32(b, 1);
    AppendU32(b, 5);
    AppendString(b, "five");
    b.push_back(0);
    return test::ReferenceSeal(b, kPlayDataSeed, true, kPlayDataAddend);
  }

  // Compares labels, variables, strings and history, but of the thumbnail only whether there is
  // one. Pixels are the business of SamePictures, and the save time is not compared at all.
  static bool SameRecord(const CPlayData& a, const CPlayData& b) {
    if (a.GetLabel() != b.GetLabel() || a.GetInts() != b.GetInts() || a.GetStrings() != b.GetStrings() ||
        a.GetSnapshotCount() != b.GetSnapshotCount() || a.GetThumbnail().IsValid() != b.GetThumbnail().IsValid()) {
      return false;
    }
    // The counts are equal by now, so the index is good for both histories.
    for (int i = 0; i < a.GetSnapshotCount(); ++i) {
      const CPlaySnapshot& x = a.GetSnapshot(i);
      const CPlaySnapshot& y = b.GetSnapshot(i);
      if (x.label != y.label || x.ints != y.ints || x.strings != y.strings || x.choice != y.choice) return false;
    }
    return true;
  }

  static bool SamePictures(const CPlayData& a, const CPlayData& b) {
    const CImage32& x = a.GetThumbnail();
    const CImage32& y = b.GetThumbnail();
    // Two records without a picture count as equal; one with and one without do not.
    if (!x.IsValid() || !y.IsValid()) return x.IsValid() == y.IsValid();
    // The sizes must be compared first, since std::equal reads as many pixels from y as x has.
    return x.GetWidth() == y.GetWidth() && x.GetHeight() == y.GetHeight() &&
           std::equal(x.GetPixels(), x.GetPixels() + size_t(x.GetWidth()) * x.GetHeight(), y.GetPixels());
  }

  // The file read section by section answers as the byte path does and loads the same record;
  // target is read by the section path.
  static bool ReadBothWays(CPlayData& target, const Bytes& file, bool withHistory, const std::string& what) {
    // The copy is made before either read, so both paths start from the same content. That makes
    // the comparison below valid for a refused file too: then both must still hold what target
    // held at the start.
    CPlayData byBytes(target);
    const bool loaded = byBytes.FromFileBytes(file, withHistory);
    EXPECT_EQ(target.FromFileData(file.data(), file.size(), withHistory), loaded) << what;
    EXPECT_TRUE(SameRecord(target, byBytes) && SamePictures(target, byBytes)) << what;
    EXPECT_EQ(target.GetSaveTime(), byBytes.GetSaveTime()) << what;
    return loaded;
  }

  CTempGameFolder folder;
  CManualClock clock;
};

TEST_F(GameStatePlayData, HistoryRewindsAsTheFlowPlayerUsesThem) {
  CPlayData data;
  data.SetLabel("a");
  data.GetInts()[1] = 1;
  data.PushSnapshot();
  data.SetLabel("b");
  data.GetInts()[1] = 2;
  data.PushSnapshot();
  data.MarkLastSnapshotChoice();
  data.SetLabel("c");
  data.GetInts()[1] = 3;
  data.PushSnapshot();
  // This change is in no snapshot, so the restore below has to discard it and bring back the 3.
  data.GetInts()[1] = 99;
  EXPECT_EQ(data.GetSnapshotCount(), 3);
  EXPECT_EQ(data.CountChoiceSnapshots(), 1);

  // Restart, twice: the same variables, the snapshot stays last.
  data.RestoreFromLastSnapshot();
  data.GetInts()[1] = 50;
  data.RestoreFromLastSnapshot();
  EXPECT_EQ(data.GetInts()[1], 3);
  EXPECT_EQ(data.GetSnapshotCount(), 3);
  // Return: back to the entry of the choice, whose flag is cleared.
  data.PopToChoice();
  // PopToChoice alone changes just the history: it drops c and leaves b as the last snapshot. The
  // variables follow only with this restore.
  data.RestoreFromLastSnapshot();
  EXPECT_EQ(data.GetLabel(), "b");
  EXPECT_EQ(data.GetInts()[1], 2);
  EXPECT_EQ(data.CountChoiceSnapshots(), 0);
  // Before: the previous entry.
  data.PopSnapshot();
  // With b popped, a is the last snapshot left and gives the label back.
  data.RestoreFromLastSnapshot();
  EXPECT_EQ(data.GetLabel(), "a");
  // Only the current label's snapshot goes, byte for byte.
  data.SetLabel("A");
  // The last snapshot is "a" and the current label "A", so nothing may be removed.
  data.PopSnapshotIfCurrent();
  EXPECT_EQ(data.GetSnapshotCount(), 1);
  data.SetLabel("a");
  data.PopSnapshotIfCurrent();
  EXPECT_EQ(data.GetSnapshotCount(), 0);
  // With no history, a restore clears everything.
  data.GetThumbnail().Create(4, 4);
  data.RestoreFromLastSnapshot();
  EXPECT_EQ(data.GetLabel(), "");
  EXPECT_EQ(data.GetInts()[1], 0);
  EXPECT_FALSE(data.GetThumbnail().IsValid());
  // A history without a choice empties on PopToChoice.
  data.PushSnapshot();
  data.PushSnapshot();
  data.PopToChoice();
  EXPECT_EQ(data.GetSnapshotCount(), 0);
}

TEST_F(GameStatePlayData, CopiesAreDeepAndSelfAssignmentKeepsTheRecord) {
  CPlayData source;
  Fill(source);
  CPlayData copy(source);
  EXPECT_TRUE(SameRecord(copy, source));
  EXPECT_EQ(copy.GetThumbnail().GetPixels()[1], 0x80405060u);
  // Changes to the source after the copy must not show in the copy; shared storage would turn the
  // 7 into 1.
  source.GetInts()[0] = 1;
  source.PopSnapshot();
  EXPECT_EQ(copy.GetInts()[0], 7);
  EXPECT_EQ(copy.GetSnapshotCount(), 2);
  copy.Assign(copy);
  EXPECT_EQ(copy.GetLabel(), "scene_b");
  // A source without thumbnail pixels frees the destination's.
  CPlayData plain;
  copy.CopyFrom(plain);
  EXPECT_FALSE(copy.GetThumbnail().IsValid());
  EXPECT_EQ(copy.GetSnapshotCount(), 0);
}

TEST_F(GameStatePlayData, TheHistoryKeepsTheNewestSnapshots) {
  CPlayData data;
  // Ten more pushes than fit push out the ten oldest, labelled 0 to 9. The history then begins
  // with "10" and ends with the last label pushed, kMaxSnapshots + 9.
  for (size_t i = 0; i < CPlayData::kMaxSnapshots + 10; ++i) {
    data.SetLabel(std::to_string(i));
    data.PushSnapshot();
  }
  EXPECT_EQ(static_cast<size_t>(data.GetSnapshotCount()), CPlayData::kMaxSnapshots);
  EXPECT_EQ(data.GetSnapshot(0).label, "10");
  EXPECT_EQ(data.GetSnapshot(data.GetSnapshotCount() - 1).label, std::to_string(CPlayData::kMaxSnapshots + 9));
}

TEST_F(GameStatePlayData, SavedGameIsTheHandWrittenFileAndReadsBack) {
  CPlayData data;
  Fill(data);
  const CFilePath path("UserData\\Play0001.dat");
  ASSERT_TRUE(data.Save(path));
  const Bytes expected = HandWritten();
  EXPECT_EQ(folder.ReadFile("UserData/Play0001.dat"), expected);

  CPlayData read;
  ASSERT_TRUE(read.Load(path));
  EXPECT_TRUE(SameRecord(read, data));
  EXPECT_EQ(read.GetSaveTime(), data.GetSaveTime());
  EXPECT_EQ(read.GetThumbnail().GetPixels()[0], 0xFF102030u);
  // Saving what was just read must give the same bytes again, which proves that no field was lost
  // or altered on the way in. It works because the fixed time is stamped once more.
  ASSERT_TRUE(read.Save(path));
  EXPECT_EQ(folder.ReadFile("UserData/Play0001.dat"), expected);

  CPlayData listed;
  // The list reading takes the label and picture but leaves the history empty.
  ASSERT_TRUE(listed.LoadForList(path));
  EXPECT_EQ(listed.GetLabel(), "scene_b");
  EXPECT_TRUE(listed.GetThumbnail().IsValid());
  EXPECT_EQ(listed.GetSnapshotCount(), 0);
}

TEST_F(GameStatePlayData, AFileEndingBehindTheStringsLoadsWithoutThumbnailOrHistory) {
  CPlayData data;
  data.SetLabel("x");
  data.GetInts()[9] = 9;
  Bytes plain;
  test::AppendText(plain, "KelpP001");
  AppendU32(plain, kPlayDataCheckWord);
  AppendTime(plain);
  AppendString(plain, "x");
  for (int i = 0; i < 1024; ++i) AppendU32(plain, i == 9 ? 9 : 0);
  // An empty string is a single zero byte, so 128 bytes stand for all the strings, and the file
  // ends there.
  for (int i = 0; i < 128; ++i) plain.push_back(0);
  CPlayData read;
  // The record is filled beforehand, so that its old picture and history have to disappear and
  // cannot be mistaken for what the file gave.
  Fill(read);
  ASSERT_TRUE(read.FromFileBytes(test::ReferenceSeal(plain, kPlayDataSeed, true, kPlayDataAddend), true));
  EXPECT_TRUE(SameRecord(read, data));
  EXPECT_FALSE(read.GetThumbnail().IsValid());
}

TEST_F(GameStatePlayData, EveryCutAndFlippedBitLoadsOrLeavesTheRecordUntouched) {
  CPlayData data;
  Fill(data);
  const Bytes file = data.ToFileBytes();
  CPlayData live;
  live.SetLabel("live");
  live.GetInts()[2] = 2;
  live.PushSnapshot();
  const CPlayData before(live);
  // Each length short of the whole file is tried, so a cut falls inside every field at some point.
  for (size_t size = 0; size < file.size(); ++size) {
    EXPECT_FALSE(live.FromFileBytes(test::Truncated(file, size), true)) << size;
    // ASSERT ends the test at the first change, since all later rounds would compare against a
    // record that is already spoiled.
    ASSERT_TRUE(SameRecord(live, before)) << size;
    EXPECT_FALSE(ReadBothWays(live, test::Truncated(file, size), true, "cut at " + std::to_string(size)));
    ASSERT_TRUE(SameRecord(live, before)) << size;
  }
  // A changed bit in the body changes every later byte; whatever it reads as, nothing throws.
  for (size_t offset = 0; offset < file.size(); offset += 7) {
    Bytes bent = file;
    // Offsets go up by 7 while the bit is the offset modulo 8, so the bits run 0, 7, 6, 5 and so
    // on, and all eight get their turn.
    bent[offset] ^= static_cast<uint8_t>(1u << (offset % 8));
    CPlayData target(before);
    // Such a file may still load, for instance with another variable's value, so success is not
    // judged; only a refusal has to leave the record untouched.
    if (!target.FromFileBytes(bent, true)) {
      ASSERT_TRUE(SameRecord(target, before)) << offset;
    }
    CPlayData sections(before);
    if (!ReadBothWays(sections, bent, true, "bit at " + std::to_string(offset))) {
      ASSERT_TRUE(SameRecord(sections, before)) << offset;
    }
  }
}

TEST_F(GameStatePlayData, CountsAndSizesBeyondTheFileAreDamage) {
  // Each case rewrites the plain record behind the strings.
  const auto fileWith = [](const Bytes& tail) {
    Bytes plain;
    test::AppendText(plain, "KelpP001");
    AppendU32(plain, kPlayDataCheckWord);
    AppendTime(plain);
    AppendString(plain, "");
    // Zeros for the 1024 variables, 4096 bytes, and 128 single zero bytes for the empty strings.
    // The tail then starts exactly at the thumbnail's width.
    plain.resize(plain.size() + 4096 + 128, 0);
    test::AppendBytes(plain, tail);
    return test::ReferenceSeal(plain, kPlayDataSeed, true, kPlayDataAddend);
  };
  const auto words = [](std::initializer_list<uint32_t> values) {
    Bytes b;
    for (uint32_t v : values) AppendU32(b, v);
    return b;
  };
  struct Case {
    const char* name;
    Bytes tail;
    bool loads;
  };
  Bytes snapshot = {0};  // empty label
  // One pair that puts 5 into @1023, the last valid index, and no strings; the zero byte added
  // next is the choice flag.
  test::AppendBytes(snapshot, words({1, 1023, 5, 0}));
  snapshot.push_back(0);
  Bytes badIndex = {0};
  // Index 1024 is the first one past the variables.
  test::AppendBytes(badIndex, words({1, 1024, 5, 0}));
  badIndex.push_back(0);
  Bytes badStringIndex = {0};
  // No variables, then one string for index 128, the first one past the strings, with the text
  // "a", its closing zero and the flag.
  test::AppendBytes(badStringIndex, words({0, 1, 128}));
  badStringIndex.push_back('a');
  badStringIndex.push_back(0);
  badStringIndex.push_back(0);
  Bytes manyPairs = {0};
  test::AppendBytes(manyPairs, words({0xFFFFFFFFu}));
  // A tail begins with width, height and snapshot count. The picture limits are 800 and 600, so
  // 801 and 601 each fail by one. A picture of exactly 800 x 600 is allowed in size but would need
  // 1920000 bytes, far more than the file holds. A count of 3 with nothing behind it fails for the
  // same reason.
  const Case cases[] = {
      {"no thumbnail, no history", words({0, 0, 0}), true},
      {"one snapshot", [&] { Bytes t = words({0, 0, 1}); test::AppendBytes(t, snapshot); return t; }(), true},
      {"thumbnail wider than the screen", words({801, 1, 0}), false},
      {"thumbnail taller than the screen", words({1, 601, 0}), false},
      {"thumbnail past the end", words({800, 600, 0}), false},
      {"huge snapshot count", words({0, 0, 0xFFFFFFFFu}), false},
      {"more snapshots than the history holds", words({0, 0, 4097}), false},
      {"more snapshots than bytes", words({0, 0, 3}), false},
      {"int index past the variables", [&] { Bytes t = words({0, 0, 1}); test::AppendBytes(t, badIndex); return t; }(), false},
      {"string index past the strings",
       [&] { Bytes t = words({0, 0, 1}); test::AppendBytes(t, badStringIndex); return t; }(), false},
      {"huge pair count", [&] { Bytes t = words({0, 0, 1}); test::AppendBytes(t, manyPairs); return t; }(), false},
  };
  for (const Case& c : cases) {
    CPlayData data;
    data.SetLabel("kept");
    EXPECT_EQ(data.FromFileBytes(fileWith(c.tail), true), c.loads) << c.name;
    // The built file has an empty label, so the label tells whether the record was replaced or
    // kept.
    EXPECT_EQ(data.GetLabel(), c.loads ? "" : "kept") << c.name;
    CPlayData sections;
    sections.SetLabel("kept");
    EXPECT_EQ(ReadBothWays(sections, fileWith(c.tail), true, c.name), c.loads);
  }
}

// Random records, some with heads longer than a first read takes and pictures smaller than
// what is read with the head: the file written as it is scrambled is the byte path's file, and
// the reading by sections loads what the byte path loads, whole or cut.
TEST_F(GameStatePlayData, SavingAndLoadingBySectionsMatchTheBytePath) {
  const uint32_t seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  // The seed is new in each run and is printed at the start, so that a run that breaks off without
  // a report can be repeated too.
  std::printf("play data sections: seed %u\n", seed);
  std::mt19937 random(seed);
  const auto below = [&](uint32_t n) { return uint32_t(random() % n); };
  const auto text = [&](size_t length) {
    // Letters only: a zero byte in a text would end it early in the file and make a false
    // difference.
    std::string s;
    for (size_t i = 0; i < length; ++i) s.push_back(char('a' + below(26)));
    return s;
  };
  const CFilePath path("UserData\\Play0002.dat");
  for (int round = 0; round < 12; ++round) {
    CPlayData data;
    for (int entry = int(below(6)); entry > 0; --entry) {
      data.SetLabel(text(below(12)));
      for (int i = int(below(40)); i > 0; --i) data.GetInts()[below(kPlayIntCount)] = int32_t(random());
      // Every third round allows strings of up to 399 characters, the others up to 19, which gives
      // heads of very different lengths.
      data.GetStrings()[below(kPlayStringCount)] = text(below(round % 3 == 0 ? 400 : 20));
      data.PushSnapshot();
      if (below(2) != 0) data.MarkLastSnapshotChoice();
    }
    // About one round in four has no picture. Rounds 1, 5 and 9 may reach the full 800 x 600,
    // while the others stay within 5 x 3.
    const uint32_t width = below(4) == 0 ? 0 : 1 + below(round % 4 == 1 ? 800 : 5);
    const uint32_t height = width == 0 ? 0 : 1 + below(round % 4 == 1 ? 600 : 3);
    if (width != 0) {
      data.GetThumbnail().Create(int32_t(width), int32_t(height));
      for (size_t i = 0; i < size_t(width) * height; ++i) data.GetThumbnail().GetPixels()[i] = uint32_t(random());
    }
    const std::string what = "round " + std::to_string(round) + " picture " + std::to_string(width) + " x " +
                             std::to_string(height);
    ASSERT_TRUE(data.Save(path)) << what;
    const Bytes file = folder.ReadFile("UserData/Play0002.dat");
    // Save scrambles while it writes and ToFileBytes builds the whole file in memory; the two must
    // agree byte for byte.
    ASSERT_EQ(file, data.ToFileBytes()) << what;

    CPlayData loaded;
    ASSERT_TRUE(loaded.Load(path)) << what;
    EXPECT_TRUE(SameRecord(loaded, data) && SamePictures(loaded, data)) << what;
    CPlayData listed;
    ASSERT_TRUE(listed.LoadForList(path)) << what;
    EXPECT_EQ(listed.GetSnapshotCount(), 0) << what;
    EXPECT_TRUE(SamePictures(listed, data)) << what;
    // Even cuts are read with the history and odd ones without. The result is left unused, since
    // only the agreement of the two paths counts here, and ReadBothWays checks that itself.
    for (int cut = 0; cut < 8; ++cut) {
      const size_t size = below(uint32_t(file.size()));
      CPlayData target;
      target.SetLabel("kept");
      ReadBothWays(target, test::Truncated(file, size), cut % 2 == 0, what + " cut at " + std::to_string(size));
    }
  }
}

// One record loaded again and again, as the load screen does: each picture reads whole whatever
// the picture before it was, and a file that is damaged behind its picture leaves the record's
// picture as it was.
TEST_F(GameStatePlayData, ARecordLoadedAgainReadsEachPictureWholeAndKeepsItThroughDamage) {
  // A width of 0 makes a file without a picture. The pixels rise by 0x01010101 from the base, so
  // every pixel differs from its neighbours, and pictures with other bases differ throughout.
  const auto fileWith = [](int32_t width, int32_t height, uint32_t base) {
    CPlayData data;
    data.SetLabel("picture " + std::to_string(base));
    if (width != 0) {
      data.GetThumbnail().Create(width, height);
      for (int32_t i = 0; i < width * height; ++i) data.GetThumbnail().GetPixels()[i] = base + uint32_t(i) * 0x01010101u;
    }
    return data.ToFileBytes();
  };
  // The same file with its history's count, the last plain word, past what the file holds.
  const auto damagedBehindPicture = [](const Bytes& sealed) {
    // The last four bytes are a word that the unscrambling needs and are no part of the plain
    // text. The first 8 bytes, the signature, are stored unscrambled and are therefore skipped.
    Bytes plain(sealed.begin(), sealed.end() - 4);
    const uint32_t kept = LoadLittleEndian32(sealed.data() + sealed.size() - 4);
    UnscrambleTwoPasses(plain.data() + 8, plain.size() - 8, kept, kPlayDataSeed, PlayDataRule());
    // These records have no snapshots, so their last plain word is the history count 0. It becomes
    // 1000 with nothing behind it.
    StoreLittleEndian32(plain.data() + plain.size() - 4, 1000);
    // Sealing it again leaves the count as the sole fault, so the reader gets past the picture
    // before it has to refuse.
    return test::ReferenceSeal(plain, kPlayDataSeed, true, kPlayDataAddend);
  };
  const Bytes a = fileWith(3, 2, 0x10);
  const Bytes b = fileWith(3, 2, 0x80);
  // Order is the point: a picture of equal size follows another, a damaged file comes after a good
  // one of the same or another size, and pictures grow, vanish and return. Pixels written straight
  // into the record before the whole file is accepted would show in the damaged steps.
  const struct {
    const char* what;
    Bytes file;
    bool loads;
  } steps[] = {
      {"a", a, true},
      {"b of a's size", b, true},
      {"a damaged behind its picture", damagedBehindPicture(a), false},
      {"a again", a, true},
      {"b damaged behind its picture", damagedBehindPicture(b), false},
      {"wider", fileWith(6, 2, 0x40), true},
      {"b damaged behind its picture", damagedBehindPicture(b), false},
      {"taller", fileWith(3, 4, 0x20), true},
      {"no picture", fileWith(0, 0, 0), true},
      {"b", b, true},
      {"b again", b, true},
  };
  // One record goes through all the steps, so each starts with what the step before left.
  CPlayData target;
  for (const auto& step : steps) EXPECT_EQ(ReadBothWays(target, step.file, true, step.what), step.loads) << step.what;
}

TEST_F(GameStatePlayData, MissingOrForeignFilesAreRefused) {
  CPlayData data;
  data.SetLabel("kept");
  EXPECT_FALSE(data.Load(CFilePath("UserData\\Play0002.dat")));
  CSystemData system;
  // System data begins with "KelpS001" and a saved game with "KelpP001"; each reader has to refuse
  // the other's file by that.
  folder.WriteFile("UserData/System.dat", system.ToFileBytes());
  EXPECT_FALSE(data.Load(CFilePath("UserData\\System.dat")));
  EXPECT_EQ(data.GetLabel(), "kept");
  folder.WriteFile("UserData/Play0003.dat", data.ToFileBytes());
  EXPECT_EQ(system.Read(CFilePath("UserData\\Play0003.dat")), CSystemData::kReadBadSignature);
}

// Takes over the temporary folder and the fixed time, which the system file stores as well.
class GameStateSystemData : public GameStatePlayData {};

TEST_F(GameStateSystemData, SystemFileIsTheHandWrittenFileAndReadsBack) {
  CSystemData data;
  data.GetInts()[0] = 1;
  data.GetInts()[1023] = -5;
  data.GetStrings()[127] = "last";
  EXPECT_TRUE(data.IsChanged());
  ASSERT_EQ(data.Write(CFilePath("UserData\\System.dat")), 0);
  // A successful write clears the mark, so the same data is not taken for changed again.
  EXPECT_FALSE(data.IsChanged());
  Bytes plain;
  test::AppendText(plain, "KelpS001");
  AppendU32(plain, kSystemDataCheckWord);
  AppendTime(plain);
  // After the time the variables follow at once: this file has no label, and behind the strings
  // neither picture nor history.
  for (int i = 0; i < 1024; ++i) AppendU32(plain, i == 0 ? 1u : i == 1023 ? static_cast<uint32_t>(-5) : 0u);
  for (int i = 0; i < 128; ++i) AppendString(plain, i == 127 ? "last" : "");
  const Bytes expected = test::ReferenceSeal(plain, kSystemDataSeed, false, kSystemDataAddend);
  EXPECT_EQ(folder.ReadFile("UserData/System.dat"), expected);

  CSystemData read;
  ASSERT_EQ(read.Read(CFilePath("UserData\\System.dat")), CSystemData::kReadOk);
  EXPECT_EQ(read.GetInts(), data.GetInts());
  EXPECT_EQ(read.GetStrings(), data.GetStrings());
  // Values that come from the file are no change, or each start would cause a needless write.
  EXPECT_FALSE(read.IsChanged());
  ASSERT_EQ(read.Write(CFilePath("UserData\\System.dat")), 0);
  EXPECT_EQ(folder.ReadFile("UserData/System.dat"), expected);
}

TEST_F(GameStateSystemData, EveryFaultAnswersWithItsCodeAndKeepsTheVariables) {
  CSystemData data;
  data.GetInts()[4] = 4;
  const Bytes file = data.ToFileBytes();
  CSystemData live;
  live.GetInts()[7] = 7;
  // Nothing has been written to the folder yet, so this is the answer for a missing file.
  EXPECT_EQ(live.Read(CFilePath("UserData\\System.dat")), CSystemData::kReadCannotLoad);
  for (size_t size = 0; size < file.size(); ++size) {
    const int result = live.ReadFileBytes(test::Truncated(file, size));
    // Which code comes depends on where the cut falls; what matters is that it is one of the three
    // refusals and never success.
    EXPECT_TRUE(result == CSystemData::kReadBadSignature || result == CSystemData::kReadDamaged ||
                result == CSystemData::kReadBadCheck)
        << size << ": " << result;
    ASSERT_EQ(live.GetInts()[7], 7) << size;
  }
  // Twelve bytes hold the signature and the word behind it and nothing more.
  EXPECT_EQ(live.ReadFileBytes(test::Truncated(file, 12)), CSystemData::kReadDamaged);
  Bytes badCheck = file;
  // Byte 9 lies in the check word, directly behind the 8 bytes of the signature.
  badCheck[9] ^= 1;
  EXPECT_EQ(live.ReadFileBytes(badCheck), CSystemData::kReadBadCheck);
  Bytes badSignature = file;
  badSignature[4] = 'X';
  EXPECT_EQ(live.ReadFileBytes(badSignature), CSystemData::kReadBadSignature);
  EXPECT_EQ(live.GetInts()[7], 7);
  EXPECT_EQ(live.ReadFileBytes(file), CSystemData::kReadOk);
  EXPECT_EQ(live.GetInts()[4], 4);
  // A successful read replaces the whole set, so the 7 that survived all the refusals is now 0.
  EXPECT_EQ(live.GetInts()[7], 0);
}

}  // namespace
}  // namespace kvq
