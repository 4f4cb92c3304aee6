/*
 * Places treasure boxes and search points on the field and keeps one record for each, with handles
 * to its gadget, collider and action scope. AddTreasureBox and AddSearchPoint filter a file row,
 * fill the next record and build the field objects; item pairs given with it go on the shared
 * stack gStack. Models that are not in the character packs yet are filled in by tasks on queue 1.
 * Search points borrow models from the hidden gadgets in gSources, so CreateOriginalSearchGadget
 * has to run before the tasks of the points. ReleaseAllTreasure takes everything down again.
 */
#include "field/object/treasure_boxes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "field/map/weather.h"
#include "field/object/chara_pack_effect.h"
#include "field/object/effect_objects.h"
#include "field/object/field_data_manager.h"
#include "field/object/model_kinds.h"
#include "field/object/treasure_files.h"
#include "field/object/treasure_save.h"
#include "field/object/treasure_sequence.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"

namespace Treasure {

// Only overwrites the fields and releases nothing, so field objects must be gone before a used
// record is reset. -1 stands for no id, no management row and no place on the item stack; 0 is an
// empty handle.
void BASICDATA::Init() {
  id = -1;
  flagBit = 0;
  type = -1;
  manageRow = -1;
  flags = 0;
  x = y = z = 0;
  angle = 0;
  viewDistance = 10000.0f;
  trapGroup = trapStage = 0;
  scopeHeight = 70;
  opened = ownsStackItems = 0;
  itemStackIndex = -1;
  itemCount = 0;
  gadget = 0;
  collider = 0;
  scope = 0;
}

// The base goes first, since it sets the scope height to 70 and would undo the 100 set here.
void SEARCHDATA::Init() {
  BASICDATA::Init();
  scopeHeight = 100;
  maxUses = groupCount = chosenGroup = 0;
}

// Forgets the task handles without ending the tasks; ReleaseAllTreasure kills them before it
// resets the managers.
void MANAGEBASE::Init() {
  taken = state = count = 0;
  currentId = currentBit = -1;
  moneyTotal = coinTotal = subState = 0;
  task = secondTask = 0;
}

void BOXMANAGE::Init() {
  for (BOXDATA& r : records) r.Init();
  MANAGEBASE::Init();
}

void SEARCHMANAGE::Init() {
  for (SEARCHDATA& r : records) r.Init();
  MANAGEBASE::Init();
  std::memset(area, 0, sizeof area);
}

}  // namespace Treasure

using namespace Treasure;

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kScopeArc = 3.9269907f;  // 225 degrees
constexpr int32_t kIconGadget = 1, kIconPlain = 6, kIconSize = 16, kIconValue = 1;
// The one search point moved before placing: management row 1 at this spot.
constexpr int32_t kMovedPointRow = 1;
// Compared with ==, which works because the rows hold whole numbers this small and float stores
// them exactly.
constexpr float kMovedPointFrom[3] = {23311, 1, 4180};
constexpr float kMovedPointTo[2] = {23811, 80};

// Pairs lie without gaps from index 0. A record refers to its share by start index and count, so
// closing a gap means correcting the indices of later boxes.
struct ItemStack {
  ItemPair pairs[kStackPairs] = {};
  int32_t count = 0;
};

BOXMANAGE gBoxes;
SEARCHMANAGE gPoints;
ItemStack gStack;
TaskHandle gViewTask = 0;

int32_t StoryProgress() { return int32_t(base::LoadU32LE(ScenarioGlobalArea())); }

// Both ends belong to the range: with 100 to 200, progress 100 and 200 pass and 201 is outside.
// The values are widened as unsigned, so a large limit is not taken for a negative one.
bool ProgressOutside(FieldRow r, size_t fromAt, size_t toAt) {
  const int64_t progress = int64_t(uint32_t(StoryProgress()));
  return progress < int64_t(r.U32(fromAt)) || progress > int64_t(r.U32(toAt));
}

// Mask 0 allows any weather. Mask 0x10 allows rain only, and a weather name that is not recognised
// has bit 0 and so fails every non-zero mask.
bool WeatherExcludes(uint32_t mask) { return mask != 0 && (mask & GetWeatherBit()) == 0; }

