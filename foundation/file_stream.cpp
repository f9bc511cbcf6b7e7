/*
 * Reads data files whole or as streams, from loose files or archives, and writes files. Load fills
 * a memory block that ReadMemory and SeekMemory walk through; Open gives a C file in which the
 * data starts at m_base and is m_size bytes long, and Read, Seek and Tell work relative to that
 * window. Both begin with Close, and reads leave a failure text for the error box. WriteText feeds
 * a file opened for writing, and Close decides whether it takes its target's place. The free
 * functions below answer simpler questions about one path.
 */
#include "foundation/file_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/whole_file_writer.h"
#include "platform/file_calls.h"

namespace kvq {
namespace {

// Added to a reader's code so that callers can tell where it came from: code 2 of the version-2
// reader arrives as 1002.
constexpr int kArchiveCodeOffset = 1000;
constexpr uint32_t kArchiveMissingBits = 0x50000000;

// These numbers reach callers, directly from ReadLooseFile and with 1000 added in loose-only mode,
// so their values must stay.
enum LooseCode { kLooseOk = 0, kLooseCannotOpen = 1, kLooseNoSize = 2, kLooseNoMemory = 3, kLooseReadFailed = 4,
                 kLooseCloseFailed = 5 };

// Shared by every stream of the program and looked up at each Load or read Open, so it has to be
// set before the first read.
bool g_looseFilesOnly = false;

int LooseOnlyCode(int looseCode) { return looseCode == kLooseOk ? 0 : looseCode + kArchiveCodeOffset; }

// The size of an open file when it fits the engine's 32-bit sizes (with room for the zero byte).
bool GetLooseSize(FILE* file, uint32_t& size) {
  uint64_t size64 = 0;
  if (!GetOpenFileSize(file, size64) || size64 >= std::numeric_limits<uint32_t>::max()) return false;
  size = static_cast<uint32_t>(size64);
  return true;
}

// Windows text mode writes every line feed as CR LF; files stay byte-compatible.
std::string WithCrLf(const std::string& text) {
  // "a\nb" becomes "a\r\nb". A line feed that already follows a carriage return gets a second one,
  // as in Windows text mode.
  std::string converted;
  converted.reserve(text.size());
  for (const char c : text) {
    if (c == '\n') converted.push_back('\r');
    converted.push_back(c);
  }
  return converted;
}

// What a load error box notes for game makers: the file a read could not find, and where it looked.
void RememberReadResult(const CFilePath& path, int code, bool allowLoose) {
  // Success stores an empty text, so that a later error box does not show an old failure.
  SetFileFailure(code == 0 ? std::string() : DescribeUnreadFile(path, allowLoose));
}

}  // namespace

CFileStream::CFileStream() = default;

// Closing here also renames a written file into place, but the result is lost; a writer that must
// know it calls Close itself.
CFileStream::~CFileStream() { Close(); }

// An attached buffer outlives Close and serves the next Open as well; only the stream's own buffer
// is dropped.
void CFileStream::ReleaseKeystreamBuffer() {
  if (m_bufferAttached) return;
  m_ownKeystream.reset();
  m_keystream = nullptr;
}

int CFileStream::Close() {
  ReleaseKeystreamBuffer();
  int result = 0;
  // The C file belongs to m_replacing in this case, so fclose is left to the other branch, for
  // files the stream opened directly.
  if (m_replacing) {
    // After a failed write the temporary holds a cut file: it is thrown away, never renamed.
    result = !m_writeFailed && m_replacing->Flush() && m_replacing->Commit() ? 0 : EOF;
    m_replacing.reset();
  } else if (m_file != nullptr) {
    result = std::fclose(m_file);
  }
  m_file = nullptr;
  m_writeFailed = false;
  m_block.reset();
  m_size = 0;
  m_readOffset = 0;
  m_base = 0;
  // Back to loose, which the readers rely on: they set the mode only when an archive delivers the
  // data.
  m_mode = kLoose;
  return result;
}

int CFileStream::Load(const CFilePath& path, bool allowLoose) {
  Close();
  m_path = path;
  m_scrambled = false;
  const int code = LoadBlock(allowLoose);
  RememberReadResult(path, code, allowLoose);
  return code;
}

int CFileStream::LoadBlock(bool allowLoose) {
  if (g_looseFilesOnly) return allowLoose ? LooseOnlyCode(ReadLooseFile(m_path, m_block, m_size)) : kArchiveCodeOffset;
  // Any loose failure, not just a missing file, leads on to the archives. ReadLooseFile leaves
  // block and size alone when it fails, so nothing has to be undone.
  if (allowLoose && ReadLooseFile(m_path, m_block, m_size) == kLooseOk) return 0;
  if (ReadPackEntryV5(m_path, m_block, m_size) == 0) {
    m_mode = kArchiveV5;
    return 0;
  }
  const int code = ReadPackEntryV2(m_path, m_block, m_size);
  // The version-5 result has been dropped by now; the caller learns only why version 2 failed.
  if (code != 0) return code + kArchiveCodeOffset;
  m_mode = kArchiveV2;
  return 0;
}

uint32_t CFileStream::ReadMemory(void* destination, uint32_t count) {
  if (!m_block || m_readOffset >= m_size) return 0;
  // With 10 bytes loaded and the position at 8, a request for 5 yields 2, and the next one 0. The
  // check above keeps the subtraction from wrapping.
  count = std::min(count, m_size - m_readOffset);
  std::memcpy(destination, m_block.get() + m_readOffset, count);
  m_readOffset += count;
  return count;
}

int CFileStream::SeekMemory(int32_t offset, int origin) {
  // Wide and signed, so that position 5 with offset -8 gives -3 and is clamped to 0 instead of
  // wrapping to a huge unsigned value.
  int64_t target;
  switch (origin) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = static_cast<int64_t>(m_readOffset) + offset; break;
    case SEEK_END: target = static_cast<int64_t>(m_size) + offset; break;
    default: return 0;
  }
  m_readOffset = static_cast<uint32_t>(std::clamp<int64_t>(target, 0, m_size));
  return 0;
}

