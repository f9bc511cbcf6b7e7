#pragma once

#include <cstdint>
#include <string>

#include "script/compiler/instruction.h"
#include "script/values/command_value.h"

// Statements of the object commands that talk to the script object running them: System hands
// a command to the screen, Focus moves the keyboard focus and the control-group statements
// switch which groups of controls take input.
namespace kvq {

enum ObjectStatementTypeId : uint32_t {
  kTypeSystem = 30013,
  kTypeFocus = 30035,
  kTypeSetControlGroup = 30039,
  kTypePushControlGroup = 30040,
  kTypePopControlGroup = 30041,
};

// Hands its command to the object, which passes it on to its stage; the game's screens act on
// the commands they know by name and ignore the others.
class CSystemInstruction : public CStatementInstruction {
 public:
  explicit CSystemInstruction(const CCommandValue& command) : m_command(command) {}
  CInstruction* Clone() const override { return new CSystemInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeSystem; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;
  const CCommandValue& GetCommand() const { return m_command; }

 private:
  CCommandValue m_command;
};

// Moves the focus to the first of the comma-separated alternatives that can take it, each a path
// below the object's root node; an empty path removes the focus.
class CFocusInstruction : public CStatementInstruction {
 public:
  explicit CFocusInstruction(const std::string& path) : m_path(path) {}
  CInstruction* Clone() const override { return new CFocusInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeFocus; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;
  const std::string& GetPath() const { return m_path; }

 private:
  std::string m_path;
};

// What SetControlGroup and PushControlGroup hold: a comma-separated list of group names.
class CControlGroupListInstruction : public CStatementInstruction {
 public:
  explicit CControlGroupListInstruction(const std::string& groups) : m_groups(groups) {}
  void Serialize(CSerialStream&) override {}
  const std::string& GetGroups() const { return m_groups; }

 private:
  std::string m_groups;
};

// The named groups become the active set.
class CSetControlGroupInstruction : public CControlGroupListInstruction {
 public:
  using CControlGroupListInstruction::CControlGroupListInstruction;
  CInstruction* Clone() const override { return new CSetControlGroupInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeSetControlGroup; }
  void Execute(CScriptObject& object) override;
};

// The active set is saved, then the named groups become the active set.
class CPushControlGroupInstruction : public CControlGroupListInstruction {
 public:
  using CControlGroupListInstruction::CControlGroupListInstruction;
  CInstruction* Clone() const override { return new CPushControlGroupInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypePushControlGroup; }
  void Execute(CScriptObject& object) override;
};

// The last saved set becomes active again; with nothing saved nothing changes.
class CPopControlGroupInstruction : public CStatementInstruction {
 public:
  CInstruction* Clone() const override { return new CPopControlGroupInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypePopControlGroup; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;
};

}  // namespace kvq
