#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvq {

// A fresh folder that stands in for the program's folder while it lives: the
// engine's base root points at it, relative paths start there, and the
// archive index caches start empty. Removed with its content at the end.
class CTempGameFolder {
 public:
  CTempGameFolder();
  CTempGameFolder(const CTempGameFolder&) = delete;
  CTempGameFolder& operator=(const CTempGameFolder&) = delete;
  ~CTempGameFolder();

  // UTF-8, ending in "/".
  const std::string& GetPath() const { return m_path; }
  // relative is UTF-8 with "/"; missing folders are made.
  void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  void WriteFile(const std::string& relative, const std::string& text) const;
  std::vector<uint8_t> ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

 private:
  std::string m_path;
  std::string m_previousSystemBase;
};

}  // namespace kvq
