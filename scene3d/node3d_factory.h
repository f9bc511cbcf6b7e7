#pragma once

// Hands the script compiler the maker of the 3D stage, the 3D nodes and their
// motions, so that the 3D commands build real ones. Called once at start-up.
namespace kvq {

void RegisterNode3DMaker();

}  // namespace kvq
