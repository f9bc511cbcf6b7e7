/*
 * Answers questions about disks and folders with direct system calls. The drive kind comes from
 * the file system's magic number, which GetDriveInfo reads together with the sizes; the other
 * functions stand alone and keep no state.
 */
#include "platform/drive_info.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <limits.h>

namespace kvq {

DriveType DriveTypeOfFileSystem(int64_t fileSystemType) {
  // Only the low 32 bits count: where f_type is a signed 32-bit field, the CIFS number arrives
  // sign-extended as 0xFFFFFFFFFF534D42 and must still match 0xFF534D42.
  switch (static_cast<uint32_t>(fileSystemType)) {
    case 0x9660u:      // ISO 9660
    case 0x15013346u:  // UDF
      return DriveType::kCdRom;
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
    case 0x00C36400u:  // Ceph
    case 0x5346414Fu:  // AFS
    case 0x73757245u:  // Coda
      return DriveType::kRemote;
    case 0x01021994u:  // tmpfs
    case 0x858458F6u:  // ramfs
      return DriveType::kRamDisk;
    case 0x4D44u:      // FAT, as removable media carry it
    case 0x2011BAB0u:  // exFAT
      return DriveType::kRemovable;
    default:
      return DriveType::kFixed;
  }
}

bool GetDriveInfo(const std::string& path, CDriveInfo& info) {
  struct statfs fileSystem;
  if (statfs(path.c_str(), &fileSystem) != 0) return false;
  info.type = DriveTypeOfFileSystem(static_cast<int64_t>(fileSystem.f_type));
  // Both factors are widened before the product, which may exceed 32 bits.
  info.totalBytes = static_cast<uint64_t>(fileSystem.f_blocks) * static_cast<uint64_t>(fileSystem.f_bsize);
  info.freeBytes = static_cast<uint64_t>(fileSystem.f_bavail) * static_cast<uint64_t>(fileSystem.f_bsize);
  return true;
}

bool ListDirectory(const std::string& path, std::vector<CDirectoryEntry>& entries) {
  DIR* directory = opendir(path.c_str());
  if (directory == nullptr) return false;
  const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat status;
    // stat follows symbolic links, so a link to a folder counts as a folder; a dangling link is
    // still listed, as no directory.
    const bool isDirectory = stat((prefix + name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    entries.push_back(CDirectoryEntry{name, isDirectory});
  }
  closedir(directory);
  // Sorts the whole vector by byte value, entries the caller already had in it included; "B" comes
  // before "a".
  std::sort(entries.begin(), entries.end(),
            [](const CDirectoryEntry& a, const CDirectoryEntry& b) { return a.name < b.name; });
  return true;
}

std::string GetTemporaryDirectory() {
  const char* temporary = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
}

std::string GetWorkingDirectory() {
  char buffer[PATH_MAX] = {};
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

}  // namespace kvq
