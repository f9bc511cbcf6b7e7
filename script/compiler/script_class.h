#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/compiler/member_table.h"

namespace kvq {

class CFilePath;

// The definition of a struct: a member table of its own kind whose declarations list the
// struct's fields with their initial values; a struct value is a copy of that table.
class CStructDefinition : public CMemberTable {
 public:
  // Where the members of a struct it derives from sit in its own declarations: by the base's
  // position, the position here, and the size of its own declarations.
  struct InheritedPlaces {
    const CMemberTable* base;
    std::vector<int32_t> positions;
    int32_t count;
  };

  ~CStructDefinition() override = default;

  // Once the file is complete: the places for the struct of every function taken over from a
  // base, whose code names the base's members by the base's positions.
  void SettleInheritedPlaces();
  // The places for a base, or null for this struct itself or a table it does not derive from.
  const InheritedPlaces* FindInheritedPlaces(const CMemberTable* base) const;

 private:
  std::vector<InheritedPlaces> m_inherited;
};

// One compiled script file: its own members, its nested classes (member tables) and structs.
class CScriptClass {
 public:
  CScriptClass() = default;
  CScriptClass(const CScriptClass&) = delete;
  CScriptClass& operator=(const CScriptClass&) = delete;
  virtual ~CScriptClass() = default;

  // 100 until a "version" directive sets it.
  void SetVersion(int32_t version) { m_version = version; }
  int32_t GetVersion() const { return m_version; }
  // A scenario file: its methods are pages.
  void SetScenario(bool scenario) { m_scenario = scenario; }
  bool IsScenario() const { return m_scenario; }
  // That the file, known by path, has no page or motion of the name, and what it has (UTF-8).
  std::string DescribeMissingStart(const CFilePath& path, const std::string& name) const;
  // Notes DescribeMissingStart for the box that follows.
  void NoteMissingStart(const CFilePath& path, const std::string& name) const;
  CMemberTable& GetMembers() { return m_members; }
  const CMemberTable& GetMembers() const { return m_members; }

  // The nested class of that name, or null.
  CMemberTable* FindClass(const std::string& name) const;
  // Stores the nested class; one of the same name is replaced.
  void AddClass(const std::string& name, std::unique_ptr<CMemberTable> table);
  CStructDefinition* FindStruct(const std::string& name) const;
  void AddStruct(const std::string& name, std::unique_ptr<CStructDefinition> definition);

  const std::map<std::string, std::unique_ptr<CMemberTable>>& GetClasses() const { return m_classes; }
  const std::map<std::string, std::unique_ptr<CStructDefinition>>& GetStructs() const { return m_structs; }

 private:
  int32_t m_version = 100;
  bool m_scenario = false;
  CMemberTable m_members;
  std::map<std::string, std::unique_ptr<CMemberTable>> m_classes;
  std::map<std::string, std::unique_ptr<CStructDefinition>> m_structs;
};

}  // namespace kvq
