#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "foundation/pack_archive.h"

namespace kvq {

struct CPackFolderOptions {
  uint32_t version = 5;
  uint8_t methodV2 = kPackMethodBytes;
  // Files with these extensions (lower case, no dot) are UTF-8 text with LF
  // line breaks, stored as Shift_JIS with CR LF.
  std::set<std::string> textExtensions = {"txt", "def"};
};

// Packs the regular files of one folder level (subfolders have archives of
// their own) into the archive file archivePath; names and paths are UTF-8 and
// are stored as Shift_JIS. Throws std::runtime_error with a message for the user.
void PackFolder(const std::string& folder, const std::string& archivePath, const CPackFolderOptions& options);

// UTF-8 text with LF line breaks as Shift_JIS with CR LF; throws for text
// that Shift_JIS cannot hold.
std::string TextToShiftJis(const std::string& utf8, const std::string& fileName);

}  // namespace kvq
