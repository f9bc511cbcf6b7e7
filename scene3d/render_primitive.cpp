/*
 * Decides which of two primitives is drawn first, for the renderer's stable sort. Within one mesh
 * the primitives' own depths count. Between meshes the root of a sort group lends its one depth to
 * the whole group.
 */
#include "scene3d/render_primitive.h"

#include <algorithm>
#include <functional>

#include "scene3d/mesh3d.h"

namespace kvq {

namespace {

double KeyDepth(const CRenderPrimitive* p) {
  const CSceneNode3D* root = p->mesh->m_sortGroupRoot;
  return root ? root->m_projectedOrigin.z : p->depth;
}

// Polygons, then lines, then points (the draw list's own order), each kind as made.
bool FixedOrder(const CRenderPrimitive* p, const CRenderPrimitive* q) {
  if (p->GetKind() != q->GetKind()) return p->GetKind() > q->GetKind();
  return p->order < q->order;
}

}  // namespace

bool ComparePrimitives(const CRenderPrimitive* p, const CRenderPrimitive* q) {
  if (p->mesh == q->mesh) {
    if (p->depth != q->depth) return p->depth > q->depth;
    return FixedOrder(p, q);
  }
  const double pk = KeyDepth(p);
  const double qk = KeyDepth(q);
  if (pk != qk) return pk > qk;
  const CSceneNode3D* pr = p->mesh->m_sortGroupRoot;
  const CSceneNode3D* qr = q->mesh->m_sortGroupRoot;
  // Groups of equal depth are told apart by address, so their primitives do not mix; std::less
  // orders unrelated pointers, which a bare < need not.
  if (pr != qr) return std::less<const CSceneNode3D*>()(pr, qr);
  if (pr) {
    const auto& a = p->mesh->m_sortKeyPath;
    const auto& b = q->mesh->m_sortKeyPath;
    if (a != b) return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
  }
  return FixedOrder(p, q);
}

}  // namespace kvq