// Turns the pointer back into an offset: one before the block gives 0, one beyond it the end.
// Integers are compared because the pointer may lie outside the block.
void CFileStream::SetReadPointer(const uint8_t* pointer) {
  const auto start = reinterpret_cast<uintptr_t>(m_block.get());
  const auto wanted = reinterpret_cast<uintptr_t>(pointer);
  m_readOffset = wanted <= start ? 0 : static_cast<uint32_t>(std::min<uintptr_t>(wanted - start, m_size));
}

int CFileStream::Open(const CFilePath& path, const std::string& mode, bool allowLoose) {
  Close();
  m_path = path;
  m_scrambled = false;
  // A "w" or "a" anywhere in the mode means writing, and allowLoose then plays no part. For
  // reading, the mode's text is not used further.
  if (mode.find_first_of("wa") != std::string::npos) return OpenForWriting(mode);
  const int code = OpenForReading(allowLoose);
  RememberReadResult(path, code, allowLoose);
  return code;
}

int CFileStream::OpenForWriting(const std::string& mode) {
  m_textMode = mode.find('b') == std::string::npos;
  // fopen has no text mode of its own; "t" is dropped.
  std::string systemMode = mode;
  systemMode.erase(std::remove(systemMode.begin(), systemMode.end(), 't'), systemMode.end());
  // A "w" file is built beside its target, whereas "a" goes on to open the target itself, so what
  // was appended before a failure stays in it.
  if (mode.find('w') != std::string::npos) {
    auto replacing = std::make_unique<CReplacingFile>();
    if (!replacing->Open(m_path.GetFullPath(), systemMode.c_str())) return 1;
    m_file = replacing->GetFile();
    // Handed over only once it is open, so that after a failed Open there is nothing for Close to
    // rename.
    m_replacing = std::move(replacing);
    return 0;
  }
  m_file = OpenCFile(m_path.GetFullPath(), systemMode.c_str());
  return m_file != nullptr ? 0 : 1;
}

int CFileStream::OpenForReading(bool allowLoose) {
  if (g_looseFilesOnly) {
    return allowLoose ? LooseOnlyCode(OpenLooseFileStream(m_path, m_file, m_base, m_size)) : kArchiveCodeOffset;
  }
  if (allowLoose && OpenLooseFileStream(m_path, m_file, m_base, m_size) == 0) return 0;
  if (OpenPackStreamV5(m_path, m_file, m_base, m_size, m_scrambled) == 0) {
    m_mode = kArchiveV5;
    // The new buffer starts zeroed, as the version-5 descrambler needs before an entry's first
    // read. Version 2 uses a fixed byte and needs no buffer.
    if (!m_bufferAttached) {
      m_ownKeystream = std::make_unique<uint8_t[]>(kPackKeystreamBufferSize);
      m_keystream = m_ownKeystream.get();
    }
    return 0;
  }
  const int code = OpenPackStreamV2(m_path, m_file, m_base, m_size, m_scrambled);
  if (code != 0) return code + kArchiveCodeOffset;
  m_mode = kArchiveV2;
  return 0;
}

