// The scene-object pool, creation and release, the per-kind tasks and the
// iterators.
#include "field/object/scene_objects.h"

#include <cstring>
#include <vector>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/object/borrowed_kinds.h"
#include "field/object/effect_objects.h"
#include "field/object/model_kinds.h"
#include "field/object/polygon_kinds.h"
#include "gfx/render/named_camera.h"
#include "script/drema/drema_struct.h"

namespace {

// Keeps a fixed pool of records threaded into one doubly linked list per kind, and hands out
// handles that stop resolving once their slot is freed. Creation copies the parameter block and
// its calcs into a record, asks the kind's create callback and links the object to its owner. From
// then on WorkEffectSystem advances clocks and calcs, while the phase and draw tasks walk a kind's
// list and call the table's callbacks. Release has two steps: the object is marked released, which
// hides it from iterators and active lookups, and SceneObjectFinishRelease then gives the slot
// back.
constexpr uint64_t kSerialWrap = 0x7FFFFFFF;

struct List {
  uint64_t serial = 1;
  SceneObjectRecord* newest = nullptr;
  SceneObjectRecord* oldest = nullptr;
  int count = 0;
};

// free works as a stack: the entries from index used upwards are the vacant slots. Taking one
// reads free[used++] and returning one writes free[--used], so the slot freed last is handed out
// first.
struct Pool {
  SceneObjectRecord records[kSceneObjectSlots];
  uint16_t free[kSceneObjectSlots];
  int used = 0;
  List lists[kSceneObjectKinds];
};

Pool& P() {
  static Pool* p = [] {
    // The value-initialising new zeroes the records, so each handle starts at 0, the mark of a
    // vacant slot.
    auto* pool = new Pool();
    for (int i = 0; i < kSceneObjectSlots; ++i) pool->free[i] = uint16_t(i);
    return pool;
  }();
  return *p;
}

// Phase 0, phase 1, draw priorities and the draw queue of each kind; the
// callbacks come with the kinds.
SceneObjectKind gKinds[kSceneObjectKinds] = {
    {25, -1, 128, 6}, {25, 14, 128, 4}, {13, -1, 128, 4}, {13, -1, 128, 4},
    {-1, 13, 128, 6}, {25, 14, 128, 6}, {25, -1, 128, 6}, {25, -1, 128, 6},
};
// Initialisation follows file order, so the rows above already hold their priorities when the
// callbacks are written into them.
[[maybe_unused]] const bool gKindsFilled =
    (FillModelKinds(&gKinds[1], &gKinds[4], &gKinds[5]), FillPolygonKinds(&gKinds[0], &gKinds[6], &gKinds[7]),
     FillBorrowedKinds(&gKinds[2], &gKinds[3]), true);

// The low 16 bits pick the slot, then the whole handle is compared. A handle kept after its object
// was freed fails here even when the slot is in use again, because the serial or the list differs.
SceneObjectRecord* Find(uint64_t handle) {
  if (handle == 0) return nullptr;
  const int slot = int(handle & 0xFFFF);
  if (slot >= kSceneObjectSlots) return nullptr;
  SceneObjectRecord* r = &P().records[slot];
  return r->handle == handle ? r : nullptr;
}

// A released object stays findable through Find until its release is finished; callers that must
// not touch one in that state come through here.
SceneObjectRecord* FindActive(uint64_t handle) {
  SceneObjectRecord* r = Find(handle);
  return r && !r->released ? r : nullptr;
}

uint32_t Flags(const SceneObjectRecord* r) { return r->params.flags | r->transform->flags; }

// The record keeps only the first 37 flags, so they are copied into a zeroed array of the full
// system size before the shared test reads it.
bool TestSnapshot(const SceneObjectRecord* r, int flag) {
  uint8_t flags[kSystemFlagCount] = {};
  std::memcpy(flags, r->flagSnapshot, sizeof r->flagSnapshot);
  return TestFlagArray(flags, flag);
}

bool Matches(const SceneObjectRecord* r, int flag) {
  if (r->released) return false;
  return flag == kSceneObjectAnyFlag || (Find(r->handle) == r && TestSnapshot(r, flag));
}

bool InBlock(const void* p, const void* begin, size_t size) {
  const auto a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(begin);
  return a >= b && a - b <= size;
}

// Creation step 5: re-points a calc pointer into the record's own blocks;
// a pointer left elsewhere must name script data, else it is dropped.
float* Relocate(float* p, const EffectParam* creator, const EffectCalc* calcs, int count, SceneObjectRecord* r,
                EffectCalcBlock* const* copies) {
  if (p == nullptr) return nullptr;
  const auto a = reinterpret_cast<uintptr_t>(p);
  // The offset within the creator's block is kept: a pointer to its position[1], byte 48, becomes
  // one to position[1] of the record's own params.
  if (InBlock(p, creator, sizeof(EffectParam)))
    return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(&r->params) + (a - uintptr_t(creator)));
  if (calcs && InBlock(p, calcs, size_t(count) * sizeof(EffectCalc))) {
    const size_t off = a - uintptr_t(calcs);
    // The index finds the calc's copy and the remainder the field inside it. A pointer to the very
    // end of the array gives index == count and is dropped, as is one into a calc that got no
    // block.
    const size_t index = off / sizeof(EffectCalc);
    if (index < size_t(count) && copies[index])
      return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(&copies[index]->calc) + off % sizeof(EffectCalc));
    return nullptr;
  }
  return EffectCalcIsScriptData(p) ? p : nullptr;
}

