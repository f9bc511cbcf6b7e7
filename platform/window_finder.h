#pragma once

#include <string>

struct _XDisplay;

namespace kvq {

// Finds a top-level window of another program on the X display and brings it
// to the front: what a second copy of a program does with the first copy's
// window. The game's windows name their program file in a property of their
// own (SetWindowProgramProperty), so that copies at other paths are told apart.
class CWindowFinder {
 public:
  // Connects to the display of DISPLAY; without one nothing is ever found.
  CWindowFinder();
  CWindowFinder(const CWindowFinder&) = delete;
  CWindowFinder& operator=(const CWindowFinder&) = delete;
  ~CWindowFinder();

  // The first top-level window whose class is className (exact) and, when
  // programPath is not empty, whose program property is programPath; 0 when none.
  unsigned long Find(const std::string& programPath, const std::string& className);
  // Maps and raises the window and asks the window manager to activate it.
  void BringToFront(unsigned long window);

 private:
  bool Matches(unsigned long window, const std::string& programPath, const std::string& className);

  _XDisplay* m_display = nullptr;
};

// The name of the property that holds a window's program file (UTF-8).
inline constexpr const char* kProgramPropertyName = "_KVQ_PROGRAM";

}  // namespace kvq
