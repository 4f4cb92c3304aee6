/*
 * Maps names to texture objects, builds texture blocks from header and data pairs, and binds named
 * textures through posted draw commands. A load runs from Load through ReadAndBuild to Build,
 * directly or from a polling task; creating the block registers its objects in the shared
 * dictionary, where a CSysTexObj looks up its entry. Binding happens later, when the draw queue
 * runs a command holding that entry. Teardown therefore goes through a deferred job: names and
 * textures go first, on the draw thread, and the memory afterwards on the work thread. The common
 * render target registers its texture in the same dictionary.
 */
#include "gfx/device/texture/texture_dictionary.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/load_file.h"
#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/front/sys_primitive.h"

namespace {
constexpr uint32_t kEntryBytes = sizeof(TexDicEntry);
static_assert(sizeof(TexDicEntry) == 120, "a dictionary entry is 120 bytes");
}  // namespace

// ---- the name dictionary ------------------------------------------------------------

bool KW::UTIL::TexDic::Init() {
  // A second call keeps the existing entries. The lock and buckets are set up after the two steps
  // that can fail, so a failed Init leaves no lock behind and ready_ false, and the other methods
  // then return early.
  if (ready_) return true;
  size_t bytes = FixedPool::BytesNeeded(kEntryBytes, kEntries, 8);
  poolMemory_ = MemAlloc(bytes, 16);
  if (!poolMemory_) return false;
  if (!FixedPool::Init(&pool_, poolMemory_, bytes, kEntryBytes, 8, 0)) {
    MemFree(poolMemory_);
    poolMemory_ = nullptr;
    return false;
  }
  MutexInit(&lock_);
  for (IntrusiveList& b : buckets_) IntrusiveList::Init(&b, uint16_t(offsetof(TexDicEntry, link)));
  ready_ = true;
  return true;
}

// Entries are dropped together with the pool memory, whatever they still hold. The texture objects
// belong to their blocks and are not touched.
void KW::UTIL::TexDic::Term() {
  if (!ready_) return;
  ready_ = false;
  FixedPool::Term(&pool_);
  MemFree(poolMemory_);
  poolMemory_ = nullptr;
  MutexTerm(&lock_);
}

// Register and Unregister call this while already holding lock_, so the mutex must let the same
// thread take it again.
KW::UTIL::TexDicEntry* KW::UTIL::TexDic::Find(const char* name) {
  if (!ready_ || !name) return nullptr;
  MutexGuard guard(&lock_);
  uint32_t h = Hash(name);
  IntrusiveList* bucket = &buckets_[h % kBuckets];
  for (void* r = IntrusiveList::Next(bucket, nullptr); r; r = IntrusiveList::Next(bucket, r)) {
    TexDicEntry* e = static_cast<TexDicEntry*>(r);
    // One bucket mixes different hashes, so the full hash decides: 65 and 2092 both fall in bucket
    // 65 (2092 - 2027).
    if (e->hash == h) return e;
  }
  return nullptr;
}

KW::UTIL::TexDicEntry* KW::UTIL::TexDic::Register(const char* name, CTextureBase* object) {
  if (!ready_ || !name) return nullptr;
  MutexGuard guard(&lock_);
  uint32_t h = Hash(name);
  TexDicEntry* entry = Find(name);
  bool created = false;
  if (!entry) {
    void* block = FixedPool::Alloc(&pool_);
    if (!block) return nullptr;
    entry = new (block) TexDicEntry{};
    created = true;
  }
  bool placed = false;
  // Unregister can leave a gap, which the next object fills, so slot order need not be
  // registration order. With slots 0 to 7 full and slot 3 freed, the next object lands in slot 3.
  for (CTextureBase*& slot : entry->objects) {
    if (slot == object) return entry;
    if (!slot) {
      slot = object;
      placed = true;
      break;
    }
  }
  if (!placed) return nullptr;  // an existing entry: eight objects already
  // A new entry starts with eight empty slots, so placing its first object succeeds and the entry
  // is linked in here. The lock is still held, so no lookup meets it before its hash and name are
  // set.
  if (created) {
    IntrusiveList::PushBack(&buckets_[h % kBuckets], entry);
    entry->hash = h;
    std::strncpy(entry->name, name, sizeof entry->name - 1);
    entry->name[sizeof entry->name - 1] = '\0';
  }
  return entry;
}

