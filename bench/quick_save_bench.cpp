// A quick save and its load: a full UserData/Play0001.dat (an 800 x 600
// thumbnail and 100 snapshots) written through the replacing file and read
// back, against the floor of the same bytes written with write, fsync and
// rename and read back whole, without building, scrambling or checking them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "game/state/play_data.h"
#include "platform/file_calls.h"
#include "tools/fixtures/temp_game_folder.h"

namespace kvq {
namespace {

const CFilePath kQuickSave("UserData\\Play0001.dat");

// A play-through far along: many variables set, a full-screen thumbnail, 100 entries of history.
void FillLongGame(CPlayData& data) {
  uint32_t state = 12345;
  data.GetThumbnail().Create(800, 600);
  for (int i = 0; i < 800 * 600; ++i) {
    state = state * 214013u + 2531011u;
    data.GetThumbnail().GetPixels()[i] = state;
  }
  for (int entry = 0; entry < 100; ++entry) {
    data.SetLabel("scene_" + std::to_string(entry));
    for (int i = 0; i < 200; ++i) data.GetInts()[static_cast<size_t>((entry * 7 + i * 5) % kPlayIntCount)] = entry + i;
    data.GetStrings()[static_cast<size_t>(entry % kPlayStringCount)] = "choice " + std::to_string(entry);
    data.PushSnapshot();
  }
}

void BM_Kvq_QuickSave(benchmark::State& state) {
  const CTempGameFolder folder;
  folder.WriteFile("UserData/.keep", "");
  CPlayData data;
  FillLongGame(data);
  CPlayData read;
  for (auto _ : state) {
    if (!data.Save(kQuickSave) || !read.Load(kQuickSave)) state.SkipWithError("quick save failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(folder.ReadFile("UserData/Play0001.dat").size()));
}
BENCHMARK(BM_Kvq_QuickSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Floor_QuickSave(benchmark::State& state) {
  const CTempGameFolder folder;
  folder.WriteFile("UserData/.keep", "");
  CPlayData data;
  FillLongGame(data);
  const std::vector<uint8_t> bytes = data.ToFileBytes();
  const std::string target = folder.GetPath() + "UserData/Play0001.dat";
  std::vector<uint8_t> back;
  for (auto _ : state) {
    CReplacingFile file;
    if (!file.OpenSystemPath(target, "wb") || !WriteFileBytes(file.GetFile(), bytes.data(), bytes.size()) ||
        !file.Flush() || !file.Commit() || ReadWholeFile(kQuickSave, back, true) != 0) {
      state.SkipWithError("write failed");
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Floor_QuickSave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kvq
