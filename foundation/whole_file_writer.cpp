/*
 * Writes a file through a callback and answers by the stage that failed: 1 for opening, 2 for
 * writing or flushing, 3 for committing.
 */
#include "foundation/whole_file_writer.h"

#include "foundation/error_box.h"
#include "platform/file_calls.h"

namespace kvq {
namespace {

// The file functions' code in their save-error boxes.
constexpr int kWholeFileWriterFile = 10108;

}  // namespace

int WriteWholeFileWith(const CFilePath& path, const std::function<bool(FILE*)>& write) {
  CReplacingFile file;
  if (!file.Open(path.GetFullPath(), "wb")) {
    ShowSaveError(kWholeFileWriterFile, 60, GetLastSystemError(), path);
    return 1;
  }
  // Flush runs only when write succeeded; either failure returns before Commit.
  if (!write(file.GetFile()) || !file.Flush()) {
    ShowSaveError(kWholeFileWriterFile, 72, GetLastSystemError(), path);
    return 2;
  }
  return file.Commit() ? 0 : 3;
}

}  // namespace kvq
