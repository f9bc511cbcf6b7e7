/*
 * Passes the arguments after the program's name to RunDemoSavePictures and returns its exit code.
 */
#include <iostream>

#include "tools/demo_save_pictures/demo_save_pictures.h"

int main(int argc, char** argv) {
  return kvq::RunDemoSavePictures(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
