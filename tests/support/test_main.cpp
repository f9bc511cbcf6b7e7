#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // No test reaches the machine's login manager: a test that wants one starts a bus of its own.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kvq-tests-have-no-system-bus", 1);
  return RUN_ALL_TESTS();
}
