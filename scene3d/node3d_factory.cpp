/*
 * Builds the 3D stage, nodes and motions that script commands ask for. Each Make method returns a
 * new object owned by the caller and passes its arguments on, setting afterwards what the
 * constructor does not take. Place is a separate step that puts position, scale, rotation, sort
 * settings and hit detail on a node already made. RegisterNode3DMaker installs the one instance
 * through which these calls arrive.
 */
#include "scene3d/node3d_factory.h"

#include "scene/number_node.h"
#include "scene3d/action3d.h"
#include "scene3d/animation3d.h"
#include "scene3d/button3d.h"
#include "scene3d/color3d.h"
#include "scene3d/image3d.h"
#include "scene3d/model3d.h"
#include "scene3d/number3d.h"
#include "scene3d/object3d.h"
#include "scene3d/origin3d_action.h"
#include "scene3d/stage3d.h"
#include "script/compiler/node3d_maker.h"

namespace kvq {
namespace {

// MakeAnimation has no render mode parameter, so animations take this one.
constexpr int32_t kAnimationRenderMode = kRenderFlat;

// Holds no state and all its methods are const, so one shared instance can serve every command.
class CNode3DFactory : public CNode3DMaker {
 public:
  std::unique_ptr<CNodeBase> MakeStage(int32_t z, int32_t width, int32_t height, int32_t originX, int32_t originY,
                                       bool orthographic, int32_t renderMode) const override {
    auto stage = std::make_unique<CStage3D>(0, 0, z, width, height, originX, originY);
    stage->SetRenderMode(renderMode);
    stage->SetOrthographic(orthographic);
    return stage;
  }
  std::unique_ptr<CNodeBase> MakeNode() const override { return std::make_unique<CNode3D>(); }
  std::unique_ptr<CNodeBase> MakeObject(const CFilePath& scriptPath, const CCommandValue& command) const override {
    return std::make_unique<CObject3D>(scriptPath, command);
  }
  std::unique_ptr<CNodeBase> MakeButton(const CFilePath& scriptPath, const CCommandValue& command,
                                        const std::string& groups) const override {
    return std::make_unique<CButton3D>(scriptPath, command, groups);
  }
  std::unique_ptr<CNodeBase> MakeImage(const CFilePath& image, int32_t renderMode, int32_t blend, bool sampling,
                                       bool backShown) const override {
    auto node = std::make_unique<CImage3D>(image, renderMode, blend, sampling);
    // The argument says whether the back is shown and the node's flag whether it is culled, so the
    // value is inverted: backShown true turns culling off.
    node->SetCullBackFaces(!backShown);
    return node;
  }
  std::unique_ptr<CNodeBase> MakeColor(float width, float height, uint32_t colour, int32_t renderMode,
                                       int32_t blend) const override {
    return std::make_unique<CColor3D>(width, height, colour, renderMode, blend);
  }
  std::unique_ptr<CNodeBase> MakeModel(const CFilePath& model, int32_t renderMode, int32_t blend) const override {
    return std::make_unique<CModel3D>(model, renderMode, blend);
  }
  std::unique_ptr<CNodeBase> MakeAnimation(const CFilePath& definition, int32_t interval, bool loop, int32_t blend,
                                           bool sampling, bool silent) const override {
    auto node = std::make_unique<CAnimation3D>(definition, interval, loop, kAnimationRenderMode, blend);
    node->SetSampling(sampling);
    node->SetSilent(silent);
    return node;
  }
  std::unique_ptr<CNodeBase> MakeNumber(const CNumberSettings& settings, int32_t blend, bool sampling) const override {
    return std::make_unique<CNumber3D>(settings, blend, sampling);
  }
  void Place(CNodeBase& node, const CPlacement3D& p) const override {
    // A node without a 3D side gives null here, and the whole placement is then dropped without an
    // error.
    CNode3DBase* node3d = CNode3DBase::Of(node);
    if (!node3d) return;
    // These setters work before the node starts: the vectors wait in the node and are copied into
    // its scene object later. The origin is not set here; it has its own action from MakeOrigin.
    node3d->SetPosition3D({p.x, p.y, p.z});
    node3d->SetScale3D({p.sx, p.sy, p.sz});
    node3d->SetRotation3D({p.rx, p.ry, p.rz});
    node3d->SetSorted(p.sorted);
    node3d->SetSortKey(p.sortKey);
    node3d->SetHitDetail(p.hitDetail);
  }
  std::unique_ptr<CAction> MakeOrigin(const CVariant& x, const CVariant& y) const override {
    // With keep false the position is left as it is, so moving the pivot shifts the node on
    // screen.
    return std::make_unique<COrigin3DAction>(x, y, false);
  }
  std::unique_ptr<CAction> MakeMove(uint32_t time, const CVariant& x, const CVariant& y, const CVariant& z,
                                    bool relative, EasingFunction step) const override {
    // The coordinates travel on as variants, not yet turned into numbers, whereas zoom and
    // rotation receive plain doubles.
    return std::make_unique<CMove3DAction>(time, x, y, z, relative, step);
  }
  std::unique_ptr<CAction> MakeZoom(uint32_t time, double sx, double sy, double sz, bool relative,
                                    EasingFunction step) const override {
    return std::make_unique<CZoom3DAction>(time, sx, sy, sz, relative, step);
  }
  std::unique_ptr<CAction> MakeRotate(uint32_t time, double rx, double ry, double rz, bool relative,
                                      EasingFunction step) const override {
    return std::make_unique<CRotate3DAction>(time, rx, ry, rz, relative, step);
  }
};

}  // namespace

void RegisterNode3DMaker() {
  // Static because only its address is handed over: the object must outlive this call. A second
  // call passes the same pointer again.
  static const CNode3DFactory factory;
  SetNode3DMaker(&factory);
}

}  // namespace kvq
