// Motions, models and texture objects of the effect packs: fixed pools,
// the name maps and list that share them, their users and their staged
// releases.
#include "field/object/gadget_resources.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>

#include "engine/frame.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/text_utils.h"
#include "engine/thread.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_render_hooks.h"

namespace {

// A fixed set of records with a stack of free ones: those from free[used] on are available. The
// record given back last is taken next, still holding old field values, so the create functions
// set them again. Giving a record back twice would hand it to two owners.
template <typename T, int kSize>
struct Pool {
  T records[kSize];
  T* free[kSize];
  int used = 0;
  void Reset() {
    for (int i = 0; i < kSize; ++i) free[i] = &records[i];
    used = 0;
  }
  T* Take() { return used < kSize ? free[used++] : nullptr; }
  void Give(T* r) { free[--used] = r; }
};

struct Resources {
  Pool<GadgetMotionObject, kGadgetMotionPoolSize> motions;
  Pool<GadgetSceneObject, kGadgetScenePoolSize> models;
  Pool<GadgetTextureObject, kGadgetTexturePoolSize> textures;
  std::map<std::string, GadgetMotionObject*> motionMap;
  std::map<std::string, GadgetSceneObject*> modelMap;
  GadgetTextureObject* textureHead = nullptr;
  GadgetTextureObject* textureTail = nullptr;
};

// Built on the first call and not deleted. The pools are reset here because Take reads the free
// array, which Reset fills.
Resources& R() {
  static Resources* r = [] {
    auto* made = new Resources();
    made->motions.Reset();
    made->models.Reset();
    made->textures.Reset();
    return made;
  }();
  return *r;
}

// The link is the caller's own and is joined in place, so it must stay at its address until
// RemoveUser and must not be in a list already.
void AddUser(GadgetUsers* users, EffectLink* link, uint8_t type, void* target) {
  link->type = type;
  link->target = target;
  link->prev = nullptr;
  link->next = users->head;
  if (users->head) users->head->prev = link;
  users->head = link;
  ++users->count;
}

// Clearing the target makes a second unlink of the same link do nothing, since the Unlink
// functions return on a null target.
void RemoveUser(GadgetUsers* users, EffectLink* link) {
  if (link->prev)
    link->prev->next = link->next;
  else
    users->head = link->next;
  if (link->next) link->next->prev = link->prev;
  link->next = link->prev = nullptr;
  if (users->count > 0) --users->count;
  link->type = kLinkNone;
  link->target = nullptr;
}

bool TypeIs(const FPS4Reader& pack, uint32_t i, const char* tag) {
  const char* t = pack.GetEntryTypeTag(i);
  // Three matching letters prove that t[3] can be read; it must be the end, so "mtn" matches "MTN"
  // and "MTNX" does not.
  return t && strncasecmp(t, tag, 3) == 0 && t[3] == '\0';
}

void CopyName(char* out, const char* name) { std::snprintf(out, kGadgetResourceNameSize, "%s", name ? name : ""); }

// An entry's bytes: its data in the pack, or, when its path marks it as
// kept outside (`outside`), the stored range of the registered character
// pack member named after the pack, which must lie inside that member.
bool EntryBytes(const FPS4Reader& pack, uint32_t i, bool outside, const uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  if (!pack.HasEntry(i)) return false;
  if (!outside) {
    *data = static_cast<const uint8_t*>(pack.GetEntryData(i));
    *size = *data ? pack.GetEntrySize(i) : 0;
    return true;
  }
  const char* member = pack.GetArchiveName();
  const auto* base = static_cast<const uint8_t*>(member ? FindCharaPackMember(member) : nullptr);
  const uint64_t room = base ? GetCharaPackMemberSize(member) : 0;
  const uint64_t offset = pack.GetEntryOffset(i), length = pack.GetEntryFileSize(i);
  // Subtracting avoids an overflowing sum: in a member of 100 bytes, offset 90 with length 20
  // fails, as 20 exceeds the 10 left.
  if (!base || offset > room || length > room - offset) {
    DebugPrintf("effect pack %s: entry %u lies outside its character pack member\n", member ? member : "", i);
    return false;
  }
  *data = base + offset;
  *size = uint32_t(length);
  return true;
}

// Without a draw thread no frame is being drawn, and no draw-side task
// would run: the draw side's step is then taken as done.
bool DrawSideRunning() {
  auto running = GetCharaRenderHooks().drawThreadRunning;
  return running && running();
}

// A size of 0 still asks for 16 bytes, so that a null result means failure and not an empty
// resource.
uint8_t* Block(uint64_t size, uint32_t alignment) {
  return static_cast<uint8_t*>(MemAlloc(size ? size : 16, alignment));
}
void FreeBlock(uint8_t** block) {
  if (*block) MemFree(*block);
  *block = nullptr;
}

// ---- motions ----

GadgetMotionObject* MotionCreate(const uint8_t* data, uint32_t size, const char* name) {
  Resources& r = R();
  GadgetMotionObject* m = r.motions.Take();
  if (!m) {
    DebugPrintf("gadget motion %s: no free record\n", name);
    return nullptr;
  }
  m->users = {};
  m->state = 0;
  m->releaseTask = 0;
  m->size = size;
  // Rounded up to 16 bytes in 64 bits, so a size near the 32-bit limit does not wrap: 20 becomes
  // 32.
  m->data = Block((uint64_t(size) + 15) & ~uint64_t(15), 16);
  if (!m->data) {
    r.motions.Give(m);
    return nullptr;
  }
  if (size) std::memcpy(m->data, data, size);
  CopyName(m->name, name);
  r.motionMap.emplace(m->name, m);
  return m;
}

void MotionFree(GadgetMotionObject* m) {
  FreeBlock(&m->data);
  R().motions.Give(m);
}

void MotionReleaseTask(TaskHandle self) {
  if (GadgetMotionTryFree(static_cast<GadgetMotionObject*>(TaskGetUserData(&self)))) TaskKill(&self);
}

void EraseName(std::map<std::string, GadgetMotionObject*>* map, GadgetMotionObject* m) {
  for (auto it = map->begin(); it != map->end();) it = it->second == m ? map->erase(it) : std::next(it);
}

void MotionRelease(GadgetMotionObject* m, bool wait) {
  // The name goes first, so no new user can find the motion while its release is pending.
  EraseName(&R().motionMap, m);
  m->state = 1;
  if (!wait) {
    TaskCreate(&m->releaseTask, 2, MotionReleaseTask, 128, m, "TaskBusyReleaseGadgetMotionObject");
    return;
  }
  RunFrameSync();
  while (!GadgetMotionTryFree(m)) ThreadSleep(1);
}

// ---- models ----

uint64_t Round4096(uint64_t v) { return (v + 4095) & ~uint64_t(4095); }

// Copies a model's parts into two blocks. The engine block starts with the texture work area,
// followed by the parts other than 7 and 9 at 16-byte steps; the main block holds parts 7 and 9 on
// 4096-byte boundaries. If an allocation fails, the blocks and the record are given back.
GadgetSceneObject* SceneCreate(const uint8_t* const* parts, const uint32_t* sizes, const char* name) {
  Resources& r = R();
  GadgetSceneObject* s = r.models.Take();
  if (!s) {
    DebugPrintf("gadget model %s: no free record\n", name);
    return nullptr;
  }
  s->textures = TextureBlock{};
  s->users = {};
  s->state = 0;
  s->workTask = s->drawTask = 0;
  // The texture dictionary's header is swapped in its copy, so its work
  // size is read from a copy too.
  std::vector<uint8_t> header(parts[8], parts[8] + sizes[8]);
  const uint64_t work = (uint64_t(GetTextureBlockWorkSizeB(header.data(), header.size())) + 15) & ~uint64_t(15);
  uint64_t engine = work;
  for (int i = 0; i < kGadgetModelParts; ++i)
    if (i != 7 && i != 9) engine += (uint64_t(sizes[i]) + 15) & ~uint64_t(15);
  // With 5000 bytes in part 7 and 100 in part 9, part 9 starts at 8192 and the block takes 8292
  // bytes. These sums must follow the same steps as the copy loop below, or a part would run past
  // its block.
  const uint64_t main = Round4096(sizes[7]) + sizes[9];
  s->engineBlock = Block(engine, 16);
  s->mainBlock = Block(main, 4096);
  if (!s->engineBlock || !s->mainBlock) {
    FreeBlock(&s->engineBlock);
    FreeBlock(&s->mainBlock);
    r.models.Give(s);
    return nullptr;
  }
  uint64_t atEngine = work, atMain = 0;
  for (int i = 0; i < kGadgetModelParts; ++i) {
    uint8_t* to = nullptr;
    if (i == 7 || i == 9) {
      atMain = Round4096(atMain);
      to = s->mainBlock + atMain;
      atMain += sizes[i];
    } else {
      to = s->engineBlock + atEngine;
      atEngine += (uint64_t(sizes[i]) + 15) & ~uint64_t(15);
    }
    if (sizes[i]) std::memcpy(to, parts[i], sizes[i]);
    // An empty part is null, not a pointer to where the next part begins.
    s->parts[i] = sizes[i] ? to : nullptr;
    s->sizes[i] = sizes[i];
  }
  if (sizes[8]) {
    // The dictionary's work area is the front of the block, which the copy loop left free by
    // starting at work. A refused dictionary is reported and the model is still kept.
    void* cursor = s->engineBlock;
    if (!CreateTexturesFromBlockRef(&s->textures, const_cast<uint8_t*>(s->parts[8]), sizes[8], s->parts[9], sizes[9],
                                    &cursor))
      DebugPrintf("gadget model %s: its texture dictionary is refused\n", name);
  }
  CopyName(s->name, name);
  r.modelMap.emplace(s->name, s);
  return s;
}

// Does no work of its own: that it has run and ended tells GadgetSceneTryFree that the draw side
// has passed this point.
void SceneDrawReleaseTask(TaskHandle self) { TaskKill(&self); }

void SceneReleaseTask(TaskHandle self) {
  auto* s = static_cast<GadgetSceneObject*>(TaskGetUserData(&self));
  if (GadgetSceneTryFree(s)) TaskKill(&self);
}

// Takes the model out of the map, so a later load makes a new record. With wait it blocks until
// the record is free; otherwise a task does the polling.
void SceneRelease(GadgetSceneObject* s, bool wait) {
  if (s->state == 0) s->state = 1;
  auto& map = R().modelMap;
  auto it = map.find(s->name);
  if (it != map.end() && it->second == s) map.erase(it);
  if (wait) {
    RunFrameSync();
    while (!GadgetSceneTryFree(s)) ThreadSleep(1);
    return;
  }
  if (!TaskIsAlive(&s->workTask))
    TaskCreate(&s->workTask, 1, SceneReleaseTask, 128, s, "TaskWorkReleaseGadgetSceneObject");
}

// ---- textures ----

GadgetTextureObject* TextureCreate(const uint8_t* header, uint32_t headerSize, const uint8_t* data, uint32_t dataSize) {
  Resources& r = R();
  GadgetTextureObject* t = r.textures.Take();
  if (!t) {
    DebugPrintf("gadget textures: no free record\n");
    return nullptr;
  }
  t->textures = TextureBlock{};
  t->users = {};
  t->state = 0;
  t->workTask = t->drawTask = 0;
  t->next = nullptr;
  t->name[0] = '\0';
  std::vector<uint8_t> copy(header, header + headerSize);
  const uint64_t headerRoom = (uint64_t(headerSize) + 15) & ~uint64_t(15);
  const uint64_t work = GetTextureBlockWorkSize(copy.data(), copy.size());
  t->engineBlock = Block(headerRoom + work, 16);
  t->mainBlock = Block(dataSize, 16);
  if (!t->engineBlock || !t->mainBlock) {
    FreeBlock(&t->engineBlock);
    FreeBlock(&t->mainBlock);
    r.textures.Give(t);
    return nullptr;
  }
  if (headerSize) std::memcpy(t->engineBlock, header, headerSize);
  if (dataSize) std::memcpy(t->mainBlock, data, dataSize);
  std::vector<base::Error> problems;
  // Runs after the copies because it builds from the header and data in the record's own blocks.
  // Problems are logged, and the object is still listed.
  CreateTexturesFromBlock(&t->textures, t->engineBlock, headerSize, t->mainBlock, dataSize, t->engineBlock + headerRoom,
                          &problems);
  if (!problems.empty()) DebugPrintf("gadget textures: %s\n", problems.front().ToString().c_str());
  if (r.textureTail)
    r.textureTail->next = t;
  else
    r.textureHead = t;
  r.textureTail = t;
  return t;
}

// The links run one way, so the walk keeps the record before the current one to join the list
// again. Taking out the sole record leaves head and tail null.
void TextureUnlist(GadgetTextureObject* t) {
  Resources& r = R();
  GadgetTextureObject* before = nullptr;
  for (GadgetTextureObject* o = r.textureHead; o; before = o, o = o->next) {
    if (o != t) continue;
    (before ? before->next : r.textureHead) = o->next;
    if (r.textureTail == o) r.textureTail = before;
    o->next = nullptr;
    return;
  }
}

void TextureDrawReleaseTask(TaskHandle self) {
  static_cast<GadgetTextureObject*>(TaskGetUserData(&self))->state = 3;
  TaskKill(&self);
}

void TextureReleaseTask(TaskHandle self) {
  auto* t = static_cast<GadgetTextureObject*>(TaskGetUserData(&self));
  if (t->users.count > 0) {
    // A new user: the release is called off and the object stays listed.
    t->state = 0;
    // The draw task has to go as well: left alive, it would set stage 3 on an object that is in
    // use again.
    TaskKill(&t->drawTask);
    TaskKill(&t->workTask);
    return;
  }
  if (GadgetTextureTryFree(t)) TaskKill(&self);
}

void TextureRelease(GadgetTextureObject* t, bool wait) {
  int32_t live = 0;
  // A live object (0) moves to stage 1, while a release under way keeps its stage. Unlike a motion
  // or a model, the object stays listed, so it can still be found and gain a user until
  // TextureUnlist.
  t->state.compare_exchange_strong(live, 1);
  if (wait) {
    RunFrameSync();
    while (!GadgetTextureTryFree(t)) ThreadSleep(1);
    return;
  }
  if (!TaskIsAlive(&t->workTask))
    TaskCreate(&t->workTask, 1, TextureReleaseTask, 128, t, "TaskWorkReleaseGadgetTextureObject");
}

}  // namespace

