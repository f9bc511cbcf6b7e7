#pragma once

namespace kvq {

class CInputSurroundings;

// A node's hover test as the controls and hit areas run it: asked for by a change of the node
// or its window, run at the next action update unless the keyboard was the last input, and
// never inside itself (the events it raises may ask for another).
class CHoverTest {
 public:
  void Request() { m_requested = true; }
  bool IsRequested() const { return m_requested; }
  // A node that starts has neither a request nor a running test.
  void Reset() { m_requested = m_running = false; }
  // Takes a request that is due. Without input surroundings it is due only for a node that
  // tests the mouse without them; another keeps its request.
  bool TakeDue(CInputSurroundings* input, bool needsInput);
  // Runs the test unless it is running already.
  template <typename Test>
  void Run(Test&& test) {
    if (m_running) return;
    m_running = true;
    test();
    m_running = false;
  }

 private:
  bool m_requested = false;
  bool m_running = false;
};

}  // namespace kvq
