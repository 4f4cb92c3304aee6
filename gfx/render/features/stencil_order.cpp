// The stencil-order registry: registration, the per-frame ordering and the
// draw-list task: the ground pass around the ordered objects (the depth
// cleared to far inside the ground disc, the ground clip plane, the disc's
// depth written back) and the clip toggles of unclipped entries.
#include "gfx/render/features/stencil_order.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/sysflag.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_description.h"

using gfx::render::features::StencilOrderDrawCommand;
using gfx::render::features::StencilOrderEntry;
using gfx::render::features::StencilOrderHooks;

namespace gfx::render::features {
namespace {
// Keeps a fixed table of registered characters and scene objects and turns their camera depths
// into draw keys and stencil values. Registration fills the table and starts two tasks. Update
// drops entries whose handle has gone invalid, sorts the rest nearest first and hands out the
// results through the apply hook. Draw relies on the keys, span and object count that Update left,
// and posts callbacks and batches to the render queue. RunStep carries out those callbacks on the
// draw thread, where the steps share gGround.saved. Removing the last entry kills both tasks.
StencilOrderHooks gHooks;
}  // namespace
void SetStencilOrderHooks(const StencilOrderHooks& hooks) { gHooks = hooks; }
void ForEachStencilOrderChara(uint64_t filter, void (*fn)(uint64_t chara, void* user), void* user) {
  if (gHooks.forEachChara) gHooks.forEachChara(filter, fn, user);
}
}  // namespace gfx::render::features

namespace {
using gfx::render::features::gHooks;
using gfx::render::features::kStencilOrderAnchors;
using gfx::render::features::kStencilOrderAttached;
using gfx::render::features::kStencilOrderEntries;
using gfx::render::features::kStencilOrderGroups;
using gfx::render::features::kStencilOrderMembers;

// One sort position is 65536 units wide, which leaves room inside it for 256 group members three
// apart (768 units) and for the clip toggles at key - 1 and key + 1.
constexpr int32_t kKeyStep = 65536;
// Up to 1024 entries and 32 groups take one step each, so the span stays within 1056 * 65536 =
// 0x4200000 and base plus span fits in an int32_t.
constexpr int32_t kKeyBase = 0x50000000;
constexpr int kPostFogQueue = 3;
constexpr int kPrimitiveQueue = 4;  // the same render list as kPostFogQueue
constexpr int kDiscTriangles = 32;
constexpr float kDiscRadius = 2000.0f;

// Direct3D 9 values of the ground pass's states.
constexpr uint32_t kCmpEqual = 3, kCmpAlways = 8;
constexpr uint32_t kStencilKeep = 1, kStencilReplace = 3;
// 240 is 0xF0: the mark occupies the high four bits, while the values Update assigns, 0 to 15,
// need only the low four.
constexpr uint32_t kGroundStencil = 240;

// One place in the depth order. An index of 1024 or more means a group, so 1026 is group slot 2.
struct Item {
  int32_t index;  // entry, or kStencilOrderEntries + group slot
  float depth;
};
// nextKey starts as the raw key of the group's own position and moves on by 3 as each member takes
// it.
struct GroupSlot {
  uint64_t group;
  int32_t nextKey;
};
// Serves two lists: slot indexes groups for a group member and anchors for an attached entry.
struct Member {
  int32_t entry, slot;
  float depth;
};

// entries is packed from 0 to count - 1 in registration order, so an index or pointer holds only
// until the next removal. objectCount and span are results of Update; registering or removing an
// entry does not refresh them.
struct Registry {
  StencilOrderEntry entries[kStencilOrderEntries];
  int32_t count = 0;
  int32_t objectCount = 0;
  int32_t span = 0;
  bool enabled = false;
  TaskHandle updateTask = 0, drawTask = 0;
  Matrix4 view{};
};
Registry gRegistry;

// The ground pass's geometry, built once by InitStencilOrder: the disc at
// heights 1 (marking) and 0 (depth written back), the screen quad at depth 1.
struct GroundPass {
  SysPrimitiveVertex disc[2][kDiscTriangles * 3];
  SysPrimitiveVertex quad[4];
  CSysPrimitive builder;
  bool ready = false;
  RenderStateCache saved{};  // draw thread: the states around each half
};
GroundPass gGround;

SysPrimitiveVertex Vertex(float x, float y, float z, uint32_t color) {
  SysPrimitiveVertex v{};
  v.x = x;
  v.y = y;
  v.z = z;
  v.color = color;
  return v;
}

void BuildGroundPass() {
  constexpr float kStep = 2.0f * kPi / kDiscTriangles;
  for (int h = 0; h < 2; ++h) {
    const float y = h == 0 ? 1.0f : 0.0f;
    for (int j = 0; j < kDiscTriangles; ++j) {
      // The fan is stored as a plain triangle list, three vertices per slice, 96 in all. With a
      // slice of 11.25 degrees, j = 0 gives the centre, (2000, y, 0) and about (1961.6, y,
      // -390.2).
      SysPrimitiveVertex* t = &gGround.disc[h][j * 3];
      const float a0 = float(j) * kStep, a1 = float(j + 1) * kStep;
      t[0] = Vertex(0, y, 0, 0x20FFFFFF);
      t[1] = Vertex(kDiscRadius * std::cos(a0), y, -kDiscRadius * std::sin(a0), 0x80FFFFFF);
      t[2] = Vertex(kDiscRadius * std::cos(a1), y, -kDiscRadius * std::sin(a1), 0x80FFFFFF);
    }
  }
  // Strip order over the unit square. The corners reach the screen only under the transform pushed
  // by kClearDisc, and z = 1 is the far depth.
  const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) gGround.quad[i] = Vertex(corners[i][0], corners[i][1], 1.0f, 0xFFFFFFFF);
  // Sized for the disc, the larger of the two batches. The ready test keeps a repeated
  // initialisation from creating the builder again.
  if (!gGround.ready) gGround.ready = gGround.builder.Create(kDiscTriangles * 3);
}

