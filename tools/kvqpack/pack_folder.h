#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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
  std::set<std::string> storedExtensions = {"png", "ogg", "wav", "rft"};
};

// Packs the files of one folder of a game into the archive file archivePath;
// names and paths are UTF-8 and are stored as Shift_JIS. A subfolder is
// refused: it would be an archive of its own. Throws std::runtime_error with
// a message for the user.
void PackFolder(const std::string& folder, const std::string& archivePath, const CPackFolderOptions& options);
// Packs every folder at the top of a game into outFolder/NAME.dat (made when
// missing); returns the archives' paths. Files at the top are not packed.
std::vector<std::string> PackGame(const std::string& gameFolder, const std::string& outFolder,
                                  const CPackFolderOptions& options);

// One file to store: its Shift_JIS name and bytes, text converted by the
// options' extensions. Throws std::runtime_error with a message for the user.
CPackInputFile ReadInputFile(const std::filesystem::path& path, const CPackFolderOptions& options);
// Writes a whole output file under a temporary name beside it and renames it
// over the target only when every byte is on the disk, so that a failed write
// leaves the previous file whole; throws std::runtime_error when it cannot.
void WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Throws std::runtime_error unless the path names an existing file (not a directory).
void RequireFile(const std::string& path);

// UTF-8 text with LF line breaks (and perhaps a leading byte-order mark) as Shift_JIS with CR LF;
// throws for text that is not UTF-8 or that Shift_JIS cannot hold, the latter with a line
// "FILENAME:LINE:COLUMN: WHAT" for each such character (up to twenty).
std::string TextToShiftJis(const std::string& utf8, const std::string& fileName);
// The inverse: Shift_JIS with CR LF as UTF-8 with LF; throws for text that is not Shift_JIS.
std::string TextToUtf8(const std::string& sjis, const std::string& fileName);
// Whether the options store the file (UTF-8 name) as text.
bool IsTextFile(const std::string& name, const CPackFolderOptions& options);

}  // namespace kvq
