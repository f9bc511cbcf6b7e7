#include "foundation/named_files.h"

#include <utility>

#include "foundation/file_path.h"

namespace kvq {

namespace {

// Scripts compile on the thread that asked for them.
thread_local NamedFileListener g_namedFileListener;

}  // namespace

NamedFileListener SetNamedFileListener(NamedFileListener listener) {
  return std::exchange(g_namedFileListener, std::move(listener));
}

void NoteNamedFile(const CFilePath& path) {
  if (g_namedFileListener) g_namedFileListener(path);
}

}  // namespace kvq
