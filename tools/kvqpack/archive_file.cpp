/*
 * Reads pack archives named by file-system paths through the engine's own index and entry readers.
 * Each read first makes the archive's folder the engine's base directory, a shared setting that
 * stays changed afterwards. ReadArchiveIndex tries both formats and keeps the accepted one in a
 * CArchiveIndex, whose path, file size and format the later checks and entry reads rely on.
 */
#include "tools/kvqpack/archive_file.h"

#include <filesystem>
#include <stdexcept>

#include "foundation/file_path.h"
#include "platform/sjis_utf8.h"
#include "platform/system_path.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq {
namespace {

namespace fs = std::filesystem;

// Codes of the index loader (see ReadPackIndexFile).
constexpr int kSignatureWrong = 3;
constexpr int kVersionWrong = 5;
constexpr int kNameDiffers = 8;

// The engine path of a name inside the archive's folder, which becomes the
// engine's program folder.
CFilePath EnginePathIn(const std::string& archivePath, const std::string& sjisRelative) {
  const fs::path folder = fs::path(archivePath).parent_path();
  // A bare file name has an empty parent path, which stands for the current folder.
  SetSystemBaseDirectory(folder.empty() ? std::string(".") : folder.string());
  SetBaseDirectory(std::string(kBaseRootToken) + "\\");
  std::string relative = sjisRelative;
  ToBackslashes(relative);
  return CFilePath(relative);
}

// The stem serves as the folder part of an entry's path: effect.dat and snow.bmp are joined as
// effect\snow.bmp.
std::string Stem(const std::string& archivePath) { return Utf8ToSjis(fs::path(archivePath).stem().string()); }

std::string LoaderProblem(int code) {
  switch (code) {
    case kSignatureWrong:
      return "is not an archive (it lacks the BroxPack signature)";
    case kVersionWrong:
      return "is an archive of a version other than 5 or 2";
    case kNameDiffers:
      return "was packed under another file name, and an archive reads only under the name it was packed as";
    default:
      return "is damaged: the file ends inside its header (code " + std::to_string(code) + ")";
  }
}

}  // namespace

std::string FindFolderArchive(const std::string& folder) {
  const fs::path wanted = fs::path(folder).filename().string() + ".dat";
  const fs::path parent = fs::path(folder).parent_path();
  const fs::path exact = parent / wanted;
  // The exact spelling wins. When there is no parent folder to search, the path is returned as
  // asked for, so that the caller's own file check can report it.
  if (fs::exists(exact) || !fs::is_directory(parent.empty() ? "." : parent)) return exact.string();
  std::string key = wanted.string();
  ToLowerPath(key);
  for (const fs::directory_entry& entry : fs::directory_iterator(parent.empty() ? "." : parent)) {
    std::string name = entry.path().filename().string();
    ToLowerPath(name);
    // The spelling found on disk is returned, not the lowered key. If several names differ in case
    // alone, the directory's order decides.
    if (name == key) return (parent / entry.path().filename()).string();
  }
  return exact.string();
}

CArchiveIndex ReadArchiveIndex(const std::string& archivePath) {
  RequireFile(archivePath);
  ClearPackIndexCaches();  // another archive of this name may have been read from another folder
  CArchiveIndex index;
  index.path = archivePath;
  index.fileSize = fs::file_size(archivePath);
  const CFilePath path = EnginePathIn(archivePath, Utf8ToSjis(fs::path(archivePath).filename().string()));
  // A wrong version from one format says little, as the other may still fit, so another code
  // replaces it: 5 and then 8 reports the name, while 5 twice reports the version.
  int problem = kVersionWrong;
  for (const CPackFormat* format : {&kPackFormatV5, &kPackFormatV2}) {
    bool headerAccepted = false;
    const int code = ReadPackIndexFile(*format, path, index.entries, headerAccepted);
    if (headerAccepted) {
      index.format = format;
      // With an accepted header, a nonzero code marks the index incomplete instead of throwing, so
      // callers can still use the entries that were read.
      index.complete = code == 0;
      return index;
    }
    if (code != kVersionWrong) problem = code;
  }
  throw std::runtime_error(archivePath + " " + LoaderProblem(problem));
}

// The pointers lead into index.entries, so the index must outlive them with its entries unchanged.
std::vector<const CPackIndexEntry*> UnsoundEntries(const CArchiveIndex& index) {
  std::vector<const CPackIndexEntry*> unsound;
  for (const CPackIndexEntry& entry : index.entries) {
    if (!IsPackRecordSound(entry.record, index.fileSize)) unsound.push_back(&entry);
  }
  return unsound;
}

// The index must come from ReadArchiveIndex, since format starts as null and is dereferenced here.
std::vector<uint8_t> ReadArchiveEntry(const CArchiveIndex& index, const std::string& sjisName) {
  const CFilePath path = EnginePathIn(index.path, Stem(index.path) + "\\" + sjisName);
  CFileBlock block;
  uint32_t size = 0;
  const bool v5 = index.format->version == kPackFormatV5.version;
  const int code = v5 ? ReadPackEntryV5(path, block, size) : ReadPackEntryV2(path, block, size);
  const std::string entry = "the entry " + SjisToUtf8(sjisName) + " of " + index.path;
  // The entry readers have codes of their own: 3 is a missing entry here, but a wrong signature in
  // the index loader.
  if (code == 3) throw std::runtime_error(index.path + " has no entry " + SjisToUtf8(sjisName));
  if (code == 5)
    throw std::runtime_error(entry + " is damaged (its data lies outside the file or does not decompress)");
  if (code != 0) throw std::runtime_error("cannot read " + entry + " (code " + std::to_string(code) + ")");
  return std::vector<uint8_t>(block.get(), block.get() + size);
}

}  // namespace kvq