bool DueForRelease(const SceneObjectRecord* r) { return r->params.lifetime > 0.0f && r->params.lifetime <= r->time; }

void RunPhase(SceneObjectRecord* r, const SceneObjectKind& k, int phase) {
  void (*begin)() = phase == 0 ? k.phase0Begin : k.phase1Begin;
  void (*active)(uint64_t) = phase == 0 ? k.phase0Active : k.phase1Active;
  void (*end)() = phase == 0 ? k.phase0End : k.phase1End;
  if (begin) begin();
  if (active && !DueForRelease(r) && !SceneObjectIsSuspended(r->handle)) active(r->handle);
  if (end) end();
}

}  // namespace

SceneObjectKind* GetSceneObjectKind(int kind) {
  return kind >= 0 && kind < kSceneObjectKinds ? &gKinds[kind] : nullptr;
}

// Only records with a handle own an initialised lock, so only those locks are terminated. The free
// stack goes back to slot order and the lists start again empty.
void SceneObjectPoolReset() {
  Pool& p = P();
  for (int i = 0; i < kSceneObjectSlots; ++i) {
    if (p.records[i].handle != 0) MutexTerm(&p.records[i].lock);
    p.records[i].handle = 0;
    p.records[i].next = p.records[i].prev = nullptr;
    p.free[i] = uint16_t(i);
  }
  p.used = 0;
  for (List& l : p.lists) l = List{};
}

uint64_t SceneObjectAlloc(int list) {
  Pool& p = P();
  if (list < 0 || list >= kSceneObjectKinds || p.used >= kSceneObjectSlots) return 0;
  const int slot = p.free[p.used++];
  List& l = p.lists[list];
  // The first object of a list gets serial 2 and a wrap returns to 1, so a handle is never 0,
  // which leaves 0 to mean none. In list 2 with slot 5 that first handle is 0x0002000000020005.
  if (++l.serial >= kSerialWrap) l.serial = 1;
  const uint64_t handle = uint64_t(list) << 48 | (l.serial & 0xFFFFFFFFull) << 16 | uint64_t(slot);
  SceneObjectRecord* r = &p.records[slot];
  r->handle = handle;
  MutexInit(&r->lock);
  r->next = nullptr;
  // New records join at the newest end. Iterators walk from newest to oldest, so an object created
  // during a walk of its own list is not visited by that walk.
  r->prev = l.newest;
  if (l.newest) l.newest->next = r;
  l.newest = r;
  if (!l.oldest) l.oldest = r;
  ++l.count;
  return handle;
}