// Clears at most one slot, and gives the entry back to the pool once its eight slots are empty.
// Entry pointers kept elsewhere are stale from then on, so references and posted binds must be
// finished with by that time.
void KW::UTIL::TexDic::Unregister(const char* name, CTextureBase* object) {
  if (!ready_ || !name) return;
  MutexGuard guard(&lock_);
  TexDicEntry* entry = Find(name);
  if (!entry) return;
  for (CTextureBase*& slot : entry->objects) {
    if (slot == object) {
      slot = nullptr;
      break;
    }
  }
  for (CTextureBase* slot : entry->objects)
    if (slot) return;
  // The bucket is derived from the stored hash, so the entry has to be unlinked before the hash is
  // cleared.
  IntrusiveList::Remove(&buckets_[entry->hash % kBuckets], entry);
  entry->hash = 0;
  entry->name[0] = '\0';
  FixedPool::Free(&pool_, entry);
}

KW::CTextureBase* KW::UTIL::TexDic::GetTexture(const TexDicEntry* entry) {
  if (!ready_ || !entry) return nullptr;
  MutexGuard guard(&lock_);
  // Empty slots are skipped: when the object in slot 0 is unregistered, the next one still present
  // answers for the name.
  for (CTextureBase* slot : entry->objects)
    if (slot) return slot;
  return nullptr;
}

uint32_t KW::UTIL::TexDic::FreeEntries() { return ready_ ? FixedPool::CountFree(&pool_) : 0; }

KW::UTIL::TexDic* GetSharedTexDic() {
  // Initialising a local static is thread-safe, so concurrent first callers get the same
  // dictionary. If Init fails the pointer is still returned, and lookups and registrations on it
  // give null.
  static KW::UTIL::TexDic* dic = [] {
    auto* d = new KW::UTIL::TexDic;  // kept until the process ends
    d->Init();
    return d;
  }();
  return dic;
}

TexDicEntry* FindTextureEntry(CSysTexDic*, const char* name) { return GetSharedTexDic()->Find(name); }

KW::CTextureBase* TexDicEntryGetTexture(const TexDicEntry* entry) { return GetSharedTexDic()->GetTexture(entry); }

// ---- texture-dictionary files ---------------------------------------------------------

namespace {

// Device paths are stored without "sim:/", which the file handles add back.
std::string StripDevice(const char* path) {
  // Cuts five characters without comparing them: "sim:/tex/a.txm" becomes "tex/a.txm", and a path
  // of five characters or fewer becomes empty. The path must not be null.
  size_t len = std::strlen(path);
  return len > 5 ? std::string(path + 5) : std::string();
}

// The data copy comes from the main heap and the rest from MemAlloc, so each goes back to its own
// allocator. A block that was created must have been through ReleaseTexturesFromBlock first,
// because its objects live in the work area and its names in the header.
void FreeRecord(CSysTexDic::BlockRecord* r) {
  MemFree(r->work);
  MemFree(r->header);
  MainHeapFree(r->data);
  MemFree(r);
}

// Draw thread, after the frame that may still use the textures.
bool ReleaseRecordJob(void* user) {
  auto* r = static_cast<CSysTexDic::BlockRecord*>(user);
  // The flag lets the job be called repeatedly for one record: the block is released on the first
  // call, and later calls just ask again whether textures are pending.
  if (!r->released) {
    r->released = true;
    ReleaseTexturesFromBlock(&r->block);
  }
  return !TextureReleasePending();
}

// Work thread, afterwards.
bool FreeRecordCompletion(void* user) {
  FreeRecord(static_cast<CSysTexDic::BlockRecord*>(user));
  return true;
}

}  // namespace