// Handle 0 counts as invalid, which lets callers pass 0 for "no anchor".
bool Valid(uint64_t handle, int32_t kind) { return handle && gHooks.isValid && gHooks.isValid(handle, kind); }

// A scene object starts without the ground clip when a mesh record of its
// model (an effect id) or a material of its animation set (a track key)
// carries bit 8.
bool StartsUnclipped(uint64_t handle) {
  // Without the hook the object starts clipped. Either pointer may stay null, so each loop tests
  // its own before use.
  if (!gHooks.sceneObjectModel) return false;
  const ModelDescription* effects = nullptr;
  const MaterialAnimSet* materials = nullptr;
  gHooks.sceneObjectModel(handle, &effects, &materials);
  constexpr uint32_t kUnclipped = 0x100;
  for (int i = 0; effects && i < effects->MeshCount(); ++i)
    if (effects->GetMeshDrawWord(i) & kUnclipped) return true;
  for (int i = 0; materials && i < materials->MaterialCount(); ++i)
    if (materials->GetTexturePassWord(i) & kUnclipped) return true;
  return false;
}

// Handle and kind together identify an entry, so one handle value may be registered once under
// each kind.
int32_t Find(uint64_t handle, int32_t kind) {
  for (int32_t i = 0; i < gRegistry.count; ++i)
    if (gRegistry.entries[i].handle == handle && gRegistry.entries[i].kind == kind) return i;
  return -1;
}

float DepthOf(const Vec3& point) {
  Vec3 v;
  Vec3TransformCoord(&v, &point, &gRegistry.view);
  // Points behind the camera all get depth 0 and so sort as nearest; a view z of -3 becomes 0.
  return v.z < 0 ? 0 : v.z;
}

float EntryDepth(const StencilOrderEntry& e) {
  Matrix4 world;
  // If no matrix is available the entry is measured at the world origin. Row 3 of the matrix holds
  // the translation.
  if (!gHooks.worldMatrix || !gHooks.worldMatrix(e.handle, e.kind, &world)) MtxIdentity(&world);
  return DepthOf(Vec3{world.m[3][0], world.m[3][1], world.m[3][2]});
}