// The gadget's placement: the turn about the vertical axis, then the move.
void PlacementArg(const BASICDATA& b, EffectArg* arg) {
  InitEffectParams(arg);
  MtxRotationY(&arg->matrix, b.angle);
  arg->matrix.m[3][0] = b.x;
  arg->matrix.m[3][1] = b.y;
  arg->matrix.m[3][2] = b.z;
}

template <typename F>
void WithGadgetArg(uint64_t gadget, F&& f) {
  // Runs f on the argument while the record's lock is held. A zero handle, or one that cannot be
  // locked, is skipped silently.
  if (gadget == 0) return;
  if (EffectObjectRecord* r = EffectObjectLock(gadget)) {
    f(r->arg);
    MutexUnlock(&r->lock);
  }
}

// Every model of the gadget at the end of its motion.
void PoseGadgetOpened(uint64_t gadget) {
  EffectChildIterator it;
  for (EffectChildIteratorBegin(&it, gadget); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it)) {
    const uint64_t child = EffectChildIteratorHandle(&it);
    // The length is in thousandths of the unit that the motion time uses: a length of 1500 sets
    // the time to 1.5.
    SceneObjectSetMotionTime(child, SceneObjectGetMotionLength(child) / 1000.0f);
  }
}

// A gadget whose member is not among the character packs yet: the empty
// effect object gets the member once it is there (the task ends when the
// effect object goes first). One load per box at most.
struct GadgetLoad {
  bool used = false;
  TaskHandle task = 0;
  uint64_t effect = 0;
  // A copy of the name, so the task does not depend on the file it came from. Names longer than 63
  // characters are cut.
  char name[64] = {};
  uint8_t opened = 0;
  uint8_t hide = 0;
};
// One per box, and one per source search gadget.
GadgetLoad gLoads[kMaxBoxes + kSourceSearchGadgets];

// The hidden gadgets whose models every search point borrows, one per row
// of the search management file (the first 8), and their loads.
struct SourceGadget {
  uint64_t effect = 0;
  // Points into gLoads and may outlive the load: a finished slot is cleared and can be taken by
  // another gadget. Compare used and effect before trusting it.
  GadgetLoad* load = nullptr;
};
SourceGadget gSources[kSourceSearchGadgets];

// Reaches only the models that exist now, so it has to be called after the member has been loaded
// into the effect.
void HideGadgetModels(uint64_t gadget) {
  EffectChildIterator it;
  for (EffectChildIteratorBegin(&it, gadget); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it))
    if (EffectParam* p = SceneObjectGetParams(EffectChildIteratorHandle(&it))) p->flags |= kSceneFlagHidden;
}

void TaskWorkCreateGadgetByCharaPack(TaskHandle self) {
  auto* load = static_cast<GadgetLoad*>(TaskGetUserData(&self));
  bool done = load == nullptr || !EffectObjectIsActive(load->effect);
  // A failed load leaves done false, and the task tries again on its next run. Posing and hiding
  // wait for success, as the effect has no models before it.
  if (!done && LoadCharaPackMemberInto(load->effect, load->name)) {
    if (load->opened) PoseGadgetOpened(load->effect);
    if (load->hide) HideGadgetModels(load->effect);
    done = true;
  }
  if (!done) return;
  // The slot is freed before the task ends; self is the task's own copy of the handle, so clearing
  // load->task does no harm.
  if (load != nullptr) *load = GadgetLoad{};
  TaskKill(&self);
}

// Returns null when no slot is free or the task cannot be created; the effect then stays empty.
// Priority 200 makes the load run ahead of the point tasks at 190 in the same pass of the queue.
GadgetLoad* StartGadgetLoad(uint64_t effect, const char* name, bool opened, bool hide = false) {
  for (GadgetLoad& load : gLoads) {
    if (load.used) continue;
    load.used = true;
    load.effect = effect;
    std::snprintf(load.name, sizeof load.name, "%s", name);
    load.opened = opened ? 1 : 0;
    load.hide = hide ? 1 : 0;
    // The slot's address is the task's user data, which works because gLoads is a static array
    // that never moves.
    if (!TaskCreate(&load.task, 1, TaskWorkCreateGadgetByCharaPack, 200, &load, "TaskWorkCreateGadgetByCharaPack")) {
      load = GadgetLoad{};
      return nullptr;
    }
    return &load;
  }
  return nullptr;
}

