// demo_picture OUT.png: writes the demo game's first picture as a PNG file.
#include <iostream>
#include <stdexcept>
#include <vector>

#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tools/demo_picture/demo_picture.h"
#include "tools/kvqpack/pack_folder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: demo_picture OUT.png\n";
    return 2;
  }
  kvq::CImage32 picture;
  kvq::MakeDemoPicture(picture);
  std::vector<uint8_t> png;
  if (kvq::EncodePng(&picture, png) != kvq::kPngOk) {
    std::cerr << "demo_picture: the picture could not be encoded\n";
    return 1;
  }
  try {
    kvq::WriteOutputFile(argv[1], png);
  } catch (const std::runtime_error& error) {
    std::cerr << "demo_picture: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