uint32_t CFileStream::Read(void* destination, uint32_t count) {
  // Taken before fread moves the file on: the version-5 descrambler needs the offset within the
  // entry at which these bytes begin.
  const int32_t position = Tell();
  if (position < 0 || static_cast<uint32_t>(position) >= m_size) return 0;
  // Stops at the end of the entry, because in an archive other data may follow it: at position 90
  // of 100, a request for 50 reads 10.
  count = std::min(count, m_size - static_cast<uint32_t>(position));
  // A short read counts as a failure and returns 0, not the number of bytes that did arrive.
  if (std::fread(destination, 1, count, m_file) != count) return 0;
  if (m_scrambled) {
    auto* bytes = static_cast<uint8_t*>(destination);
    if (m_mode == kArchiveV5) {
      DescramblePackStreamV5(m_path, static_cast<uint32_t>(position), bytes, count, m_keystream);
    } else {
      DescramblePackBytes(bytes, count, kPackFixedByteV2);
    }
  }
  return count;
}

// Unlike SeekMemory, this does not clamp. A position before the entry makes Tell negative and one
// past its end is not below m_size; Read returns 0 for both.
int CFileStream::Seek(int32_t offset, int origin) {
  if (m_file == nullptr) return -1;
  switch (origin) {
    case SEEK_SET: return fseeko(m_file, static_cast<off_t>(m_base) + offset, SEEK_SET);
    case SEEK_CUR: return fseeko(m_file, offset, SEEK_CUR);
    // The end is that of the entry, not of the archive: base 4096, size 100 and offset -10 lead to
    // 4186.
    case SEEK_END: return fseeko(m_file, static_cast<off_t>(m_base) + m_size + offset, SEEK_SET);
    default: return 0;
  }
}

int32_t CFileStream::Tell() const {
  if (m_file == nullptr) return -1;
  const off_t position = ftello(m_file);
  return position < 0 ? -1 : static_cast<int32_t>(position - static_cast<off_t>(m_base));
}

void CFileStream::AttachDescrambleBuffer(void* buffer) {
  // Must come before the flag is set, since ReleaseKeystreamBuffer does nothing once a buffer is
  // attached.
  ReleaseKeystreamBuffer();
  m_keystream = static_cast<uint8_t*>(buffer);
  m_bufferAttached = true;
}

int CFileStream::WriteText(const std::string& text) {
  if (m_file == nullptr) return 100;
  if (m_writeFailed) return 2;
  // Cuts the text at its first zero byte, so a string with zeros inside is written only up to
  // there.
  const std::string upToZero(text.c_str());
  const std::string bytes = m_textMode ? WithCrLf(upToZero) : upToZero;
  if (WriteFileBytes(m_file, bytes.data(), bytes.size())) return 0;
  // Stays set until Close, which reads it to throw the file away instead of renaming it.
  m_writeFailed = true;
  return 2;
}

void SetLooseFilesOnly(bool looseOnly) { g_looseFilesOnly = looseOnly; }

int ReadLooseFile(const CFilePath& path, CFileBlock& block, uint32_t& size) {
  FILE* file = OpenCFile(path.GetFullPath(), "rb");
  if (file == nullptr) return kLooseCannotOpen;
  uint32_t fileSize = 0;
  int code = kLooseOk;
  // Filled locally and moved out only at the end, so a failure leaves the caller's block and size
  // as they were.
  CFileBlock content;
  if (!GetLooseSize(file, fileSize)) {
    code = kLooseNoSize;
  } else if (!(content = CFileBlock(new (std::nothrow) uint8_t[static_cast<size_t>(fileSize) + 1]))) {
    code = kLooseNoMemory;
  } else if (std::fread(content.get(), 1, fileSize, file) != fileSize) {
    code = kLooseReadFailed;
  }
  // The file is closed on every path, but a close error is reported only if nothing failed before
  // it.
  if (std::fclose(file) != 0 && code == kLooseOk) code = kLooseCloseFailed;
  if (code != kLooseOk) return code;
  // The extra byte allocated above; it is not part of size, and it gives even an empty file a
  // block that is not null.
  content[fileSize] = 0;
  block = std::move(content);
  size = fileSize;
  return kLooseOk;
}

