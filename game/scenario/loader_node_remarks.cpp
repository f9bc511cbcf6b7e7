// The checker's remarks on the nodes a file names: a node made under a parent that is surely
// gone or that no line makes, and a command on a node that no line of the file makes.
#include <string>

#include "foundation/error_detail.h"
#include "foundation/text_reader.h"
#include "game/scenario/script_loader.h"
#include "platform/sjis_utf8.h"
#include "scene/node_base.h"
#include "scene/node_path.h"

namespace kvq {

namespace {

// Names the checks leave alone: wildcards and paths with a step that is no child's name (the
// node itself, ".", and its parent, "..").
bool IsPlainPath(const std::string& name) {
  if (name.find('*') != std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t slash = name.find('/', start);
    const std::string step = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (step.empty() || step == "." || step == "..") return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

// Each parent of the path, outermost first ("a", "a/b" for "a/b/c").
template <typename Visit>
bool ForEachParent(const std::string& name, Visit visit) {
  for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    if (!visit(name.substr(0, slash))) return false;
  }
  return true;
}

// The last step of a parent path, as the node tree names the one it cannot find.
std::string LastStep(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void CScriptLoader::NoteNodeNamed(const CTextReader& reader, const std::string& name) {
  if (!m_warnings) return;
  for (const std::string& target : SplitCommaList(name)) {
    if (IsPlainPath(target)) m_namedNodes.push_back({{target, m_files.back().path, reader.GetLine()}, m_command});
  }
}

void CScriptLoader::CheckParentsOf(const CTextReader& reader, const std::string& name) {
  if (!m_warnings || !IsPlainPath(name) || name.find('/') == std::string::npos) return;
  const bool present = ForEachParent(name, [&](const std::string& parent) {
    const auto deleted = m_surelyDeleted.find(parent);
    if (deleted == m_surelyDeleted.end()) return true;
    Warn(reader,
         Utf8ToSjis(DescribeMissingParent(name, LastStep(parent)) + " (deleted at " +
                    DescribeSourceLine(deleted->second) + ")"),
         ScenarioRemark::kRefusal);
    return false;
  });
  if (present) m_madeInside.push_back({{name, m_files.back().path, reader.GetLine()}, m_command});
}

void CScriptLoader::RemarkOnUnmadeNodes() const {
  // A name the file deletes is one it knows another file or the screen made.
  const auto known = [this](const std::string& path) {
    return m_everCreated.count(path) != 0 || m_everDeleted.count(path) != 0;
  };
  const auto unmade = [&known](const std::string& path) {
    // The children of a node that the file makes may come from its class or its kind.
    return !known(path) && ForEachParent(path, [&known](const std::string& parent) { return !known(parent); });
  };
  for (const CommandLine& made : m_madeInside) {
    // The steps below a node that the file makes may come from its class or its kind.
    const std::string top = made.target.name.substr(0, made.target.name.find('/'));
    if (known(top)) continue;
    m_warnings(made.target.file, made.target.line,
               made.command + " makes \"" + made.target.name + "\" in \"" + top +
                   "\", which no line of this file makes: unless another file made it and left it, the game stops here",
               ScenarioRemark::kWarning);
  }
  for (const CommandLine& named : m_namedNodes) {
    if (!unmade(named.target.name)) continue;
    m_warnings(named.target.file, named.target.line,
               named.command + " names \"" + named.target.name +
                   "\", which no line of this file makes: unless another file made it, the line does nothing",
               ScenarioRemark::kWarning);
  }
}

}  // namespace kvq
