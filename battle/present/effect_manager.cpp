/*
 * Owns the battle's effects and effect groups and the data they are built from. An order takes a
 * slot, creates a task and returns a handle of creation frame and slot, and handle lookups compare
 * that frame. A row's data moves from request to packed cache to expanded cache with its reference
 * counts, so creation and release must agree on where a reference lies. EffectUpdate steps the
 * effects; PostEffectUpdate stores finished loads, ticks the caches and runs the effects' late
 * step. Teardown depends on order, because dying effects still call back into the manager.
 */
#include "battle/present/effect_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "battle/core/data_server.h"
#include "battle/core/fsm/heap.h"
#include "battle/core/battle_math.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/column_tables.h"
#include "battle/present/effect_sound.h"
#include "battle/present/effect_task.h"
#include "engine/file/load_file.h"
#include "engine/log.h"
#include "engine/sysflag.h"
#include "engine/packed.h"

namespace BTL {

namespace {
constexpr const char* kEffectHeapTag = kBtlEffectHeapTag;
constexpr const char* kParentLabel = "戦闘エフェクトマネージャ:CTask";
constexpr const char* kExpandLabel = "戦闘エフェクト展開バッファ";
// Set by the constructor and cleared by the destructor if it still names that manager.
CBtlEffectManagerTask* g_manager = nullptr;
// Read once, when Create builds the manager, so ports have to be set before that; a later change
// does not reach a manager that already exists.
EffectPorts g_ports;

// Both per-frame tasks do nothing unless the battle main root runs.
bool RootRunning() {
  const CBtlMainRoot* root = GetBtlMainRoot();
  return root && root->IsBattleRunning();
}
void EffectUpdateTask(TaskHandle self) {
  auto* m = static_cast<CBtlEffectManagerTask*>(TaskGetUserData(&self));
  if (m && RootRunning()) m->EffectUpdate();
}
void PostEffectUpdateTask(TaskHandle self) {
  auto* m = static_cast<CBtlEffectManagerTask*>(TaskGetUserData(&self));
  if (m && RootRunning()) m->PostEffectUpdate();
}

// Removes one occurrence and keeps the order of the rest; a value that is not in the list is
// ignored.
void EraseFirst(std::vector<uint32_t>& list, uint32_t v) {
  auto it = std::find(list.begin(), list.end(), v);
  if (it != list.end()) list.erase(it);
}
}  // namespace

// --- the battle's own answers ----------------------------------------------

EffectEnv::~EffectEnv() = default;

// This number becomes the upper half of each new handle.
int32_t EffectEnv::GetFrame() const {
  CBtlMainState* s = GetBtlMainState();
  return s ? s->GetFrame() : 0;
}

uint32_t EffectEnv::GetRowCount() const {
  CKz5BtlFileEF* t = CKz5BtlFileEF::GetInstance();
  return t && t->GetCount() > 0 ? uint32_t(t->GetCount()) : 0;
}

// Row 0 counts as present even without a table, because effects ordered with it do not take their
// data from a row.
bool EffectEnv::HasRow(int32_t row) const {
  CKz5BtlFileEF* t = CKz5BtlFileEF::GetInstance();
  return row == 0 || (t && t->HasRow(row));
}

bool EffectEnv::IsResident(int32_t row) const {
  CKz5BtlFileEF* t = CKz5BtlFileEF::GetInstance();
  return t && t->IsResident(row);
}

uint32_t EffectEnv::GetMagicKind(int32_t row) const {
  CKz5BtlFileEF* t = CKz5BtlFileEF::GetInstance();
  return t ? t->GetMode(row) : 0;
}

base::ByteView EffectEnv::FindResident(int32_t row) const {
  CKz5BtlFileEF* t = CKz5BtlFileEF::GetInstance();
  return GetResidentGadget(t ? t->GetName(row) : nullptr);
}

CDataObj* EffectEnv::MakeLoad(uint32_t row) { return MakeEffectLoad(row); }

bool EffectEnv::IsLoadFinished(const CDataObj* load) { return load->IsLoaded(); }

base::ByteView EffectEnv::GetLoadData(const CDataObj* load) {
  // Unfinished, failed and missing data all come back as an empty view. A filled view points into
  // the load's own memory, so it is good only as long as the load is.
  if (!load->IsLoaded() || load->IsFailed() || load->GetData() == nullptr) return {};
  return base::ByteView(static_cast<const uint8_t*>(load->GetData()), load->GetSize());
}

void EffectEnv::Log(const char* line) {
  LogPrintf("%s\n", line);
  ::DebugPrintf("%s\n", line);
}

const float* EffectEnv::GetColourPattern(int32_t row, int32_t pattern) const {
  CKz5BtlFileEF* t = CKz5BtlFileEF::GetInstance();
  return t ? t->GetVectorList(row, pattern) : nullptr;
}

bool EffectEnv::IsRowFlag3(int32_t row) const {
  CKz5BtlFileEF* t = CKz5BtlFileEF::GetInstance();
  return t && t->GetFlag3(row);
}

bool EffectEnv::HasMagicCamera(int32_t row) const {
  CKz5BtlFileEF* t = CKz5BtlFileEF::GetInstance();
  return t && t->GetFlag4(row);
}

void EffectEnv::GetMagicCamera(int32_t row, float out[3]) const {
  CKz5BtlFileEF* t = CKz5BtlFileEF::GetInstance();
  out[0] = t ? t->GetFloat1(row) : 0.0f;
  out[1] = t ? t->GetFloat2(row) : 0.0f;
  out[2] = t ? t->GetFloat3(row) : 0.0f;
}

const float* EffectEnv::GetDegenerateColour(int32_t row) const {
  CKz5BtlFileEF* t = CKz5BtlFileEF::GetInstance();
  return t ? t->GetVector1(row) : nullptr;
}

bool EffectEnv::IsBattleFrozen() const {
  if (GetSystemFlag(9)) return true;
  const CBtlMainState* s = GetBtlMainState();
  // Without a main state the battle state reads as 0, which is not one of the frozen states.
  const int32_t state = s ? s->GetBattleState() : 0;
  return state == 4 || state == 5 || state == 12;
}

bool EffectEnv::IsAnyTimeStop() const {
  const CBtlMainState* s = GetBtlMainState();
  return s != nullptr && s->IsAnyTimeStop();
}

EffectObjectPort::~EffectObjectPort() = default;
EffectUnitPort::~EffectUnitPort() = default;

// --- the manager -------------------------------------------------------------

CBtlEffectManagerTask* GetEffectManager() { return g_manager; }

CBtlEffectManagerTask::CBtlEffectManagerTask(CTask* parent, EffectEnv* env) : CTask(parent) {
  env_ = env;
  // An environment made here is deleted by the destructor; one that was passed in stays with the
  // caller and has to outlive the manager.
  if (env_ == nullptr) {
    env_ = new EffectEnv();
    ownEnv_ = true;
  }
  // Taken once and before the Init calls, since the request list, both caches and the resident
  // counters are sized by it.
  rowCount_ = env_->GetRowCount();
  rr_.Init(kRequests, 1, OnIssue, OnComplete, this, rowCount_);
  rr_.SetLoader(Load, Finished);
  rbm_.Init(16, 0x3000000, 0, 3600, rowCount_);
  ebm_.Init(64, 0x2000000, 0, 900, rowCount_);
  // The parent tells later calls what sort of effect it is: 0 holds ordinary effects, 1 system
  // effects and 2 event effects. Mass destruction picks its victims by this parent.
  for (CTask*& p : effectParents_) p = new CTask(this);
  for (CTask*& p : groupParents_) p = new CTask(this);
  (void)kParentLabel;
  // The extra entry lets a row number index the list directly: 100 rows give entries 0 to 100,
  // with 0 for the effects that have no row.
  resident_.assign(size_t(rowCount_) + 1, 0);
  // Filled from the highest number down because slots are taken from the back, so the first order
  // gets slot 0 and the next slot 1. A freed slot goes to the back as well and is the next to be
  // reused.
  for (uint32_t i = kEffectSlots; i > 0; --i) free_.push_back(i - 1);
  for (uint32_t i = kGroupSlots; i > 0; --i) freeGroups_.push_back(i - 1);
  g_manager = this;
}

void SetEffectPorts(const EffectPorts& ports) { g_ports = ports; }

CBtlEffectManagerTask* CBtlEffectManagerTask::Create(CTask* parent) {
  // A second call returns the existing manager and ignores the parent it was given.
  if (g_manager != nullptr) return g_manager;
  auto* m = new CBtlEffectManagerTask(parent, nullptr);
  m->SetObjectPort(g_ports.objects);
  m->SetUnitPort(g_ports.units);
  m->SetSoundPoolFactory(g_ports.sounds ? g_ports.sounds : MakeEffectSePool);
  m->SetHitRegistrar(g_ports.registerHit);
  // Started last, so the frame tasks meet a manager whose ports are already set.
  m->StartFrameTasks();
  return m;
}

void CBtlEffectManagerTask::StartFrameTasks() {
  // Each task is created only if it is not alive, so calling this again does not start a second
  // copy.
  if (updateTask_ == 0 || !TaskIsAlive(&updateTask_))
    TaskCreate(&updateTask_, 1, EffectUpdateTask, 15, this, "CBtlEffectManagerTask::EffectUpdate");
  if (postTask_ == 0 || !TaskIsAlive(&postTask_))
    TaskCreate(&postTask_, 1, PostEffectUpdateTask, 13, this, "CBtlEffectManagerTask::PostEffectUpdate");
}

CBtlEffectManagerTask::~CBtlEffectManagerTask() {
  // The frame tasks hold a bare pointer to this manager, so they are stopped before anything is
  // taken apart.
  if (updateTask_ != 0 && TaskIsAlive(&updateTask_)) TaskKill(&updateTask_);
  if (postTask_ != 0 && TaskIsAlive(&postTask_)) TaskKill(&postTask_);
  // The effects and groups go first: their destructors give their slots and
  // data references back to this manager while it is still whole. Reaped by
  // the task tree, they and their parents have gone already (children
  // first); only those still below the manager are deleted here.
  auto ownChild = [this](const CTask* p) {
    // The pointer is only compared and never followed, since the parent it names may already have
    // been deleted.
    for (const CTask* c = GetFirstChild(); c; c = c->GetNext())
      if (c == p) return true;
    return false;
  };
  for (CTask*& p : effectParents_) {
    if (ownChild(p)) delete p;
    p = nullptr;
  }
  for (CTask*& p : groupParents_) {
    if (ownChild(p)) delete p;
    p = nullptr;
  }
  // With every effect and group gone, the battle's end says whether they
  // gave all their slots and data references back.
  LogReleaseState();
  BtlHeapFree(arrowData_);
  arrowData_ = nullptr;
  // These are the objects made by UsingEffect, which no effect task owns, so they are released
  // here.
  for (const UsingEntry& u : using_)
    if (objects_ != nullptr && objects_->IsAlive(u.handle)) objects_->Release(u.handle, false);
  using_.clear();
  rr_.ReleaseAll();
  rbm_.FreeAll();
  ebm_.FreeAll();
  if (g_manager == this) g_manager = nullptr;
  // The environment goes last because the effects' destructors and the release log above still use
  // it.
  if (ownEnv_) delete env_;
}

uint64_t CBtlEffectManagerTask::CreateEffect(uint32_t parent, int32_t row, int32_t kind, int32_t owner) {
  // A refused order returns 0 and leaves no slot taken and no reference counted.
  if (!ValidRow(row) || !env_->HasRow(row) || free_.empty()) return 0;
  const uint32_t slot = free_.back();
  auto* task = new CBtlEffectTask(effectParents_[parent], this, slot, row, kind, owner);
  free_.pop_back();
  active_.push_back(slot);
  // The creation frame tells apart effects that use the same slot in different frames. For
  // example, slot 3 taken at frame 77 gives the handle 77 << 32 | 3, which no longer resolves once
  // a later frame's effect has that slot.
  const uint32_t serial = uint32_t(env_->GetFrame());
  slots_[slot] = {serial, task};
  if (row != 0) {
    // Exactly one store takes the new reference, and the order of the tests matters: expanded data
    // is preferred, then resident data, then the packed cache, and a load is requested only when
    // none of them has the row. The empty branches are complete, because AddRef has done the work
    // by the time it returns true.
    if (ebm_.AddRef(uint32_t(row), 1)) {
    } else if (env_->IsResident(row)) {
      resident_[size_t(row)] += 1;
    } else if (mystic_) {
      // A mystic order skips the packed cache here and always makes a request of mode 1; OnIssue
      // looks in the cache when that request's turn comes.
      rr_.Request(uint32_t(row), 1);
    } else if (rbm_.AddRef(uint32_t(row), 1)) {
    } else {
      rr_.Request(uint32_t(row), 0);
    }
  }
  // Only gadget effects without a row use the weapon's data, and only they
  // give the count back when placed or destroyed.
  if (row == 0 && (kind == 1 || kind == 5)) arrowUsers_ += 1;
  if (row == 0 && kind == 6) spearUsers_ += 1;
  return uint64_t(serial) << 32 | slot;
}

uint64_t CBtlEffectManagerTask::OrderEffect(int32_t row, int32_t kind, int32_t owner) {
  return CreateEffect(0, row, kind, owner);
}

uint64_t CBtlEffectManagerTask::OrderEffectEvent(int32_t row, int32_t owner) { return CreateEffect(2, row, 4, owner); }

uint64_t CBtlEffectManagerTask::OrderSystemEffect(int32_t row, int32_t colourPattern, int32_t owner) {
  const uint64_t h = CreateEffect(1, row, 0, owner);
  CBtlEffectTask* t = GetEffectTask(h);
  if (t == nullptr) return 0;
  // The lock lasts until the next PostEffectUpdate, which unlocks everything in the expanded
  // cache.
  if (row > 0) ebm_.Lock(uint32_t(row));
  t->SetColourPattern(colourPattern);
  t->Place(nullptr, false, EffectPlaceContext{});
  t->SetEndMode(0, 0);
  return h;
}

void CBtlEffectManagerTask::DestroySystemEffect(uint64_t handle, bool releaseAfterFade) {
  CBtlEffectTask* t = GetEffectTask(handle);
  if (t == nullptr) return;
  // The end mode is changed before Destroy, so that it is already in place when the ending starts.
  if (releaseAfterFade) t->SetEndMode(1, 0);
  t->Destroy(false, false);
}

bool CBtlEffectManagerTask::IsSystemEffectAlive(uint64_t handle) const {
  const CBtlEffectTask* t = GetEffectTask(handle);
  return t != nullptr && t->IsObjectAlive();
}

uint64_t CBtlEffectManagerTask::CreateEffectGroup(int32_t owner, uint32_t effectCapacity, uint32_t bootCapacity) {
  if (freeGroups_.empty()) return 0;
  const uint32_t slot = freeGroups_.back();
  freeGroups_.pop_back();
  activeGroups_.push_back(slot);
  auto* g = new CBtlEffectGroupTask(groupParents_[0], this, slot, owner, effectCapacity, bootCapacity);
  const uint32_t serial = uint32_t(env_->GetFrame());
  groups_[slot] = {serial, g};
  return uint64_t(serial) << 32 | slot;
}

CBtlEffectTask* CBtlEffectManagerTask::GetEffectTask(uint64_t handle) const {
  uint32_t slot = uint32_t(handle);
  uint32_t serial = uint32_t(handle >> 32);
  // A handle whose lower half cannot be a slot is read the other way round, with the slot in the
  // upper half and the frame in the lower. If neither half is a valid slot, nothing is found.
  if (slot >= kEffectSlots) std::swap(slot, serial);
  if (slot >= kEffectSlots) return nullptr;
  const Slot& s = slots_[slot];
  return s.task != nullptr && s.serial == serial ? s.task : nullptr;
}

CBtlEffectTask* CBtlEffectManagerTask::GetEffectTaskBySlot(uint32_t slot) const {
  // No frame is compared, so this gives whatever effect holds the slot now, even if the caller had
  // an earlier one in mind.
  return slot < kEffectSlots ? slots_[slot].task : nullptr;
}

CBtlEffectGroupTask* CBtlEffectManagerTask::GetEffectGroup(uint64_t handle) const {
  const uint32_t slot = uint32_t(handle);
  // Unlike effect handles, group handles are read in one order only: slot low, frame high.
  if (slot >= kGroupSlots) return nullptr;
  const GroupSlot& s = groups_[slot];
  return s.group != nullptr && s.serial == uint32_t(handle >> 32) ? s.group : nullptr;
}

CBtlEffectTask* CBtlEffectManagerTask::GetEffectByIndex(uint32_t i) const {
  // The index counts through the live effects in order of creation and shifts when an earlier one
  // goes, so it should not be kept as an identity.
  return i < active_.size() ? slots_[active_[i]].task : nullptr;
}

CBtlEffectGroupTask* CBtlEffectManagerTask::GetGroupByIndex(uint32_t i) const {
  return i < activeGroups_.size() ? groups_[activeGroups_[i]].group : nullptr;
}

void CBtlEffectManagerTask::SetColorByBtlColorPattern(float* colour, int32_t row, int32_t pattern) const {
  const float* v = colour != nullptr ? env_->GetColourPattern(row, pattern) : nullptr;
  if (v == nullptr) return;
  // The factor is 1/255, so a table value of 255 becomes 1.0 and 51 becomes 0.2. Without a pattern
  // the caller's colour is left as it was.
  for (int i = 0; i < 3; ++i) colour[i] = v[i] * 0.003921569f;
  colour[3] = 1.0f;
}

bool CBtlEffectManagerTask::IsEffectDataReady(int32_t row) const {
  if (!ValidRow(row)) return false;
  // Packed data is enough to count as ready; expanding it is left to GetExpandedEffectData, which
  // can still fail.
  if (ebm_.GetRecord(uint32_t(row))) return true;
  if (!env_->IsResident(row)) return rbm_.GetRecord(uint32_t(row)) != nullptr;
  return !env_->FindResident(row).empty();
}

bool CBtlEffectManagerTask::FindEffectPlacement(uint64_t handle, Vec3* position, float* facing) const {
  const CBtlEffectTask* t = GetEffectTask(handle);
  const Matrix4* w = t ? t->GetObjectMatrix() : nullptr;
  if (w == nullptr) return false;
  *position = {w->m[3][0], w->m[3][1], w->m[3][2]};
  const Vec3& base = GetEffectBaseDir();
  Vec3 d{w->m[0][0], 0.0f, w->m[0][2]};  // the base direction turned, flattened
  const float l = Vec3Length(&d);
  // An axis that points straight up or down has no flat length and is left as zero, which avoids a
  // division by zero.
  if (l > 0.0f) d = {d.x / l, 0.0f, d.z / l};
  Vec3 cross;
  Vec3Cross(&cross, &base, &d);
  float a = Vec3AngleBetween(&base, &d);
  // The angle between two vectors has no sign, so the side is taken from the cross product. With a
  // base of +X and an axis flattened to (0, 0, 1), cross.y is -1 and the quarter turn comes out
  // negative.
  if (cross.y < 0.0f) a = -a;
  *facing = a;
  return true;
}

bool CBtlEffectManagerTask::FindEffectSlotPosition(int32_t slot, Vec3* position) const {
  const CBtlEffectTask* t = slot >= 0 ? GetEffectTaskBySlot(uint32_t(slot)) : nullptr;
  const Matrix4* w = t ? t->GetObjectMatrix() : nullptr;
  if (w == nullptr) return false;
  *position = {w->m[3][0], w->m[3][1], w->m[3][2]};
  return true;
}

int32_t CBtlEffectManagerTask::GetResidentCount(int32_t row) const {
  return ValidRow(row) ? resident_[size_t(row)] : 0;
}

void CBtlEffectManagerTask::FreeEffectSlot(uint32_t slot) {
  // A slot that is already empty is ignored; otherwise a second call would put it on the free list
  // twice and two effects could be given the same slot.
  if (slot >= kEffectSlots || slots_[slot].task == nullptr) return;
  EraseFirst(active_, slot);
  free_.push_back(slot);
  slots_[slot] = {};
}

void CBtlEffectManagerTask::FreeGroupSlot(uint32_t slot) {
  if (slot >= kGroupSlots || groups_[slot].group == nullptr) return;
  EraseFirst(activeGroups_, slot);
  freeGroups_.push_back(slot);
  groups_[slot] = {};
}

void CBtlEffectManagerTask::AddMagicEffect(uint32_t slot) {
  CBtlEffectTask* t = GetEffectTaskBySlot(slot);
  if (t == nullptr) return;
  magic_.push_back(slot);
  // Counted apart from the list so that the number of kind 1 effects is at hand without a search.
  if (env_->GetMagicKind(t->GetRow()) == 1) attackMagic_ += 1;
}

void CBtlEffectManagerTask::RemoveMagicEffect(uint32_t slot) {
  auto it = std::find(magic_.begin(), magic_.end(), slot);
  if (it == magic_.end()) return;
  magic_.erase(it);
  // The row is needed to know whether the effect was counted as kind 1, so this has to run while
  // the slot still holds its task, before FreeEffectSlot.
  CBtlEffectTask* t = GetEffectTaskBySlot(slot);
  if (t != nullptr && env_->GetMagicKind(t->GetRow()) == 1) attackMagic_ -= 1;
}

CBtlEffectTask* CBtlEffectManagerTask::GetMagicEffect(uint32_t i) const {
  return i < magic_.size() ? GetEffectTaskBySlot(magic_[i]) : nullptr;
}

void* CBtlEffectManagerTask::GetExpandedEffectData(int32_t row) {
  if (!ValidRow(row)) return nullptr;
  // Expanded data is returned at once; everything below runs only for the first use of a row or
  // after the cache has let it go.
  if (void* d = ebm_.GetData(uint32_t(row))) return d;
  base::ByteView source;
  int32_t references = 0;
  CBtlEffectBuffer* packed = nullptr;
  if (env_->IsResident(row)) {
    source = env_->FindResident(row);
    references = resident_[size_t(row)];
  } else {
    packed = rbm_.GetRecord(uint32_t(row));
    if (packed == nullptr || packed->references < 16) return nullptr;
    source = base::ByteView(static_cast<const uint8_t*>(packed->data), packed->size);
    references = packed->references;
  }
  if (source.empty()) return nullptr;
  // The unpacked size is checked against what the packed bytes can make
  // before anything is allocated.
  base::Result<uint64_t> size = CheckUnpackedSize(source.data(), source.size());
  // The cache keeps sizes in 32 bits, so anything larger is refused before the casts below could
  // cut it short.
  if (!size || *size > UINT32_MAX) return nullptr;
  // Asked first, so that no memory is taken and nothing unpacked for a row the cache has no room
  // for.
  if (!ebm_.CanAlloc(uint32_t(row), uint32_t(*size))) return nullptr;
  // An unpacked size of 0 still allocates one byte.
  void* block = BtlHeapAlloc(kEffectHeapTag, *size ? size_t(*size) : size_t{1}, kExpandLabel, 16);
  if (block == nullptr) return nullptr;
  // The block belongs to this function until Alloc accepts it, so both failures free it here. The
  // reference counts have not been touched by then, and a later call can try again.
  if (Decompress(block, size_t(*size), source.data(), source.size()) != 0 ||
      !ebm_.Alloc(uint32_t(row), references, uint32_t(*size), block, false)) {
    BtlHeapFree(block);
    return nullptr;
  }
  // The references now live in the expanded cache, so the old count is cleared to keep them from
  // being counted twice. With three effects on a resident row, the cache starts at 3 and the
  // resident count drops to 0; their three releases then find the expanded record first.
  if (packed != nullptr)
    rbm_.ClearRefs(uint32_t(row));
  else
    resident_[size_t(row)] = 0;
  return block;
}

// Takes no reference; the view stays good only while the resident data or the cache record behind
// it does.
base::ByteView CBtlEffectManagerTask::GetPackedEffectData(int32_t row) const {
  if (!ValidRow(row)) return {};
  if (env_->IsResident(row)) return env_->FindResident(row);
  const CBtlEffectBuffer* r = rbm_.GetRecord(uint32_t(row));
  return r ? base::ByteView(static_cast<const uint8_t*>(r->data), r->size) : base::ByteView();
}

void CBtlEffectManagerTask::ReleaseEffectData(int32_t row) {
  // Creation takes no reference for row 0, so there is none to give back.
  if (!ValidRow(row) || row == 0) return;
  // The expanded cache is asked first because expansion moves the references there. A row whose
  // load never arrived falls through to its request.
  if (ebm_.Release(uint32_t(row))) return;
  if (env_->IsResident(row)) {
    if (resident_[size_t(row)] > 0) resident_[size_t(row)] -= 1;
    return;
  }
  if (rbm_.Release(uint32_t(row))) return;
  rr_.Release(uint32_t(row));
}

void CBtlEffectManagerTask::SetAllEffectPause(bool on) {
  // The slots need no null check, because freeing a slot takes it out of the active list and
  // clears its task together.
  for (uint32_t slot : activeGroups_) groups_[slot].group->SetPauseBit(on);
  for (uint32_t slot : active_) slots_[slot].task->SetPauseBit(on);
}

void CBtlEffectManagerTask::StopAll(bool immediate) { DestroyAllEffect(immediate, true); }

void CBtlEffectManagerTask::DestroyAllEffectMystic() {
  // Ending a group or effect can change the active lists, so the loops walk copies and look each
  // slot up again.
  std::vector<uint32_t> groups = activeGroups_;
  for (uint32_t slot : groups)
    if (CBtlEffectGroupTask* g = groups_[slot].group; g && g->GetParent() == groupParents_[0]) g->Destroy(false);
  std::vector<uint32_t> effects = active_;
  for (uint32_t slot : effects)
    if (CBtlEffectTask* t = slots_[slot].task; t && t->GetParent() == effectParents_[0]) t->BeginMysticFade();
}

bool CBtlEffectManagerTask::UsingEffect(int32_t row) {
  // Each row gets one object, so a repeated call just returns true. Failures are not recorded, and
  // the next call tries again.
  for (const UsingEntry& u : using_)
    if (u.row == row) return true;
  if (objects_ == nullptr || !ValidRow(row) || row == 0) return false;
  const base::ByteView packed = env_->FindResident(row);
  if (packed.empty()) return false;
  size_t n = 0;
  void* block = ExpandEffectData(packed, "戦闘エフェクトマネージャ:ガジェットデータ展開用", &n);
  if (block == nullptr) return false;
  EffectObjectParams params;
  MtxIdentity(&params.world);
  params.group = 3;
  const uint64_t h = objects_->Create(block, n, params);
  // The expanded block is needed only for the Create call and is freed whether or not that gave an
  // object.
  BtlHeapFree(block);
  if (h == 0) return false;
  using_.push_back({row, h});
  return true;
}

void CBtlEffectManagerTask::RefreshPartyGadgets() {
  bool changed = false;
  for (int which = 0; which < 2 && units_ != nullptr; ++which) {
    int32_t weapon = 0;
    base::ByteView data;
    // Without a gadget the weapon becomes 0 and the data empty, so taking a weapon off counts as a
    // change like any other.
    if (!units_->GetGadget(which, &weapon, &data)) weapon = 0, data = {};
    // Index 0 is the arrow gadget and 1 the spear. The weapon number decides whether anything
    // changed; the data itself is not compared.
    int32_t& cached = which == 0 ? arrowWeapon_ : spearWeapon_;
    if (weapon == cached) continue;
    cached = weapon;
    changed = true;
    if (which == 0)
      SetArrowSource(data);
    else
      spearSource_ = data;
  }
  // The rebuild goes over every live effect, so it is skipped when both weapons are the same as
  // before.
  if (!changed) return;
  std::vector<uint32_t> effects = active_;
  for (uint32_t slot : effects)
    if (CBtlEffectTask* t = slots_[slot].task) t->RebuildGadgetObject();
}

EffectPlaceContext CBtlEffectManagerTask::MakePlaceContext(int32_t owner, int32_t target) const {
  EffectPlaceContext ctx;
  if (units_ == nullptr) return ctx;
  // An id of 0 means no unit, and its place stays marked as absent. Without a unit port the whole
  // context keeps its defaults.
  if (owner != 0) ctx.owner.present = units_->GetPlace(owner, &ctx.owner);
  if (target != 0) ctx.target.present = units_->GetPlace(target, &ctx.target);
  Vec3 eye;
  // The eye position is fetched because GetCamera fills it; only the rotation goes into the
  // context.
  ctx.hasCamera = units_->GetCamera(&ctx.cameraRot, &eye);
  ctx.hasView = units_->GetView(&ctx.view);
  return ctx;
}

void CBtlEffectManagerTask::DestroyAllEffect(bool immediate, bool keepSystem) {
  // One parent covers ordinary effects and two add the system ones. Event effects sit under parent
  // 2 and are not reached either way.
  const uint32_t parents = keepSystem ? 1 : 2;
  std::vector<uint32_t> groups = activeGroups_;
  // Groups go before effects, and destroying a group also ends its members, so an effect may be
  // told to end twice in one call.
  for (uint32_t slot : groups) {
    CBtlEffectGroupTask* g = groups_[slot].group;
    for (uint32_t p = 0; p < parents; ++p)
      if (g && g->GetParent() == groupParents_[p]) g->Destroy(false);
  }
  std::vector<uint32_t> effects = active_;
  bool any = false;
  for (uint32_t slot : effects) {
    CBtlEffectTask* t = slots_[slot].task;
    for (uint32_t p = 0; p < parents; ++p)
      if (t && t->GetParent() == effectParents_[p]) {
        t->Destroy(immediate, false);
        any = true;
      }
  }
  // Needed only after an immediate end that reached at least one effect.
  if (immediate && any && objects_ != nullptr) objects_->UpdateFlaggedSceneObjects();
}

uint32_t CBtlEffectManagerTask::EndMagicArts(int32_t unit) {
  uint32_t n = 0;
  std::vector<uint32_t> groups = activeGroups_;
  for (uint32_t slot : groups) {
    CBtlEffectGroupTask* g = groups_[slot].group;
    if (g && g->GetParent() == groupParents_[0] && g->GetOwnerId() == unit) {
      // Here the keep test applies, so a kept group that is booted or linked lives on, yet it is
      // counted in the result all the same.
      g->Destroy(true);
      ++n;
    }
  }
  std::vector<uint32_t> effects = active_;
  for (uint32_t slot : effects) {
    CBtlEffectTask* t = slots_[slot].task;
    if (t && t->GetParent() == effectParents_[0] && t->GetOwnerId() == unit) {
      t->Destroy(false, true);
      ++n;
    }
  }
  return n;
}

void CBtlEffectManagerTask::AddBlownUnit(int32_t unit) {
  // Units beyond the limit are not recorded. A unit added twice is stored twice and needs two
  // removals.
  if (blown_.size() < kBlownMax) blown_.push_back(unit);
}

void CBtlEffectManagerTask::RemoveBlownUnit(int32_t unit) {
  auto it = std::find(blown_.begin(), blown_.end(), unit);
  if (it != blown_.end()) blown_.erase(it);
}

bool CBtlEffectManagerTask::IsBlownUnit(int32_t unit) const {
  // A full list answers true for every unit, because units past the limit could not be recorded
  // and can no longer be told from the rest.
  return blown_.size() == kBlownMax || std::find(blown_.begin(), blown_.end(), unit) != blown_.end();
}

// --- per frame -----------------------------------------------------------

void CBtlEffectManagerTask::EffectUpdate() {
  // The sound scale is worked out before the effects are stepped, so they all see the same value
  // during this frame.
  soundScale_ = units_ && units_->IsVoiceActionRunning() ? 0.8f : 1.0f;
  // An effect ordered while this loop runs is not in the copy and gets its first step in the next
  // frame, unless it was given a slot the loop has yet to reach.
  std::vector<uint32_t> effects = active_;
  for (uint32_t slot : effects)
    if (CBtlEffectTask* t = slots_[slot].task) t->FrameUpdate();
}

bool CBtlEffectManagerTask::StoreLoad(CBtlEffectRR* r) {
  if (r->load == nullptr) return false;
  base::ByteView data = env_->GetLoadData(r->load);
  // These two cases can never succeed, so the request is given up. A refusal by the cache at the
  // end of the function is different: the request keeps its references and can be tried again.
  if (data.empty() || data.size() > rbm_.GetRecordLimit()) {
    // A file the cache can never take would hold the only load slot for
    // good: it is dropped with its request, and named once.
    if (std::find(droppedRows_.begin(), droppedRows_.end(), r->row) == droppedRows_.end()) {
      droppedRows_.push_back(r->row);
      char line[320];
      std::snprintf(line, sizeof line, "battle effect: %s %s; its effects stay unplaced", r->load->GetPath(),
                    data.empty() ? "could not be read" : "is larger than the effect file cache takes");
      env_->Log(line);
    }
    // With no references left the request has nobody waiting for it.
    r->references = 0;
    return false;
  }
  return rbm_.Alloc(r->row, r->references, uint32_t(data.size()), data.data(), true);
}

void CBtlEffectManagerTask::PostEffectUpdate() {
  // Locks last for one frame at most, so they are lifted before the caches are ticked.
  ebm_.UnlockAll();
  std::vector<uint32_t> stored;
  for (CBtlEffectRR* r : rr_.GetCompleted()) {
    // Loads that could not be stored on completion are still in this list and get another try each
    // frame.
    if (stored.size() < kRequests && StoreLoad(r)) stored.push_back(r->row);
  }
  // Cancelled after the loop, because removing a request while going through the completed list
  // would disturb it.
  for (uint32_t row : stored) rr_.Cancel(row);
  rr_.Update();
  rbm_.Tick();
  ebm_.Tick();
  // The expanded arrow data is dropped once no effect uses it; its packed source is kept, so it
  // can be expanded again.
  if (arrowData_ != nullptr && arrowUsers_ == 0) {
    BtlHeapFree(arrowData_);
    arrowData_ = nullptr;
    arrowSize_ = 0;
  }
  std::vector<uint32_t> effects = active_;
  for (uint32_t slot : effects)
    if (CBtlEffectTask* t = slots_[slot].task) t->PostUpdate();
}

void CBtlEffectManagerTask::SetArrowSource(base::ByteView packed) {
  // The expanded copy was made from the old source and must go with it, or new arrows would keep
  // the previous weapon's data.
  BtlHeapFree(arrowData_);
  arrowData_ = nullptr;
  arrowSize_ = 0;
  arrowSource_ = packed;
}

base::ByteView CBtlEffectManagerTask::GetArrowGadgetData() {
  // Expanded on first use and then shared. If expansion fails, the pointer stays null, the caller
  // gets an empty view and the next call tries again.
  if (arrowData_ == nullptr && !arrowSource_.empty()) {
    size_t n = 0;
    arrowData_ = ExpandEffectData(arrowSource_, "戦闘エフェクトマネージャタスク:矢ガジェットデータ展開用", &n);
    arrowSize_ = uint32_t(n);
  }
  return arrowData_ ? base::ByteView(static_cast<const uint8_t*>(arrowData_), arrowSize_) : base::ByteView();
}

void CBtlEffectManagerTask::OnIssue(CBtlEffectRR* r, void* user) {
  auto* m = static_cast<CBtlEffectManagerTask*>(user);
  // The row may have reached the packed cache since the request was made. Its references are then
  // moved there and the request is left with none.
  if (r->mode == 1 && m->rbm_.AddRef(r->row, r->references)) r->references = 0;
}

void CBtlEffectManagerTask::OnComplete(CBtlEffectRR* r, void* user) {
  auto* m = static_cast<CBtlEffectManagerTask*>(user);
  // If the data was not stored, the references stay with the request, and PostEffectUpdate tries
  // again from the completed list.
  if (m->StoreLoad(r)) r->references = 0;
}

CDataObj* CBtlEffectManagerTask::Load(uint32_t row, void* user) {
  return static_cast<CBtlEffectManagerTask*>(user)->env_->MakeLoad(row);
}

bool CBtlEffectManagerTask::Finished(const CDataObj* load, void* user) {
  return static_cast<CBtlEffectManagerTask*>(user)->env_->IsLoadFinished(load);
}

void CBtlEffectManagerTask::LogReleaseState() const {
  char line[256];
  if (IsAllReleased()) {
    std::snprintf(line, sizeof line, "battle effects: every effect slot free and every cache reference released");
  } else {
    // Summed in 64 bits over all rows. The arrow and spear user counts are not printed, so a line
    // showing only zeros points to one of those.
    int64_t resident = 0;
    for (int32_t n : resident_) resident += n;
    std::snprintf(line, sizeof line,
                  "battle effects: %zu effects and %zu groups live; references held: packed %lld, expanded %lld, "
                  "resident %lld, requests %zu",
                  active_.size(), activeGroups_.size(), (long long)rbm_.CountReferences(),
                  (long long)ebm_.CountReferences(), (long long)resident,
                  rr_.GetPending().size() + rr_.GetCompleted().size());
  }
  env_->Log(line);
}

// Checks the places where a reference can rest: slots, both caches, requests, resident counts and
// the two gadget user counts. Objects held by UsingEffect are not part of the answer.
bool CBtlEffectManagerTask::IsAllReleased() const {
  if (!active_.empty() || !activeGroups_.empty()) return false;
  if (rbm_.CountReferences() != 0 || ebm_.CountReferences() != 0) return false;
  if (!rr_.GetPending().empty() || !rr_.GetCompleted().empty()) return false;
  for (int32_t n : resident_)
    if (n != 0) return false;
  return arrowUsers_ == 0 && spearUsers_ == 0;
}

}  // namespace BTL