void CSysTexDic::Load(const char* headerPath, const char* dataPath, bool sync) {
  sync_ = sync;
  loaded_ = false;
  headerPath_ = StripDevice(headerPath);
  dataPath_ = StripDevice(dataPath);
  // On an early return a handle already opened stays in its member until Release gives it back.
  if (!FileHandle(&headerFile_, headerPath_.c_str())) return;
  if (!FileHandle(&dataFile_, dataPath_.c_str())) return;
  if (sync) {
    FileHandleLoad(&headerFile_, true);
    FileHandleLoad(&dataFile_, true);
    ReadAndBuild();
    ReleaseHandles();
    return;
  }
  // The task reads these fields on its first run, so they are set before it is created.
  firstStep_ = true;
  countdown_ = 10;
  TaskCreate(&task_, 1, &CSysTexDic::TaskLoad, 129, this, "TaskLoad");
}

bool CSysTexDic::ReadAndBuild() {
  uint32_t headerSize = FileHandleGetSize(&headerFile_, false);
  uint32_t dataSize = FileHandleGetSize(&dataFile_, false);
  // At least one byte is requested, so an empty file is not mistaken for a failed allocation.
  void* header = MainHeapAlloc(headerSize ? headerSize : 1);
  void* data = MainHeapAlloc(dataSize ? dataSize : 1);
  bool ok = header && data && FileHandleReadPart(&headerFile_, header, 0, headerSize, false, true) &&
            FileHandleReadPart(&dataFile_, data, 0, dataSize, false, true) && Build(header, headerSize, data, dataSize);
  // Build works on its own copies, so both buffers are freed here whether it succeeded or not.
  MainHeapFree(header);
  MainHeapFree(data);
  return ok;
}

void CSysTexDic::ReleaseHandles() {
  if (FileHandleIsValid(&headerFile_)) FileHandleRelease(&headerFile_, false);
  if (FileHandleIsValid(&dataFile_)) FileHandleRelease(&dataFile_, false);
  headerFile_ = 0;
  dataFile_ = 0;
}

// Runs once per pass of queue 1. Runs 1 to 10 count down, run 11 requests both files, and from run
// 12 on it polls, so the block exists at the earliest after run 12.
void CSysTexDic::TaskLoad(TaskHandle self) {
  auto* dic = static_cast<CSysTexDic*>(TaskGetUserData(&self));
  if (dic->countdown_ > 0) {
    --dic->countdown_;
    return;
  }
  if (dic->firstStep_) {
    dic->firstStep_ = false;
    FileHandleLoad(&dic->headerFile_, false);
    FileHandleLoad(&dic->dataFile_, false);
    return;
  }
  // While either file has no data the task stays alive, until Release kills it.
  if (!FileHandleHasData(&dic->headerFile_) || !FileHandleHasData(&dic->dataFile_)) return;
  // The result is not needed: a failed build leaves loaded_ false, and the task ends either way.
  // References to this dictionary then keep polling until they are released.
  dic->ReadAndBuild();
  dic->ReleaseHandles();
  TaskKill(&self);
}