void RemoveAt(int32_t i) {
  // Closes the gap while keeping registration order, which decides ties in the depth sort. Later
  // entries shift down by one, so a loop that removes must look at the same index again.
  std::memmove(&gRegistry.entries[i], &gRegistry.entries[i + 1],
               sizeof(StencilOrderEntry) * static_cast<size_t>(gRegistry.count - i - 1));
  --gRegistry.count;
  if (gRegistry.count == 0) {
    // An empty registry has nothing to order, so the tasks end here, even when Update itself
    // removed the last entry. The next registration starts them again.
    TaskKill(&gRegistry.updateTask);
    TaskKill(&gRegistry.drawTask);
    gRegistry.updateTask = gRegistry.drawTask = 0;
  }
}

void StartTasks() {
  // Each task is checked separately, because registering the sole entry again also comes through
  // here and must not create a second pair.
  if (!TaskIsAlive(&gRegistry.updateTask))
    TaskCreate(&gRegistry.updateTask, 1, &StencilOrder::Update, 9, nullptr, "StencilOrder::Update");
  if (!TaskIsAlive(&gRegistry.drawTask))
    TaskCreate(&gRegistry.drawTask, 6, &StencilOrder::Draw, 255, nullptr, "StencilOrder::Draw");
}

void EnableGroundClip() {
  // The plane (0, 1, 0, 0) keeps points whose y is 0 or more. The enable call takes a bit mask,
  // and plane 3 is bit 3, hence 8.
  const float ground[4] = {0, 1, 0, 0};
  GfxSetClipPlane(3, ground);
  GfxSetClipPlaneEnable(8);
}

// The draw-thread steps of the ground pass and the clip toggles.
enum Step : uint32_t {
  // 1 and 2 must equal the draw command actions of the same meaning, because StencilOrder::Draw
  // casts the action straight to a step.
  kClipOff = 1,
  kClipOn = 2,
  kMarkDisc,   // save, defaults, colour off, Z test without writes, stencil marks 240
  kClearDisc,  // Z always and written where the mark is, under the screen transform
  kPrologueEnd,
  kWriteBack,  // clip off, save, defaults, colour off, Z test and write
  kEpilogueEnd,
};

void SaveAndApplyDefaults() {
  // One slot is enough because the prologue restores it in kPrologueEnd before the epilogue saves
  // again. The cache must be read before the defaults overwrite it.
  gGround.saved = GfxGetRenderStateCache();
  GfxApplyRenderStateBlock(&gDefaultRenderStates);
  GfxSetColorWriteEnable(0);
  GfxSetZEnable(1);
}

void RunStep(uint32_t step) {
  switch (step) {
    case kClipOff: GfxSetClipPlaneEnable(0); break;
    case kClipOn: GfxSetClipPlaneEnable(8); break;
    case kMarkDisc:
      SaveAndApplyDefaults();
      GfxSetZWriteEnable(0);
      GfxSetStencilEnable(1);
      // The function lets each pixel through, so the depth test alone decides: only where the disc
      // is visible does the pass operation write the mark.
      GfxSetStencilFunc(kCmpAlways, kGroundStencil, 0);
      GfxSetStencilOp(kStencilKeep, kStencilKeep, kStencilReplace);
      GfxSetStencilWriteMask(kGroundStencil);
      break;
    case kClearDisc:
      // Builds on kMarkDisc: colour writes are still off and the stencil test still on. Depth must
      // pass unconditionally, or the quad at the far depth would lose against nearer scene depth.
      GfxSetZFunc(kCmpAlways);
      GfxSetZWriteEnable(1);
      GfxSetStencilFunc(kCmpEqual, kGroundStencil, kGroundStencil);
      GfxSetStencilOp(kStencilKeep, kStencilKeep, kStencilKeep);
      GfxPushScreenTransform();
      break;
    case kPrologueEnd:
      // Balances the push in kClearDisc. The clip plane is enabled after the saved states return,
      // since those states include the clip mask and would replace it.
      GfxPopScreenTransform();
      GfxApplyRenderStateBlock(&gGround.saved);
      EnableGroundClip();
      break;
    case kWriteBack:
      // Clipping goes off before the save, so the states restored by kEpilogueEnd also have it off
      // and nothing drawn afterwards is cut by the ground.
      GfxSetClipPlaneEnable(0);
      SaveAndApplyDefaults();
      GfxSetZWriteEnable(1);
      break;
    case kEpilogueEnd: GfxApplyRenderStateBlock(&gGround.saved); break;
  }
}