// Drops the motions whatever users they have and makes the pool whole again. The users' links are
// not cleared, so their owners must not unlink them afterwards.
void GadgetMotionInit() {
  Resources& r = R();
  r.motionMap.clear();
  for (GadgetMotionObject& m : r.motions.records) {
    FreeBlock(&m.data);
    TaskKill(&m.releaseTask);
    m.users = {};
  }
  r.motions.Reset();
}

void GadgetSceneInit() {
  Resources& r = R();
  r.modelMap.clear();
  for (GadgetSceneObject& s : r.models.records) {
    // A record without an engine block has no textures to release. Where there are some, they go
    // before the blocks their data lies in.
    if (s.engineBlock) ReleaseTexturesFromBlock(&s.textures);
    FreeBlock(&s.engineBlock);
    FreeBlock(&s.mainBlock);
    TaskKill(&s.workTask);
    TaskKill(&s.drawTask);
    s.users = {};
  }
  r.models.Reset();
}

void GadgetTextureInit() {
  Resources& r = R();
  for (GadgetTextureObject& t : r.textures.records) {
    if (t.engineBlock) ReleaseTexturesFromBlock(&t.textures);
    FreeBlock(&t.engineBlock);
    FreeBlock(&t.mainBlock);
    TaskKill(&t.workTask);
    TaskKill(&t.drawTask);
    t.users = {};
  }
  r.textureHead = r.textureTail = nullptr;
  r.textures.Reset();
}

