#pragma once

#include <cstdint>
#include <string>

#include "tests/support/fixture_bytes.h"
#include "tools/fixtures/temp_game_folder.h"
#include "tools/movie_fixture/movie_fixture.h"

namespace kvq::test {

// Writes a test movie (tools/movie_fixture) into the folder; fails the test when it cannot.
void WriteTestMovie(const CTempGameFolder& folder, const std::string& name, const MovieClip& clip = {});

// An 84-byte AVI whose one stream's name chunk claims almost 2 GB.
Bytes WriteAviWithHugeStreamName();

// The process's peak virtual memory in bytes (VmPeak), 0 when unknown.
uint64_t ReadPeakVirtualMemory();

}  // namespace kvq::test