void SceneObjectFree(uint64_t handle) {
  SceneObjectRecord* r = Find(handle);
  if (!r) return;
  Pool& p = P();
  List& l = p.lists[handle >> 48];
  MutexLock(&r->lock);
  // The neighbours are joined first, then the list ends move if they pointed at this record; a
  // sole record leaves both ends null.
  if (r->next) r->next->prev = r->prev;
  if (r->prev) r->prev->next = r->next;
  if (l.newest == r) l.newest = r->prev;
  if (l.oldest == r) l.oldest = r->next;
  r->next = r->prev = nullptr;
  // Clearing the handle is what makes later lookups fail. The lock has to be unlocked before it is
  // terminated, and the slot goes back on the stack last.
  r->handle = 0;
  MutexUnlock(&r->lock);
  MutexTerm(&r->lock);
  --l.count;
  p.free[--p.used] = uint16_t(handle & 0xFFFF);
}

bool SceneObjectIsValid(uint64_t handle) { return Find(handle) != nullptr; }
bool SceneObjectIsActive(uint64_t handle) { return FindActive(handle) != nullptr; }
bool SceneObjectIsActiveAt(const uint64_t* handle) { return handle && SceneObjectIsActive(*handle); }

bool SceneObjectIsSuspended(uint64_t handle) {
  const SceneObjectRecord* r = FindActive(handle);
  if (!r) return false;
  const uint32_t flags = Flags(r);
  // The stop flag wins over everything; the run-in-pause flag only exempts an object from the
  // system pause. Either flag may come from the parameters or from the placement block.
  return (flags & kSceneFlagStopped) || (GetSystemFlag(kFlagPaused) && !(flags & kSceneFlagRunInPause));
}

SceneObjectRecord* SceneObjectLock(uint64_t handle) {
  SceneObjectRecord* r = Find(handle);
  if (r) MutexLock(&r->lock);
  return r;
}

// Resolves released objects too, as do the work and transform getters below, so a kind can still
// reach its data while it winds an object down.
EffectParam* SceneObjectGetParams(uint64_t handle) {
  SceneObjectRecord* r = Find(handle);
  return r ? &r->params : nullptr;
}

uint8_t* SceneObjectGetWork(uint64_t handle) {
  SceneObjectRecord* r = Find(handle);
  return r ? r->work : nullptr;
}

EffectArg* SceneObjectGetTransform(uint64_t handle) {
  SceneObjectRecord* r = Find(handle);
  return r ? r->transform : nullptr;
}

float SceneObjectGetTime(uint64_t handle) {
  const SceneObjectRecord* r = FindActive(handle);
  return r ? r->time : 0.0f;
}

bool SceneObjectTestFlag(uint64_t handle, int flag) {
  const SceneObjectRecord* r = FindActive(handle);
  return r && TestSnapshot(r, flag);
}

void SceneObjectSetFlagByte(uint64_t handle, int flag, uint8_t value) {
  SceneObjectRecord* r = FindActive(handle);
  if (r && flag >= 0 && flag < kSceneObjectFlagCount) r->flagSnapshot[flag] = value;
}

bool SceneObjectGetMatrix(uint64_t handle, Matrix4* out) {
  const SceneObjectRecord* r = FindActive(handle);
  if (!r) return false;
  const SceneObjectKind& k = gKinds[r->params.kind];
  if (!k.getMatrix) return false;
  k.getMatrix(out, handle);
  return true;
}

int SceneObjectCount() { return P().used; }

uint8_t* SceneObjectGetKindWork(uint64_t handle, int kind) {
  SceneObjectRecord* r = Find(handle);
  return r && r->params.kind == kind ? r->work : nullptr;
}

