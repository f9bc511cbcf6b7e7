#pragma once

#include <string>
#include <vector>

// Starting other programs. A program gets its arguments as a vector, each one
// whole: no shell ever reads a command line, so no text can smuggle in a
// second command, a redirection or an option split off a blank.
namespace kvq {

class IProcessSpawner {
 public:
  virtual ~IProcessSpawner() = default;
  // arguments[0] names the program, looked up in PATH; all UTF-8. False when
  // it could not be started; with wait, returns once it has ended.
  virtual bool Spawn(const std::vector<std::string>& arguments, bool wait) = 0;
};

// The spawner in use: the system's, unless a test has put its own in place.
IProcessSpawner& GetProcessSpawner();
// Installs a spawner (null restores the system's); returns the previous one.
IProcessSpawner* SetProcessSpawnerForTest(IProcessSpawner* spawner);

}  // namespace kvq
