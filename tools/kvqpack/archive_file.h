#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/pack_archive.h"

// An archive file named by its file-system path, read as the engine reads it.
namespace kvq {

struct CArchiveIndex {
  std::string path;  // UTF-8
  const CPackFormat* format = nullptr;
  std::vector<CPackIndexEntry> entries;
  uint64_t fileSize = 0;
  bool complete = true;  // false when the file ends inside the index
};

// The archive of a data folder: FOLDER.dat beside it, its name matched
// without regard to the case of ASCII letters, as the engine finds it.
std::string FindFolderArchive(const std::string& folder);

// Reads the header and index; throws std::runtime_error saying what is wrong
// (the file does not exist, is a directory, is no archive, was packed under
// another name, is cut short).
CArchiveIndex ReadArchiveIndex(const std::string& archivePath);

// The entries whose data does not lie inside the file, or whose size their data cannot give.
std::vector<const CPackIndexEntry*> UnsoundEntries(const CArchiveIndex& index);

// One entry's bytes, named in Shift_JIS, through the engine's reader of the
// archive's version; throws std::runtime_error when the entry is missing or damaged.
std::vector<uint8_t> ReadArchiveEntry(const CArchiveIndex& index, const std::string& sjisName);

}  // namespace kvq
