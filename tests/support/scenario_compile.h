#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_path.h"
#include "game/scenario/script_loader.h"
#include "script/compiler/script_class.h"

namespace kvq::test {

// Scenario files held in memory by name (UTF-8 text with LF line breaks, relative to the base
// directory), converted as the packer converts text; a missing file fails as a failed archive
// load does (code 2).
class CMemoryScenarioSource : public CScenarioTextSource {
 public:
  void Add(const std::string& name, const std::string& utf8Text);
  int Read(const CFilePath& path, std::string& text) override;

 private:
  std::map<std::string, std::string> m_files;
};

// What a compilation that failed showed: the first box's caption (without the title), file
// code and line, and how many boxes there were.
struct CScenarioFailure {
  std::string caption;
  int fileCode = 0;
  int line = 0;
  size_t boxes = 0;
  // The first box's detail line: "FILE:LINE: WHAT".
  std::string detail;
};

// Runs the action, which may fail with fatal boxes: what the first box showed, or a failure with
// no boxes and line 0 when the action succeeded.
CScenarioFailure CatchScenarioFailure(const std::function<void()>& action);
// Compiles the named file of the set; a failure fails the test.
std::unique_ptr<CScriptClass> CompileScenario(const std::map<std::string, std::string>& files,
                                              const std::string& name = "main.txt");
// Compiles one page "Main" with the statements given and answers its method.
std::unique_ptr<CScriptClass> CompilePage(const std::string& statements);
// Compiles the set expecting a failure and answers what its boxes showed.
CScenarioFailure CompileScenarioFailure(const std::map<std::string, std::string>& files,
                                        const std::string& name = "main.txt");
CScenarioFailure CompilePageFailure(const std::string& statements);
// The remarks of a compilation: "LINE: TEXT" for a warning, "LINE: error: TEXT" for a refusal.
std::vector<std::string> CompileScenarioWarnings(const std::map<std::string, std::string>& files,
                                                 const std::string& name = "main.txt");

}  // namespace kvq::test
