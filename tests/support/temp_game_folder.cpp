/*
 * Makes a uniquely named temporary folder and points the system base directory at it. The earlier
 * system base is saved first and set again at the end, so nested instances must end in reverse
 * order. The file methods join their relative paths to this folder.
 */
#include "tests/support/temp_game_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "platform/system_path.h"

namespace kvq {

namespace fs = std::filesystem;

CTempGameFolder::CTempGameFolder() : m_previousSystemBase(GetSystemBaseDirectory()) {
  std::string pattern = (fs::temp_directory_path() / "kvq-test-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so pattern holds the real folder name
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  m_path = pattern + "/";
  SetSystemBaseDirectory(m_path);
  SetBaseDirectory(std::string(kBaseRootToken) + "\\");
  ClearPackIndexCaches();
}

CTempGameFolder::~CTempGameFolder() {
  // Filesystem errors during removal are dropped, because an exception must not leave the
  // destructor.
  std::error_code ignored;
  fs::remove_all(m_path, ignored);
  SetSystemBaseDirectory(m_previousSystemBase);
  ClearPackIndexCaches();
}

void CTempGameFolder::WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  const fs::path path = fs::path(m_path) / relative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void CTempGameFolder::WriteFile(const std::string& relative, const std::string& text) const {
  WriteFile(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> CTempGameFolder::ReadFile(const std::string& relative) const {
  // A file that cannot be opened gives an empty vector, just as an empty file does; Exists tells
  // the two apart.
  std::ifstream in(fs::path(m_path) / relative, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool CTempGameFolder::Exists(const std::string& relative) const { return fs::exists(fs::path(m_path) / relative); }

}  // namespace kvq
