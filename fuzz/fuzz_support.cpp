/*
 * Shared helpers that put fuzz input where the engine reads it: loose files and one-entry archives
 * in a temporary folder, and sealed user files in memory. The folder is made on first use and
 * serves the whole process, so inputs under the same name share one path.
 */
#include "fuzz/fuzz_support.h"

#include <memory>
#include <vector>

#include "foundation/pack_archive.h"
#include "platform/message_box.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq::fuzz {

void QuietBoxes() {
  static const bool installed = [] {
    // Answers each box with OK at once, so that none waits for a user.
    SetMessageBoxPresenter([](const std::string&, const std::string&, unsigned) { return IDOK; });
    return true;
  }();
  (void)installed;
}

namespace {

CTempGameFolder& Folder() {
  static const auto folder = std::make_unique<CTempGameFolder>();
  return *folder;
}

}  // namespace

CFilePath WriteGameFile(const std::string& relative, const uint8_t* data, size_t size) {
  Folder().WriteFile(relative, std::vector<uint8_t>(data, data + size));
  std::string enginePath = relative;
  ToBackslashes(enginePath);
  return CFilePath(enginePath);
}

std::vector<uint8_t> SealUserFile(std::vector<uint8_t> head, const uint8_t* plain, size_t size, uint32_t seed,
                                  const RunningKeyRule& rule) {
  // Taken before the insert, so the scrambling starts after the head and leaves it as given.
  const size_t start = head.size();
  head.insert(head.end(), plain, plain + size);
  const uint32_t key = ScrambleTwoPasses(head.data() + start, size, seed, rule);
  // Lowest byte first: a key of 0x11223344 is appended as 44 33 22 11.
  for (int shift = 0; shift < 32; shift += 8) head.push_back(static_cast<uint8_t>(key >> shift));
  return head;
}

CFilePath WriteArchivedFile(const std::string& folder, const std::string& name, const uint8_t* data, size_t size) {
  const std::vector<uint8_t> archive =
      BuildPackArchive(kPackFormatV5, folder + ".dat", {{name, std::vector<uint8_t>(data, data + size), false}});
  WriteGameFile(folder + ".dat", archive.data(), archive.size());
  // The archive's name repeats between inputs, so an index cached from the previous bytes must go.
  ClearPackIndexCaches();
  return CFilePath(folder + "\\" + name);
}

std::string GameFileSystemPath(const std::string& relative) { return Folder().GetPath() + relative; }

}  // namespace kvq::fuzz
