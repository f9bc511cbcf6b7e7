/*
 * Passes the arguments after the program name to RunDemoPicture.
 */
#include <iostream>

#include "tools/demo_picture/demo_picture.h"

int main(int argc, char** argv) {
  return kvq::RunDemoPicture(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
