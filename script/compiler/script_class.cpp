/*
 * Holds the nested classes and structs of a script by name, works out where a derived struct keeps
 * the members of its bases, and words the message for a start page or motion that does not exist.
 */
#include "script/compiler/script_class.h"

#include <utility>

#include "foundation/error_detail.h"
#include "foundation/file_path.h"
#include "platform/sjis_utf8.h"
#include "script/compiler/script_method.h"

namespace kvq {

// Starts from an empty list, so it can be called again. For a base whose members sit at positions
// 0 and 2 in this struct, the entry's positions are {0, 2}: index with the base's position to get
// the one here.
void CStructDefinition::SettleInheritedPlaces() {
  m_inherited.clear();
  for (const auto& entry : GetFunctions()) {
    const CMemberTable* base = entry.second->GetMemberHome();
    // Functions outside a struct have no home and the struct's own need no translation; several
    // functions from one base share a single entry.
    if (!base || base == this || FindInheritedPlaces(base)) continue;
    InheritedPlaces places{base, {}, GetDeclarations().GetCount()};
    for (const auto& member : base->GetDeclarations().GetVariables()) {
      places.positions.push_back(GetDeclarations().PositionOf(member.first));
    }
    m_inherited.push_back(std::move(places));
  }
}

const CStructDefinition::InheritedPlaces* CStructDefinition::FindInheritedPlaces(const CMemberTable* base) const {
  for (const InheritedPlaces& places : m_inherited) {
    // Bases are told apart by address, not by name, so the base table must still be the same
    // object.
    if (places.base == base) return &places;
  }
  return nullptr;
}

namespace {

template <typename Map>
typename Map::mapped_type::pointer FindIn(const Map& map, const std::string& name) {
  const auto it = map.find(name);
  return it == map.end() ? nullptr : it->second.get();
}

}  // namespace

CMemberTable* CScriptClass::FindClass(const std::string& name) const { return FindIn(m_classes, name); }

void CScriptClass::AddClass(const std::string& name, std::unique_ptr<CMemberTable> table) {
  m_classes[name] = std::move(table);
}

CStructDefinition* CScriptClass::FindStruct(const std::string& name) const { return FindIn(m_structs, name); }

void CScriptClass::AddStruct(const std::string& name, std::unique_ptr<CStructDefinition> definition) {
  m_structs[name] = std::move(definition);
}

std::string CScriptClass::DescribeMissingStart(const CFilePath& path, const std::string& name) const {
  const std::string kind = m_scenario ? "page" : "motion";
  std::string what = std::string(m_scenario ? "the scenario " : "the script ") + "\"" + ErrorPlaceName(path) + "\" has no " +
                     kind + " " + QuoteForDetail(name) + " to run";
  const CMemberTable::MethodMap& methods = m_members.GetMethods();
  // An empty table gets its own wording, as there are no names to list.
  if (methods.empty()) {
    return what + (m_scenario ? ": it has no pages (the file is empty, or holds only comments or a byte-order mark)"
                              : ": it declares no motion");
  }
  std::string names;
  // The separator is left out while the list is still empty; names are converted because the
  // message is UTF-8.
  for (const auto& entry : methods) names += (names.empty() ? "" : ", ") + SjisToUtf8(entry.first);
  return what + "; its " + kind + "s: " + names;
}

void CScriptClass::NoteMissingStart(const CFilePath& path, const std::string& name) const {
  NoteErrorDetail(DescribeMissingStart(path, name));
}

}  // namespace kvq
