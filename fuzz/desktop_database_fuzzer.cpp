// The desktop's database from outside: the bytes are at once the patterns of
// shared-mime-info, a mimeapps.list and a desktop entry. Every lookup ends
// with an answer, and an expanded program line names a program and carries
// the file; anything that leaves is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop_associations.h"

namespace {

const std::filesystem::path& DatabaseFolder() {
  static const std::filesystem::path folder = [] {
    const auto path = std::filesystem::temp_directory_path() / "kvq-desktop-fuzz";
    std::filesystem::create_directories(path / "data/mime");
    std::filesystem::create_directories(path / "data/applications");
    std::filesystem::create_directories(path / "config");
    setenv("XDG_DATA_HOME", (path / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (path / "data").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (path / "config").c_str(), 1);
    return path;
  }();
  return folder;
}

void CheckExpansion(const std::string& exec) {
  const std::string file = "/fuzz/file.txt";
  const auto expanded = kvq::ExpandDesktopExec(exec, "arguments", file);
  if (!expanded) return;
  if (expanded->size() < 3 || expanded->front().empty()) std::abort();
  if (std::find(expanded->begin(), expanded->end(), file) == expanded->end()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = DatabaseFolder();
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* file : {"data/mime/globs2", "config/mimeapps.list", "data/applications/a.desktop",
                           "data/applications/mimeinfo.cache"}) {
    std::ofstream(folder / file, std::ios::binary | std::ios::trunc) << text;
  }
  const std::string type = kvq::FindMimeTypeOfName("a.txt");
  for (const auto scope : {kvq::AssociationScope::kUser, kvq::AssociationScope::kSystem}) {
    if (const auto exec = kvq::ReadDesktopEntryExec(kvq::FindDefaultApplication(type, scope))) CheckExpansion(*exec);
  }
  CheckExpansion(text);
  return 0;
}