void LoadGadgetMotions(const FPS4Reader& pack, std::vector<std::string>* names) {
  // The last entry is not looked at. Writing i + 1 < count and not i < count - 1 keeps an empty
  // pack from wrapping to a huge limit.
  for (uint32_t i = 0; i + 1 < pack.GetEntryCount(); ++i) {
    if (!pack.HasEntry(i) || !TypeIs(pack, i, "MTN")) continue;
    const char* name = pack.GetEntryPath(i);
    if (!name) continue;
    const bool known = FindGadgetMotion(name, nullptr) != nullptr;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!known && EntryBytes(pack, i, false, &data, &size)) MotionCreate(data, size, name);
    if (names && (known || FindGadgetMotion(name, nullptr))) names->emplace_back(name);
  }
}

void LoadGadgetScenes(const FPS4Reader& pack, std::vector<std::string>* names) {
  const uint32_t count = pack.GetEntryCount();
  for (uint32_t i = 0; i + 1 < count; ++i) {
    if (!pack.HasEntry(i) || !TypeIs(pack, i, "MDL")) continue;
    const char* name = pack.GetEntryPath(i);
    if (!name) continue;
    char shortName[kGadgetResourceNameSize];
    // SceneCreate keys the map by the shortened name, so the lookup has to shorten it the same
    // way.
    CopyName(shortName, name);
    bool made = FindGadgetScene(shortName, nullptr) != nullptr;
    if (!made) {
      const uint8_t* parts[kGadgetModelParts] = {};
      uint32_t sizes[kGadgetModelParts] = {};
      for (uint32_t k = 0; k < uint32_t(kGadgetModelParts) && i + k < count; ++k) {
        const char* path = pack.GetEntryPath(i + k);
        const bool marked = path && (FindOption(path, "spv") || FindOption(path, "txv"));
        // A part marked spv or txv counts when its size option is there and not zero; base 0 lets
        // strtoul read "0x10" as 16.
        const char* stored = marked ? FindOption(path, "size") : nullptr;
        if (marked && !(stored && std::strtoul(stored, nullptr, 0) != 0)) continue;  // an empty part
        // The result can be ignored: on failure the part stays null with size 0, and the model is
        // made without it.
        EntryBytes(pack, i + k, marked, &parts[k], &sizes[k]);
      }
      made = SceneCreate(parts, sizes, shortName) != nullptr;
    }
    if (names && made) names->emplace_back(shortName);
    // With the loop's own step this passes ten entries, from 0 to 10, whether or not the model was
    // made.
    i += 9;
  }
}

