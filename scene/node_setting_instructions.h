#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scene/action.h"

// The setting commands' instructions: each changes its nodes once, at once, when a script
// reaches it (SetDepth, SetBlend, SetSampling, SetHitMode, SetFlip, Lock, Unlock), or edits
// the tree below the object that runs the script (Delete, Rename). None stays with a node.
namespace kvq {

enum NodeSettingTypeId : int {
  kTypeDeleteInstruction = 40001,
  kTypeRenameInstruction = 40002,
  kTypeHitModeInstruction = 40014,
  kTypeLockInstruction = 40017,
  kTypeUnlockInstruction = 40018,
  kTypeDepthInstruction = 40021,
  kTypeBlendInstruction = 40025,
  kTypeSamplingInstruction = 40026,
  kTypeFlipInstruction = 40027,
};

// The shared shape of the instant instructions: kind 2, any group, copied whole.
template <typename Derived, int TypeId>
class CInstantInstruction : public CAction {
 public:
  std::unique_ptr<CAction> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  int GetKind() const override { return kActionInstant; }
  int GetTypeId() const override { return TypeId; }
  int GetGroup() const override { return kGroupAny; }
};

// Removes and deletes every node the path names below the node (wildcards, "." and ".."). A
// node whose update is running now (the node itself or one of its ancestors) is taken out when
// that update has returned, so its script never loses its thread halfway through a statement.
class CDeleteInstruction : public CInstantInstruction<CDeleteInstruction, kTypeDeleteInstruction> {
 public:
  explicit CDeleteInstruction(std::string path) : m_path(std::move(path)) {}
  void Apply(CNodeBase& node) const override;
  const std::string& GetPath() const { return m_path; }

 private:
  std::string m_path;
};

// Moves a child of the node to a new name; both paths must name the same parent.
class CRenameInstruction : public CInstantInstruction<CRenameInstruction, kTypeRenameInstruction> {
 public:
  CRenameInstruction(std::string oldPath, std::string newPath)
      : m_oldPath(std::move(oldPath)), m_newPath(std::move(newPath)) {}
  void Apply(CNodeBase& node) const override;

 private:
  std::string m_oldPath;
  std::string m_newPath;
};

class CHitModeInstruction : public CInstantInstruction<CHitModeInstruction, kTypeHitModeInstruction> {
 public:
  explicit CHitModeInstruction(int mode) : m_mode(mode) {}
  void Apply(CNodeBase& node) const override;

 private:
  int m_mode;
};

class CLockInstruction : public CInstantInstruction<CLockInstruction, kTypeLockInstruction> {
 public:
  void Apply(CNodeBase& node) const override;
};

class CUnlockInstruction : public CInstantInstruction<CUnlockInstruction, kTypeUnlockInstruction> {
 public:
  void Apply(CNodeBase& node) const override;
};

// A new z among the siblings, or the current one moved by z.
class CDepthInstruction : public CInstantInstruction<CDepthInstruction, kTypeDepthInstruction> {
 public:
  CDepthInstruction(int32_t z, bool relative) : m_z(z), m_relative(relative) {}
  void Apply(CNodeBase& node) const override;

 private:
  int32_t m_z;
  bool m_relative;
};

// Kinds without a blend mode ignore it.
class CBlendInstruction : public CInstantInstruction<CBlendInstruction, kTypeBlendInstruction> {
 public:
  explicit CBlendInstruction(int32_t blend) : m_blend(blend) {}
  void Apply(CNodeBase& node) const override;

 private:
  int32_t m_blend;
};

// Kinds without a sampling setting ignore it.
class CSamplingInstruction : public CInstantInstruction<CSamplingInstruction, kTypeSamplingInstruction> {
 public:
  explicit CSamplingInstruction(uint8_t sampling) : m_sampling(sampling) {}
  void Apply(CNodeBase& node) const override;

 private:
  uint8_t m_sampling;
};

// Sets the flips it is told to change on picture nodes; other kinds ignore it.
class CFlipInstruction : public CInstantInstruction<CFlipInstruction, kTypeFlipInstruction> {
 public:
  CFlipInstruction(bool changeH, bool changeV, bool flipH, bool flipV)
      : m_changeH(changeH), m_changeV(changeV), m_flipH(flipH), m_flipV(flipV) {}
  void Apply(CNodeBase& node) const override;

 private:
  bool m_changeH;
  bool m_changeV;
  bool m_flipH;
  bool m_flipV;
};

}  // namespace kvq
