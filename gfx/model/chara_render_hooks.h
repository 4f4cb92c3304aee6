// What the character system needs of the renderer's model manager: light
// sets and render instances of the model parts, their sort keys, matrices
// and alpha, and the retire-then-release handshake that lets the draw
// thread finish the frame that still shows them. The renderer installs
// these at start-up. Without a hook there is no light set and no instance
// (0), and a retired instance or light set counts as drawn, so a release
// never waits for a draw side that is not there.
#pragma once
#include <cstdint>

#include "engine/math.h"

struct CharaModelSet;
using RenderHandle = uint64_t;

// The main light of a light set: mode, range, the record's value, its
// reach, the colour (0-1) and the light kind.
struct CharaMainLight {
  int32_t mode = 0;
  float range = 0, value = 0, reach = 0;
  float r = 0, g = 0, b = 0;
  int32_t kind = 2;
};
struct CharaSecondLight {
  float inner = 30.0f, outer = 60.0f, value = 0;
  float r = 0, g = 0, b = 0;
};

struct CharaRenderHooks {
  RenderHandle (*createLightSet)(int32_t kind) = nullptr;
  // A render instance of part `part` of the set (0 when none is made).
  RenderHandle (*createInstance)(const CharaModelSet* set, int part, uint32_t key, int32_t layer) = nullptr;
  void (*attachToLightSet)(RenderHandle lightSet, RenderHandle instance) = nullptr;
  void (*setHidden)(RenderHandle instance, bool hide) = nullptr;
  void (*setMatrix)(RenderHandle instance, const Matrix4& world) = nullptr;
  void (*setSortKey)(RenderHandle instance, uint32_t key) = nullptr;
  uint32_t (*getSortKey)(RenderHandle instance) = nullptr;
  void (*setAlpha)(RenderHandle instance, float alpha) = nullptr;
  // Queues the instance once more; isInDrawList answers true once the draw
  // side has drawn that frame.
  void (*addToDrawList)(RenderHandle instance) = nullptr;
  bool (*isInDrawList)(RenderHandle instance) = nullptr;
  void (*releaseInstance)(RenderHandle instance) = nullptr;
  int32_t (*lightSetKind)(RenderHandle lightSet) = nullptr;
  void (*addLightSetToDrawList)(RenderHandle lightSet) = nullptr;
  bool (*isLightSetInDrawList)(RenderHandle lightSet) = nullptr;
  void (*releaseLightSet)(RenderHandle lightSet) = nullptr;
  void (*setLightSetPosition)(RenderHandle lightSet, const Vec3& point) = nullptr;
  void (*setLightSetRange)(RenderHandle lightSet, float range) = nullptr;
  // Lighting of a light set and the material colours of an instance.
  void (*setLightSetMode)(RenderHandle lightSet, int32_t mode) = nullptr;
  void (*setLightSetDirection)(RenderHandle lightSet, const Vec3& direction) = nullptr;
  void (*setLight)(RenderHandle lightSet, const CharaMainLight& light) = nullptr;
  void (*setSecondLight)(RenderHandle lightSet, const CharaSecondLight& light) = nullptr;
  void (*setLightSetPoints)(RenderHandle lightSet, int count, const Vec3* positions, const Vec3* directions) = nullptr;
  void (*setMaterialColor)(RenderHandle instance, int slot, float r, float g, float b) = nullptr;
  void (*setShaderParams6)(RenderHandle instance, const float* params) = nullptr;
  void (*setShaderParam)(RenderHandle instance, float value) = nullptr;
  // The instance's draw value and instance parameter (the parts flags).
  void (*setDrawValue)(RenderHandle instance, int32_t value) = nullptr;
  void (*setInstanceParam)(RenderHandle instance, int32_t value) = nullptr;
  // True while a draw thread runs the draw-side tasks (queue 5).
  bool (*drawThreadRunning)() = nullptr;
};

void SetCharaRenderHooks(const CharaRenderHooks& hooks);
const CharaRenderHooks& GetCharaRenderHooks();