void LoadGadgetTextures(const FPS4Reader& pack, const char* owner, std::vector<std::string>* names) {
  // Looked up once before the loop, so several texture entries in one new pack get a record each
  // under the same owner; an owner already loaded gets no new ones.
  GadgetTextureObject* existing = FindGadgetTexture(owner, nullptr);
  for (uint32_t i = 0; i + 1 < pack.GetEntryCount(); ++i) {
    if (!pack.HasEntry(i) || !TypeIs(pack, i, "TEX")) continue;
    GadgetTextureObject* t = existing;
    if (!t) {
      const uint8_t *header = nullptr, *data = nullptr;
      uint32_t headerSize = 0, dataSize = 0;
      const char* path = pack.GetEntryPath(i + 1);
      EntryBytes(pack, i, false, &header, &headerSize);
      EntryBytes(pack, i + 1, path && FindOption(path, "txv"), &data, &dataSize);
      t = TextureCreate(header, headerSize, data, dataSize);
      if (t) CopyName(t->name, owner);
    }
    if (names && t)
      for (uint32_t k = 0; k < t->textures.count2D; ++k) names->emplace_back(t->textures.GetName(k));
    ++i;
  }
}

const GadgetMotionObject* FindGadgetMotion(const char* name, EffectLink* link) {
  if (!name) return nullptr;
  auto& map = R().motionMap;
  auto it = map.find(name);
  if (it == map.end()) return nullptr;
  if (link) AddUser(&it->second->users, link, kLinkMotion, it->second);
  return it->second;
}