// The point's sparkle: once the source gadget of its row has loaded, a
// borrowed instance of each of its models at the point.
void TaskSearchGadgetOnce(TaskHandle self) {
  // The user data is the point's id and not a pointer, because RemoveAt shifts the records.
  // Looking the id up on each run also ends the task once the point is gone.
  const auto id = int32_t(reinterpret_cast<intptr_t>(TaskGetUserData(&self)));
  SEARCHDATA* p = Treasure::FindSearchPoint(id);
  if (p == nullptr) {
    TaskKill(&self);
    return;
  }
  const SourceGadget* source =
      p->manageRow >= 0 && p->manageRow < kSourceSearchGadgets ? &gSources[p->manageRow] : nullptr;
  // Returning without a kill keeps the task for the next run. The effect comparison rules out a
  // slot that has since passed to another gadget, which would make the point wait for a load that
  // is not its own.
  if (source && source->load && source->load->used && source->load->effect == source->effect &&
      TaskIsAlive(&source->load->task))
    return;
  if (!EffectObjectIsActive(p->gadget)) return;
  EffectObjectRecord* point = EffectObjectGet(p->gadget);
  EffectChildIterator it;
  for (EffectChildIteratorBegin(&it, source ? source->effect : 0); !EffectChildIteratorAtEnd(&it);
       EffectChildIteratorNext(&it)) {
    const uint64_t model = EffectChildIteratorHandle(&it);
    const EffectParam* mp = SceneObjectGetParams(model);
    if (!mp || mp->kind != 1) continue;
    EffectParam b;
    InitEffectParamsForKind(&b, 2);
    b.position[0] = p->x;
    b.position[1] = p->y;
    b.position[2] = p->z;
    b.rotation[1] = p->angle;
    // Names the model to borrow from; the instance has no model data of its own, so the hidden
    // source must stay alive.
    b.kindData = model;
    // Drops the hidden state that comes with the source model's flags and sets 0x10000004: flags
    // of 0x22 become 0x10000004.
    b.flags = (mp->flags & ~0x22u) | 0x10000004u;
    uint64_t h = 0;
    // Created as a child of the point's effect, so releasing that gadget takes the borrowed
    // instances with it.
    SceneObjectCreate(&h, &b, &point->arg, p->gadget);
  }
  // The models are borrowed once; ending here keeps later runs from adding a second set.
  TaskKill(&self);
}

// Makes an empty effect at the point and leaves the models to a task, because the source gadget
// may still be loading. A gadget that is still active is kept, so calling this again adds nothing.
void CreateSearchGadget(SEARCHDATA& p) {
  if (p.gadget != 0 && EffectObjectIsActive(p.gadget)) return;
  EffectArg arg;
  PlacementArg(p, &arg);
  if (!CreateEffectObject(&p.gadget, &arg, 0)) {
    p.gadget = 0;
    return;
  }
  TaskHandle task = 0;
  TaskCreate(&task, 1, TaskSearchGadgetOnce, 190, reinterpret_cast<void*>(intptr_t(p.id)), "TaskSearchGadgetOnce");
}

void ReleaseSourceSearchGadgets() {
  for (SourceGadget& g : gSources) {
    // The load task writes into the effect, so it is ended before the effect is released, but only
    // if the slot still belongs to this source.
    if (g.load && g.load->used && g.load->effect == g.effect) {
      TaskKill(&g.load->task);
      *g.load = GadgetLoad{};
    }
    if (g.effect) EffectObjectRelease(&g.effect, false);
    g = SourceGadget{};
  }
}

// Builds the gadget at once when its member is in the character packs, otherwise an empty effect
// that a load task fills later. A null name gives no gadget, though the caller still makes the
// collider and scope.
void CreateBoxGadget(BOXDATA& b, const char* name) {
  if (b.gadget != 0 && EffectObjectIsActive(b.gadget)) return;
  b.gadget = 0;
  if (name == nullptr) return;
  EffectArg arg;
  PlacementArg(b, &arg);
  if (FindCharaPackMember(name) != nullptr) {
    if (!CreateEffectFromCharaPackMember(&b.gadget, name, &arg)) return;
    if (b.opened) PoseGadgetOpened(b.gadget);
  } else {
    if (!CreateEffectObject(&b.gadget, &arg, 0)) return;
    StartGadgetLoad(b.gadget, name, b.opened != 0);
  }
  WithGadgetArg(b.gadget, [&](EffectArg& a) {
    // Clears 0x10106006 and sets 0x10106004, so bit 0x2 ends up off and the rest on. For an opened
    // box 0x4000 goes off as well, which leaves 0x10102004 of these bits.
    a.flags = (a.flags & 0xefef9ff9u) | 0x10106004u;
    if (b.opened) a.flags &= ~0x4002u;
  });
}

