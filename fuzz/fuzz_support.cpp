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

std::vector<uint8_t> SealUserFile(std::vector<uint8_t> head, const uint8_t* plain, size_t size, uint32_t seed,
                                  const RunningKeyRule& rule) {
  const size_t start = head.size();
  head.insert(head.end(), plain, plain + size);
  const uint32_t key = ScrambleTwoPasses(head.data() + start, size, seed, rule);
  for (int shift = 0; shift < 32; shift += 8) head.push_back(static_cast<uint8_t>(key >> shift));
  return head;
}

}  // namespace kvq::fuzz
