/*
 * Passes the arguments after the program name to RunSceneSheet and exits with its code.
 */
#include <iostream>

#include "tools/scene_sheet/scene_sheet.h"

int main(int argc, char** argv) {
  return kvq::RunSceneSheet(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
