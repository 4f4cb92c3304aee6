// Water reflections: before the main pass the scene is drawn twice more at
// half size for the water surfaces, once mirrored in the water plane into
// the reflection target (the picture the surface reflects) and once cut to
// what lies below the plane into the under-surface target (the picture seen
// through it). Each picture is then softened by a screen filter. The views
// are the renderer's full pass with their own flags, masks and callback
// entries that set the clip planes, the mirrored view and the cull mode.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "gfx/render/features/mirror.h"
#include "gfx/render/frame/reflection_record.h"

struct RenderTarget;
namespace KW {
class CCaptureTexture;
}

// The water plane at `height`: through (0, height, 0) facing up. With
// `model` (the world matrix of the first water-surface model's mesh node)
// the point is (0, height, 0) through the matrix (with the divide by w) and
// the normal (0, 0, -1) through its transposed inverse, normalised; a
// matrix without inverse or a point at w = 0 keeps the horizontal plane.
void GetWaterPlane(float height, const Matrix4* model, Vec3* point, Vec3* normal);

// Callback entries of the views; `data` is a MirrorViewData {plane point,
// normal, clip offset}. Begin/end of the mirrored view: clip plane 0 facing
// against the normal at point + normal x offset, the view reflected in the
// plane and cull mode 2, then all of it undone. The slab keeps what lies
// between the plane and point + normal x offset (clip planes 0 and 1); the
// under view cuts away what lies beyond point + normal x offset.
void ReflectionBeginMirror(void* data);
void ReflectionEndMirror(void* data);
void ReflectionBeginSlab(void* data);
void ReflectionBeginUnder(void* data);
void ReflectionClipOff(void* data);

struct ReflectionEntry {
  void (*pre)(void* data);
  void (*post)(void* data);
  MirrorViewData* data;
};

// The arguments of one view's full pass.
struct ReflectionFullPass {
  int captureSet = 1;
  uint32_t flags = 0;
  uint32_t groupMask = 0;
  uint32_t required = 0;
  uint32_t excluded = 0;
  uint32_t colorSlot = 0;
  int32_t skyView = 0;
  int32_t drawVariant = 2;
  int entryCount = 0;
  const ReflectionEntry* entries = nullptr;
  const ReflectionEntry* skyEntries = nullptr;  // null: the sky runs without entries
};

// What the views ask of the renderer: the node world matrix of the first
// water-surface model (false: none), the clear of the bound target with a
// colour, the full pass, and the camera position of the frame.
struct ReflectionRenderer {
  bool (*findWaterSurface)(Matrix4* nodeWorld, void* context) = nullptr;
  void (*clearWithColor)(float r, float g, float b, void* context) = nullptr;
  void (*renderFullPass)(const ReflectionFullPass& pass, void* context) = nullptr;
  void* context = nullptr;
  Vec3 cameraPosition{0.0f, 0.0f, 0.0f};
};

// The mirrored view of half A into `target` (the reflection target), and
// the view below the surface of half B (the under-surface target), each
// filtered through `capture` afterwards.
void RenderReflectWorld(const ReflectionRecord& record, const ReflectionRenderer& renderer, RenderTarget* target,
                        KW::CCaptureTexture* capture);
void RenderUnderSurface(const ReflectionRecord& record, const ReflectionRenderer& renderer, RenderTarget* target,
                        KW::CCaptureTexture* capture);
