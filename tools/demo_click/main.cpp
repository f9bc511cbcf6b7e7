/*
 * Passes the arguments after the program name to RunDemoClick and returns its result.
 */
#include <iostream>

#include "tools/demo_click/demo_click.h"

int main(int argc, char** argv) {
  return kvq::RunDemoClick(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