Matrix4 SceneBillboardMatrix() {
  Matrix4 view, out;
  MtxIdentity(&view);
  if (CameraIsValid(gCurrentFieldCamera)) CameraGetViewMatrix(gCurrentFieldCamera, &view);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = view.m[j][i];
  // The transpose swaps the view's fourth row and fourth column. Clearing both removes the
  // translation and leaves the turn, which for a pure rotation is the inverse of the camera's.
  out.m[0][3] = out.m[1][3] = out.m[2][3] = 0.0f;
  out.m[3][0] = out.m[3][1] = out.m[3][2] = 0.0f;
  out.m[3][3] = 1.0f;
  return out;
}

Matrix4 BuildSceneObjectMatrix(const EffectParam& p, const EffectArg& a, bool billboard) {
  Matrix4 m, r;
  MtxScaling(&m, p.scale[0], p.scale[1], p.scale[2]);
  MtxMultiply(&m, &m, MtxRotationY(&r, p.rotation[1]));
  MtxMultiply(&m, &m, MtxRotationX(&r, p.rotation[0]));
  MtxMultiply(&m, &m, MtxRotationZ(&r, p.rotation[2]));
  // The turn comes after the object's own rotation and before its translation, so the object turns
  // about its own origin and its position is not swung round with the camera.
  if (billboard && (p.flags & kSceneFlagBillboard)) {
    const Matrix4 turn = SceneBillboardMatrix();
    MtxMultiply(&m, &m, &turn);
  }
  MtxMultiply(&m, &m, MtxTranslation(&r, p.position[0], p.position[1], p.position[2]));
  MtxMultiply(&m, &m, &a.matrix);
  return m;
}

void SceneObjectIteratorBegin(SceneObjectIterator* it, int flag, int list) {
  it->flag = flag;
  it->list = list;
  it->current = list >= kSceneObjectAllLists || list < 0 ? 0 : list;
  it->record = P().lists[it->current].newest;
  while (true) {
    while (it->record && !Matches(it->record, flag)) it->record = it->record->prev;
    // Only a walk over all lists moves on to the next kind; a walk of one list ends with it. An
    // ended iterator has a null record.
    if (it->record || it->list != kSceneObjectAllLists || ++it->current >= kSceneObjectKinds) break;
    it->record = P().lists[it->current].newest;
  }
}

void SceneObjectIteratorNext(SceneObjectIterator* it) {
  if (!it->record) return;
  // The step reads the current record's prev link, which SceneObjectFree clears. Freeing that
  // record during a walk would therefore cut off the older objects of its list.
  it->record = it->record->prev;
  while (true) {
    while (it->record && !Matches(it->record, it->flag)) it->record = it->record->prev;
    if (it->record || it->list != kSceneObjectAllLists || ++it->current >= kSceneObjectKinds) break;
    it->record = P().lists[it->current].newest;
  }
}

uint64_t SceneObjectIteratorHandle(const SceneObjectIterator* it) { return it->record ? it->record->handle : 0; }
bool SceneObjectIteratorAtEnd(const SceneObjectIterator* it) { return it->record == nullptr; }

void InitEffectParamsForKind(EffectParam* p, int kind) {
  // The zero fill also sets lifetime to 0, so an object made from the defaults lives until it is
  // released.
  std::memset(p, 0, sizeof *p);
  p->kind = uint8_t(kind);
  p->drawMode = 2;
  for (float& c : p->colour) c = 1.0f;
  const bool polygon = kind == 0 || kind == 7;
  for (float& s : p->scale) s = polygon ? 100.0f : 1.0f;
  if (polygon) {
    p->vertexCount = 4;
    // The corners run round the unit square, one texture coordinate for each of the four vertices.
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::memcpy(p->uv, corners, sizeof p->uv);
  }
  p->motionSpeed = 1.0f;
  p->trailScale = 1.0f;
}

void InitEffectParams(EffectArg* a) {
  std::memset(a, 0, sizeof *a);
  MtxIdentity(&a->matrix);
  for (float& c : a->colour) c = 1.0f;
  a->drawMode = 2;
  a->value96 = -1;
  a->speed = 1.0f;
  a->trailScale = 1.0f;
}

