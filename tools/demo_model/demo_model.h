#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kvq {

// The model of the demo's 3D scene (demo/sc/scene3d.txt), each file under its name in the
// game's md archive:
// - "crate.lwo": a LightWave (LWO2) cube of side 1 about its centre (a flat image map spans one
//   unit, so the scene scales the cube) whose three pairs of opposite faces each carry the crate
//   picture, mapped flat along their own axis;
// - "crate.png": that picture, 64 x 64: planks in two browns inside a dark frame.
// Both come out the same on every machine.
std::vector<std::string> DemoModelFileNames();

// The bytes of the file of that name; empty for a name that is not one of them.
std::vector<uint8_t> MakeDemoModelFile(const std::string& name);

// demo_model OUT: writes the file that the output's name names; returns the exit code.
int RunDemoModel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
