#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/fixtures/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

// Pictures of our own for the effect node (the archive General/Effect.dat):
// snow flake, bubble strip, light, noise strip and the three warp textures,
// each a simple pattern that shows where it lands. Tests and benchmarks use
// them in place of a game's pictures.
namespace kvq {


// The noise strip's tile f is grey (f + 1) x 8 all over.
constexpr uint32_t NoiseTileGrey(int tile) { return static_cast<uint32_t>(tile + 1) * 8u; }

// Each picture under its lower-case Shift_JIS name in the folder.
std::vector<CPackInputFile> MakeEffectPictureFiles();

// The archive of the folder General/Effect, to be written as general/effect.dat.
std::vector<uint8_t> MakeEffectArchive();

// While it lives, the game's folder is a fresh temporary one that holds only
// the effect archive; the previous folder comes back when it ends.
class CEffectPictureFolder {
 public:
  CEffectPictureFolder();

 private:
  CTempGameFolder m_folder;
};

}  // namespace kvq
