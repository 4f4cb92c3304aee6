// The stencil-order registry: characters and effect objects that must be
// drawn in a controlled order. Each work frame the registered objects are
// sorted by camera depth and given a draw key and a stencil value (15 down
// to 0), with effects attached in front of or behind a character and group
// members kept together. A draw-list task brackets the ordered objects with
// a ground pass: before them the depth is cleared to far wherever a large
// ground disc shows and the ground becomes clip plane 3 (switched off around
// the objects that must not be clipped); after them the disc's depth is
// written back. The object queries come through hooks the game installs at
// start-up (without them every handle is invalid and nothing is registered).
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "engine/task.h"

class MaterialAnimSet;
class ModelDescription;

namespace gfx::render::features {

struct StencilOrderHooks {
  // kind 0 = character, 1 = scene object.
  bool (*isValid)(uint64_t handle, int32_t kind) = nullptr;
  // The object's world matrix; false: identity.
  bool (*worldMatrix)(uint64_t handle, int32_t kind, Matrix4* out) = nullptr;
  // A scene object's model: its effect list (the mesh records) and its
  // material animation set, either null when it has none.
  void (*sceneObjectModel)(uint64_t handle, const ModelDescription** effects,
                           const MaterialAnimSet** materials) = nullptr;
  // Position of a group object (false: none).
  bool (*groupPosition)(uint64_t group, Vec3* out) = nullptr;
  // The frame's camera view matrix.
  void (*viewMatrix)(Matrix4* out) = nullptr;
  // Hands the stencil value and the draw key to the object's models.
  void (*apply)(uint64_t handle, int32_t kind, int32_t stencil, int32_t key) = nullptr;
  // Calls fn for every character matching a script's person filter.
  void (*forEachChara)(uint64_t filter, void (*fn)(uint64_t chara, void* user), void* user) = nullptr;
};

// A command of the draw-list task: 0 the prologue (the disc marked in the
// stencil at height 1, the depth set to far under the mark by the screen
// quad, then clip plane 3 set to the ground and enabled), 1 clip plane 3
// off, 2 clip plane 3 on, 3 the epilogue (clip plane 3 off, the disc's
// depth written at height 0).
struct StencilOrderDrawCommand {
  int32_t key;
  int32_t action;
};
void SetStencilOrderHooks(const StencilOrderHooks& hooks);
// Calls fn for every character of a person filter (nothing without a hook).
void ForEachStencilOrderChara(uint64_t filter, void (*fn)(uint64_t chara, void* user), void* user);

constexpr int kStencilOrderEntries = 1024;
constexpr int kStencilOrderGroups = 32;
constexpr int kStencilOrderMembers = 256;
constexpr int kStencilOrderAnchors = 32;
constexpr int kStencilOrderAttached = 256;

struct StencilOrderEntry {
  uint64_t handle = 0;
  int32_t kind = 0;
  int32_t mode = 0;
  uint64_t group = 0;
  int32_t groupFlag = 0;
  uint32_t value = 0;
  int32_t state = 0;
  uint32_t position[3] = {};
  float extra = 0;
  int32_t order = 0;
  uint64_t anchorChara = 0;
  uint64_t anchorObject = 0;
  int32_t frontCount = 0, backCount = 0;  // an attached entry's side
  int32_t frontTally = 0, backTally = 0;  // an anchor's entries this frame
  int32_t frontCursor = 0, backCursor = 0;
  int32_t groundClip = 1;
  int32_t stencil = 0;
  int32_t key = 0;
};

}  // namespace gfx::render::features

// Registry operations (work thread).
void InitStencilOrder();
void SetStencilOrderEnabled(bool on);
bool IsStencilOrderEnabled();
bool IsStencilOrderActive();
// False when the handle is invalid or the registry (or a table) is full.
bool StencilOrderRegister(uint64_t handle, int32_t kind, int32_t mode, uint64_t group, int32_t groupFlag,
                          uint32_t value, const uint32_t* position, float extra, int32_t order, uint64_t anchorChara,
                          uint64_t anchorObject);
bool RegisterStencilOrderForChara(uint64_t handle, uint32_t value, const uint32_t* position, float extra);
bool RegisterStencilOrderForCharaValue(uint64_t handle, int32_t order);
bool RegisterStencilOrderForEffect(uint64_t handle, uint32_t value, const uint32_t* position, float extra,
                                   int32_t flag);
bool RegisterStencilOrderForEffectValue(uint64_t handle, int32_t order, int32_t flag);
bool RegisterStencilOrderForEffectGroup(uint64_t handle, uint64_t group, int32_t groupFlag, int32_t flag);
bool RegisterStencilOrderForObject(uint64_t handle, uint64_t anchorChara, int32_t order);
bool RegisterStencilOrderForObjectAlt(uint64_t handle, uint64_t anchorObject, int32_t order);
void UnregisterStencilOrder(uint64_t chara);
void UnregisterStencilOrderObject(uint64_t object);
void StencilOrderRemove(uint64_t handle, int32_t kind);
// The entry's index, or -1 when not registered.
int32_t SetStencilOrderClipFlag(uint64_t handle, int32_t kind, bool on);
float GetStencilOrderDepth(uint64_t object);
void OnStencilOrderCharaReleased(uint64_t chara);
int32_t GetStencilOrderCount();
const gfx::render::features::StencilOrderEntry* GetStencilOrderEntry(int32_t index);
int32_t GetStencilOrderKeySpan();
bool AreStencilOrderTasksAlive();
// The commands the draw task posts this frame (empty when it draws nothing).
int32_t CollectStencilOrderDrawCommands(gfx::render::features::StencilOrderDrawCommand* out, int32_t capacity);
// Registers the ten script commands.
void RegisterStencilOrderCommands();

namespace StencilOrder {
void Update(TaskHandle self);
void Draw(TaskHandle self);
}  // namespace StencilOrder
