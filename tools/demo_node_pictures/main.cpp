/*
 * Passes the arguments after the program name to RunDemoNodePictures.
 */
#include <iostream>

#include "tools/demo_node_pictures/demo_node_pictures.h"

int main(int argc, char** argv) {
  return kvq::RunDemoNodePictures(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
