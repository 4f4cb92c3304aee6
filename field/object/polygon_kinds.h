// The flat kinds of scene objects, drawn through the 2D primitive batcher:
// kind 0, a textured polygon placed in the scene; kind 6, an effect parts
// sprite whose corners move and whose colour fades in and out over its
// life, defined by a parts definition that scripts build; kind 7, a text
// plate: a polygon with up to two texts on it, a font text and a battle
// text, each set by a 260-byte text block scripts reach.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/math.h"
#include "gfx/device/front/sys_primitive.h"

struct EffectParam;
struct SceneObjectKind;

// The parts structures scripts fill (their layout is fixed).
struct EffectPartsCommon {
  const char* textureName;
  uint32_t objectFlags;
  uint32_t partsFlags;
  int32_t blend;  // 0 draw mode 2, 1 draw mode 3
  int32_t life;   // frames, 0 = unlimited
  int16_t drawPriority;
  uint8_t reserved26[6];
  uint64_t useCorners;
  float corners[4][2];
  float colour[4];
  int32_t fadeIn;
  float fadeInChange[4];
  int32_t fadeOut;
  float fadeOutChange[4];
  float vectorA[3];
  float position[3];
  float vectorB[3];
  float vectorC[3];
  float rotation[3];
  float vectorD[3];
  float vectorE[3];
  float scale[3];
  float vectorF[3];
  float vectorG[3];
};
static_assert(sizeof(EffectPartsCommon) == 248);
static_assert(offsetof(EffectPartsCommon, fadeIn) == 88 && offsetof(EffectPartsCommon, vectorA) == 128);
static_assert(offsetof(EffectPartsCommon, scale) == 212);

struct EffectPartsPolygon {
  float positions[4][3];
  float velocities[4][3];
  float colours[4][4];
};
static_assert(sizeof(EffectPartsPolygon) == 160);

// A parts definition: {parts type (0 or 1), the common block, the polygon
// block}.
struct EffectPartsDef {
  int32_t type;
  EffectPartsCommon* common;
  EffectPartsPolygon* polygon;
};
static_assert(offsetof(EffectPartsDef, common) == 8 && sizeof(EffectPartsDef) == 24);

// What a kind-6 object keeps of its definition.
struct EffectPartsBlock {
  int32_t type;
  uint32_t partsFlags;
  int32_t blend;
  int32_t life;
  int32_t fadeIn;
  float fadeInChange[4];
  int32_t fadeOut;
  float fadeOutChange[4];
  float vectors[7][3];  // A to G
  float positions[4][3];
  float velocities[4][3];
  float colours[4][4];
};

void InitEffectPartsCommon(EffectPartsCommon* common);
void InitEffectPartsPolygon(EffectPartsPolygon* polygon);
void InitEffectPartsBlock(EffectPartsBlock* block, const EffectPartsDef& def);
// A kind-6 parameter block from a definition (the definition's address
// goes into word 168).
void SetEffectParamFromParts(EffectParam* param, const EffectPartsDef* def);

// Fills the callbacks of the rows of kinds 0, 6 and 7.
void FillPolygonKinds(SceneObjectKind* kind0, SceneObjectKind* kind6, SceneObjectKind* kind7);

// The vertices a kind-0 object built (count 0 when none) and its world
// matrix; the parts block of a kind-6 object. Null for other kinds or
// stale handles.
const SysPrimitiveVertex* PolygonVertices(uint64_t handle, int* count);
EffectPartsBlock* SceneObjectGetPartsBlock(uint64_t handle);

// A text plate's text block (index 0 the font text, 1 the battle text;
// 260 bytes: placement mode, text pointer, flags, settings, colours, the
// point, scale, priority, the shown byte at 136), or null for a stale
// handle or another kind. Its text pointer is read only inside a loaded
// script image, up to the terminator, or when it names the plate's own
// copy (SceneObjectSetPlateText).
uint8_t* SceneObjectGetTextBlock(uint64_t handle, int index);
// The measured size of that text; false for a stale handle or another kind.
bool SceneObjectGetTextSize(uint64_t handle, int index, float* width, float* height);
// A plate's text from native code (copied), shown or not.
void SceneObjectSetPlateText(uint64_t handle, int index, const char* text, bool shown);
