/*
 * Hands the arguments after the program name to RunKvqrun and exits with its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/kvqrun/kvqrun.h"

int main(int argc, char** argv) { return kvq::RunKvqrun(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr); }
