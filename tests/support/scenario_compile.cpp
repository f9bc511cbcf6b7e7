/*
 * Compiles scenario text from memory and reports the outcome in a form tests can compare: a class,
 * a failure or a list of warnings. The entry points share the local Compile, which feeds a memory
 * source to a script loader. Message boxes are recorded meanwhile, and a failure's details are
 * read from the first one.
 */
#include "tests/support/scenario_compile.h"

#include <gtest/gtest.h>

#include <regex>

#include "foundation/exception.h"
#include "platform/sjis_utf8.h"
#include "tests/support/recorded_message_boxes.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq::test {

// Names are keyed as lower-cased full paths in Shift-JIS, the same form Read looks up, so letter
// case doesn't matter.
void CMemoryScenarioSource::Add(const std::string& name, const std::string& utf8Text) {
  m_files[CFilePath(Utf8ToSjis(name)).GetLowerFullPath()] = TextToShiftJis(utf8Text, name);
}

int CMemoryScenarioSource::Read(const CFilePath& path, std::string& text) {
  const auto it = m_files.find(path.GetLowerFullPath());
  // A nonzero result reports a missing file, and text is left unchanged.
  if (it == m_files.end()) return 2;
  text = it->second;
  return 0;
}

namespace {

void Compile(const std::map<std::string, std::string>& files, const std::string& name, CScriptClass& compiled,
             ScenarioWarningSink sink = {}) {
  CMemoryScenarioSource source;
  for (const auto& [file, text] : files) source.Add(file, text);
  CScriptLoader loader;
  loader.SetTextSource(&source);
  loader.SetWarningSink(std::move(sink));
  loader.Load(CFilePath(Utf8ToSjis(name)), compiled);
}

std::string Page(const std::string& statements) { return "page Main {\n" + statements + "\n}\n"; }

}  // namespace

std::unique_ptr<CScriptClass> CompileScenario(const std::map<std::string, std::string>& files,
                                              const std::string& name) {
  CRecordedMessageBoxes boxes;
  auto compiled = std::make_unique<CScriptClass>();
  try {
    Compile(files, name, *compiled);
  } catch (const CException&) {
    // The test is marked as failed but goes on, and the caller still gets a class, holding
    // whatever was compiled before the exception.
    ADD_FAILURE() << "compilation failed: " << (boxes.GetBoxes().empty() ? "" : boxes.GetBoxes()[0].text);
  }
  return compiled;
}

std::unique_ptr<CScriptClass> CompilePage(const std::string& statements) {
  return CompileScenario({{"main.txt", Page(statements)}});
}

// Only a CException counts as a failure; other exceptions pass through to the test. When the
// action returns normally, the result is a default failure.
CScenarioFailure CatchScenarioFailure(const std::function<void()>& action) {
  CRecordedMessageBoxes boxes;
  CScenarioFailure failure;
  try {
    action();
    return failure;
  } catch (const CException&) {
  }
  failure.boxes = boxes.GetBoxes().size();
  if (failure.boxes == 0) return failure;
  // Later boxes are only counted; caption, detail and code come from the first.
  const CRecordedMessageBoxes::Box& box = boxes.GetBoxes()[0];
  failure.caption = box.caption.substr(box.caption.find(" - ") + 3);
  failure.detail = box.detail;
  std::smatch match;
  if (std::regex_search(box.text, match, std::regex("Code: QD47PX-1\\.0-(\\d+)-(\\d+)"))) {
    failure.fileCode = std::stoi(match[1]);
    failure.line = std::stoi(match[2]);
  }
  return failure;
}

CScenarioFailure CompileScenarioFailure(const std::map<std::string, std::string>& files, const std::string& name) {
  CScriptClass compiled;
  const CScenarioFailure failure = CatchScenarioFailure([&] { Compile(files, name, compiled); });
  if (failure.boxes == 0) ADD_FAILURE() << "compilation succeeded";
  return failure;
}

CScenarioFailure CompilePageFailure(const std::string& statements) {
  return CompileScenarioFailure({{"main.txt", Page(statements)}});
}

std::vector<std::string> CompileScenarioWarnings(const std::map<std::string, std::string>& files,
                                                 const std::string& name) {
  std::vector<std::string> warnings;
  // Keeps boxes from being shown; their content isn't used here, and an exception from Compile
  // goes on to the caller.
  CRecordedMessageBoxes boxes;
  CScriptClass compiled;
  Compile(files, name, compiled, [&](const CFilePath&, int line, const std::string& text, ScenarioRemark kind) {
    warnings.push_back(std::to_string(line) + (kind == ScenarioRemark::kRefusal ? ": error: " : ": ") + SjisToUtf8(text));
  });
  return warnings;
}

}  // namespace kvq::test
