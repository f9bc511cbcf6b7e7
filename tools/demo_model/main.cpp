/*
 * Passes the arguments after the program name to RunDemoModel.
 */
#include <iostream>

#include "tools/demo_model/demo_model.h"

int main(int argc, char** argv) {
  return kvq::RunDemoModel(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
