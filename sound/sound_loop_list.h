#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvq {

// A jump in a sound: when decoding reaches the byte offset from, playback
// continues at the byte offset to.
struct CSoundLoopPoint {
  int64_t from = 0;
  int64_t to = 0;
};

// The loop points of a loop list, in the order the file gives them.
class CSoundLoopList {
 public:
  void Add(int64_t from, int64_t to) { m_points.push_back({from, to}); }
  size_t GetCount() const { return m_points.size(); }
  bool IsEmpty() const { return m_points.empty(); }
  const CSoundLoopPoint& Get(size_t index) const { return m_points[index]; }

  // Makes the points fit the sound they jump in: each offset goes down to a
  // whole sample frame (an odd offset would swap the channels), and a pair
  // that lies outside the data or jumps to where it starts is dropped.
  void FitToSound(uint64_t blockAlign, uint64_t totalBytes);
  // Scanning from the last point towards the first, the first whose from is
  // at or after position; -1 when none is.
  int FindLoopPoint(int64_t position) const;

 private:
  std::vector<CSoundLoopPoint> m_points;
};

// Reads the text of a loop list: the quoted path of the sound file, then
// pairs "from , to". Malformed text raises "Sintax Error".
void ReadSoundLoopList(const std::string& text, std::string& soundPath, CSoundLoopList& list);

}  // namespace kvq