// On success the caller owns the open file. Both failures answer 2, which loose-only mode turns
// into 1002, and leave the outputs untouched.
int OpenLooseFileStream(const CFilePath& path, FILE*& file, uint32_t& base, uint32_t& size) {
  FILE* opened = OpenCFile(path.GetFullPath(), "rb");
  uint32_t fileSize = 0;
  if (opened == nullptr || !GetLooseSize(opened, fileSize)) {
    if (opened != nullptr) std::fclose(opened);
    return 2;
  }
  file = opened;
  base = 0;
  size = fileSize;
  return 0;
}

int ReadWholeFile(const CFilePath& path, std::vector<uint8_t>& bytes, bool allowLoose) {
  CFileStream stream;
  const int code = stream.Load(path, allowLoose);
  if (code != 0) return code;
  // Copies the content without the zero byte behind it; after a failure the caller's bytes are
  // unchanged.
  bytes.assign(stream.GetData(), stream.GetData() + stream.GetSize());
  return 0;
}

int WriteWholeFile(const CFilePath& path, const void* bytes, uint32_t count) {
  return WriteWholeFileWith(path, [&](FILE* file) { return WriteFileBytes(file, bytes, count); });
}

// Looks for a loose file only; a folder of that name does not count, and archives are left to
// ArchiveEntryExists.
bool FileExists(const CFilePath& path) {
  const uint32_t attributes = GetFileAttributesForPath(path.GetFullPath());
  return attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory) == 0;
}

bool ArchiveEntryExists(const CFilePath& path) { return PackEntryExistsV5(path) || PackEntryExistsV2(path); }

// Answers 0 as soon as one version has the entry. Otherwise the version-5 code comes back with the
// extra bits set, so it cannot be 0.
uint32_t CheckArchiveEntry(const CFilePath& path) {
  const uint32_t v5 = CheckPackEntryV5(path);
  if (v5 == 0 || CheckPackEntryV2(path) == 0) return 0;
  return v5 | kArchiveMissingBits;
}

int RemoveFile(const CFilePath& path) {
  if (path.GetRawPath().empty()) return 1;
  return DeleteFileForPath(path.GetFullPath()) ? 0 : 1;
}

// A folder that is already there counts as success; a plain file of that name does not and leads
// on to the attempt to create.
int EnsureDirectory(const CFilePath& path) {
  const uint32_t attributes = GetFileAttributesForPath(path.GetFullPath());
  if (attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory) != 0) return 0;
  return CreateDirectoryForPath(path.GetFullPath()) ? 0 : 1;
}

std::string DescribeArchivelessPlace(const CFilePath& path) {
  const std::string file = ErrorPlaceName(path);
  const size_t slash = file.rfind('/');
  static const std::string kWhy =
      ": each folder at the top of the game's folder is an archive of its own (cg/ is cg.dat), and a path is taken "
      "from the folder of its script unless #base_path names another";
  if (slash == std::string::npos) return "it lies at the top of the game's folder, where no archive is" + kWhy;
  // Has to come before the folder test: "../a.png" has the folder "..", which holds no slash and
  // would pass for one at the top.
  if (file.starts_with("../")) return "it lies outside the game's folder, where no archive is" + kWhy;
  const std::string folder = file.substr(0, slash);
  // "cg/a.png" ends here with an empty answer, since cg can be an archive; "cg/sub/a.png" goes on
  // to the last reason.
  if (folder.find('/') == std::string::npos) return "";
  return "its folder \"" + folder + "\" lies within another folder, where no archive is" + kWhy;
}

std::string DescribeUnreadFile(const CFilePath& path, bool allowLoose) {
  const std::string file = ErrorPlaceName(path);
  const std::string archiveless = DescribeArchivelessPlace(path);
  const std::string loose = allowLoose ? " as a loose file" : "";
  if (!archiveless.empty()) return "cannot read \"" + file + "\"" + loose + ": " + archiveless;
  // A slash is certain to be found here, because a name without one already got its reason above.
  // "cg/a.png" names the archive "cg.dat".
  return "cannot read \"" + file + "\" from the archive \"" + file.substr(0, file.rfind('/')) + ".dat\"" +
         (allowLoose ? " nor as a loose file" : "") + " (it is missing, or the archive is missing or damaged)";
}

}  // namespace kvq
