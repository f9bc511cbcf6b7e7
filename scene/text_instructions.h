#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scene/action.h"

// The TextAdd and TextClear instructions: a dynamic text node appends the
// markup of the first under its id and clears its text on the second; other
// nodes ignore both.
namespace kvq {

class CTextInstruction : public CAction {
 public:
  static constexpr int kTextAddTypeId = 50020;
  static constexpr int kTextClearTypeId = 50021;
  static constexpr int kTextInstructionKind = 16;

  int GetKind() const override { return kTextInstructionKind; }
  int GetGroup() const override { return kGroupAny; }
};

class CTextAddInstruction : public CTextInstruction {
 public:
  CTextAddInstruction(std::string text, std::string id) : m_text(std::move(text)), m_id(std::move(id)) {}
  CTextAddInstruction(const CTextAddInstruction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTextAddInstruction>(*this); }
  int GetTypeId() const override { return kTextAddTypeId; }
  const std::string& GetText() const { return m_text; }
  const std::string& GetId() const { return m_id; }

 private:
  std::string m_text;  // markup
  std::string m_id;
};

class CTextClearInstruction : public CTextInstruction {
 public:
  CTextClearInstruction() = default;
  CTextClearInstruction(const CTextClearInstruction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTextClearInstruction>(*this); }
  int GetTypeId() const override { return kTextClearTypeId; }
};

}  // namespace kvq