bool CSysTexDic::Build(const void* header, size_t headerSize, const void* data, size_t dataSize) {
  if (!header || !data) return false;
  auto* r = static_cast<BlockRecord*>(MemAlloc(sizeof(BlockRecord), 16));
  if (!r) return false;
  *r = BlockRecord{};
  // The header is converted to machine order in place and the block keeps pointing into it, so it
  // needs a copy that lives as long as the record.
  r->header = static_cast<uint8_t*>(MemAlloc(headerSize ? headerSize : 1, 16));
  r->data = static_cast<uint8_t*>(MainHeapAlloc(dataSize ? dataSize : 1));
  r->headerSize = headerSize;
  r->dataSize = dataSize;
  if (!r->header || !r->data) {
    FreeRecord(r);
    return false;
  }
  std::memcpy(r->header, header, headerSize);
  std::memcpy(r->data, data, dataSize);
  uint32_t workSize = 0;
  // A damaged header or image is named once, with the file and the offset.
  const std::string headerName = headerPath_.empty() ? "texture block" : headerPath_;
  const std::string dataName = dataPath_.empty() ? "texture data" : dataPath_;
  if (base::Status st = CheckTextureBlockHeader(r->header, headerSize); !st) {
    DebugPrintf("texture block refused: %s\n", st.error().In(headerName).ToString().c_str());
    FreeRecord(r);
    return false;
  }
  workSize = GetTextureBlockWorkSize(r->header, headerSize);
  // One texture needs 32 bytes of work area, a block without textures 0. The 16-byte minimum still
  // gives such a block an address, since a null end means refusal below.
  r->work = MemAlloc(workSize ? workSize : 16, 16);
  std::vector<base::Error> problems;
  void* end = r->work ? CreateTexturesFromBlock(&r->block, r->header, headerSize, r->data, dataSize, r->work, &problems)
                      : nullptr;
  // An image that makes no texture is logged but does not fail the build; only a null end does.
  for (base::Error& e : problems) DebugPrintf("texture not made: %s\n", e.In(dataName).ToString().c_str());
  if (!end) {
    FreeRecord(r);
    return false;
  }
  if (record_) {
    // Built again without a release: the former block goes the usual way.
    DeferToRenderThread(&FreeRecordCompletion, &ReleaseRecordJob, record_, false);
  }
  // Until the deferred job runs, the former block's names are registered beside the new ones, so a
  // shared name usually still yields the former object from its earlier slot.
  record_ = r;
  loaded_ = true;
  return true;
}

// The task is killed before the handles go because it reads them on each polling run. The record
// then belongs to the deferred job, so the pointer is dropped here; its names can still be found
// until that job has run.
void CSysTexDic::Release() {
  if (TaskIsAlive(&task_)) TaskKill(&task_);
  ReleaseHandles();
  if (loaded_ && record_) DeferToRenderThread(&FreeRecordCompletion, &ReleaseRecordJob, record_, false);
  record_ = nullptr;
  loaded_ = false;
}

// ---- named texture references ---------------------------------------------------------

namespace {

// The object is looked up when the command runs, not when it is posted. If the entry holds none by
// then, the stage keeps the texture it had.
void BindEntryCommand(void* entry, uint32_t stage) {
  if (KW::CTextureBase* t = TexDicEntryGetTexture(static_cast<TexDicEntry*>(entry))) t->Bind(int(stage));
}

void UnbindCommand(void*, uint32_t stage) { GfxSetTexture(int(stage), nullptr); }

}  // namespace

bool CSysTexObj::Init(const char* name, CSysTexDic* owner) {
  // A poll left from an earlier Init would write its result into this object, so it is stopped
  // before the fields change.
  if (TaskIsAlive(&task_)) TaskKill(&task_);
  owner_ = owner;
  name_ = name ? name : "";
  entry_ = nullptr;
  alpha_ = 1.0f;
  // A synchronous owner is asked at once. If its load failed the result is false with no entry, so
  // IsValid has to be checked as well.
  if (owner && owner->IsSync()) {
    entry_ = FindTextureEntry(owner, name_.c_str());
    return owner->IsLoaded() && !entry_;
  }
  if (owner) {
    // The fade starts at 0 even if the owner has already loaded, because the lookup waits for the
    // task's first run.
    alpha_ = 0.0f;
    TaskCreate(&task_, 1, &CSysTexObj::TaskPoll, 129, this, "TaskLoad");
    return false;
  }
  entry_ = GetSharedTexDic()->Find(name_.c_str());
  return false;
}

void CSysTexObj::TaskPoll(TaskHandle self) {
  auto* obj = static_cast<CSysTexObj*>(TaskGetUserData(&self));
  if (!obj->owner_ || !obj->owner_->IsLoaded()) return;
  // Looked up once: a missing name leaves the entry null and still ends the task, so IsLoading
  // turns false while IsValid stays false.
  obj->entry_ = FindTextureEntry(obj->owner_, obj->name_.c_str());
  TaskKill(&self);
}

