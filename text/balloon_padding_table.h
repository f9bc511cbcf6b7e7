#pragma once

#include <cstdint>
#include <map>

// The extra space between a balloon's outline and its text, per shape, from
// System/BalloonPadding.def: entries of shape-name patterns ("*" for any
// run of characters) and four integers, left, right, top and bottom. A
// later entry replaces what an earlier one gave a shape.
namespace kvq {

class CFilePath;
class CTokenSource;

struct BalloonPadding {
  int32_t left = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;
  bool operator==(const BalloonPadding&) const = default;
};

class CBalloonPaddingTable {
 public:
  // The one table of the process.
  static CBalloonPaddingTable& Get();

  void Clear() { m_entries.clear(); }
  bool IsEmpty() const { return m_entries.empty(); }
  // The padding of a shape code, or none.
  const BalloonPadding* Find(int32_t code) const;
  void Set(int32_t code, const BalloonPadding& padding) { m_entries[code] = padding; }

 private:
  std::map<int32_t, BalloonPadding> m_entries;
};

// Empties the table and fills it from the file. A file that cannot be read
// shows the load error and leaves the table empty; a syntax error shows its
// box and ends the program.
void LoadBalloonPadding(const CFilePath& path);
// The entries of a reader, until its end.
void ParseBalloonPadding(CTokenSource& reader);

}  // namespace kvq
