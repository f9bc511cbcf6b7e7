/*
 * Hands the arguments after the program name and the standard streams to RunMovieFixture and exits
 * with its result.
 */
#include <iostream>

#include "tools/movie_fixture/movie_fixture.h"

int main(int argc, char** argv) {
  return kvq::RunMovieFixture(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
