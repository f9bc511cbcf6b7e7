#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The file calls that take an engine path in its full form (what
// CFilePath::GetFullPath gives). Each resolves the path at the system boundary
// (platform/system_path.h) and fails like a missing file when the path lies
// outside the base root.
namespace kvq {

// The attribute bits of the Windows-shaped answer, kept for the callers that test them.
inline constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFF;
inline constexpr uint32_t kFileAttributeDirectory = 0x10;
inline constexpr uint32_t kFileAttributeNormal = 0x80;

// fopen with fopen's modes ("rb", "wb", "a", ...); null when it fails.
FILE* OpenCFile(const std::string& fullPath, const char* mode);
bool CreateDirectoryForPath(const std::string& fullPath);
uint32_t GetFileAttributesForPath(const std::string& fullPath);
bool DeleteFileForPath(const std::string& fullPath);

// fwrite of all the bytes; false when any of them could not be written.
bool WriteFileBytes(FILE* file, const void* bytes, size_t count);
// Makes writes through WriteFileBytes fail, as on a full disk (ENOSPC), once
// the given number of further bytes has been written; a negative count lifts
// the limit. Returns the previous setting. For tests of failed saves.
int64_t SetWriteLimitForTest(int64_t bytes);

// Size of an open file; false when it cannot be read.
bool GetOpenFileSize(FILE* file, uint64_t& size);
// Reads count bytes from the given offset of an open file without moving its
// position (one call where a seek and a read would take two); false when
// fewer bytes are there or the read fails. For files read only this way.
bool ReadFileAt(FILE* file, uint64_t offset, void* data, size_t count);
// The system error of the last failed call (errno).
uint32_t GetLastSystemError();

// The writing process's id in the name of a temporary that CReplacingFile made
// (".NAME.PID.N.tmp"); 0 for any other name.
long WriterOfTemporary(std::string_view name);

// Removes what killed writes of CReplacingFile left in the folder: its
// temporaries (named after their target and the writing process) whose
// process is gone. Other files, and the temporaries of running processes, stay.
void RemoveStaleTemporaries(const std::string& fullFolder);

// A file written under a temporary name in its target's folder and renamed
// over the target on Commit, so that a failed or interrupted write never
// destroys the previous file. Destroyed uncommitted, it removes the temporary.
class CReplacingFile {
 public:
  CReplacingFile() = default;
  CReplacingFile(const CReplacingFile&) = delete;
  CReplacingFile& operator=(const CReplacingFile&) = delete;
  ~CReplacingFile();

  // mode as fopen's writing modes ("w", "wb", "w+"). False when the temporary cannot be made.
  bool Open(const std::string& fullTarget, const char* mode);
  // The same for a file-system path (UTF-8), for tools that write where the user says.
  bool OpenSystemPath(const std::string& target, const char* mode);
  FILE* GetFile() const { return m_file; }
  // Pushes the written bytes to the disk; false when that fails (disk full, I/O error).
  bool Flush();
  // Closes the temporary and renames it over the target; false when either fails.
  bool Commit();

 private:
  void Abandon();

  FILE* m_file = nullptr;
  std::string m_temporaryPath;
  std::string m_targetPath;
};

}  // namespace kvq
