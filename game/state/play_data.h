#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/calendar_time.h"
#include "foundation/serial_stream.h"
#include "graphics/image32.h"

namespace kvq {

class CBodyReader;
class CFilePath;

inline constexpr int kPlayIntCount = 1024;
inline constexpr int kPlayStringCount = 128;
using PlayInts = std::array<int32_t, kPlayIntCount>;
using PlayStrings = std::array<std::string, kPlayStringCount>;

// The variables as they were when a labelled flow entry began: one entry of
// the history that Restart, Before and Return go back to.
class CPlaySnapshot : public CSerializable {
 public:
  CPlaySnapshot() { ints.fill(0); }
  // The file record: the label, then only the nonzero ints and the non-empty
  // strings as (index, value) pairs, then the choice flag. Reading refuses
  // indexes and counts that the record cannot hold (CException_IO).
  void Serialize(CSerialStream& stream) override;

  std::string label;
  PlayInts ints;
  PlayStrings strings;
  uint8_t choice = 0;  // 1 when the player made a choice during this entry
};

// The state of one play-through: the @N variables, strings, the label of the
// flow entry being played, the time of the last save, a thumbnail and the
// history of snapshots, oldest first.
class CPlayData {
 public:
  // The history keeps at most this many snapshots; the oldest go first.
  static constexpr size_t kMaxSnapshots = 4096;
  // The largest thumbnail a saved game may hold.
  static constexpr int32_t kMaxThumbnailWidth = 800;
  static constexpr int32_t kMaxThumbnailHeight = 600;

  CPlayData();
  CPlayData(const CPlayData& other);
  CPlayData& operator=(const CPlayData&) = delete;
  virtual ~CPlayData();

  void Clear();
  void CopyFrom(const CPlayData& other);
  // Nothing when other is this record; else Clear, then CopyFrom.
  void Assign(const CPlayData& other);

  void PushSnapshot();
  int GetSnapshotCount() const { return static_cast<int>(m_snapshots.size()); }
  int CountChoiceSnapshots() const;
  void MarkLastSnapshotChoice();
  void PopSnapshot();
  // Drops the last snapshot when it belongs to this record's label (byte for byte).
  void PopSnapshotIfCurrent();
  // Drops snapshots until the last one has its choice flag set, or none is left.
  void PopToChoice();
  // Takes label, ints and strings back from the last snapshot and clears its
  // choice flag; Clear with an empty history.
  void RestoreFromLastSnapshot();

  // UserData/Play%04d.dat. Save writes this record with the time of writing
  // (also kept as its save time) through a file that replaces the old one
  // whole; true when written. Load and LoadForList (which stops after the
  // thumbnail, history empty) replace this record only when the whole file
  // reads; a missing or damaged file gives false and leaves it untouched.
  bool Save(const CFilePath& path);
  bool Load(const CFilePath& path);
  bool LoadForList(const CFilePath& path);
  // Undoes one scramble pass of the saved-game rule in place; returns the key it ended with.
  static uint32_t UnscramblePass(uint8_t* bytes, size_t length, uint32_t key);

  // The saved file's bytes, and the reading of them (false: damaged). Save,
  // Load and LoadForList take the same bytes section by section instead,
  // without a buffer of the whole file (FromFileData for the reading).
  std::vector<uint8_t> ToFileBytes();
  bool FromFileBytes(std::vector<uint8_t> bytes, bool withHistory);
  bool FromFileData(const uint8_t* data, size_t size, bool withHistory);

  const CalendarTime& GetSaveTime() const { return m_saveTime; }
  const std::string& GetLabel() const { return m_label; }
  void SetLabel(const std::string& label) { m_label = label; }
  PlayInts& GetInts() { return m_ints; }
  const PlayInts& GetInts() const { return m_ints; }
  PlayStrings& GetStrings() { return m_strings; }
  const PlayStrings& GetStrings() const { return m_strings; }
  CImage32& GetThumbnail() { return *m_thumbnail; }
  const CImage32& GetThumbnail() const { return *m_thumbnail; }
  const CPlaySnapshot& GetSnapshot(int index) const { return *m_snapshots[static_cast<size_t>(index)]; }

 private:
  enum class HeadResult { kNeedMore, kEnded, kSized };

  void ClearSnapshots();
  // The head and the history into their streams; answers the picture's byte count.
  size_t WriteParts(CSerialStream& head, CSerialStream& history);
  bool LoadFile(const CFilePath& path, bool withHistory);
  void ReadBody(CSerialStream& stream, bool withHistory);
  void ReadSections(CBodyReader& reader, bool withHistory);
  // kNeedMore: the buffer ends inside the head and the body (not whole) has more.
  HeadResult ReadHeadFrom(std::vector<uint8_t>& buffer, bool whole, uint32_t& width, uint32_t& height);
  void ReadHead(CSerialStream& stream);
  void ReadThumbnail(CSerialStream& stream);
  // A thumbnail of the size, when its bytes fit in those left; false for no picture.
  bool PrepareThumbnail(uint32_t width, uint32_t height, size_t bytesLeft);
  void ReadHistory(CSerialStream& stream);
  void Swap(CPlayData& other);

  CalendarTime m_saveTime;
  std::string m_label;
  PlayInts m_ints;
  PlayStrings m_strings;
  std::unique_ptr<CImage32> m_thumbnail = std::make_unique<CImage32>();  // never null
  // The picture that the last load replaced, read into by the next load of the
  // same size instead of fresh memory; no part of the record (null at first).
  std::unique_ptr<CImage32> m_spareThumbnail;
  std::vector<std::unique_ptr<CPlaySnapshot>> m_snapshots;
};

// The system variables ($N): what belongs to the player's installation rather
// than to one play-through, kept in UserData/System.dat.
class CSystemData {
 public:
  enum ReadResult : int {
    kReadOk = 0,
    kReadCannotLoad = 1,
    kReadBadSignature = 2,
    kReadBadCheck = 3,
    // Cut short or damaged behind a good check word; nothing was taken over.
    kReadDamaged = 4,
  };

  CSystemData() { Clear(); }
  CSystemData(const CSystemData&) = delete;
  CSystemData& operator=(const CSystemData&) = delete;
  virtual ~CSystemData() = default;

  void Clear();
  // One of ReadResult; only kReadOk changes the record.
  int Read(const CFilePath& path);
  int ReadFileBytes(std::vector<uint8_t> bytes);
  // 0, or the whole-file writer's code (1 cannot open, 2 write failed, 3 close failed).
  int Write(const CFilePath& path);
  std::vector<uint8_t> ToFileBytes();

  // The variables differ from those last cleared, read or written.
  bool IsChanged() const { return m_ints != m_savedInts || m_strings != m_savedStrings; }

  const CalendarTime& GetSaveTime() const { return m_saveTime; }
  PlayInts& GetInts() { return m_ints; }
  const PlayInts& GetInts() const { return m_ints; }
  PlayStrings& GetStrings() { return m_strings; }
  const PlayStrings& GetStrings() const { return m_strings; }

 private:
  CalendarTime m_saveTime;
  PlayInts m_ints;
  PlayStrings m_strings;
  PlayInts m_savedInts;
  PlayStrings m_savedStrings;
};

}  // namespace kvq
