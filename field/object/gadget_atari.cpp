// Hit-volume sets: the owners' table, the box pool, building, the
// per-frame follow task and removal.
#include "field/object/gadget_atari.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <strings.h>

#include "base/bytes.h"
#include "battle/core/tables/tables.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/map_pool.h"
#include "field/map/map_work.h"
#include "field/object/effect_objects.h"
#include "gfx/model/collision/geometry.h"
#include "gfx/model/collision/shape_world.h"

namespace {

// One pooled hit volume, either free or linked into the list of one set. While it is registered,
// world names the ground world it has to be removed from, which may no longer be the one Build
// would choose now.
struct Box {
  Box* next = nullptr;
  ShapeWorld* world = nullptr;
  // Held in place because the collision object is given a pointer to it; it has to outlive the
  // object's stay in the world.
  std::optional<KW::trBoxShape> shape;
  CollisionObject object;
  // Offset of the cube's centre in the owner's own space, before the owner's rotation.
  Vec3 local{0, 0, 0};
  float edge = 0;
};

struct Set {
  Box* boxes = nullptr;
  uint16_t boxCount = 0;
  uint64_t owner = 0;
  uint8_t* entry = nullptr;  // the "BTL" entry's copy
  uint32_t size = 0;
  char name[96] = {};
  TaskHandle task = 0;
  TaskHandle second = 0;  // never started; killed with the boxes
};

// A set is in use exactly when a table slot points to it. freeBoxes works as a stack: the entries
// from usedBoxes upwards are the free boxes, so with usedBoxes at 5 the next box handed out is
// freeBoxes[5].
struct Atari {
  Set* table[kGadgetAtariSets] = {};
  Set sets[kGadgetAtariSets];
  Box boxes[kGadgetAtariBoxes];
  Box* freeBoxes[kGadgetAtariBoxes] = {};
  int usedBoxes = 0;
};

Atari& A() {
  static Atari* a = [] {
    auto* made = new Atari();
    for (int i = 0; i < kGadgetAtariBoxes; ++i) made->freeBoxes[i] = &made->boxes[i];
    return made;
  }();
  return *a;
}

Set* FreeSet() {
  Atari& a = A();
  for (Set& s : a.sets) {
    bool taken = false;
    for (Set* t : a.table) taken = taken || t == &s;
    if (!taken) return &s;
  }
  return nullptr;
}

float FloatAt(const uint8_t* p) {
  const uint32_t bits = base::LoadU32LE(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// The owner's rotation and translation.
bool OwnerPlacement(uint64_t owner, Quat* rotation, Vec3* translation, Matrix4* matrix) {
  const EffectObjectRecord* r = EffectObjectGet(owner);
  if (!r) return false;
  *matrix = r->arg.matrix;
  QuatFromMatrix(rotation, matrix);
  *translation = Vec3{matrix->m[3][0], matrix->m[3][1], matrix->m[3][2]};
  return true;
}

void Follow(Set* s) {
  Quat rotation;
  Vec3 translation;
  Matrix4 matrix;
  // Without an owner record the boxes stay where they were last put.
  if (!OwnerPlacement(s->owner, &rotation, &translation, &matrix)) return;
  for (Box* b = s->boxes; b; b = b->next) {
    Vec3 turned;
    // The normal transform turns the offset without adding the translation, which is added once
    // below.
    Vec3TransformNormal(&turned, &b->local, &matrix);
    Vec3Add(&b->object.position, &turned, &translation);
    b->object.rotation = rotation;
    b->object.placementFlags |= CollisionObject::kRebuild | CollisionObject::kQuatSet;
  }
}

void FollowTask(TaskHandle self) { Follow(static_cast<Set*>(TaskGetUserData(&self))); }

// Checks the table before binding it, then turns the secondary records into cubes. Returns the
// primary record count, not the number of boxes made; 0 means nothing was built.
int Build(Set* s) {
  ShapeWorld* world = GetSystemFlag(kFlagBattle) ? MapGetGroundWorld(GetMapHandle(0)) : GetSharedGroundWorld();
  if (!world) return 0;
  const base::ByteView set(s->entry, s->size);
  // Entries shorter than 8 bytes are passed as null, so the magic is not read past the end of the
  // copy.
  if (!BTL::CKz5BtlFileMO::CheckMagic(s->size >= 8 ? s->entry : nullptr)) {
    DebugPrintf("hit volumes %s: not a map-object table\n", s->name);
    return 0;
  }
  if (base::Status ok = BTL::CheckBtlSet(set, BTL::CKz5BtlFileMO::kLayout); !ok) {
    DebugPrintf("hit volumes %s: %s\n", s->name, ok.error().ToString().c_str());
    return 0;
  }
  BTL::CKz5BtlFileMO table;
  table.Bind(s->entry);
  Quat rotation;
  Vec3 translation;
  Matrix4 matrix;
  if (table.Count() == 0 || !OwnerPlacement(s->owner, &rotation, &translation, &matrix)) return 0;
  Atari& a = A();
  for (uint32_t i = 0; i < table.SubCount(); ++i) {
    if (a.usedBoxes >= kGadgetAtariBoxes) {
      DebugPrintf("hit volumes %s: no free box for record %u\n", s->name, i);
      break;
    }
    const uint8_t* r = table.SubRecordByIndex(i);
    const float edge = FloatAt(r + 24);
    const Vec3 at{FloatAt(r + 12), FloatAt(r + 16), FloatAt(r + 20)};
    // Written as a negation so that a NaN edge, for which a comparison with > is false, is
    // rejected too.
    if (!(edge > 0.0f) || !std::isfinite(edge) || !std::isfinite(at.x) || !std::isfinite(at.y) ||
        !std::isfinite(at.z)) {
      DebugPrintf("hit volumes %s: record %u is no cube\n", s->name, i);
      continue;
    }
    Box* b = a.freeBoxes[a.usedBoxes++];
    b->local = Vec3{at.x, at.y + 0.4f * edge, at.z};
    b->edge = edge;
    b->shape.emplace(KW::trBoxShape::trBoxShapeCube(edge));
    CollisionObjectDesc desc;
    desc.shape = &*b->shape;
    Vec3Add(&desc.position, &translation, &b->local);
    desc.rotation = rotation;
    CollisionObject::Init(&b->object, desc);
    ShapeWorld::Add(world, &b->object);
    b->world = world;
    // Appended at the end, so the list keeps record order and GadgetAtariBoxAt's index counts the
    // cubes accepted, not the records.
    Box** end = &s->boxes;
    while (*end) end = &(*end)->next;
    *end = b;
    ++s->boxCount;
  }
  TaskCreate(&s->task, 1, FollowTask, 13, s, "TaskWorkGadgetAtari");
  return int(table.Count());
}

void RemoveBoxes(Set* s) {
  if (!s->boxes) return;
  TaskKill(&s->task);
  TaskKill(&s->second);
  s->task = s->second = 0;
  Atari& a = A();
  while (Box* b = s->boxes) {
    s->boxes = b->next;
    // Leaves the world before the shape is destroyed, because the object still refers to it.
    if (b->world) ShapeWorld::Remove(b->world, &b->object);
    b->shape.reset();
    b->world = nullptr;
    b->next = nullptr;
    // Boxes can come back in any order: usedBoxes 5 becomes 4 and this box goes in slot 4, the
    // next to be taken.
    a.freeBoxes[--a.usedBoxes] = b;
  }
  s->boxCount = 0;
}

void FreeSetRecord(int slot) {
  Set* s = A().table[slot];
  RemoveBoxes(s);
  A().table[slot] = nullptr;
  if (s->entry) MemFree(s->entry);
  *s = Set{};
}

}  // namespace

void GadgetAtariInit() {
  for (int i = 0; i < kGadgetAtariSets; ++i)
    if (A().table[i]) FreeSetRecord(i);
}

void LoadGadgetAtari(const FPS4Reader& pack, uint64_t owner, uint32_t flags) {
  Atari& a = A();
  // The last entry is not examined: it is taken to be the pack's end mark.
  for (uint32_t i = 0; i + 1 < pack.GetEntryCount(); ++i) {
    const char* tag = pack.GetEntryTypeTag(i);
    // Matches btl in either case, but not a longer tag such as BTLX.
    if (!pack.HasEntry(i) || !tag || strncasecmp(tag, "BTL", 3) != 0 || tag[3] != '\0') continue;
    int slot = 0;
    while (slot < kGadgetAtariSets && a.table[slot]) ++slot;
    // There are as many sets as slots, so a free slot means FreeSet finds one.
    Set* s = slot < kGadgetAtariSets ? FreeSet() : nullptr;
    const char* name = pack.GetEntryPath(i);
    if (!s) {
      DebugPrintf("hit volumes %s: all %d sets are in use\n", name ? name : "", kGadgetAtariSets);
      return;
    }
    const void* data = pack.GetEntryData(i);
    const uint32_t size = data ? pack.GetEntrySize(i) : 0;
    *s = Set{};
    // An empty entry still gets a 16-byte block; its size stays 0, so Build turns it down.
    s->entry = static_cast<uint8_t*>(MemAlloc(size ? size : 16, 16));
    if (!s->entry) continue;
    if (size) std::memcpy(s->entry, data, size);
    s->size = size;
    std::snprintf(s->name, sizeof s->name, "%s", name ? name : "");
    s->owner = owner;
    // Entered whether or not Build makes boxes, so a set without them still holds a slot until it
    // is freed.
    a.table[slot] = s;
    if (!(flags & kGadgetAtariNoBuild)) Build(s);
  }
}

void GadgetAtariEnable(uint64_t owner, bool on) {
  if (!EffectObjectIsActive(owner)) return;
  for (Set* s : A().table) {
    if (!s || s->owner != owner) continue;
    if (on && !s->boxes) Build(s);
    if (!on && s->boxes) RemoveBoxes(s);
  }
}

void ReleaseGadgetAtari(uint64_t owner) {
  for (int i = 0; i < kGadgetAtariSets; ++i)
    if (A().table[i] && A().table[i]->owner == owner) FreeSetRecord(i);
}

void WorkGadgetAtari() {
  for (Set* s : A().table)
    if (s && s->boxes) Follow(s);
}

int GadgetAtariUsedCount() {
  int n = 0;
  for (Set* s : A().table) n += s ? 1 : 0;
  return n;
}

int GadgetAtariBoxUsedCount() { return A().usedBoxes; }

bool GadgetAtariBoxAt(uint64_t owner, int index, float* position, float* edge) {
  for (Set* s : A().table) {
    if (!s || s->owner != owner) continue;
    int k = 0;
    for (Box* b = s->boxes; b; b = b->next, ++k)
      if (k == index) {
        position[0] = b->object.position.x;
        position[1] = b->object.position.y;
        position[2] = b->object.position.z;
        *edge = b->edge;
        return true;
      }
    return false;
  }
  return false;
}
