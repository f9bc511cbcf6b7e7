#include "fuzz/fuzz_support.h"

#include <memory>
#include <vector>

#include "platform/message_box.h"
#include "tests/support/temp_game_folder.h"

namespace kvq::fuzz {

void QuietBoxes() {
  static const bool installed = [] {
    SetMessageBoxPresenter([](const std::string&, const std::string&, unsigned) { return IDOK; });
    return true;
  }();
  (void)installed;
}

CFilePath WriteGameFile(const std::string& relative, const uint8_t* data, size_t size) {
  static const auto folder = std::make_unique<CTempGameFolder>();
  folder->WriteFile(relative, std::vector<uint8_t>(data, data + size));
  std::string enginePath = relative;
  ToBackslashes(enginePath);
  return CFilePath(enginePath);
}

}  // namespace kvq::fuzz
