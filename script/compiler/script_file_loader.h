#pragma once

#include <memory>

namespace kvq {

class CFilePath;
class CTokenSource;

// Where the compiler reads a script file's tokens from. The engine reads the source from its
// folder's data archive, else the precompiled token set beside it; a tool may read loose files.
class CScriptFileLoader {
 public:
  virtual ~CScriptFileLoader() = default;
  // The tokens of the file; a file that cannot be read is reported here and ends the program.
  virtual std::unique_ptr<CTokenSource> Open(const CFilePath& path) = 0;
};

// The engine's loader: the archive entry of the source, else its ".tkn" token set.
class CArchiveScriptLoader : public CScriptFileLoader {
 public:
  std::unique_ptr<CTokenSource> Open(const CFilePath& path) override;
};

}  // namespace kvq
