#pragma once

#include <memory>

#include "foundation/file_path.h"

namespace kvq {

class CNodeBase;

// Makes the movie nodes of CreateMovie; the engine provides it, so that the
// compiler never depends on the movie player the node drives.
class CMovieNodeMaker {
 public:
  virtual ~CMovieNodeMaker() = default;
  virtual std::unique_ptr<CNodeBase> MakeMovieNode(int z, const CFilePath& movie, bool repeat, bool audio, int blend,
                                                   bool sampling) const = 0;
};

// Without a maker CreateMovie checks its arguments and makes a plain node.
void SetMovieNodeMaker(const CMovieNodeMaker* maker);
const CMovieNodeMaker* GetMovieNodeMaker();

}  // namespace kvq
