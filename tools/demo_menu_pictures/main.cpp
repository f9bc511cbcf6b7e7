/*
 * Passes the arguments after the program name to RunDemoMenuPictures and returns its result.
 */
#include <iostream>

#include "tools/demo_menu_pictures/demo_menu_pictures.h"

int main(int argc, char** argv) {
  return kvq::RunDemoMenuPictures(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
