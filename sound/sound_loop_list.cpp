/*
 * Parses a loop list into jump points, fits them to a sound's data and looks them up by byte
 * position. ReadSoundLoopList appends the raw offsets; FitToSound has to run once the frame size
 * and data length are known, since parsing checks neither.
 */
#include "sound/sound_loop_list.h"

#include <algorithm>

#include "foundation/text_reader.h"
#include "foundation/token_source.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kSoundLoopListFile = 10128;
constexpr int kNoPathLine = 93;
constexpr int kNoFromLine = 112;
constexpr int kNoCommaLine = 116;
constexpr int kNoToLine = 121;

// Digits as a byte offset. Offsets that do not fit in 63 bits saturate, so
// that they fall outside every sound instead of wrapping into one.
int64_t ParseOffset(const std::string& digits) {
  // The margin keeps the next step from overflowing: even at the limit, value * 10 + 9 still fits.
  constexpr int64_t kLimit = INT64_MAX / 10 - 9;
  int64_t value = 0;
  for (unsigned char c : digits) {
    if (value > kLimit) return INT64_MAX;
    value = value * 10 + (c - '0');
  }
  return value;
}

int64_t ReadOffset(CTextReader& reader, int line) {
  std::string digits;
  if (reader.ReadInteger(digits) != kReadSuccess) RaiseScriptSyntaxError(kSoundLoopListFile, line);
  return ParseOffset(digits);
}

}  // namespace

void CSoundLoopList::FitToSound(uint64_t blockAlign, uint64_t totalBytes) {
  if (blockAlign == 0) {
    m_points.clear();
    return;
  }
  const auto total = static_cast<int64_t>(std::min<uint64_t>(totalBytes, INT64_MAX));
  const auto align = static_cast<int64_t>(blockAlign);
  std::vector<CSoundLoopPoint> kept;
  for (CSoundLoopPoint point : m_points) {
    point.from -= point.from % align;
    point.to -= point.to % align;
    // A jump may start exactly at the end of the data but not land there, as nothing is left to
    // play. With 4-byte frames, 10 and 11 both round down to 8, so that pair is dropped.
    if (point.from < 0 || point.to < 0 || point.from > total || point.to >= total || point.from == point.to) continue;
    kept.push_back(point);
  }
  m_points = std::move(kept);
}

int CSoundLoopList::FindLoopPoint(int64_t position) const {
  for (size_t i = m_points.size(); i-- > 0;) {
    // The points are not sorted, so file order decides. With from values 900, 500, 100 and
    // position 400, index 2 fails and index 1 is returned.
    if (m_points[i].from >= position) return static_cast<int>(i);
  }
  return -1;
}

void ReadSoundLoopList(const std::string& text, std::string& soundPath, CSoundLoopList& list) {
  InitDefaultOperators();
  CTextReader reader(text, true);
  if (reader.ReadStringLiteral(soundPath) != kReadSuccess) RaiseScriptSyntaxError(kSoundLoopListFile, kNoPathLine);
  while (!reader.IsAtEnd()) {
    const int64_t from = ReadOffset(reader, kNoFromLine);
    if (reader.ExpectOperator(",") != kReadSuccess) RaiseScriptSyntaxError(kSoundLoopListFile, kNoCommaLine);
    const int64_t to = ReadOffset(reader, kNoToLine);
    list.Add(from, to);
  }
}

}  // namespace kvq
