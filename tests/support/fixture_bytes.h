/*
 * Values go in lowest byte first. The Append helpers grow a buffer at its end, while the Put
 * helpers overwrite bytes already there and never resize it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Little-endian byte building for the fixture writers and for tests that
// patch a written fixture.
namespace kvq::test {

using Bytes = std::vector<uint8_t>;

inline void AppendU8(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); }
inline void AppendU16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// 0x11223344 is stored as 44 33 22 11, since the low half goes first and each half is itself split
// low byte first.
inline void AppendU32(Bytes& b, uint32_t v) {
  AppendU16(b, v & 0xFFFF);
  AppendU16(b, v >> 16);
}
inline void AppendBytes(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void AppendText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// at() throws std::out_of_range for an offset outside the buffer, so a misplaced patch fails the
// test instead of writing past the end.
inline void PutU16(Bytes& b, size_t offset, uint32_t v) {
  b.at(offset) = uint8_t(v);
  b.at(offset + 1) = uint8_t(v >> 8);
}
inline void PutU32(Bytes& b, size_t offset, uint32_t v) {
  PutU16(b, offset, v & 0xFFFF);
  PutU16(b, offset + 2, v >> 16);
}

// A size beyond the buffer gives a full copy.
inline Bytes Truncated(const Bytes& b, size_t size) { return Bytes(b.begin(), b.begin() + std::min(size, b.size())); }

}  // namespace kvq::test
