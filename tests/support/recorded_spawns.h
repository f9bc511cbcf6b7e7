#pragma once

#include <string>
#include <vector>

#include "platform/process_spawner.h"

namespace kvq {

// While it lives, programs are recorded instead of started, and every start
// is answered with a fixed result.
class CRecordedSpawns : public IProcessSpawner {
 public:
  struct Spawned {
    std::vector<std::string> arguments;  // UTF-8
    bool wait;
  };

  explicit CRecordedSpawns(bool started = true);
  CRecordedSpawns(const CRecordedSpawns&) = delete;
  CRecordedSpawns& operator=(const CRecordedSpawns&) = delete;
  ~CRecordedSpawns() override;

  bool Spawn(const std::vector<std::string>& arguments, bool wait) override;
  const std::vector<Spawned>& GetSpawned() const { return m_spawned; }

 private:
  std::vector<Spawned> m_spawned;
  bool m_started;
  IProcessSpawner* m_previous;
};

}  // namespace kvq
