/*
 * Passes the arguments after the program name to RunDemoGalleryPictures and returns its result.
 */
#include <iostream>

#include "tools/demo_gallery_pictures/demo_gallery_pictures.h"

int main(int argc, char** argv) {
  return kvq::RunDemoGalleryPictures(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
