#pragma once

#include <cstdint>
#include <memory>

#include "scene/action.h"
#include "scene/node.h"
#include "scene/node_interfaces.h"

// The base of every node that draws pixels of its own through a blend mode:
// it keeps the mode, the smoothing switch, a tint and a running colour
// motion, and hands them out through the settings interfaces.
namespace kvq {

class CSurfaceNodeBase : public CNode, public CSamplingInterface, public CBlendInterface, public CColorInterface {
 public:
  static constexpr uint32_t kNoTint = 0xFFFFFFFFu;

  CSurfaceNodeBase(double x, double y, int z, int blend, bool sampling);
  // Blend, sampling and colour; not the colour motion.
  CSurfaceNodeBase(const CSurfaceNodeBase& other);
  ~CSurfaceNodeBase() override;

  void Finalize() override;
  void AttachAction(const CAction& action) override;
  void UpdateActions(int ms) override;
  bool IsBusy(int type) const override;
  uint32_t GetRestTime(int type) const override;
  CSamplingInterface* GetSamplingInterface() override { return this; }
  CBlendInterface* GetBlendInterface() override { return this; }
  CColorInterface* GetColorInterface() override { return this; }

  void SetSampling(int sampling) override;
  bool GetSampling() const { return m_sampling; }
  void SetBlend(int blend) override;
  int GetBlend() const override { return m_blend; }
  uint32_t GetColor() const override { return m_color; }
  void SetColor(uint32_t color) override;

 private:
  int m_blend;
  bool m_sampling;
  uint32_t m_color = kNoTint;
  CColorMotionPlace m_colorMotion;
};

}  // namespace kvq
