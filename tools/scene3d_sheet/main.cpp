/*
 * Hands the arguments after the program name to the sheet tool and returns its exit code.
 */
#include <iostream>

#include "tools/scene3d_sheet/scene3d_sheet.h"

int main(int argc, char** argv) {
  return kvq::RunScene3DSheet(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