GadgetSceneObject* FindGadgetScene(const char* name, EffectLink* link) {
  if (!name) return nullptr;
  auto& map = R().modelMap;
  auto it = map.find(name);
  if (it == map.end()) return nullptr;
  if (link) AddUser(&it->second->users, link, kLinkModel, it->second);
  return it->second;
}

GadgetTextureObject* FindGadgetTexture(const char* name, EffectLink* link) {
  if (!name) return nullptr;
  for (GadgetTextureObject* t = R().textureHead; t; t = t->next)
    if (std::strcmp(t->name, name) == 0) {
      if (link) AddUser(&t->users, link, kLinkTexture, t);
      return t;
    }
  return nullptr;
}

KW::CTextureIF* FindGadgetTextureEntry(const char* key, EffectLink* link) {
  if (!key) return nullptr;
  for (GadgetTextureObject* t = R().textureHead; t; t = t->next)
    if (KW::CTextureIF* entry = t->textures.FindTextureByName(key)) {
      // The user is counted on the object, not on the single texture, so the object's other
      // textures stay as well.
      if (link) AddUser(&t->users, link, kLinkTexture, t);
      return entry;
    }
  return nullptr;
}

// Adds a user to the objects of that name in load order, filling links from the front. Objects
// beyond room get no user, and the result tells how many links are in use.
int LinkGadgetTextures(const char* name, EffectLink* links, int room) {
  int n = 0;
  if (!name) return 0;
  for (GadgetTextureObject* t = R().textureHead; t && n < room; t = t->next)
    if (std::strcmp(t->name, name) == 0) AddUser(&t->users, &links[n++], kLinkTexture, t);
  return n;
}

