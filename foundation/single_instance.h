#pragma once

#include <string>

#include "platform/named_mutex.h"

namespace kvq {

// Keeps one running copy per program path: a lock named after the program
// file's path. A second copy learns it is not the first and ends; the first
// copy's window cannot be brought to the front from another process here.
class CSingleInstance {
 public:
  CSingleInstance();
  bool IsFirstInstance() const { return m_firstInstance; }

 private:
  CNamedMutex m_mutex;
  bool m_firstInstance = true;
};

// The lock file's name for a program path (UTF-8): every "/" becomes "+";
// a name too long for a file name is replaced by its MD5.
std::string MakeInstanceLockName(const std::string& programPath);

}  // namespace kvq
