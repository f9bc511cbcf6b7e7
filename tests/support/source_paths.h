#pragma once

#include <string>

// Folders of the source tree that tests read. Only their definitions know the
// tree's place, so that the compiler cache serves the tests of every clone.
namespace kvq::test {

// The demo game's sources.
const std::string& DemoDir();
// The golden pictures, reviewed by eye; KVQ_UPDATE_GOLDEN=1 makes their tests write them anew.
const std::string& GoldenDir();
// The game maker's guide.
const std::string& DocsDir();
// Scenario files that must compile and files that must fail, each saying where.
const std::string& ScenarioCorpusDir();

}  // namespace kvq::test
