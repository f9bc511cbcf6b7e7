/*
 * Passes the arguments after the program name to RunTextSheet and exits with its code.
 */
#include <iostream>

#include "tools/text_sheet/text_sheet.h"

int main(int argc, char** argv) {
  return kvq::RunTextSheet(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