// Does nothing while the old collider is valid. In both callers lift equals the y of half, so the
// box rests on the record's height instead of being centred on it.
void CreateCollider(BASICDATA& b, float lift, const Vec3& half) {
  if (b.collider != 0 && FieldColliderIsValid(b.collider)) return;
  if (!FieldColliderCreate(&b.collider)) return;
  FieldColliderMove(b.collider, Vec3{b.x, b.y + lift, b.z});
  FieldColliderSetBox(b.collider, &half, b.angle);
}

void CreateBoxCollider(BOXDATA& b) { CreateCollider(b, 70.0f, Vec3{70, 70, 80}); }
void CreateSearchCollider(SEARCHDATA& p) { CreateCollider(p, 100.0f, Vec3{100, 100, 100}); }

// Replaces any earlier scope, so it may be called again at will; if no new scope can be made, the
// box stays without one.
void SetupBoxScope(BOXDATA& b, bool withoutGadget) {
  ScopeRelease(&b.scope);
  if (!ScopeCreate(&b.scope, 0)) return;
  int32_t a = int32_t(b.angle / kDegToRad);
  if (a < 0) a += 360;
  // A point `len` away from (x, z) towards the angle `deg`, at the box's height.
  const auto step = [&](float x, float z, int32_t deg, float len) {
    const float r = float(deg) * kDegToRad;
    return Vec3{x + len * std::sin(r), b.y, z + len * std::cos(r)};
  };
  const Vec3 c = step(b.x, b.z, a, 100);
  // A four-sided area in front of the box, wider on the near side. For angle 0 and a box at the
  // origin, c is (0, 100) in x and z, and the corners are about (92, 192), (127, -27), (-127, -27)
  // and (-92, 192).
  const Vec3 points[4] = {step(c.x, c.z, a + 45, 130), step(c.x, c.z, a + 135, 180), step(c.x, c.z, a + 225, 180),
                          step(c.x, c.z, a + 315, 130)};
  ScopeSetPolygon(b.scope, points, 4);
  // Half a turn from the box's own angle: the direction points from the front back towards the
  // box.
  ScopeSetDirection(b.scope, b.angle - 3.14159265358979f, kScopeArc);
  ScopeSetHeight(b.scope, float(b.scopeHeight));
  ScopeSetActInfo(b.scope, withoutGadget ? kIconPlain : kIconGadget, kIconSize, kIconValue);
  ScopeSetFlag(b.scope, kScopeEnabled, true);
  ScopeSetCallback(b.scope, TreasureBoxScopeCallback);
  // The id goes through uint32_t so that a negative one does not fill the upper 32 bits.
  ScopeSetUserData(b.scope, uint64_t(uint32_t(b.id)));
}

// A circle of radius 150 with no direction set, unlike the box scope with its polygon and arc.
void SetupSearchScope(SEARCHDATA& p) {
  ScopeRelease(&p.scope);
  if (!ScopeCreate(&p.scope, 0)) return;
  ScopeSetCircle(p.scope, Vec3{p.x, p.y, p.z}, 150.0f);
  ScopeSetActInfo(p.scope, kIconPlain, kIconSize, kIconValue);
  ScopeSetFlag(p.scope, kScopeEnabled, true);
  ScopeSetCallback(p.scope, SearchScopeCallback);
  ScopeSetHeight(p.scope, float(p.scopeHeight));
  ScopeSetUserData(p.scope, uint64_t(uint32_t(p.id)));
}

void ReleaseFieldObjects(BASICDATA& b) {
  ScopeRelease(&b.scope);
  if (b.gadget != 0) EffectObjectRelease(&b.gadget, false);
  b.gadget = 0;
  FieldColliderRelease(&b.collider);
  b.collider = 0;
}

