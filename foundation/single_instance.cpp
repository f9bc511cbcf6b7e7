#include "foundation/single_instance.h"

#include <algorithm>

#include "foundation/md5_hash.h"
#include "platform/system_path.h"
#include "platform/window_finder.h"

namespace kvq {
namespace {

constexpr const char* kLockSuffix = ".lock";
// File names end at 255 bytes; the suffix must fit too.
constexpr size_t kLongestLockName = 200;

}  // namespace

std::string MakeInstanceLockName(const std::string& programPath) {
  // UTF-8 never uses the byte of "/" inside a character, so no byte needs skipping.
  std::string name = programPath;
  std::replace(name.begin(), name.end(), '/', '+');
  if (name.size() > kLongestLockName) name = "kvq-" + Md5Hex(name);
  return name + kLockSuffix;
}

CSingleInstance::CSingleInstance(const std::string& windowClass, bool compareProgram) {
  std::string program;
  int error = 0;
  if (!ReadProgramFileSystemPath(program, error)) return;
  m_firstInstance = !m_mutex.Create(MakeInstanceLockName(program));
  if (m_firstInstance) return;
  CWindowFinder finder;
  // The first copy may still be starting up, with no window yet: then nothing is shown.
  if (const unsigned long window = finder.Find(compareProgram ? program : std::string(), windowClass)) {
    finder.BringToFront(window);
  }
}

}  // namespace kvq
