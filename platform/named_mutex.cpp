#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kvq {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string AbsoluteEnvironmentFolder(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] == '/' ? value : std::string();
}

}  // namespace

CNamedMutex::~CNamedMutex() { Release(); }

std::string CNamedMutex::GetLockFolder() {
  const std::string runtime = AbsoluteEnvironmentFolder("XDG_RUNTIME_DIR");
  if (!runtime.empty() && IsDirectory(runtime)) return runtime;
  std::string cache = AbsoluteEnvironmentFolder("XDG_CACHE_HOME");
  if (cache.empty()) {
    const std::string home = AbsoluteEnvironmentFolder("HOME");
    cache = (home.empty() ? std::string("/tmp") : home) + "/.cache";
  }
  mkdir(cache.c_str(), 0700);
  return cache;
}

bool CNamedMutex::Create(const std::string& name) {
  Release();
  const std::string path = GetLockFolder() + "/" + name;
  // O_NOFOLLOW: a link planted at the lock's name is refused, never followed.
  m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (m_fd < 0) return false;
  if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) return false;
  // Another holder: keep the descriptor, as a second copy keeps its handle until it ends.
  return errno == EWOULDBLOCK;
}

void CNamedMutex::Release() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

}  // namespace kvq
