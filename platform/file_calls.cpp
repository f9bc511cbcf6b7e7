/*
 * Carries out file operations on engine paths and replaces files by way of a temporary. The
 * path-taking calls first turn the engine path into a system path, and errno carries the reason of
 * a failure to GetLastSystemError. CReplacingFile creates a temporary beside its target, lets the
 * caller write through the stream, and renames it on Commit; until then Abandon can undo
 * everything. The temporary's name records the writing process, which is how
 * RemoveStaleTemporaries later tells leftovers from writes still under way.
 */
#include "platform/file_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/system_path.h"

namespace kvq {
namespace {

// Bytes that may still be written before writes fail; negative: no limit.
std::atomic<int64_t> g_writeLimit{-1};

std::optional<std::string> Resolve(const std::string& fullPath) {
  auto resolved = ResolveSystemPath(fullPath);
  // Sets the error here because no system call follows that would.
  if (!resolved) errno = ENOENT;
  return resolved;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0: the folder is then empty and NameOf
// returns the whole path.
std::string DirectoryOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

constexpr std::string_view kTemporarySuffix = ".tmp";

// The temporary's name for a target name: "." NAME "." PID "." COUNTER ".tmp".
std::string TemporaryName(const std::string& name, long pid, unsigned counter) {
  return "." + name + "." + std::to_string(pid) + "." + std::to_string(counter) + std::string(kTemporarySuffix);
}

// Nine digits at most keep the value below 2^31, so std::stol cannot overflow.
bool IsDecimal(std::string_view text) {
  return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

// Reads the name from its end, since the target's name may hold dots itself:
// ".save.dat.1234.7.tmp" is cut to "save.dat.1234.7", the last dot splits off the counter 7, the
// one before it the process id 1234.
long WriterOfTemporary(std::string_view name) {
  if (name.size() <= kTemporarySuffix.size() + 1 || name[0] != '.' ||
      name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix) {
    return 0;
  }
  name = name.substr(1, name.size() - 1 - kTemporarySuffix.size());
  const size_t counterDot = name.rfind('.');
  if (counterDot == std::string_view::npos || counterDot == 0 || !IsDecimal(name.substr(counterDot + 1))) return 0;
  const size_t pidDot = name.rfind('.', counterDot - 1);
  if (pidDot == std::string_view::npos || pidDot == 0) return 0;
  const std::string_view pid = name.substr(pidDot + 1, counterDot - pidDot - 1);
  return IsDecimal(pid) ? std::stol(std::string(pid)) : 0;
}

namespace {

// A process that may be ours still writing: it exists, whoever runs it.
bool IsProcessAlive(long pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// Creates a file that did not exist, beside target, with the permissions the
// target has (or the user's default for new files).
int CreateTemporaryBeside(const std::string& target, std::string& temporaryPath) {
  // Shared by all threads, so two writers in one process get different names even for the same
  // target.
  static std::atomic<unsigned> counter{0};
  struct stat targetInfo;
  const bool targetExists = stat(target.c_str(), &targetInfo) == 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath = DirectoryOf(target) + TemporaryName(NameOf(target), getpid(), counter++);
    // O_EXCL refuses a name that already exists, so no other file is overwritten; the loop then
    // tries the next counter.
    const int fd = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // The mode given to open is cut by the umask, fchmod's is not, so the target's exact
      // permissions carry over.
      if (targetExists) fchmod(fd, targetInfo.st_mode & 07777);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  temporaryPath.clear();
  return -1;
}

}  // namespace

FILE* OpenCFile(const std::string& fullPath, const char* mode) {
  const auto resolved = Resolve(fullPath);
  return resolved ? std::fopen(resolved->c_str(), mode) : nullptr;
}

bool CreateDirectoryForPath(const std::string& fullPath) {
  const auto resolved = Resolve(fullPath);
  return resolved && mkdir(resolved->c_str(), 0777) == 0;
}

uint32_t GetFileAttributesForPath(const std::string& fullPath) {
  const auto resolved = Resolve(fullPath);
  struct stat info;
  if (!resolved || stat(resolved->c_str(), &info) != 0) return kInvalidFileAttributes;
  return S_ISDIR(info.st_mode) ? kFileAttributeDirectory : kFileAttributeNormal;
}

bool DeleteFileForPath(const std::string& fullPath) {
  const auto resolved = Resolve(fullPath);
  return resolved && unlink(resolved->c_str()) == 0;
}

bool WriteFileBytes(FILE* file, const void* bytes, size_t count) {
  const int64_t limit = g_writeLimit.load();
  if (limit < 0) return std::fwrite(bytes, 1, count, file) == count;
  // With a limit of 10 and a count of 16, ten bytes are written, the limit drops to 0 and the call
  // fails with ENOSPC, like a disk that fills up midway.
  const size_t allowed = static_cast<size_t>(std::min<int64_t>(limit, static_cast<int64_t>(count)));
  g_writeLimit.store(limit - static_cast<int64_t>(allowed));
  if (std::fwrite(bytes, 1, allowed, file) != allowed) return false;
  if (allowed == count) return true;
  errno = ENOSPC;
  return false;
}

int64_t SetWriteLimitForTest(int64_t bytes) { return g_writeLimit.exchange(bytes < 0 ? -1 : bytes); }

bool GetOpenFileSize(FILE* file, uint64_t& size) {
  struct stat info;
  // Sees only what has reached the system: bytes still in the stream's buffer are not counted.
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = static_cast<uint64_t>(info.st_size);
  return true;
}

bool ReadFileAt(FILE* file, uint64_t offset, void* data, size_t count) {
  const int fd = fileno(file);
  auto* out = static_cast<char*>(data);
  while (count != 0) {
    // An offset beyond off_t would turn negative in the cast below.
    if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return false;
    const ssize_t got = pread(fd, out, count, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // pread may return less than asked, so the loop goes on until count is used up; 0 means the
    // file ended first.
    if (got <= 0) return false;
    out += got;
    offset += static_cast<uint64_t>(got);
    count -= static_cast<size_t>(got);
  }
  return true;
}

uint32_t GetLastSystemError() { return static_cast<uint32_t>(errno); }

void RemoveStaleTemporaries(const std::string& fullFolder) {
  const auto folder = Resolve(fullFolder);
  DIR* listing = folder ? opendir(folder->c_str()) : nullptr;
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    const long writer = WriterOfTemporary(entry->d_name);
    // A writer of 0 marks a foreign name and must not reach kill, where 0 stands for the caller's
    // whole process group.
    if (writer <= 0 || IsProcessAlive(writer)) continue;
    const std::string path = *folder + "/" + entry->d_name;
    struct stat info;
    // lstat does not follow links, so a symbolic link with a matching name is left alone.
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
  }
  closedir(listing);
}

CReplacingFile::~CReplacingFile() { Abandon(); }

bool CReplacingFile::Open(const std::string& fullTarget, const char* mode) {
  // Reopening discards an uncommitted write, even when the new path then fails to resolve.
  Abandon();
  const auto resolved = Resolve(fullTarget);
  return resolved && OpenSystemPath(*resolved, mode);
}

bool CReplacingFile::OpenSystemPath(const std::string& target, const char* mode) {
  Abandon();
  const int fd = CreateTemporaryBeside(target, m_temporaryPath);
  if (fd < 0) return false;
  m_file = fdopen(fd, mode);
  if (m_file == nullptr) {
    // Without a stream the descriptor is still ours to close; Abandon removes only the temporary.
    close(fd);
    Abandon();
    return false;
  }
  m_targetPath = target;
  return true;
}

// fflush must come first: fsync sees only bytes that have left the stream's buffer.
bool CReplacingFile::Flush() { return m_file != nullptr && std::fflush(m_file) == 0 && fsync(fileno(m_file)) == 0; }

bool CReplacingFile::Commit() {
  if (m_file == nullptr) return false;
  // fclose writes out the last buffered bytes and can fail on a full disk, so its result decides
  // whether the target is replaced. The stream is gone either way, hence the null before Abandon
  // could close it again.
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  if (!closed || std::rename(m_temporaryPath.c_str(), m_targetPath.c_str()) != 0) {
    // Abandon's unlink may change errno, so the cause is kept across it.
    const int error = errno;
    Abandon();
    errno = error;
    return false;
  }
  // The temporary now is the target; an empty path leaves the destructor nothing to unlink.
  m_temporaryPath.clear();
  return true;
}

void CReplacingFile::Abandon() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
  if (!m_temporaryPath.empty()) unlink(m_temporaryPath.c_str());
  m_temporaryPath.clear();
}

}  // namespace kvq