bool SceneObjectCreate(uint64_t* out, const EffectParam* param, EffectArg* transform, uint64_t owner) {
  if (param == nullptr || param->kind >= kSceneObjectKinds) return false;
  *out = SceneObjectAlloc(param->kind);
  if (*out == 0) return false;
  SceneObjectRecord* r = Find(*out);
  MutexLock(&r->lock);
  r->params = *param;
  // Calc copies; a calc without a free block is left out.
  const int count = param->calcs ? param->calcCount : 0;
  // Indexed like the creator's array, with null where no block was free, so Relocate can tell
  // which calcs have a copy.
  std::vector<EffectCalcBlock*> copies(size_t(count), nullptr);
  r->calcHead = r->calcTail = nullptr;
  for (int i = 0; i < count; ++i) {
    EffectCalcBlock* b = EffectCalcAlloc();
    copies[i] = b;
    if (!b) continue;
    b->calc = param->calcs[i];
    // source keeps the address of the creator's calc, not of the copy; release passes it to
    // DremaMarkStructDirty.
    b->source = &param->calcs[i];
    b->prev = r->calcTail;
    if (r->calcTail)
      r->calcTail->next = b;
    else
      r->calcHead = b;
    r->calcTail = b;
  }
  r->name[0] = '\0';
  if (param->name) {
    // The name is cut to 75 characters plus the terminator, and params.name is turned to the
    // record's copy so it no longer depends on the creator's string.
    std::strncpy(r->name, param->name, sizeof r->name - 1);
    r->name[sizeof r->name - 1] = '\0';
    r->params.name = r->name;
  }
  // This needs a pass of its own: a calc may point into a later one, whose copy must exist before
  // the pointer can be moved.
  for (EffectCalcBlock* b = r->calcHead; b; b = b->next) {
    b->calc.target = Relocate(b->calc.target, param, param->calcs, count, r, copies.data());
    b->calc.source = Relocate(b->calc.source, param, param->calcs, count, r, copies.data());
  }
  r->time = 0.0f;
  r->step = 0.0f;
  if (transform) {
    // The caller's block is used in place, not copied, so it must outlive the object.
    r->transform = transform;
  } else {
    InitEffectParams(&r->embedded);
    r->transform = &r->embedded;
  }
  std::memset(r->work, 0, sizeof r->work);
  r->released = 0;
  // The system flags are frozen as they stand at creation; flag iteration and
  // SceneObjectReleaseByFlag later select objects by this snapshot.
  for (int i = 0; i < kSceneObjectFlagCount; ++i) r->flagSnapshot[i] = GetSystemFlag(i) ? 1 : 0;
  const SceneObjectKind& k = gKinds[param->kind];
  // The callback sees a filled record. If it refuses, the calc copies are returned and the lock is
  // dropped before SceneObjectFree, which takes and terminates that lock itself. *out is not
  // reset, so callers must go by the result.
  if (k.create && !k.create(*out)) {
    for (EffectCalcBlock* b = r->calcHead; b;) {
      EffectCalcBlock* next = b->next;
      EffectCalcFree(b);
      b = next;
    }
    r->calcHead = r->calcTail = nullptr;
    MutexUnlock(&r->lock);
    SceneObjectFree(*out);
    return false;
  }
  // The stop flag makes the object count as suspended while RunPhase goes through its phases. It
  // is cleared afterwards only if it was clear before, since the block may belong to the caller.
  const bool wasStopped = (r->transform->flags & kSceneFlagStopped) != 0;
  r->transform->flags |= kSceneFlagStopped;
  if (k.phase0Priority != -1) RunPhase(r, k, 0);
  if (k.phase1Priority != -1) RunPhase(r, k, 1);
  if (!wasStopped) r->transform->flags &= ~kSceneFlagStopped;
  MutexUnlock(&r->lock);
  r->link = EffectLink{};
  // The owner is given the child last, so an object whose creation failed is never linked.
  EffectObjectAdoptChild(owner, *out, &r->link);
  return true;
}

