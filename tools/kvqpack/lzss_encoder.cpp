/*
 * Compresses a buffer in one pass into groups of a flag byte and up to eight items, each a literal
 * byte or a two-byte reference to earlier data. LzssEncode asks the match finder for the longest
 * earlier match before it inserts the current position, so a position never finds itself. Bytes
 * covered by a match are inserted one by one as well, so later matches can start inside them.
 */
#include "tools/kvqpack/lzss_encoder.h"

#include <algorithm>

#include "foundation/lzss.h"

namespace kvq {
namespace {

constexpr size_t kMaxDistance = kLzssRingSize - 1;
constexpr int kMaxChainSteps = 128;
constexpr size_t kHashSize = 1 << 16;
constexpr size_t kNone = SIZE_MAX;

struct Match {
  size_t length = 0;
  size_t source = 0;
};

class CMatchFinder {
 public:
  CMatchFinder(const uint8_t* data, size_t size)
      : m_data(data), m_size(size), m_head(kHashSize, kNone), m_previous(kLzssRingSize, kNone) {}

  // Remembers the three bytes at position as a future match source.
  void Insert(size_t position) {
    if (position + kLzssMinMatch > m_size) return;
    const size_t hash = Hash(position);
    m_previous[position % kLzssRingSize] = m_head[hash];
    m_head[hash] = position;
  }

  Match Longest(size_t position) const {
    Match best;
    if (position + kLzssMinMatch > m_size) return best;
    const size_t limit = std::min<size_t>(kLzssMaxMatch, m_size - position);
    size_t candidate = m_head[Hash(position)];
    // Candidates run from newest to oldest. A slot of m_previous is reused after kLzssRingSize
    // positions, so the distance test has to pass before the slot is followed.
    for (int step = 0; step < kMaxChainSteps && candidate != kNone && position - candidate <= kMaxDistance; ++step) {
      size_t length = 0;
      while (length < limit && m_data[candidate + length] == m_data[position + length]) ++length;
      // Strictly longer, so that of equal matches the nearest one stays.
      if (length > best.length) best = {length, candidate};
      if (length == limit) break;
      candidate = m_previous[candidate % kLzssRingSize];
    }
    return best;
  }

 private:
  size_t Hash(size_t position) const {
    const uint32_t three = (static_cast<uint32_t>(m_data[position]) << 16) |
                           (static_cast<uint32_t>(m_data[position + 1]) << 8) | m_data[position + 2];
    // The top 16 bits of the wrapped product give an index below kHashSize. Collisions cost only
    // time, because Longest compares the bytes themselves.
    return (three * 0x9E3779B1u) >> 16;
  }

  const uint8_t* m_data;
  size_t m_size;
  std::vector<size_t> m_head;
  std::vector<size_t> m_previous;  // by position modulo the ring: the older position of the same hash
};

}  // namespace

std::vector<uint8_t> LzssEncode(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  out.reserve(size + size / 8 + 1);
  CMatchFinder finder(data, size);
  size_t position = 0;
  while (position < size) {
    // An index rather than a pointer, since later push_backs may move the buffer.
    const size_t flagIndex = out.size();
    out.push_back(0);
    for (int bit = 0; bit < 8 && position < size; ++bit) {
      const Match match = finder.Longest(position);
      if (match.length >= kLzssMinMatch) {
        // A ring position of 0x123 is written as 0x23, then 0x10 with the length above the minimum
        // in the low four bits.
        const size_t ring = (kLzssStartPosition + match.source) % kLzssRingSize;
        out.push_back(static_cast<uint8_t>(ring & 0xFF));
        out.push_back(static_cast<uint8_t>(((ring >> 4) & 0xF0) | (match.length - kLzssMinMatch)));
        for (size_t k = 0; k < match.length; ++k) finder.Insert(position + k);
        position += match.length;
      } else {
        out[flagIndex] |= static_cast<uint8_t>(1 << bit);
        out.push_back(data[position]);
        finder.Insert(position);
        ++position;
      }
    }
  }
  return out;
}

}  // namespace kvq
