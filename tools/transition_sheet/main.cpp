/*
 * Hands the arguments after the program name to the sheet tool.
 */
#include <iostream>

#include "tools/transition_sheet/transition_sheet.h"

int main(int argc, char** argv) {
  return kvq::RunTransitionSheet(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
