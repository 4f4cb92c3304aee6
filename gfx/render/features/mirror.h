// The planar mirror: when the scene has a mirror surface (model instances of
// group 1024), the full pass draws the scene mirrored in the plane of the
// first one, confined by stencil bit 16 to the pixels the mirror covers,
// before the normal scene. The mirror is found anew every frame.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "gfx/render/frame/feature_records.h"

// The plane of a mirror whose mesh node has world matrix `m` (its bone
// matrix of the previous frame times the instance matrix): the translation
// row, and (0, 0, -1) as a direction through the transposed inverse,
// normalised. False when `m` has no inverse.
bool GetMirrorPlane(const Matrix4& m, Vec3* point, Vec3* normal);

// Data of the mirrored pass's callback entries: the plane's point (for the
// sky entry the camera position), the mirror normal and how far along the
// normal the clip plane lies from the mirror plane (0 for the mirror).
struct MirrorViewData {
  Vec3 point;
  Vec3 normal;
  float clipOffset = 0.0f;
};
// Around each stage of the mirrored pass: clip plane 0 facing against the
// normal through point + normal x clipOffset (the side behind it cut away),
// the view reflected in the plane, cull mode 2; MirrorEndView brings back
// the view and the cull mode and turns the clip planes off.
void MirrorBeginView(void* data);
void MirrorEndView(void* data);

// The mirrored full pass's arguments.
struct MirrorFullPass {
  int captureSet = 0;
  int32_t flags = 0x1F0026;  // sky, water, weather, shadow, outline, colour/HSV/soft fog
  uint32_t groupMask = 4;
  uint32_t required = 0;  // the first mirror value
  uint32_t excluded = 0;  // the second mirror value
  uint32_t colorSlot = 0;
  int32_t skyView = 0;
  int32_t drawVariant = 1;
  int entryCount = 1;
  MirrorViewData* entry = nullptr;     // MirrorBeginView / MirrorEndView around each stage
  MirrorViewData* skyEntry = nullptr;  // the same pair around the sky
};

// What the mirror asks of the renderer: the world matrix of the first
// group-1024 instance's mesh node (false: no mirror this frame) and the
// full pass.
struct MirrorRenderer {
  bool (*findMirror)(Matrix4* nodeWorld, void* context) = nullptr;
  void (*renderFullPass)(const MirrorFullPass& pass, void* context) = nullptr;
  void* context = nullptr;
};

// The full-pass step of flag 0x40.
void RenderMirror(const MirrorRecord& record, const MirrorRenderer& renderer);
// The group-1024 instances depth-only.
void RenderMirrorSurface();
// Black at the far depth wherever the stencil test passes (program 61000).
void ClearMirrorArea();
