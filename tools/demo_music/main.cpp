/*
 * Passes the arguments after the program name to RunDemoMusic.
 */
#include <iostream>

#include "tools/demo_music/demo_music.h"

int main(int argc, char** argv) {
  return kvq::RunDemoMusic(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
