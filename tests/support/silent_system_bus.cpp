/*
 * Puts a listening Unix socket in a temporary folder and points the system bus variable at it, so
 * that callers connect but get no answer. The destructor undoes all of this.
 */
#include "tests/support/silent_system_bus.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kvq {

CSilentSystemBus::CSilentSystemBus() {
  if (const char* previous = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) {
    // Copied into a string, because the setenv below may invalidate the pointer from getenv.
    m_previousAddress = previous;
    m_hadAddress = true;
  }
  std::string folder = (std::filesystem::temp_directory_path() / "kvq-silent-bus-XXXXXX").string();
  // mkdtemp writes the final name over the X characters in place. On this and each later early
  // return m_socket stays -1 and the variable is not changed.
  if (mkdtemp(folder.data()) == nullptr) return;
  m_folder = folder;
  const std::string path = m_folder + "/bus";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its terminating zero too, so a length equal to the array size is
  // already too long.
  if (path.size() >= sizeof address.sun_path) return;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (socket < 0) return;
  // Room for every connection a test makes: none is ever taken from the queue.
  constexpr int kBacklog = 64;
  if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(socket, kBacklog) != 0) {
    close(socket);
    return;
  }
  m_socket = socket;
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
}

// A connection waiting in the queue makes the listening socket readable; it is never taken.
bool CSilentSystemBus::WaitForCaller() const {
  pollfd waiting{m_socket, POLLIN, 0};
  // The socket is checked first, because poll ignores a negative descriptor and would just wait
  // out the 5 seconds.
  return m_socket >= 0 && poll(&waiting, 1, 5000) == 1;
}

CSilentSystemBus::~CSilentSystemBus() {
  if (m_socket >= 0) close(m_socket);
  // A variable that was unset before is removed again rather than left empty, which m_hadAddress
  // tells apart.
  m_hadAddress ? setenv("DBUS_SYSTEM_BUS_ADDRESS", m_previousAddress.c_str(), 1)
               : unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  std::error_code ignored;
  if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

}  // namespace kvq
