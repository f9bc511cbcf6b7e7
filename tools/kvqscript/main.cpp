/*
 * Hands the arguments after the program name and the standard streams to RunKvqscript and exits
 * with its result.
 */
#include <iostream>

#include "tools/kvqscript/kvqscript.h"

int main(int argc, char** argv) {
  return kvq::RunKvqscript(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