void ReleaseTreasureItems(const BOXDATA& b) {
  // Only boxes made by data give their pairs back one by one. The pairs of other boxes stay on the
  // stack until ReleaseAllTreasure clears it.
  if (!b.ownsStackItems || b.itemStackIndex < 0 || b.itemCount <= 0) return;
  const int32_t at = b.itemStackIndex, n = b.itemCount;
  if (at + n > gStack.count) return;
  // With 10 pairs, a start of 2 and 3 to remove, pairs 5 to 9 move down to 2 to 6, the last three
  // are zeroed, and a box that started at 5 now starts at 2. The ranges overlap, hence memmove.
  std::memmove(gStack.pairs + at, gStack.pairs + at + n, sizeof(ItemPair) * size_t(gStack.count - at - n));
  gStack.count -= n;
  std::memset(gStack.pairs + gStack.count, 0, sizeof(ItemPair) * size_t(n));
  for (int32_t i = 0; i < gBoxes.count; ++i)
    if (gBoxes.records[i].itemStackIndex > at) gBoxes.records[i].itemStackIndex -= n;
}

// Returns a pointer into the array. It is good only until a removal, which shifts later records
// down.
template <typename Record, int N>
Record* FindIn(Record (&records)[N], int32_t count, int32_t id) {
  for (int32_t i = 0; i < count && i < N; ++i)
    if (records[i].id == id) return &records[i];
  return nullptr;
}

// Closes the gap and keeps the order. Handles move along with their records, so the last slot is
// reset to leave no second owner of them; the objects of record i must already be released. i has
// to lie below *count.
template <typename Record, int N>
void RemoveAt(Record (&records)[N], int32_t* count, int32_t i) {
  for (; i + 1 < *count; ++i) records[i] = records[i + 1];
  records[*count - 1].Init();
  --*count;
}

// Sets the flag on the effect's argument and leaves the models' own flags alone, so showing the
// gadget again does not unhide a model hidden by itself.
void SetGadgetHidden(uint64_t gadget, bool hide) {
  if (!EffectObjectIsActive(gadget)) return;
  WithGadgetArg(gadget, [&](EffectArg& a) {
    if (hide)
      a.flags |= kSceneFlagHidden;
    else
      a.flags &= ~kSceneFlagHidden;
  });
}

void ViewTask(TaskHandle) { TaskViewTreasureStep(); }

}  // namespace

BOXMANAGE& Treasure::GetBoxManage() { return gBoxes; }
SEARCHMANAGE& Treasure::GetSearchManage() { return gPoints; }
BOXDATA* Treasure::FindBox(int32_t id) { return FindIn(gBoxes.records, gBoxes.count, id); }
SEARCHDATA* Treasure::FindSearchPoint(int32_t id) { return FindIn(gPoints.records, gPoints.count, id); }

uint32_t GetWeatherBit() {
  static const char* const kNames[] = {"default", "cloud", "mist", "night", "rain", "snow", "storm", "sunset"};
  const char* weather = GetWeatherName();
  if (weather == nullptr) return 0;
  const auto lower = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch; };
  for (uint32_t i = 0; i < 8; ++i) {
    const char* n = kNames[i];
    // Matches the weather name by its beginning and without regard to case, so "Rain_02" gives 1
    // << 4 = 0x10. A shorter weather name stops at its terminator, which equals no letter.
    size_t k = 0;
    while (n[k] != 0 && lower(weather[k]) == n[k]) ++k;
    if (n[k] == 0) return 1u << i;
  }
  return 0;
}

int32_t RegisterTreasureItem(const ItemPair* pairs, int32_t count) {
  if (pairs == nullptr || count <= 0) return -1;
  const int32_t n = gStack.count;
  // Subtracting avoids an overflow of n + count. A request that would fill the stack to the last
  // pair is refused as well, so at most kStackPairs - 1 pairs are held.
  if (n >= kStackPairs || count >= kStackPairs - n) return -1;
  std::memcpy(gStack.pairs + n, pairs, sizeof(ItemPair) * size_t(count));
  gStack.count = n + count;
  return n;
}
int32_t GetTreasureItemStackCount() { return gStack.count; }
const ItemPair* GetTreasureItemStack() { return gStack.pairs; }

