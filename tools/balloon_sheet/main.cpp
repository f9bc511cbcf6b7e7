/*
 * Passes the arguments after the program name to RunBalloonSheet and returns its result.
 */
#include <iostream>

#include "tools/balloon_sheet/balloon_sheet.h"

int main(int argc, char** argv) {
  return kvq::RunBalloonSheet(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