void CSysTexObj::Release() {
  if (TaskIsAlive(&task_)) TaskKill(&task_);
  entry_ = nullptr;
  owner_ = nullptr;
}

void CSysTexObj::Set(int queue, int32_t key, int stage) {
  // The fade counts calls, not frames, and advances even while no entry is known. The bind does
  // not use the value; callers read it through GetAlpha.
  alpha_ += 0.1f;
  if (alpha_ > 1.0f) alpha_ = 1.0f;
  if (entry_) {
    PostRenderObjectCallbackInt(queue, key, &BindEntryCommand, entry_, uint32_t(stage));
  } else {
    PostSetNullTextureCommand(queue, key, stage);
  }
}

void PostSetNullTextureCommand(int queue, int32_t key, int stage) {
  PostRenderObjectCallbackInt(queue, key, &UnbindCommand, nullptr, uint32_t(stage));
}

// ---- the common render target ---------------------------------------------------------

void CommonRenderTarget::Init() {
  flags_ = 0;
  entry_ = nullptr;
}

bool CommonRenderTarget::Create() {
  if (!RenderTarget::Create(&target_, 1024, 1024, RenderTarget::kNoMultisample)) return false;
  // The dictionary keeps the address of target_.texture, so this object must stay in place while
  // it is registered.
  entry_ = GetSharedTexDic()->Register(GetName(), &target_.texture);
  flags_ |= kCreated;
  return true;
}

namespace {

CommonRenderTarget* Target(void* self) { return static_cast<CommonRenderTarget*>(self); }
void BeginTargetCommand(void* self, uint32_t copy) {
  RenderTarget::BeginRender(Target(self)->GetRenderTarget(), copy != 0);
}
void EndTargetCommand(void* self, uint32_t) { RenderTarget::EndRender(Target(self)->GetRenderTarget()); }
void ApplyDefaultStatesCommand(void*, uint32_t) { GfxApplyRenderStateBlock(&gDefaultRenderStates); }
// Each target has one saved block, filled when the command runs, so a second begin before the
// matching end would overwrite the states to be restored.
void SaveStatesCommand(void* block, uint32_t) { *static_cast<RenderStateCache*>(block) = GfxGetRenderStateCache(); }
void RestoreStatesCommand(void* block, uint32_t) { GfxApplyRenderStateBlock(static_cast<RenderStateCache*>(block)); }

}  // namespace

// The states must be saved before the defaults replace them. The three commands share one key, so
// this depends on equal keys running in the order posted.
void CommonRenderTarget::PostBegin(int queue, int32_t key, bool copy) {
  PostRenderObjectCallbackInt(queue, key, &SaveStatesCommand, &saved_, 0);
  PostRenderObjectCallbackInt(queue, key, &ApplyDefaultStatesCommand, nullptr, 0);
  PostRenderObjectCallbackInt(queue, key, &BeginTargetCommand, this, copy ? 1 : 0);
}

void CommonRenderTarget::PostEnd(int queue, int32_t key) {
  PostRenderObjectCallbackInt(queue, key, &EndTargetCommand, this, 0);
  // Restoring comes last, so the saved states win over whatever ending the target leaves set.
  PostRenderObjectCallbackInt(queue, key, &RestoreStatesCommand, &saved_, 0);
}

void CommonRenderTarget::BeginRender(bool copy) {
  PostBegin(7, 0, copy);
  // The flag changes when the commands are posted, so IsRendering describes the posting side and
  // not what has been drawn.
  flags_ |= kRendering;
}

void CommonRenderTarget::EndRender() {
  PostEnd(7, 0);
  flags_ &= ~kRendering;
}

void CommonRenderTarget::BeginRenderInList(int32_t key, bool copy) {
  PostBegin(0, key, copy);
  flags_ |= kRenderingInList;
}

void CommonRenderTarget::EndRenderInList(int32_t key) {
  PostEnd(0, key);
  flags_ &= ~kRenderingInList;
}

CommonRenderTarget* GetCommonRenderTarget() {
  static CommonRenderTarget target;
  return &target;
}