void PostStep(int32_t key, uint32_t step) { PushDrawCallback(kPostFogQueue, key, &RunStep, step); }

void PostBatch(int32_t key, int kind, const SysPrimitiveVertex* vertices, int n) {
  // Without a builder only the geometry is skipped. The state steps are still posted, so saves and
  // restores, push and pop stay paired.
  if (!gGround.ready) return;
  gGround.builder.Begin(kind);
  gGround.builder.AddVertices(vertices, n);
  gGround.builder.Draw(kPrimitiveQueue, key, 0, 0);
}

void PostPrologue(int32_t key) {
  // All five posts share one key, so they depend on the queue running equal keys in the order
  // posted. Swapping them would draw a batch under the wrong states.
  PostStep(key, kMarkDisc);
  PostBatch(key, CSysPrimitive::kTriangleList, gGround.disc[0], kDiscTriangles * 3);
  PostStep(key, kClearDisc);
  PostBatch(key, CSysPrimitive::kTriangleStrip, gGround.quad, 4);
  PostStep(key, kPrologueEnd);
}

void PostEpilogue(int32_t key) {
  PostStep(key, kWriteBack);
  PostBatch(key, CSysPrimitive::kTriangleList, gGround.disc[1], kDiscTriangles * 3);
  PostStep(key, kEpilogueEnd);
}
}  // namespace

void InitStencilOrder() {
  gRegistry.count = 0;
  gRegistry.objectCount = 0;
  gRegistry.span = 0;
  gRegistry.enabled = false;
  // Puts the release callback in place, through which a released character's entry gets state -2.
  RegisterCharaListener(&OnStencilOrderCharaReleased);
  BuildGroundPass();
}

void SetStencilOrderEnabled(bool on) { gRegistry.enabled = on; }
bool IsStencilOrderEnabled() { return gRegistry.enabled; }
bool IsStencilOrderActive() {
  return !GetSystemFlag(kFlagMapLoading) && (GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagGameRunning));
}

bool StencilOrderRegister(uint64_t handle, int32_t kind, int32_t mode, uint64_t group, int32_t groupFlag,
                          uint32_t value, const uint32_t* position, float extra, int32_t order, uint64_t anchorChara,
                          uint64_t anchorObject) {
  // Adds an entry or overwrites a known one in place. A known entry still succeeds when the table
  // is full, and it keeps its index.
  if (!Valid(handle, kind)) return false;
  int32_t i = Find(handle, kind);
  if (i < 0) {
    if (gRegistry.count >= kStencilOrderEntries) return false;
    i = gRegistry.count++;
    gRegistry.entries[i] = StencilOrderEntry{};
    // Decided only for a new entry, so a later registration does not undo SetStencilOrderClipFlag.
    // Characters start clipped.
    gRegistry.entries[i].groundClip = kind == 1 && StartsUnclipped(handle) ? 0 : 1;
  }
  StencilOrderEntry& e = gRegistry.entries[i];
  e.handle = handle;
  e.kind = kind;
  e.mode = mode;
  e.group = group;
  e.groupFlag = groupFlag;
  e.value = value;
  e.state = value == 0 ? -1 : -2;
  // With a null position a known entry keeps the words it had, and a new one keeps zeros.
  if (position) std::copy(position, position + 3, e.position);
  e.extra = extra;
  e.order = order;
  e.anchorChara = anchorChara;
  e.anchorObject = anchorObject;
  e.frontCount = e.backCount = 0;
  // Only the sign of order picks the side: -1 goes behind the anchor, 0 or 5 in front. Without a
  // valid anchor both counts stay 0.
  if (Valid(anchorChara, 0) || Valid(anchorObject, 1)) (order < 0 ? e.backCount : e.frontCount) = 1;
  e.stencil = e.key = 0;
  if (gRegistry.count == 1) StartTasks();
  return true;
}

