#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvq {

class CFilePath;
class CSerialStream;

// Base of every class that is saved and loaded. Serialize both writes and
// reads: it hands each field, in a fixed order, to the stream, whose direction
// decides whether the bytes are appended or filled in.
class CSerializable {
 public:
  CSerializable() = default;
  CSerializable(const CSerializable&) = default;
  CSerializable& operator=(const CSerializable&) = default;
  virtual ~CSerializable() = default;
  virtual void Serialize(CSerialStream& stream) = 0;
};

// A whole file in memory with a read cursor. Integers and reals move as their
// own little-endian bytes; a string is its bytes followed by a zero byte.
// Reading past the end throws CException_IO.
class CSerialStream {
 public:
  explicit CSerialStream(bool writing);
  // Reads records from bytes already in memory (a file that was unpacked first).
  explicit CSerialStream(std::vector<uint8_t> bytes);
  CSerialStream(const CSerialStream&) = delete;
  CSerialStream& operator=(const CSerialStream&) = delete;
  virtual ~CSerialStream();

  bool IsWriting() const { return m_writing; }
  const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
  uint32_t GetCursor() const { return m_cursor; }
  // Bytes left to read after the cursor.
  size_t Remaining() const;

  // Room for this many bytes in all, so that a long record written piece by piece is not moved as it grows.
  void Reserve(size_t bytes) { m_bytes.reserve(bytes); }
  // A count of 0 or less moves nothing.
  CSerialStream& TransferBytes(void* data, int32_t count);
  CSerialStream& WriteBytes(const void* data, int32_t count);
  CSerialStream& TransferString(std::string& s);
  CSerialStream& TransferObject(CSerializable& object);

  // 0, or the code of WriteWholeFile (which shows the save-error box itself).
  int SaveToFile(const CFilePath& path);
  // 0, or the load code of the data-file stream (1001 and up). The cursor stays.
  int LoadFromFile(const CFilePath& path, bool allowLoose);

  // The error of a read that cannot go on; readers that find a damaged record throw it too.
  [[noreturn]] void ThrowReadPastEnd() const;

 private:
  std::unique_ptr<CFilePath> m_source;  // the file the bytes came from, for the error message
  std::vector<uint8_t> m_bytes;
  bool m_writing;
  uint32_t m_cursor = 0;
};

// A 32-bit value as its own bytes.
inline void TransferUint32(CSerialStream& stream, uint32_t& value) { stream.TransferBytes(&value, sizeof value); }

}  // namespace kvq
