/*
 * Hands the arguments after the program name to the icon tool and returns its exit code.
 */
#include <iostream>

#include "tools/program_icon/program_icon_tool.h"

int main(int argc, char** argv) {
  return kvq::RunProgramIcon(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
