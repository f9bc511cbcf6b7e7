#pragma once

#include <string>

namespace kvq {

// A lock shared between processes by name: an advisory lock (flock) on a
// lock file in the user's runtime folder ($XDG_RUNTIME_DIR, else the user's
// cache folder). The lock lasts while the object lives or the process runs.
class CNamedMutex {
 public:
  CNamedMutex() = default;
  CNamedMutex(const CNamedMutex&) = delete;
  CNamedMutex& operator=(const CNamedMutex&) = delete;
  virtual ~CNamedMutex();

  // Releases a lock already held, then takes the one named name (a file name
  // without folder). True when another holder has it already; false when it
  // is now held here, and also when no lock file can be made (nothing then
  // stands in the program's way).
  bool Create(const std::string& name);

  // The folder of the lock files.
  static std::string GetLockFolder();

 private:
  void Release();

  int m_fd = -1;
};

}  // namespace kvq
