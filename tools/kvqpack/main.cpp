/*
 * Hands the arguments after the program name to RunKvqpack and returns its exit code.
 */
#include <iostream>

#include "tools/kvqpack/kvqpack.h"

int main(int argc, char** argv) {
  return kvq::RunKvqpack(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
