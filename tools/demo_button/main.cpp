/*
 * Passes the arguments after the program name to RunDemoButton and returns its result.
 */
#include <iostream>

#include "tools/demo_button/demo_button.h"

int main(int argc, char** argv) {
  return kvq::RunDemoButton(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
