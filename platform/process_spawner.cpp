#include "platform/process_spawner.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>

namespace kvq {
namespace {

// The first descriptor after standard input, output and error.
constexpr int kFirstPrivateDescriptor = 3;

void WaitForChild(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
  }
}

// A child nobody waits for would stay behind as a zombie until the program
// ends; a small detached thread collects it instead.
void CollectLater(pid_t child) {
  try {
    std::thread(WaitForChild, child).detach();
  } catch (const std::system_error&) {
    // The program is running; only its exit status is left uncollected.
  }
}

// The child starts clean: every signal at its default and none blocked, and
// none of our descriptors beyond the standard three, so that a program left
// running never holds our lock files, sound device or archives open.
class CSpawnSetup {
 public:
  CSpawnSetup() {
    posix_spawn_file_actions_init(&m_actions);
    posix_spawn_file_actions_addclosefrom_np(&m_actions, kFirstPrivateDescriptor);
    posix_spawnattr_init(&m_attributes);
    sigset_t signals;
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&m_attributes, &signals);
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&m_attributes, &signals);
    posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  CSpawnSetup(const CSpawnSetup&) = delete;
  CSpawnSetup& operator=(const CSpawnSetup&) = delete;
  ~CSpawnSetup() {
    posix_spawnattr_destroy(&m_attributes);
    posix_spawn_file_actions_destroy(&m_actions);
  }

  const posix_spawn_file_actions_t* GetActions() const { return &m_actions; }
  const posix_spawnattr_t* GetAttributes() const { return &m_attributes; }

 private:
  posix_spawn_file_actions_t m_actions;
  posix_spawnattr_t m_attributes;
};

class CSystemProcessSpawner : public IProcessSpawner {
 public:
  bool Spawn(const std::vector<std::string>& arguments, bool wait) override {
    if (arguments.empty() || arguments[0].empty()) return false;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const CSpawnSetup setup;
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], setup.GetActions(), setup.GetAttributes(), argv.data(), environ) != 0) {
      return false;
    }
    if (wait) {
      WaitForChild(child);
    } else {
      CollectLater(child);
    }
    return true;
  }
};

CSystemProcessSpawner g_systemSpawner;
std::atomic<IProcessSpawner*> g_testSpawner{nullptr};

}  // namespace

IProcessSpawner& GetProcessSpawner() {
  IProcessSpawner* spawner = g_testSpawner.load(std::memory_order_acquire);
  return spawner != nullptr ? *spawner : g_systemSpawner;
}

IProcessSpawner* SetProcessSpawnerForTest(IProcessSpawner* spawner) {
  return g_testSpawner.exchange(spawner, std::memory_order_acq_rel);
}

}  // namespace kvq
