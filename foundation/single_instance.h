#pragma once

#include <string>

#include "platform/named_mutex.h"

namespace kvq {

// Keeps one running copy per program path: a lock named after the program
// file's path. A second copy learns it is not the first, brings the first
// copy's window (of the class windowClass) to the front, and ends. With
// compareProgram the window must belong to a copy of the same program file;
// without, a window of that class of any program will do.
class CSingleInstance {
 public:
  CSingleInstance(const std::string& windowClass, bool compareProgram);
  bool IsFirstInstance() const { return m_firstInstance; }

 private:
  CNamedMutex m_mutex;
  bool m_firstInstance = true;
};

// The lock file's name for a program path (UTF-8): every "/" becomes "+";
// a name too long for a file name is replaced by its MD5.
std::string MakeInstanceLockName(const std::string& programPath);

}  // namespace kvq