bool RegisterStencilOrderForChara(uint64_t h, uint32_t value, const uint32_t* position, float extra) {
  return StencilOrderRegister(h, 0, 0, 0, 0, value, position, extra, 0, 0, 0);
}
bool RegisterStencilOrderForCharaValue(uint64_t h, int32_t order) {
  return StencilOrderRegister(h, 0, 0, 0, 0, 0, nullptr, 0, order, 0, 0);
}
bool RegisterStencilOrderForEffect(uint64_t h, uint32_t value, const uint32_t* position, float extra, int32_t flag) {
  // Flag 0 gives mode 1, the effect behaviour. Any other flag gives mode 0, which Update ranks
  // like a character and accepts as an anchor.
  return StencilOrderRegister(h, 1, flag == 0 ? 1 : 0, 0, 0, value, position, extra, 0, 0, 0);
}
bool RegisterStencilOrderForEffectValue(uint64_t h, int32_t order, int32_t flag) {
  return StencilOrderRegister(h, 1, flag == 0 ? 1 : 0, 0, 0, 0, nullptr, 0, order, 0, 0);
}
bool RegisterStencilOrderForEffectGroup(uint64_t h, uint64_t group, int32_t groupFlag, int32_t flag) {
  return StencilOrderRegister(h, 1, flag == 0 ? 1 : 0, group, groupFlag, 0, nullptr, 0, 0, 0, 0);
}
bool RegisterStencilOrderForObject(uint64_t h, uint64_t anchorChara, int32_t order) {
  return StencilOrderRegister(h, 1, 1, 0, 0, 0, nullptr, 0, order, anchorChara, 0);
}
bool RegisterStencilOrderForObjectAlt(uint64_t h, uint64_t anchorObject, int32_t order) {
  return StencilOrderRegister(h, 1, 1, 0, 0, 0, nullptr, 0, order, 0, anchorObject);
}

void StencilOrderRemove(uint64_t handle, int32_t kind) {
  const int32_t i = Find(handle, kind);
  if (i >= 0) RemoveAt(i);
}
void UnregisterStencilOrder(uint64_t chara) { StencilOrderRemove(chara, 0); }
void UnregisterStencilOrderObject(uint64_t object) { StencilOrderRemove(object, 1); }

int32_t SetStencilOrderClipFlag(uint64_t handle, int32_t kind, bool on) {
  const int32_t i = Find(handle, kind);
  if (i >= 0) gRegistry.entries[i].groundClip = on ? 1 : 0;
  return i;
}

float GetStencilOrderDepth(uint64_t object) {
  const int32_t i = Find(object, 1);
  // Uses the view stored by the last Update that ran its sort, so the result can lag behind the
  // camera. Real depths are never negative, which makes -1 a clear "not registered".
  return i < 0 ? -1.0f : EntryDepth(gRegistry.entries[i]);
}

void OnStencilOrderCharaReleased(uint64_t chara) {
  const int32_t i = Find(chara, 0);
  // The entry is kept; Update removes it once the handle stops being valid.
  if (i >= 0) gRegistry.entries[i].state = -2;
}

int32_t GetStencilOrderCount() { return gRegistry.count; }
const StencilOrderEntry* GetStencilOrderEntry(int32_t i) {
  return i >= 0 && i < gRegistry.count ? &gRegistry.entries[i] : nullptr;
}
int32_t GetStencilOrderKeySpan() { return gRegistry.span; }
bool AreStencilOrderTasksAlive() { return TaskIsAlive(&gRegistry.updateTask) && TaskIsAlive(&gRegistry.drawTask); }

