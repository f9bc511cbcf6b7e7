#pragma once

#include <cstdint>
#include <memory>

#include "scene/number_node.h"
#include "scene3d/picture_node3d.h"

// An integer as a row of digit cells cut from one picture strip holding the
// ten digits 0 to 9 side by side. A strip without width shows no cells;
// negative values show 0. A row whose mesh the machine could not hold is
// the memory error (std::bad_alloc).
namespace kvq {

class CNumber3D : public CPictureNode3D {
 public:
  CNumber3D(const CNumberSettings& settings, int32_t blendMode, bool sampling);
  // The settings and the value; not loaded.
  CNumber3D(const CNumber3D& other);

  int LoadResources() override;
  void Start() override;
  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CNumber3D>(*this); }
  // "SetValue" with "value" (0 when missing); other commands are ignored.
  void OnCommand(const CCommandValue& command) override;
  int GetKind() const override { return kNodeKindNumber3D; }
  CIntRect GetDrawRect() const override { return {}; }
  std::unique_ptr<CSceneNode3D> CreateSceneObject() override;

  // Without a mesh the value is only stored.
  void SetValue(int32_t value);
  int32_t GetValue() const { return m_settings.value; }
  const CNumberSettings& GetSettings() const { return m_settings; }
  int32_t GetCellWidth() const { return m_cellWidth; }
  int32_t GetCellHeight() const { return m_cellHeight; }

 private:
  // The cell's size from its setting: an int, or "Auto" from the strip's size.
  static int32_t ResolveCellSize(const CVariant& setting, int32_t automatic, int badLine);
  int32_t CellLeft(int32_t cell, int32_t digits, int32_t pitch) const;
  void PlaceCell(CMesh3D& mesh, int32_t cell, double left, int32_t digit, double stripWidth) const;

  CNumberSettings m_settings;
  int32_t m_cellWidth = 0;
  int32_t m_cellHeight = 0;
  bool m_loaded = false;
};

}  // namespace kvq
