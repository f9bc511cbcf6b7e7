/*
 * Shows an integer by cutting digits out of a picture strip and putting them on a row of quads.
 * CreateSceneObject builds one quad per cell, and SetValue later rewrites those quads in place
 * instead of building new ones. Both rely on cell i owning polygon i and points 4i to 4i+3, so
 * nothing else may be added to the mesh before or between the cells.
 */
#include "scene3d/number3d.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "foundation/error_box.h"
#include "graphics/image32.h"
#include "platform/system_info.h"
#include "scene3d/mesh3d.h"
#include "script/values/command_value.h"

namespace kvq {
namespace {

constexpr int kNumber3dFile = 20133;
constexpr int kLineCellWidth = 228;
constexpr int kLineCellHeight = 234;
// Trimmed off the right edge of each cell so that it ends just short of the next digit.
constexpr double kEdge = 0.0001;

int32_t StripWidth(const CMesh3D& mesh) {
  const CImage32* strip = mesh.GetImage(0);
  return strip ? strip->GetWidth() : 0;
}

// Four points and a quad a cell: a row larger than the machine's memory, or
// with more points than the mesh can number, cannot be built.
void CheckRowFitsTheMachine(int32_t cells) {
  // Returning here also keeps a negative count from becoming a huge unsigned number in the cast
  // below.
  if (cells <= 0) return;
  const uint64_t count = uint64_t(cells);
  const uint64_t bytes = count * (4 * sizeof(CMeshPoint) + sizeof(CMeshPolygon));
  CMemoryStatus memory;
  const bool pastMemory = GetMemoryStatus(memory) && bytes > memory.totalPhysical;
  // The point limit is passed from 536870912 cells on, as four times that is one more than
  // INT32_MAX. When the memory query fails, this limit alone applies.
  if (pastMemory || count * 4 > uint64_t(INT32_MAX)) throw std::bad_alloc();
}

}  // namespace

CNumber3D::CNumber3D(const CNumberSettings& settings, int32_t blendMode, bool sampling)
    : CPictureNode3D(kRenderDefault, blendMode, sampling), m_settings(settings) {}

// The cell sizes are not copied either; they stay 0 until the copy creates its own scene object.
CNumber3D::CNumber3D(const CNumber3D& other) : CPictureNode3D(other), m_settings(other.m_settings) {}

int CNumber3D::LoadResources() {
  m_loaded = true;
  return 0;
}

void CNumber3D::Start() {
  // The order matters: the base start creates the mesh through CreateSceneObject, and only then
  // can SetValue put the stored value on it.
  if (!m_loaded) LoadResources();
  CNode3D::Start();
  SetValue(m_settings.value);
}

void CNumber3D::OnCommand(const CCommandValue& command) {
  if (command.GetName() != "SetValue") return;
  int32_t value = 0;
  command.GetParams({{"value", value}});
  SetValue(value);
}

int32_t CNumber3D::ResolveCellSize(const CVariant& setting, int32_t automatic, int badLine) {
  if (setting.GetKind() == kKindInt) return setting.GetInt();
  if (setting.GetKind() == kKindString && setting.GetString() == "Auto") return automatic;
  // Any other kind or word ends here. The call must not return, since no size follows it.
  RaiseFatalInternalError(kNumber3dFile, badLine);
}

std::unique_ptr<CSceneNode3D> CNumber3D::CreateSceneObject() {
  std::unique_ptr<CMesh3D> mesh = MakeMesh();
  mesh->SetImage(0, m_settings.image);
  const CImage32* strip = mesh->GetImage(0);
  const int32_t width = strip ? strip->GetWidth() : 0;
  const int32_t height = strip ? strip->GetHeight() : 0;
  AddEvenSurface(*mesh, "Image", 0xFFFFFFFF, true);
  // Whole-number division: a strip 105 wide gives cells of 10 and leaves the last 5 columns
  // unused. Both sizes are resolved before the early return below, so a bad setting is reported
  // even without a strip.
  m_cellWidth = ResolveCellSize(m_settings.width, width / 10, kLineCellWidth);
  m_cellHeight = ResolveCellSize(m_settings.height, height, kLineCellHeight);
  // Cells cut from a strip without width would divide by it.
  if (width == 0) return mesh;
  CheckRowFitsTheMachine(m_settings.digit);
  const double cw = m_cellWidth;
  const double ch = m_cellHeight;
  const double right = cw / width - kEdge;
  // Every cell starts as digit 0 with no gap between cells; SetValue sets the real digits and
  // spacing.
  const double u[4] = {0, right, right, 0};
  for (int32_t i = 0; i < m_settings.digit; ++i) {
    AddFacingQuad(*mesh, {{i * cw, 0, 0}, {(i + 1) * cw, 0, 0}, {(i + 1) * cw, ch, 0}, {i * cw, ch, 0}}, u,
                  kWholePictureV);
  }
  return mesh;
}

// With 5 cells, 2 digits and a pitch of 10, the digits sit in cells 3 and 4. Aligned right they
// start at 30 and 40, centred at 15 and 25, otherwise at 0 and 10. A filled row uses all its
// cells, so it needs no shift.
int32_t CNumber3D::CellLeft(int32_t cell, int32_t digits, int32_t pitch) const {
  const int32_t cells = m_settings.digit;
  if (m_settings.align == kNumberAlignRight || m_settings.fill) return cell * pitch;
  if (m_settings.align == kNumberAlignCenter) return (cell + digits - cells) * pitch - (pitch * (digits - cells)) / 2;
  return (cell + digits - cells) * pitch;
}

void CNumber3D::PlaceCell(CMesh3D& mesh, int32_t cell, double left, int32_t digit, double stripWidth) const {
  const double cw = m_cellWidth;
  const double ch = m_cellHeight;
  const int32_t first = cell * 4;
  mesh.SetPoint(first, left, 0, 0);
  mesh.SetPoint(first + 1, left + cw, 0, 0);
  mesh.SetPoint(first + 2, left + cw, ch, 0);
  mesh.SetPoint(first + 3, left, ch, 0);
  CMeshPolygon& quad = mesh.Polygons()[size_t(cell)];
  // With cells 10 wide on a strip of 100, digit 3 runs from 0.3 to 0.3999.
  const double from = digit * cw / stripWidth;
  const double to = (digit + 1) * cw / stripWidth - kEdge;
  const double u[4] = {from, to, to, from};
  std::copy(std::begin(u), std::end(u), quad.u);
}

void CNumber3D::SetValue(int32_t value) {
  m_settings.value = value;
  CMesh3D* mesh = GetMesh();
  // Stops when there is no mesh yet or when the strip had no width and no quads were built. This
  // also keeps PlaceCell from dividing by a zero strip width.
  if (!mesh || mesh->GetPolygonCount() != std::max(m_settings.digit, 0)) return;
  const double stripWidth = StripWidth(*mesh);
  const int32_t cells = m_settings.digit;
  int32_t rest = std::max(value, 0);
  const int32_t digits = CNumberNode::GetDigitCount(rest);
  const int32_t pitch = m_cellWidth + m_settings.offset;
  // Fills from the last cell leftwards, lowest digit first. In 5 cells 42 puts 2 in cell 4 and 4
  // in cell 3, and the others collapse unless fill makes them zeros. The last cell is drawn even
  // for 0, and 12345 in 3 cells shows 345.
  for (int32_t i = cells - 1; i >= 0; --i) {
    if (rest != 0 || i == cells - 1 || m_settings.fill) {
      PlaceCell(*mesh, i, CellLeft(i, digits, pitch), rest % 10, stripWidth);
    } else {
      // A quad without area faces no way and is never drawn.
      for (int32_t corner = 0; corner < 4; ++corner) mesh->SetPoint(i * 4 + corner, 0, 0, 0);
    }
    rest /= 10;
  }
  MarkChanged();
}

}  // namespace kvq
