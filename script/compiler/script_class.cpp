#include "script/compiler/script_class.h"

#include <utility>

#include "script/compiler/script_method.h"

namespace kvq {

void CStructDefinition::SettleInheritedPlaces() {
  m_inherited.clear();
  for (const auto& entry : GetFunctions()) {
    const CMemberTable* base = entry.second->GetMemberHome();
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

}  // namespace kvq
