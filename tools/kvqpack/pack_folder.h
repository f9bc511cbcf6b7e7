#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "foundation/pack_archive.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {

struct CPackFolderOptions {
  uint32_t version = 5;
  uint8_t methodV2 = kPackMethodBytes;
  // Files with these extensions (lower case, no dot) are UTF-8 text with LF
  // line breaks, stored as Shift_JIS with CR LF.
  std::set<std::string> textExtensions = {"txt", "def"};
  // Files with these extensions are stored uncompressed, so that they can be
  // read as streams (the sound decoders, the PNG size probe).
  std::set<std::string> storedExtensions = {"png", "ogg", "wav"};
};

// Packs the regular files of one folder level (subfolders have archives of
// their own) into the archive file archivePath; names and paths are UTF-8 and
// are stored as Shift_JIS. Throws std::runtime_error with a message for the user.
void PackFolder(const std::string& folder, const std::string& archivePath, const CPackFolderOptions& options);

// One file to store: its Shift_JIS name and bytes, text converted by the
// options' extensions. Throws std::runtime_error with a message for the user.
CPackInputFile ReadInputFile(const std::filesystem::path& path, const CPackFolderOptions& options);
// Writes a whole output file; throws std::runtime_error when it cannot.
void WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes);

// UTF-8 text with LF line breaks as Shift_JIS with CR LF; throws for text
// that Shift_JIS cannot hold.
std::string TextToShiftJis(const std::string& utf8, const std::string& fileName);

}  // namespace kvq