// True does not mean that a box now exists: a row held back by request, progress or weather also
// returns true. False means no row, no free record or an id already in use.
bool AddTreasureBox(int32_t id, FieldRow record, const ItemPair* pairs, int32_t count, const BoxOptions* options,
                    int32_t bit) {
  const BoxOptions o = options ? *options : BoxOptions{};
  using At = TreasureBoxRowAt;
  if (!o.byData && !record) return false;
  if (gBoxes.count >= kMaxBoxes) return false;
  if (!o.byData) {
    if ((record.U32(At::kBits) & kBoxPlaceOnRequest) != 0 && !o.placeFlagged) return true;
    if (ProgressOutside(record, At::kFrom, At::kTo)) return true;
    if (WeatherExcludes(record.U32(At::kWeatherMask))) return true;
  }
  if (FindBox(id) != nullptr) return false;
  BOXDATA& b = gBoxes.records[gBoxes.count++];
  b.Init();
  b.flagBit = bit;
  b.id = id;
  b.type = 0;
  if (record) {
    b.manageRow = record.I32(At::kKind);
    b.flags = record.U32(At::kBits);
    b.x = float(record.I32(At::kX));
    b.y = float(record.I32(At::kY));
    b.z = float(record.I32(At::kZ));
    b.angle = float(record.I32(At::kAngle)) * kDegToRad;
    b.viewDistance = float(record.I32(At::kViewDistance));
    b.trapGroup = record.I32(At::kTrapGroup);
    b.trapStage = record.I32(At::kTrapStage);
    b.itemCount = record.I32(At::kItemCount);
  } else {
    b.flags = kByDataFlags;
  }
  if (o.silent) b.flags |= kBoxSilent;
  if (pairs != nullptr && count > 0) {
    // A full stack does not stop the box: it is placed with a stack index of -1 and keeps the item
    // count from its row.
    const int32_t at = RegisterTreasureItem(pairs, count);
    if (at >= 0) {
      b.itemStackIndex = at;
      b.itemCount = count;
    }
  }
  // A box made by data is a record only and gets no gadget, collider or scope here. Owning its
  // pairs lets DeleteTreasure take them off the stack.
  if (o.byData) {
    b.ownsStackItems = 1;
    return true;
  }
  // Has to be settled before the gadget is made, since it decides the pose, the flags and whether
  // a scope follows. Boxes marked kAlwaysClosed ignore their saved flag.
  b.opened = (b.flags & kAlwaysClosed) == 0 && IsTreasureFlagSet(b.flagBit) ? 1 : 0;
  if (b.manageRow != -1) {
    CreateBoxGadget(b, GetTreasureBoxManageFile().GetName(b.manageRow));
    CreateBoxCollider(b);
  }
  if (!b.opened) SetupBoxScope(b, b.manageRow == -1);
  return true;
}

// As with boxes, true also covers a point that was deliberately not placed; false means no row, no
// free record or a duplicate id.
bool AddSearchPoint(int32_t id, FieldRow record, const ItemPair* pairs, int32_t count, int32_t optionsBit,
                    int32_t bit) {
  using At = SearchPointRowAt;
  if (!record) return false;
  float x = float(record.I32(At::kX)), y = float(record.I32(At::kY));
  const float z = float(record.I32(At::kZ));
  if (record.I32(At::kKind) == kMovedPointRow && x == kMovedPointFrom[0] && y == kMovedPointFrom[1] &&
      z == kMovedPointFrom[2]) {
    x = kMovedPointTo[0];
    y = kMovedPointTo[1];
  }
  if (gPoints.count >= kMaxPoints) return false;
  const uint32_t flags = record.U32(At::kBits);
  // Points with bit 0 set are placed only when the caller passes a non-zero optionsBit.
  if (optionsBit == 0 && (flags & 1) != 0) return true;
  if (ProgressOutside(record, At::kFrom, At::kTo)) return true;
  if (WeatherExcludes(record.U32(At::kWeatherMask))) return true;
  const int32_t chance = record.I16(At::kChance);
  // The roll is 0 to 99 and the point stays away when it is above chance: with 60, rolls 61 to 99
  // lose. From 100 up there is no roll. Each call rolls anew, so the same row can come out
  // differently.
  if (chance < 100 && std::rand() % 100 - chance > 0) return true;
  if ((flags & kPointSilentAndReplaced) == 0 && IsSearchExhausted(bit)) return true;
  // A point at or below the ground shows only once a game flag allows it;
  // the game state keeps no such flag yet, so it stays away.
  if (y <= 0) return true;
  if (FindSearchPoint(id) != nullptr) return false;
  SEARCHDATA& p = gPoints.records[gPoints.count++];
  p.Init();
  p.id = id;
  p.flagBit = bit;
  p.type = 1;
  p.manageRow = record.I32(At::kKind);
  p.flags = flags;
  p.x = x;
  p.y = y;
  p.z = z;
  p.angle = float(record.I16(At::kAngle)) * kDegToRad;
  p.viewDistance = float(record.I32(At::kViewDistance));
  p.trapGroup = record.I32(At::kTrapGroup);
  p.trapStage = record.I32(At::kTrapStage);
  // The row's height replaces the default of 100 from Init, and must be set before
  // SetupSearchScope reads it.
  p.scopeHeight = record.I16(At::kScopeHeight);
  p.opened = 0;
  p.maxUses = record.I16(At::kMaxUses);
  p.groupCount = record.I32(At::kGroupCount);
  p.chosenGroup = 0;
  if (pairs != nullptr && count > 0) {
    const int32_t at = RegisterTreasureItem(pairs, count);
    if (at >= 0) {
      p.itemStackIndex = at;
      p.itemCount = count;
    }
  }
  if (p.manageRow != -1) CreateSearchGadget(p);
  if (p.manageRow != -1 && p.y > 0) CreateSearchCollider(p);
  SetupSearchScope(p);
  return true;
}

