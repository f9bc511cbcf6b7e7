/*
 * Keeps the icon in one function-local list, empty until set; a reference handed out earlier sees
 * later replacements.
 */
#include "platform/program_icon.h"

#include <utility>

namespace kvq {
namespace {

std::vector<CIconPicture>& ProgramIcon() {
  static std::vector<CIconPicture> pictures;
  return pictures;
}

}  // namespace

void SetProgramIcon(std::vector<CIconPicture> pictures) { ProgramIcon() = std::move(pictures); }

const std::vector<CIconPicture>& GetProgramIcon() { return ProgramIcon(); }

}  // namespace kvq