void SceneObjectRelease(uint64_t* handle, bool wait) {
  if (!handle) return;
  SceneObjectRecord* r = FindActive(*handle);
  if (!r) return;
  // Set before anything else, so a second release of the same handle finds no active object and
  // returns.
  r->released = 1;
  for (EffectCalcBlock* b = r->calcHead; b;) {
    EffectCalcBlock* next = b->next;
    DremaMarkStructDirty(reinterpret_cast<uint64_t>(b->source));
    EffectCalcFree(b);
    b = next;
  }
  r->calcHead = r->calcTail = nullptr;
  const SceneObjectKind& k = gKinds[r->params.kind];
  if (k.release) {
    // A kind with a release callback takes over from here: the slot and the caller's handle stay
    // as they are until SceneObjectFinishRelease is called.
    k.release(*handle, wait);
    return;
  }
  SceneObjectFinishRelease(handle);
}

void SceneObjectFinishRelease(uint64_t* handle) {
  SceneObjectRecord* r = handle ? Find(*handle) : nullptr;
  if (!r) return;
  const uint64_t h = *handle;
  DremaMarkStructDirty(reinterpret_cast<uint64_t>(&r->params));
  *handle = 0;
  // The link lives in the record, so it is released before the slot is given back; h keeps the
  // value because the caller's handle is already zero.
  EffectLinkRelease(&r->link, false);
  SceneObjectFree(h);
}

void SceneObjectReleaseByFlag(int flag, bool wait) {
  // Every match is marked urgent before the first one is released, so the release callbacks
  // already see the flag.
  if (wait) {
    SceneObjectIterator it;
    for (SceneObjectIteratorBegin(&it, flag, kSceneObjectAllLists); !SceneObjectIteratorAtEnd(&it);
         SceneObjectIteratorNext(&it))
      it.record->params.flags |= kSceneFlagReleaseUrgent;
  }
  while (true) {
    SceneObjectIterator it;
    // The walk starts afresh after each release, because a release may free records an iterator
    // would stand on. It ends because a released object no longer matches.
    SceneObjectIteratorBegin(&it, flag, kSceneObjectAllLists);
    if (SceneObjectIteratorAtEnd(&it)) break;
    uint64_t h = SceneObjectIteratorHandle(&it);
    SceneObjectRelease(&h, wait);
  }
}

void WorkEffectSystem() {
  SceneObjectIterator it;
  for (SceneObjectIteratorBegin(&it, kSceneObjectAnyFlag, kSceneObjectAllLists); !SceneObjectIteratorAtEnd(&it);
       SceneObjectIteratorNext(&it)) {
    SceneObjectRecord* r = it.record;
    if (SceneObjectIsSuspended(r->handle)) continue;
    r->time += kEffectCalcStep;
    r->step = kEffectCalcStep;
    // Calcs run in the order of the creator's array, after the clock has moved, so the first pass
    // evaluates them at one step and not at 0.
    for (EffectCalcBlock* b = r->calcHead; b; b = b->next) EvaluateEffectCalc(&b->calc, r->time, &r->params);
  }
}

void WorkSceneObjectPhase(int kind, int phase) {
  const List& l = P().lists[kind];
  // count includes released objects that still hold their slot, so the begin and end callbacks
  // keep running until the last one is freed.
  if (l.count == 0) return;
  const SceneObjectKind& k = gKinds[kind];
  void (*begin)() = phase == 0 ? k.phase0Begin : k.phase1Begin;
  void (*suspended)(uint64_t) = phase == 0 ? k.phase0Suspended : k.phase1Suspended;
  void (*active)(uint64_t) = phase == 0 ? k.phase0Active : k.phase1Active;
  void (*end)() = phase == 0 ? k.phase0End : k.phase1End;
  if (begin) begin();
  // Expired objects are only noted during the walk and released after the end callback, which
  // keeps the iterator's links whole. The array cannot overflow, as it has room for the whole
  // pool.
  uint64_t due[kSceneObjectSlots];
  int dueCount = 0;
  SceneObjectIterator it;
  for (SceneObjectIteratorBegin(&it, kSceneObjectAnyFlag, kind); !SceneObjectIteratorAtEnd(&it);
       SceneObjectIteratorNext(&it)) {
    const uint64_t h = it.record->handle;
    if (DueForRelease(it.record)) {
      due[dueCount++] = h;
    } else if (SceneObjectIsSuspended(h)) {
      if (suspended) suspended(h);
    } else if (active) {
      active(h);
    }
  }
  if (end) end();
  // An object that a callback has released in the meantime is skipped, since SceneObjectRelease
  // looks the handle up again.
  for (int i = 0; i < dueCount; ++i) SceneObjectRelease(&due[i], false);
}