void StencilOrder::Update(TaskHandle) {
  gRegistry.objectCount = 0;
  for (int32_t i = 0; i < gRegistry.count;) {
    StencilOrderEntry& e = gRegistry.entries[i];
    // Purging comes first, so the indices collected further down stay fixed for the rest of the
    // frame.
    if (!Valid(e.handle, e.kind)) {
      RemoveAt(i);
      continue;
    }
    e.frontTally = e.backTally = e.frontCursor = e.backCursor = 0;
    gRegistry.objectCount += e.kind == 1;
    // Cleared before the activity test, so while ordering is inactive the entries read 0 and apply
    // is not called.
    e.stencil = e.key = 0;
    ++i;
  }
  if (gRegistry.count == 0 || !IsStencilOrderActive()) return;
  if (gHooks.viewMatrix) {
    gHooks.viewMatrix(&gRegistry.view);
  } else {
    MtxIdentity(&gRegistry.view);
  }

  std::vector<Item> sorted;
  std::vector<GroupSlot> groups;
  std::vector<Member> members;
  std::vector<int32_t> anchors;  // anchor entry per slot
  std::vector<Member> attached;  // {entry, anchor slot, depth}
  for (int32_t i = 0; i < gRegistry.count; ++i) {
    StencilOrderEntry& e = gRegistry.entries[i];
    const float depth = EntryDepth(e);
    int32_t anchor = -1;
    // A valid object anchor takes precedence over a character anchor, even if that object turns
    // out not to be registered.
    if (Valid(e.anchorObject, 1)) {
      anchor = Find(e.anchorObject, 1);
    } else if (Valid(e.anchorChara, 0)) {
      anchor = Find(e.anchorChara, 0);
    }
    // Only a registered mode 0 entry can be an anchor. When that fails, or a table is full, the
    // entry falls through and is ordered by group or by its own depth.
    if (anchor >= 0 && gRegistry.entries[anchor].mode == 0 && attached.size() < kStencilOrderAttached) {
      auto slot = std::find(anchors.begin(), anchors.end(), anchor);
      if (slot != anchors.end() || anchors.size() < kStencilOrderAnchors) {
        if (slot == anchors.end()) slot = anchors.insert(anchors.end(), anchor);
        // Attached entries stay out of the main sort. The tally tells the key pass how many steps
        // to reserve on each side of the anchor.
        attached.push_back({i, static_cast<int32_t>(slot - anchors.begin()), depth});
        (e.backCount ? gRegistry.entries[anchor].backTally : gRegistry.entries[anchor].frontTally) += 1;
        continue;
      }
    }
    if (e.group && members.size() < kStencilOrderMembers) {
      auto slot = std::find_if(groups.begin(), groups.end(), [&](const GroupSlot& g) { return g.group == e.group; });
      if (slot == groups.end() && groups.size() < kStencilOrderGroups) {
        float groupDepth = depth;
        Vec3 p;
        // Flag 0 places the group at its own position, or at depth 0 without one. Otherwise the
        // depth of the member that opens the slot counts.
        if (!e.groupFlag) groupDepth = gHooks.groupPosition && gHooks.groupPosition(e.group, &p) ? DepthOf(p) : 0;
        slot = groups.insert(groups.end(), GroupSlot{e.group, 0});
        sorted.push_back({kStencilOrderEntries + static_cast<int32_t>(slot - groups.begin()), groupDepth});
      }
      if (slot != groups.end()) {
        // A member also enters the main sort, but only to obtain its stencil value; its key is
        // replaced later from the group's.
        sorted.push_back({i, depth});
        members.push_back({i, static_cast<int32_t>(slot - groups.begin()), depth});
        continue;
      }
    }
    sorted.push_back({i, depth});
  }
  auto nearer = [](const auto& a, const auto& b) { return a.depth < b.depth; };
  // The sort is stable, so equal depths keep registration order and the table order does not
  // flicker between frames.
  std::stable_sort(sorted.begin(), sorted.end(), nearer);
  std::stable_sort(attached.begin(), attached.end(), nearer);
  std::stable_sort(members.begin(), members.end(), nearer);

  // sum is the next raw key, counted from the nearest item; s is the current stencil value and c
  // the mode last passed. Starting c at 1 lets a leading effect keep 15.
  int32_t sum = 0, s = 15, c = 1;
  const auto inGroup = [&](int32_t i) {
    return std::any_of(members.begin(), members.end(), [&](const Member& m) { return m.entry == i; });
  };
  for (const Item& item : sorted) {
    if (item.index >= kStencilOrderEntries) {
      groups[item.index - kStencilOrderEntries].nextKey = sum;
      sum += kKeyStep;
      continue;
    }
    StencilOrderEntry& e = gRegistry.entries[item.index];
    const int32_t m = e.mode;
    // Front steps are reserved before the anchor takes its key. With two in front and one behind,
    // an anchor at sum 0 gets key 2 * 65536 and the next item starts at 4 * 65536.
    if (m == 0 && e.frontTally > 0) {
      if (c == 0 && s > 0) --s;
      sum += e.frontTally * kKeyStep;
      c = 1;
    }
    // The value drops only on the change from mode 0 to mode 1, so a character at depth 5 gets 15
    // and effects at 14 and 16 both get 14. It stops at 0.
    if (m == 1 && c == 0 && s > 0) --s;
    e.stencil = s;
    e.key = sum;
    // Group members take no step of their own, since the group item already reserved one for all
    // of them.
    if (!inGroup(item.index)) sum += kKeyStep;
    c = m;
    if (m == 0 && e.backTally > 0) {
      sum += e.backTally * kKeyStep;
      // The entries behind the anchor use this lower value. Setting c to 1 lets the next effect
      // share it instead of lowering it again.
      if (s > 0) --s;
      c = 1;
    }
  }
  gRegistry.span = sum;

  // Needs the anchors' raw keys, so it runs after the main pass. For an anchor at step 2 with two
  // in front and one behind, the front entries get steps 0 and 1 by depth, the back one step 3.
  for (const Member& a : attached) {
    StencilOrderEntry& e = gRegistry.entries[a.entry];
    StencilOrderEntry& anchor = gRegistry.entries[anchors[a.slot]];
    if (e.backCount) {
      e.stencil = anchor.stencil > 0 ? anchor.stencil - 1 : 0;
      e.key = anchor.key + (anchor.backCursor + 1) * kKeyStep;
      ++anchor.backCursor;
    } else {
      e.stencil = anchor.stencil;
      e.key = anchor.key + (anchor.frontCursor - anchor.frontTally) * kKeyStep;
      ++anchor.frontCursor;
    }
  }
  for (const Member& m : members) {
    gRegistry.entries[m.entry].key = groups[m.slot].nextKey;
    // Three units keep the toggles of neighbours apart: members at k and k - 3 toggle at k - 1, k
    // + 1 and k - 4, k - 2.
    groups[m.slot].nextKey += 3;
  }
  for (int32_t i = 0; i < gRegistry.count; ++i) {
    StencilOrderEntry& e = gRegistry.entries[i];
    // Reverses the order, because lower keys are drawn first. With three characters the nearest,
    // raw 0, gets base + 3 * 65536 and the farthest, raw 2 * 65536, gets base + 65536.
    e.key = gRegistry.span - e.key + kKeyBase;
    if (gHooks.apply) gHooks.apply(e.handle, e.kind, e.stencil, e.key);
  }
}

