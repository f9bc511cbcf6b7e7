#pragma once

#include <string>

#include "foundation/file_path.h"
#include "platform/system_path.h"

namespace kvq {

// The engine's base root stands for a folder of the game maker's (the script's, the game's)
// while it lives.
class CBaseRoot {
 public:
  explicit CBaseRoot(const std::string& folder) : m_previous(GetSystemBaseDirectory()) {
    SetSystemBaseDirectory(folder);
    SetBaseDirectory(std::string(kBaseRootToken) + "\\");
  }
  ~CBaseRoot() { SetSystemBaseDirectory(m_previous); }
  CBaseRoot(const CBaseRoot&) = delete;
  CBaseRoot& operator=(const CBaseRoot&) = delete;

 private:
  std::string m_previous;
};

}  // namespace kvq
