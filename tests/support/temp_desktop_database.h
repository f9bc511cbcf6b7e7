#pragma once

#include <map>
#include <optional>
#include <string>

namespace kvq {

// A desktop database of the test's own while it lives: the XDG folder
// variables point into a fresh folder, a user part ("user/config",
// "user/data") and a system part ("system/config", "system/data"); the
// machine's own database is out of sight. Restores the variables at the end.
class CTempDesktopDatabase {
 public:
  CTempDesktopDatabase();
  CTempDesktopDatabase(const CTempDesktopDatabase&) = delete;
  CTempDesktopDatabase& operator=(const CTempDesktopDatabase&) = delete;
  ~CTempDesktopDatabase();

  // Ends in "/".
  const std::string& GetPath() const { return m_path; }
  // A line "weight:type:pattern" of the user's shared-mime-info patterns.
  void AddGlob(const std::string& line) const;
  // A desktop entry in part's ("user" or "system") applications folder.
  void AddDesktopEntry(const std::string& part, const std::string& id, const std::string& exec) const;
  // Appends text to a file below the folder (relative, "/" separators).
  void Append(const std::string& relative, const std::string& text) const;

 private:
  std::string m_path;
  std::map<std::string, std::optional<std::string>> m_previous;
};

}  // namespace kvq