int32_t CollectStencilOrderDrawCommands(StencilOrderDrawCommand* out, int32_t capacity) {
  // objectCount comes from the last Update, so an object registered since then does not count yet.
  // With characters alone no ground pass is issued.
  if (gRegistry.count == 0 || gRegistry.objectCount == 0 || !IsStencilOrderActive() || !gRegistry.enabled) return 0;
  int32_t n = 0;
  auto add = [&](int32_t key, int32_t action) {
    // Commands beyond the capacity are dropped silently, and the epilogue, added last, would be
    // the first to go.
    if (n < capacity) out[n++] = {key, action};
  };
  add(kKeyBase - 1, 0);
  for (int32_t i = 0; i < gRegistry.count; ++i) {
    const StencilOrderEntry& e = gRegistry.entries[i];
    if (e.groundClip != 0) continue;
    // The plane is off just for this entry's key: off one unit before it, on again one unit after.
    add(e.key - 1, 1);
    add(e.key + 1, 2);
  }
  add(gRegistry.span + kKeyBase + 0x10000, 3);
  return n;
}

void StencilOrder::Draw(TaskHandle) {
  // Room for two toggles per entry plus prologue and epilogue, 2050 commands, so none is dropped
  // here.
  std::vector<StencilOrderDrawCommand> commands(2 * kStencilOrderEntries + 2);
  const int32_t n = CollectStencilOrderDrawCommands(commands.data(), static_cast<int32_t>(commands.size()));
  for (int32_t i = 0; i < n; ++i) {
    const StencilOrderDrawCommand& c = commands[i];
    switch (c.action) {
      case 0: PostPrologue(c.key); break;
      case 3: PostEpilogue(c.key); break;
      default: PostStep(c.key, static_cast<uint32_t>(c.action)); break;
    }
  }
}