void UnlinkGadgetMotion(EffectLink* link) {
  auto* m = static_cast<GadgetMotionObject*>(link->target);
  if (!m) return;
  RemoveUser(&m->users, link);
  if (m->users.count == 0) MotionRelease(m, false);
}

void UnlinkGadgetScene(EffectLink* link, bool wait) {
  auto* s = static_cast<GadgetSceneObject*>(link->target);
  if (!s) return;
  RemoveUser(&s->users, link);
  if (s->users.count == 0) SceneRelease(s, wait);
}

void UnlinkGadgetTexture(EffectLink* link, bool wait) {
  auto* t = static_cast<GadgetTextureObject*>(link->target);
  if (!t) return;
  RemoveUser(&t->users, link);
  if (t->users.count == 0) TextureRelease(t, wait);
}

// Passes both stages in one call when no user is left, as motions have no draw-side step.
bool GadgetMotionTryFree(GadgetMotionObject* m) {
  if (m->state == 1) {
    if (m->users.count > 0) return false;
    m->state = 2;
  }
  if (m->state != 2) return false;
  MotionFree(m);
  return true;
}

// From stage 1 this takes at least two calls: the first releases the textures and queues the draw
// task if the draw side runs, and a later one, when that task is gone, frees the blocks and
// returns the record.
bool GadgetSceneTryFree(GadgetSceneObject* s) {
  if (s->state == 1) {
    if (s->users.count > 0) return false;
    ReleaseTexturesFromBlock(&s->textures);
    if (DrawSideRunning())
      TaskCreate(&s->drawTask, 5, SceneDrawReleaseTask, 128, s, "TaskDrawReleaseGadgetSceneObject");
    s->state = 2;
    return false;
  }
  if (s->state != 2 || TaskIsAlive(&s->drawTask)) return false;
  FreeBlock(&s->engineBlock);
  FreeBlock(&s->mainBlock);
  s->state = 0;
  R().models.Give(s);
  return true;
}

bool GadgetTextureTryFree(GadgetTextureObject* t) {
  // Read once, since the draw task may change it between the tests.
  const int32_t state = t->state;
  if (state == 1) {
    if (t->users.count > 0) return false;
    if (!DrawSideRunning()) {
      t->state = 3;
      return false;
    }
    // Set before the task exists; set after, it could overwrite the 3 that a quick draw task had
    // already stored.
    t->state = 2;
    TaskCreate(&t->drawTask, 5, TextureDrawReleaseTask, 128, t, "TaskDrawReleaseGadgetTextureObject");
    return false;
  }
  if (state != 3) return false;
  TextureUnlist(t);
  ReleaseTexturesFromBlock(&t->textures);
  FreeBlock(&t->engineBlock);
  FreeBlock(&t->mainBlock);
  t->state = 0;
  R().textures.Give(t);
  return true;
}

// Records waiting for their release still count as used.
int GadgetMotionUsedCount() { return R().motions.used; }
int GadgetSceneUsedCount() { return R().models.used; }
int GadgetTextureUsedCount() { return R().textures.used; }
