/*
 * Installs itself as the process spawner, notes each request with its wait flag, and restores the
 * previous spawner when destroyed.
 */
#include "tests/support/recorded_spawns.h"

namespace kvq {

CRecordedSpawns::CRecordedSpawns(bool started) : m_started(started), m_previous(SetProcessSpawnerForTest(this)) {}

CRecordedSpawns::~CRecordedSpawns() { SetProcessSpawnerForTest(m_previous); }

bool CRecordedSpawns::Spawn(const std::vector<std::string>& arguments, bool wait) {
  m_spawned.push_back({arguments, wait});
  return m_started;
}

}  // namespace kvq
