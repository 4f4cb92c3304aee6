// Drag blocks: gadgets the player pushes and pulls one block length at a
// time along the ground. Each block carries a scope on its four sides and a
// collision box; pressing act at a side walks the player there, turns it to
// the block and takes hold ("TaskWorkDragObject"); while act stays held the
// stick pushes or pulls along the block's axis. A block moved over an edge
// falls ("TaskWorkDropObject"), and blocks stacked on a moved block move
// with it. System flag 14 is set while a grab runs.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/math.h"
#include "engine/task.h"
#include "field/event/event_scopes.h"
#include "gfx/model/collision/shape.h"

struct ShapeWorld;

constexpr int32_t kDragBlocksMax = 64;

struct DragBlock {
  uint64_t block = 0;  // the effect object; its matrix places the block
  float speedFactor = 0;
  float size = 0;
  int32_t state = 0, nextState = 0, counter = 0;
  field_event::ScopeHandle scope = 0;
  Vec3 axis = {0, 0, 1};
  int32_t holdCounter = 0;
  TaskHandle fallTask = 0;
  float fallSpeed = 0;
  ShapeWorld* world = nullptr;
  std::unique_ptr<KW::trBoxShape> box;
  std::unique_ptr<CollisionObject> object;
};

struct DragBlocks {
  DragBlock entries[kDragBlocksMax];
  int32_t count = 0;
  TaskHandle task = 0;
  bool locked = false;  // the grab holds a control lock
};
const DragBlocks& GetDragBlocks();

// ClearDragObjects (start-up) is declared with the other start-ups.
// Every map change.
void ReleaseDragObjects();
bool AddDragBlock(uint64_t block, float size, float speedFactor);
void RemoveDragBlock(uint64_t block);
// Moves entry i to `to`, carrying the blocks stacked on it.
void MoveDragBlock(int32_t i, const Vec3& to, bool falling);
// The block's position (its matrix's translation).
Vec3 DragBlockPosition(uint64_t block);
// Character-state condition 10 for the player.
bool DragBlockStateFor(uint64_t chara, float value);
// The sides' scope callback.
bool DragBlockScopeEvent(field_event::ScopeHandle scope, int32_t code);
// One run of "TaskWorkDragObject" and of entry i's "TaskWorkDropObject".
void DragBlockFrame();
void DropBlockFrame(int32_t i);

// register_drag_object (88), unregister_drag_object (475).
void RegisterDragBlockCommands();
