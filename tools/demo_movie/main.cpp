/*
 * Passes the arguments after the program name to RunDemoMovie.
 */
#include <iostream>

#include "tools/demo_movie/demo_movie.h"

int main(int argc, char** argv) {
  return kvq::RunDemoMovie(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