void DrawSceneObjects(int kind) {
  if (P().lists[kind].count == 0) return;
  const SceneObjectKind& k = gKinds[kind];
  if (k.drawBegin) k.drawBegin();
  SceneObjectIterator it;
  // Suspended objects are drawn as well, and the hidden flag is not tested here; that is left to
  // the callbacks.
  if (k.drawEach)
    for (SceneObjectIteratorBegin(&it, kSceneObjectAnyFlag, kind); !SceneObjectIteratorAtEnd(&it);
         SceneObjectIteratorNext(&it))
      k.drawEach(it.record->handle);
  if (k.drawEnd) k.drawEnd();
}

namespace {
// This array and the two below are indexed by kind, so raising kSceneObjectKinds needs a new
// string in each.
const char* const kPhase0Names[] = {"TaskWork0Effect 0", "TaskWork0Effect 1", "TaskWork0Effect 2", "TaskWork0Effect 3",
                                    "TaskWork0Effect 4", "TaskWork0Effect 5", "TaskWork0Effect 6", "TaskWork0Effect 7"};
const char* const kPhase1Names[] = {"TaskWork1Effect 0", "TaskWork1Effect 1", "TaskWork1Effect 2", "TaskWork1Effect 3",
                                    "TaskWork1Effect 4", "TaskWork1Effect 5", "TaskWork1Effect 6", "TaskWork1Effect 7"};
const char* const kDrawNames[] = {"TaskDrawEffect 0", "TaskDrawEffect 1", "TaskDrawEffect 2", "TaskDrawEffect 3",
                                  "TaskDrawEffect 4", "TaskDrawEffect 5", "TaskDrawEffect 6", "TaskDrawEffect 7"};
// The kind travels as the task's user value.
int KindOf(TaskHandle self) { return int(reinterpret_cast<uintptr_t>(TaskGetUserData(&self))); }
// Kind 0 becomes a null user value, which KindOf turns back into 0.
void* UserOf(int kind) { return reinterpret_cast<void*>(uintptr_t(kind)); }
}  // namespace

void StartSceneObjectTasks() {
  TaskHandle h = 0;
  TaskCreate(
      &h, 1, [](TaskHandle) { WorkEffectSystem(); }, 200, nullptr, "TaskWorkEffectSystem");
  // The priorities are read once, here. A row with {25, -1, 128, 6} gets a phase 0 task and a draw
  // task on queue 6, but no phase 1 task.
  for (int kind = 0; kind < kSceneObjectKinds; ++kind) {
    const SceneObjectKind& k = gKinds[kind];
    if (k.phase0Priority != -1)
      TaskCreate(
          &h, 1, [](TaskHandle self) { WorkSceneObjectPhase(KindOf(self), 0); }, k.phase0Priority, UserOf(kind),
          kPhase0Names[kind]);
    if (k.phase1Priority != -1)
      TaskCreate(
          &h, 1, [](TaskHandle self) { WorkSceneObjectPhase(KindOf(self), 1); }, k.phase1Priority, UserOf(kind),
          kPhase1Names[kind]);
    if (k.drawPriority != -1)
      TaskCreate(
          &h, k.drawQueue, [](TaskHandle self) { DrawSceneObjects(KindOf(self)); }, k.drawPriority, UserOf(kind),
          kDrawNames[kind]);
  }
}
