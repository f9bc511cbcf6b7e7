#include "script/compiler/script_class.h"

#include <utility>

namespace kvq {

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
