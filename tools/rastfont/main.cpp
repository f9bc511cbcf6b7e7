/*
 * Hands the arguments after the program name to the font tool and returns its exit code.
 */
#include <iostream>

#include "tools/rastfont/rastfont.h"

int main(int argc, char** argv) {
  return kvq::RunRastfont(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
