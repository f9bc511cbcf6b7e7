/*
 * Builds a temporary tree of user and system folders and points the process's XDG variables into
 * it. The constructor records the old environment before it changes anything; the destructor puts
 * that record back and deletes the tree. In between, the Add methods write through Append into
 * folders that the constructor made.
 */
#include "tests/support/temp_desktop_database.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace kvq {
namespace {

// A variable that the constructor changes must stand here, or the destructor would not restore it.
constexpr const char* kDesktopVariables[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME",
                                             "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"};

}  // namespace

CTempDesktopDatabase::CTempDesktopDatabase() {
  std::random_device seed;
  const auto folder = std::filesystem::temp_directory_path() / ("kvq-desktop-" + std::to_string(seed()));
  m_path = folder.string() + "/";
  for (const char* part : {"user/config", "user/data/applications", "user/data/mime", "system/config",
                           "system/data/applications"}) {
    std::filesystem::create_directories(folder / part);
  }
  for (const char* variable : kDesktopVariables) {
    const char* value = std::getenv(variable);
    // nullopt marks a variable that was unset, which differs from one set to an empty string.
    m_previous[variable] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }
  setenv("XDG_DATA_HOME", (m_path + "user/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (m_path + "user/config").c_str(), 1);
  setenv("XDG_DATA_DIRS", (m_path + "system/data").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (m_path + "system/config").c_str(), 1);
  unsetenv("XDG_CURRENT_DESKTOP");
}

CTempDesktopDatabase::~CTempDesktopDatabase() {
  for (const auto& [variable, value] : m_previous) {
    value ? setenv(variable.c_str(), value->c_str(), 1) : unsetenv(variable.c_str());
  }
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

void CTempDesktopDatabase::AddGlob(const std::string& line) const { Append("user/data/mime/globs2", line + "\n"); }

void CTempDesktopDatabase::AddDesktopEntry(const std::string& part, const std::string& id,
                                           const std::string& exec) const {
  Append(part + "/data/applications/" + id, "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec + "\n");
}

void CTempDesktopDatabase::Append(const std::string& relative, const std::string& text) const {
  // Opening creates a missing file but not a missing folder.
  std::ofstream(m_path + relative, std::ios::app) << text;
}

}  // namespace kvq