// Can be repeated: sources that are still active are kept and only missing ones are made again.
void CreateOriginalSearchGadget() {
  const SearchBoxManageFile& file = GetSearchBoxManageFile();
  const int32_t rows =
      int32_t(file.GetNameCount()) < kSourceSearchGadgets ? int32_t(file.GetNameCount()) : kSourceSearchGadgets;
  for (int32_t i = 0; i < rows; ++i) {
    SourceGadget& g = gSources[i];
    if (EffectObjectIsActive(g.effect)) continue;
    g = SourceGadget{};
    const char* name = file.GetName(i);
    EffectArg arg;
    InitEffectParams(&arg);
    if (name && FindCharaPackMember(name) != nullptr) {
      if (CreateEffectFromCharaPackMember(&g.effect, name, &arg)) HideGadgetModels(g.effect);
    } else if (name && CreateEffectObject(&g.effect, &arg, 0)) {
      g.load = StartGadgetLoad(g.effect, name, false, true);
    }
    // Covers a missing name as well as a failed creation. The row is left at 0 and the remaining
    // rows are still tried.
    if (!EffectObjectIsActive(g.effect)) {
      g.effect = 0;
      DebugPrintf("CreateOriginalSearchGadget(): EFFECT_ARG* is NULL...? (kind=%d, %s)\n", i, name ? name : "");
      continue;
    }
    WithGadgetArg(g.effect, [](EffectArg& a) { a.flags = (a.flags & ~2u) | 0x10000004u; });
  }
}

void CreateWorldSearchGadgets() {
  if (GetSystemFlag(kFlagWorldMap)) CreateOriginalSearchGadget();
}

uint64_t GetSourceSearchGadget(int32_t row) {
  return row >= 0 && row < kSourceSearchGadgets ? gSources[row].effect : 0;
}

void DeleteTreasure(int32_t id) {
  for (int32_t i = 0; i < gBoxes.count; ++i) {
    BOXDATA& b = gBoxes.records[i];
    if (b.id != id) continue;
    // The pairs go first, because the record holds the start index and count. After RemoveAt, b
    // refers to the next box or to a reset slot, so the loop must end here.
    ReleaseTreasureItems(b);
    ReleaseFieldObjects(b);
    RemoveAt(gBoxes.records, &gBoxes.count, i);
    return;
  }
}

void RemoveSearchEntry(int32_t id) {
  for (int32_t i = 0; i < gPoints.count; ++i) {
    if (gPoints.records[i].id != id) continue;
    ReleaseFieldObjects(gPoints.records[i]);
    RemoveAt(gPoints.records, &gPoints.count, i);
    return;
  }
}

// Works from the handles in the records and resets the managers last, as Init would lose those
// handles.
void ReleaseAllTreasure() {
  for (int32_t i = 0; i < gBoxes.count; ++i) ReleaseFieldObjects(gBoxes.records[i]);
  for (int32_t i = 0; i < gPoints.count; ++i) ReleaseFieldObjects(gPoints.records[i]);
  for (MANAGEBASE* m : {static_cast<MANAGEBASE*>(&gBoxes), static_cast<MANAGEBASE*>(&gPoints)}) {
    TaskKill(&m->task);
    TaskKill(&m->secondTask);
  }
  ReleaseSourceSearchGadgets();
  // The load tasks of the boxes are still left; they are killed before their slots are cleared,
  // since they hold pointers to them.
  for (GadgetLoad& load : gLoads) {
    if (load.used) TaskKill(&load.task);
    load = GadgetLoad{};
  }
  gBoxes.Init();
  gPoints.Init();
  gStack = ItemStack{};
}

