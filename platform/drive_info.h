#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the diagnosis report tells about the disk and the folders the program
// runs from. Paths are UTF-8 file-system paths.
namespace kvq {

// The kinds of drive Windows tells apart, from the file system's type here.
enum class DriveType { kUnknown, kRemovable, kFixed, kRemote, kCdRom, kRamDisk };

struct CDriveInfo {
  DriveType type = DriveType::kUnknown;
  uint64_t totalBytes = 0;
  uint64_t freeBytes = 0;  // what an unprivileged user may still write
};

// The file system that holds the path; false when the path cannot be examined.
bool GetDriveInfo(const std::string& path, CDriveInfo& info);
// The kind of file system numbered as statfs numbers them.
DriveType DriveTypeOfFileSystem(int64_t fileSystemType);

struct CDirectoryEntry {
  std::string name;
  bool isDirectory = false;
};

// The folder's entries but "." and "..", sorted by name; false when it cannot be read.
bool ListDirectory(const std::string& path, std::vector<CDirectoryEntry>& entries);

// TMPDIR, or /tmp when it is not set.
std::string GetTemporaryDirectory();
// The process's working directory; empty when it cannot be read.
std::string GetWorkingDirectory();

}  // namespace kvq
