#include "platform/logind_inhibitor.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace kvq {
namespace {

constexpr int kCallTimeoutMs = 2000;
constexpr const char* kSystemBusAddress = "unix:path=/run/dbus/system_bus_socket";

// A connection of our own, closed when done: the lock outlives it, and a bus
// that goes away later must not end the program (libdbus's default). The
// address is read each time (libdbus's shared connections keep the first).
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
      if (!dbus_bus_register(m_connection, &error)) Close();
    }
    dbus_error_free(&error);
  }
  CSystemBusConnection(const CSystemBusConnection&) = delete;
  CSystemBusConnection& operator=(const CSystemBusConnection&) = delete;
  ~CSystemBusConnection() { Close(); }
  DBusConnection* Get() const { return m_connection; }

 private:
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

}  // namespace

CLogindInhibitor::CLogindInhibitor(std::string what, std::string who, std::string why)
    : m_what(std::move(what)), m_who(std::move(who)), m_why(std::move(why)) {}

CLogindInhibitor::~CLogindInhibitor() { Release(); }

void CLogindInhibitor::Hold(bool hold) {
  if (hold == m_wanted) return;
  m_wanted = hold;
  if (!hold) {
    Release();
    return;
  }
  const CSystemBusConnection bus;
  if (bus.Get() != nullptr) m_lock = CallInhibit(bus.Get(), m_what.c_str(), m_who.c_str(), m_why.c_str());
}

void CLogindInhibitor::Release() {
  if (m_lock >= 0) close(m_lock);
  m_lock = -1;
}

}  // namespace kvq
