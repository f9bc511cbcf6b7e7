/*
 * Each function joins the KVQ_SOURCE_DIR literal with its suffix at compile time, builds the
 * string on the first call and returns a reference to that same string afterwards.
 */
#include "tests/support/source_paths.h"

namespace kvq::test {

const std::string& DemoDir() {
  static const std::string dir = KVQ_SOURCE_DIR "/demo";
  return dir;
}

const std::string& GoldenDir() {
  static const std::string dir = KVQ_SOURCE_DIR "/tests/golden";
  return dir;
}

const std::string& DocsDir() {
  static const std::string dir = KVQ_SOURCE_DIR "/docs";
  return dir;
}

const std::string& ScenarioCorpusDir() {
  static const std::string dir = KVQ_SOURCE_DIR "/tests/game/scenario/corpus";
  return dir;
}

}  // namespace kvq::test
