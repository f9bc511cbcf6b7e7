#pragma once

#include <cstdint>
#include <vector>

namespace kvq {

// One size of the programs' own icon: a square of ARGB pixels (0xAARRGGBB),
// rows top to bottom.
struct CIconPicture {
  int size = 0;
  std::vector<uint32_t> pixels;
};

// The icon every window of the program shows (and boxes that ask for the
// user icon, MB_USERICON), in several sizes, smallest first.
void SetProgramIcon(std::vector<CIconPicture> pictures);
const std::vector<CIconPicture>& GetProgramIcon();

}  // namespace kvq
