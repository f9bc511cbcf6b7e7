#include "platform/logind_inhibitor.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <utility>

namespace kvq {
namespace {

// Each call's wait for its answer; a login manager answers within milliseconds.
constexpr int kCallTimeoutMs = 1000;
constexpr const char* kSystemBusAddress = "unix:path=/run/dbus/system_bus_socket";

// A connection of our own, closed when done: the lock outlives it, and a bus
// that goes away later must not end the program (libdbus's default). The
// address is read each time (libdbus's shared connections keep the first).
// The bus's greeting is sent as a call of our own: libdbus's registration
// waits for its answer without a limit of ours.
class CSystemBusConnection {
 public:
  CSystemBusConnection() {
    const char* configured = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const char* address = configured != nullptr && configured[0] != '\0' ? configured : kSystemBusAddress;
    DBusError error;
    dbus_error_init(&error);
    m_connection = dbus_connection_open_private(address, &error);
    if (m_connection != nullptr) {
      dbus_connection_set_exit_on_disconnect(m_connection, FALSE);
      if (!Authenticate() || !SayHello()) Close();
    }
    dbus_error_free(&error);
  }
  CSystemBusConnection(const CSystemBusConnection&) = delete;
  CSystemBusConnection& operator=(const CSystemBusConnection&) = delete;
  ~CSystemBusConnection() { Close(); }
  DBusConnection* Get() const { return m_connection; }

 private:
  // libdbus waits for the bus's side of the handshake without any limit (a
  // call's timeout starts only once the call is sent): the handshake is driven
  // here, with one.
  bool Authenticate() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCallTimeoutMs);
    while (!dbus_connection_get_is_authenticated(m_connection)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0 || !dbus_connection_read_write(m_connection, int(left))) return false;
    }
    return true;
  }

  bool SayHello() {
    DBusMessage* call = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                     "org.freedesktop.DBus", "Hello");
    if (call == nullptr) return false;
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(m_connection, call, kCallTimeoutMs, &error);
    dbus_message_unref(call);
    dbus_error_free(&error);
    if (reply == nullptr) return false;
    dbus_message_unref(reply);
    return true;
  }

  void Close() {
    if (m_connection == nullptr) return;
    dbus_connection_close(m_connection);
    dbus_connection_unref(m_connection);
    m_connection = nullptr;
  }

  DBusConnection* m_connection = nullptr;
};

// logind's Inhibit(what, who, why, mode) -> the lock's descriptor; -1 when it does not answer.
int CallInhibit(DBusConnection* connection, const char* what, const char* who, const char* why) {
  DBusMessage* call = dbus_message_new_method_call("org.freedesktop.login1", "/org/freedesktop/login1",
                                                   "org.freedesktop.login1.Manager", "Inhibit");
  if (call == nullptr) return -1;
  const char* mode = "block";
  int lock = -1;
  if (dbus_message_append_args(call, DBUS_TYPE_STRING, &what, DBUS_TYPE_STRING, &who, DBUS_TYPE_STRING, &why,
                               DBUS_TYPE_STRING, &mode, DBUS_TYPE_INVALID)) {
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection, call, kCallTimeoutMs, &error);
    if (reply != nullptr) {
      if (!dbus_message_get_args(reply, &error, DBUS_TYPE_UNIX_FD, &lock, DBUS_TYPE_INVALID)) lock = -1;
      dbus_message_unref(reply);
    }
    dbus_error_free(&error);
  }
  dbus_message_unref(call);
  return lock;
}

// The lock of one kind, -1 when it cannot be had.
int TakeLock(const std::string& what, const std::string& who, const std::string& why) {
  const CSystemBusConnection bus;
  return bus.Get() != nullptr ? CallInhibit(bus.Get(), what.c_str(), who.c_str(), why.c_str()) : -1;
}

}  // namespace

CLogindInhibitor::CLogindInhibitor(std::string what, std::string who, std::string why)
    : m_what(std::move(what)), m_who(std::move(who)), m_why(std::move(why)) {}

CLogindInhibitor::~CLogindInhibitor() {
  {
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_stopping = true;
  }
  m_wishChanged.notify_one();
  if (m_worker.joinable()) m_worker.join();
  Release();
}

void CLogindInhibitor::Hold(bool hold) {
  {
    const std::lock_guard<std::mutex> guard(m_mutex);
    if (hold == m_wanted) return;
    m_wanted = hold;
    m_wishPending = true;
    if (!m_worker.joinable()) m_worker = std::thread([this] { Work(); });
  }
  m_wishChanged.notify_one();
}

bool CLogindInhibitor::IsHeld() const {
  const std::lock_guard<std::mutex> guard(m_mutex);
  return m_lock >= 0;
}

// Follows the wish: a wish that changes during a call is acted on when the call is done.
void CLogindInhibitor::Work() {
  std::unique_lock<std::mutex> guard(m_mutex);
  for (;;) {
    m_wishChanged.wait(guard, [this] { return m_stopping || m_wishPending; });
    if (m_stopping) return;
    m_wishPending = false;
    if (!m_wanted) {
      Release();
    } else if (m_lock < 0) {
      guard.unlock();
      const int lock = TakeLock(m_what, m_who, m_why);
      guard.lock();
      m_lock = lock;
    }
  }
}

void CLogindInhibitor::Release() {
  if (m_lock >= 0) close(m_lock);
  m_lock = -1;
}

}  // namespace kvq