// Showing the boxes again skips the opened ones: their content was granted.
void SetTreasureHidden(bool hide) {
  // Hiding drops the scopes and showing builds them again from the records. Boxes made by data get
  // no scope back this way. A scope that is still valid is kept, so showing twice changes nothing.
  for (int32_t i = 0; i < gBoxes.count; ++i) {
    BOXDATA& b = gBoxes.records[i];
    if (hide)
      ScopeRelease(&b.scope);
    else if (!ScopeIsValid(b.scope) && !b.opened && !b.ownsStackItems)
      SetupBoxScope(b, b.manageRow == -1);
    SetGadgetHidden(b.gadget, hide);
  }
  for (int32_t i = 0; i < gPoints.count; ++i) {
    SEARCHDATA& p = gPoints.records[i];
    if (hide)
      ScopeRelease(&p.scope);
    else if (!ScopeIsValid(p.scope))
      SetupSearchScope(p);
    SetGadgetHidden(p.gadget, hide);
  }
}

// Switching on builds a new scope without checking whether the box is opened, so the caller has to
// decide that.
void SetBoxScopeActive(int32_t id, bool on) {
  BOXDATA* b = FindBox(id);
  if (b == nullptr) return;
  if (on)
    SetupBoxScope(*b, b->manageRow == -1);
  else
    ScopeRelease(&b->scope);
}

void SetSearchScopeActive(int32_t id, bool on) {
  SEARCHDATA* p = FindSearchPoint(id);
  if (p == nullptr) return;
  if (on)
    SetupSearchScope(*p);
  else
    ScopeRelease(&p->scope);
}

bool IsTreasureSearchBusy() { return gBoxes.state != 0 || gPoints.state != 0; }

// Counts down from the largest int32_t. If only 2147483647 is taken, the answer is 2147483646; at
// most one step is needed per placed box.
int32_t FindFreeTreasureId() {
  int32_t id = 2147483647;
  while (id > 0 && FindBox(id) != nullptr) --id;
  return id;
}

void StartTreasureViewTask() {
  if (!TaskIsAlive(&gViewTask)) TaskCreate(&gViewTask, 1, ViewTask, 128, nullptr, "TaskViewTreasure");
}

void TaskViewTreasureStep() {
  // Both flags gate the whole step: with flag 23 set or flag 1024 clear, the gadgets keep the
  // state of the last step.
  if (GetSystemFlag(23) || !GetSystemFlag(1024)) return;
  const uint64_t player = GetPlayerCharaHandle();
  Vec3 at;
  if (player == 0 || !GetCharaPosition(&player, &at, -1)) return;
  const auto far = [&](const BASICDATA& b) {
    // Height is left out of the distance. Offsets of 300 and 400 give 500, which still counts as
    // near for a view distance of 500.
    const float dx = b.x - at.x, dz = b.z - at.z;
    return std::sqrt(dx * dx + dz * dz) > b.viewDistance;
  };
  for (int32_t i = 0; i < gBoxes.count; ++i) {
    const BOXDATA& b = gBoxes.records[i];
    if (b.manageRow == -1 || !EffectObjectIsActive(b.gadget)) continue;
    const bool beyond = far(b);
    WithGadgetArg(b.gadget, [&](EffectArg& a) {
      // Cleared first so that a box coming back into range loses the bit again. Points further
      // down change only their alpha.
      a.flags &= ~0x800u;
      if (beyond) a.flags |= 0x800u;
      a.colour[3] = beyond ? 0.0f : 1.0f;
    });
  }
  for (int32_t i = 0; i < gPoints.count; ++i) {
    const SEARCHDATA& p = gPoints.records[i];
    if (p.manageRow == -1 || !EffectObjectIsActive(p.gadget)) continue;
    const bool beyond = far(p);
    WithGadgetArg(p.gadget, [&](EffectArg& a) { a.colour[3] = beyond ? 0.0f : 1.0f; });
  }
}
