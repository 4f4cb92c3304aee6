// The map pool, map building from map packs, showing, hiding and the staged
// release.
#include "field/map/map_pool.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/crt.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/environment_slots.h"
#include "field/map/field_data_view.h"
#include "field/map/field_flow_hooks.h"
#include "field/map/scenario.h"
#include "field/map/weather.h"
#include "field/map/world_map_hooks.h"
#include "gfx/model/collision/shape.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/model/handle_pool.h"
#include "gfx/model/motion_clip.h"

// Builds maps from pack images into a fixed pool of records and hands out handles to them.
// CreateMap copies the pack, and the parts, named entries and environment records point into that
// copy, so it is freed last. Accessors resolve a handle through Live, which hides a record once
// its full release has begun. The low four bits of a record's flags hold the release stage: 1
// withdraws the parts, 2 waits for the draw half and then frees the record, stepped by a task or
// by ReleaseMap itself. Grounds may also join one shared world, which they must leave before their
// collision goes.
struct MapCollisionRecord {
  // The object is set up with a pointer to this shape and the world is given the object's address,
  // so the record lives on the heap and must not be copied or moved.
  std::unique_ptr<KW::trMeshShape> shape;
  CollisionObject object;
  ShapeWorld world;
};

namespace {
HandlePool<MapRecord, kMapCount> gMaps;
// While this is false Live treats every handle as dead, so lookups made before the first
// EnsureReady do not touch the pool.
bool gReady = false;
// Created once and kept across MapPoolReset, which is why it has its own ready flag. Only
// MapShareGround adds or removes grounds.
ShapeWorld gSharedGround;
bool gSharedReady = false;
int32_t gExcludedCount = 0;

// Indices into a record's collision array. They are not pack entry numbers; the table in CreateMap
// maps one to the other.
constexpr int kGround = 0, kWall = 1, kArea = 2, kLightArea = 3;

// MapPoolReset calls MapShareGround, which comes back here, but only while gReady is already true,
// so the two do not recurse.
void EnsureReady() {
  if (!gReady) MapPoolReset();
  if (!gSharedReady) {
    ShapeWorld::Create(&gSharedGround);
    gSharedReady = true;
  }
}

// A map that is merely hidden is still live, since hiding sets the stage bits without
// kMapReleasing. Anything that must reach the record through its handle has to run before that bit
// is set.
MapRecord* Live(uint64_t h) {
  if (!gReady) return nullptr;
  MapRecord* m = gMaps.Find(h);
  return m && !(m->flags.load() & kMapReleasing) ? m : nullptr;
}

MapPart* PartOf(uint64_t h, int32_t i) {
  MapRecord* m = Live(h);
  return m && i >= 0 && i < m->partCount ? &m->parts[i] : nullptr;
}

// Filter 1 takes the maps that are not excluded, 2 only the excluded ones, any other value both.
// Releasing records never pass.
bool Passes(const MapRecord* m, int32_t filter) {
  if (m->flags.load() & kMapReleasing) return false;
  if (filter == 1) return !m->excluded;
  if (filter == 2) return m->excluded != 0;
  return true;
}

// Cuts a long name to fit and always ends it; null becomes the empty string.
void CopyName(char* out, size_t size, const char* in) { std::snprintf(out, size, "%s", in ? in : ""); }

// The slot is written only on success, so a refused mesh leaves it null. Until then the unique_ptr
// owns the record, and both early refusals come before the world is created, so no Destroy is due.
bool CollisionInit(MapCollisionRecord** slot, uint8_t* mesh, size_t size) {
  if (mesh == nullptr || !IsMeshShapeData(mesh, size)) return false;
  auto record = std::make_unique<MapCollisionRecord>();
  record->shape = std::make_unique<KW::trMeshShape>(mesh, size);
  if (!record->shape->HasData()) return false;
  CollisionObjectDesc desc;
  desc.shape = record->shape.get();
  CollisionObject::Init(&record->object, desc);
  ShapeWorld::Create(&record->world);
  ShapeWorld::Add(&record->world, &record->object);
  *slot = record.release();
  return true;
}

// Destroys the world while the object and shape it was given still exist. Clearing the slot makes
// a second call harmless, which is needed because ReleaseMap releases collision early and
// FreeRecordData goes over the slots again.
void CollisionRelease(MapCollisionRecord** slot) {
  if (*slot == nullptr) return;
  ShapeWorld::Destroy(&(*slot)->world);
  delete *slot;
  *slot = nullptr;
}

// Entry data inside the map's own copy: null when missing or empty.
const uint8_t* Entry(const FPS4Reader& r, uint32_t i, uint32_t* size) {
  // Leaves size untouched when the entry does not exist, so a caller that keeps the size must
  // reset it.
  if (!r.HasEntry(i)) return nullptr;
  const void* d = r.GetEntryData(i);
  *size = r.GetEntrySize(i);
  return static_cast<const uint8_t*>(d);
}

// The weather list after "weather=" (or "weather2="): '|'-separated words
// up to a blank or the end. False when the word is missing or its first
// occurrence is not followed directly by '='.
template <typename Fn>
bool ReadAssignment(const char* text, const char* word, Fn&& each) {
  const size_t n = std::strlen(word);
  for (const char* p = text; (p = std::strstr(p, word)) != nullptr; ++p) {
    // A match inside a longer word does not count: the word must start the text or follow a blank.
    if (p != text && p[-1] != ' ') continue;
    // With "weather2=ring weather=rain", the search for "weather" first meets "weather2", sees '2'
    // after the word and goes on to the real assignment.
    if (p[n] != '=') {
      // "weather" also starts "weather2": only a whole word or an assignment counts.
      if (p[n] == '\0' || p[n] == ' ') return false;
      continue;
    }
    const char* q = p + n + 1;
    while (*q && *q != ' ') {
      const char* end = q;
      while (*end && *end != ' ' && *end != '|') ++end;
      // "a||b" yields an empty piece between the bars, so the callback must cope with length 0. A
      // bar at the very end yields none.
      each(q, static_cast<size_t>(end - q));
      q = *end == '|' ? end + 1 : end;
    }
    return true;
  }
  return false;
}

// Expects a freshly cleared record, because unused weather slots are not written. Past 16, further
// weather names are dropped.
void ReadEnvironment(MapEnvironmentRecord* e, const char* path) {
  int32_t w = 0;
  ReadAssignment(path, "weather", [&](const char* s, size_t n) {
    if (w < 16 && n > 0) {
      std::snprintf(e->weather[w], sizeof e->weather[w], "%.*s", static_cast<int>(n), s);
      ++w;
    }
  });
  if (w == 0) std::snprintf(e->weather[0], sizeof e->weather[0], "default");
  int32_t v = 0;
  ReadAssignment(path, "weather2", [&](const char* s, size_t n) {
    static const char* const kNames[] = {"ring", "ring_damage", "ring_broken", "hand", "hand_extra"};
    if (v >= 5) return;
    int32_t value = 0;
    // The piece is not null-terminated and "ring" is a prefix of "ring_damage", so the lengths
    // must agree before the characters are compared. The stored value is the table index plus one;
    // an unknown word gives 0.
    for (int i = 0; i < 5; ++i)
      if (std::strlen(kNames[i]) == n && std::strncmp(kNames[i], s, n) == 0) value = i + 1;
    e->skyVariants[v++] = value;
  });
  if (v == 0) e->skyVariants[v++] = 0;
  // The value 6 ends the list, as real values run from 0 to 5. "weather2=ring|hand" becomes 1, 4,
  // 6. With five variants the end mark lands at index 5, so the array needs six places.
  e->skyVariants[v] = 6;
}

void AddEnvironment(MapRecord* m, const FPS4Reader& r, uint32_t i, const char* kind, const char* path) {
  uint32_t size = 0;
  const uint8_t* d = Entry(r, i, &size);
  if (d == nullptr || m->environmentCount >= kMapEnvironmentCount) return;  // records past 130 are ignored
  // The slot may still hold a record from an earlier map in this pool place, so it is wiped before
  // being filled.
  MapEnvironmentRecord* e = &m->environment[m->environmentCount++];
  *e = MapEnvironmentRecord{};
  // own keeps pointing at this entry's data, while current can be switched by
  // MapReplaceEnvironmentData and later restored from own.
  e->current = e->own = d;
  e->size = size;
  CopyName(e->entryName, sizeof e->entryName, r.GetEntryName(i));
  CopyName(e->kind, sizeof e->kind, kind);
  ReadEnvironment(e, path ? path : "");
}

// Gaps in the range are skipped, unlike the part list, which ends at one. An entry makes at most
// one record: the first kind in table order wins, so a path with both "light" and "fog" counts as
// fog.
void ScanEnvironment(MapRecord* m, const FPS4Reader& r, uint32_t first, uint32_t count) {
  static const char* const kKinds[] = {"fog", "posteffect", "light", "water", "sky", "sk2", "spare"};
  for (uint32_t i = first; i < first + count; ++i) {
    if (!r.HasEntry(i)) continue;
    const char* path = r.GetEntryPath(i);
    if (path == nullptr) continue;
    for (const char* k : kKinds)
      if (PathHasWord(path, k)) {
        AddEnvironment(m, r, i, k, path);
        break;
      }
  }
}

// Collision goes before the pack copy because its shapes were built over mesh bytes inside that
// copy.
void FreeRecordData(MapRecord* m) {
  for (MapCollisionRecord*& c : m->collision) CollisionRelease(&c);
  // The alignment must match the one used for the allocation in CreateMap.
  if (m->data) ::operator delete(m->data, std::align_val_t(128));
  m->data = nullptr;
  m->groundEffects = nullptr;
  m->groundEffectsSize = 0;
}

void TaskWorkReleaseMapObject(TaskHandle self) {
  auto* m = static_cast<MapRecord*>(TaskGetUserData(&self));
  // After a true result the record may already be back in the pool, so it must not be touched
  // again here.
  if (m == nullptr || MapReleaseStep(m)) {
    TaskKill(&self);
    return;
  }
  SetLoadBusy(1);
}

void TaskDrawReleaseMapObject(TaskHandle self) {
  auto* m = static_cast<MapRecord*>(TaskGetUserData(&self));
  if (m != nullptr) MapDrawReleaseStep(m);
  if (m == nullptr || m->drawReleaseDone.load()) TaskKill(&self);
}

// The stored handle lets MapPoolReset and a synchronous release stop the task. MapReleaseStep also
// takes a nonzero handle as the sign to start a draw task.
void StartReleaseTask(MapRecord* m) {
  TaskHandle t = 0;
  TaskCreate(&t, 1, TaskWorkReleaseMapObject, 128, m, "TaskWorkReleaseMapObject");
  m->releaseWorkTask = t;
}

// The fading hook is optional and is asked only when neither flag is set; the phase it reports is
// not used.
bool FreshNow() {
  const FieldFlowHooks& h = GetFieldFlowHooks();
  return GetSystemFlag(kFlagSaveInfoBusy) || GetSystemFlag(kFlagNoAutoResume) || (h.isFading && [&h] {
           int phase = 0;
           return h.isFading(&phase);
         }());
}
}  // namespace

// ---- keywords ------------------------------------------------------------------

bool PathHasWord(const char* text, const char* word) {
  // An empty word is refused because strstr finds it everywhere.
  if (text == nullptr || word == nullptr || *word == '\0') return false;
  const size_t n = std::strlen(word);
  // Goes on after a partial hit, so "farm far" still matches "far" at its second occurrence.
  for (const char* p = text; (p = std::strstr(p, word)) != nullptr; ++p)
    if ((p == text || p[-1] == ' ') && (p[n] == '\0' || p[n] == ' ')) return true;
  return false;
}

void ApplyPartKeywords(const char* text, uint32_t* kind, uint32_t* render, int32_t* variant) {
  if (text == nullptr) return;
  // A nonzero set replaces the whole render word, while add and kind only switch bits on.
  struct Rule {
    const char* word;
    uint32_t set, add, kind;
  };
  static const Rule kRules[] = {
      {"water", 0x5000, 0, kPartWater},
      {"sky", 0x2008, 0, kPartSky},
      {"cloud", 0x7000, 0, kPartCloud},
      {"pathcamera", 0, 0, kPartPathCamera},
      {"far", 0x8000, 0, 0},
      {"postfog", 0x3000, 0, 0},
      {"postwater", 0x4000, 0, 0},
      {"skipfog", 0, 0x8, 0},
      {"color2", 0, 0, 0},
      {"color3", 0, 0, 0},
      {"reflect", 0, 0x40, kPartReflect},
      {"skiprefract", 0, 0x200, kPartSkipRefract},
      {"motion", 0, 0, kPartMotion},
      {"2d", 0, 0, kPart2D},
      {"shadowlight", 0, 0, kPartShadowLight},
      {"stencilcustom", 0, 0, kPartStencilCustom},
      {"closedlight", 0, 0, kPartClosedLight},
      {"beforezpass", 0, 0, kPartBeforeZPass},
  };
  // The rules run in table order, not text order. Those with set stand before those with add, so
  // "reflect water" gives 0x5000 and then 0x5040. With "sky cloud", the cloud value 0x7000
  // replaces 0x2008 entirely, though both kind bits stay. A new set rule placed lower would wipe
  // bits added above it.
  for (const Rule& r : kRules) {
    if (!PathHasWord(text, r.word)) continue;
    if (r.set) *render = r.set;
    *render |= r.add;
    *kind |= r.kind;
    // With both words present, color3 wins because its rule comes later.
    if (std::strcmp(r.word, "color2") == 0) *variant = 1;
    if (std::strcmp(r.word, "color3") == 0) *variant = 2;
  }
  // A plain number replaces the whole render-flags word.
  for (const char* p = text; *p;) {
    while (*p == ' ') ++p;
    const char* end = p;
    while (*end && *end != ' ') ++end;
    if (end > p) {
      bool digits = true;
      for (const char* q = p; q < end; ++q) digits = digits && *q >= '0' && *q <= '9';
      // Ten digits are enough for any 32-bit value; longer runs are ignored. "water 64" ends with
      // render flags 64 but keeps the water kind, and of several numbers the last one counts.
      if (digits && end - p < 11) *render = static_cast<uint32_t>(std::strtoul(p, nullptr, 10));
    }
    p = end;
  }
}

// "MAP_03_12" gives column 3 and row 12. The outputs are written only when both numbers parse, so
// a refused name leaves them alone.
bool ParseTileName(const char* name, int32_t* column, int32_t* row) {
  if (name == nullptr || std::strstr(name, "_HRC") != nullptr) return false;
  const char* last = std::strrchr(name, '_');
  // A single '_' at the very start leaves no room for a second one before it.
  if (last == nullptr || last == name) return false;
  const char* second = nullptr;
  for (const char* p = last - 1; p >= name; --p)
    if (*p == '_') {
      second = p;
      break;
    }
  if (second == nullptr) return false;
  // Only digits after each of the last two '_' make a tile.
  auto number = [](const char* p, const char* end, int32_t* out) {
    // Six digits keep the value at 999999 or less, so the sum below cannot overflow. An empty
    // number, as in "MAP__12", is refused.
    if (p == end || end - p > 6) return false;
    int32_t v = 0;
    for (; p < end; ++p) {
      if (*p < '0' || *p > '9') return false;
      v = v * 10 + (*p - '0');
    }
    *out = v;
    return true;
  };
  int32_t a = 0, b = 0;
  if (!number(second + 1, last, &a) || !number(last + 1, last + std::strlen(last), &b)) return false;
  *column = a;
  *row = b;
  return true;
}

// ---- pool ------------------------------------------------------------------------

void MapPoolReset() {
  // Takes the head each time, since Free returns that record to the pool and a saved next link
  // could not be relied on.
  if (gReady)
    while (MapRecord* m = gMaps.head()) {
      // The tasks hold a raw pointer to the record, so they are stopped before it is freed.
      for (TaskHandle* t : {&m->releaseWorkTask, &m->releaseDrawTask})
        if (*t) TaskKill(t);
      // Out of the shared ground world before its ground goes.
      MapShareGround(m->handle, false);
      FreeRecordData(m);
      gMaps.Free(m->handle);
    }
  // Init must precede gReady, because a true flag lets Live and the iterators read the pool.
  gMaps.Init();
  gReady = true;
  gExcludedCount = 0;
  ClearMapEnvViews();
}

void MapInstancesInit() { EnsureReady(); }

bool MapIsActive(uint64_t map) { return Live(map) != nullptr; }
MapRecord* MapGetRecord(uint64_t map) { return Live(map); }
int32_t LiveMapCount() { return gReady ? gMaps.count() : 0; }

void MapSetExcluded(uint64_t map, bool on) {
  MapRecord* m = Live(map);
  // Returning when nothing changes keeps gExcludedCount from counting the same map twice.
  if (m == nullptr || (m->excluded != 0) == on) return;
  m->excluded = on;
  gExcludedCount += on ? 1 : -1;
}

// The iterator holds a plain record pointer, so the record it stands on must not be freed before
// MapIteratorNext has read its link. A handle can be released safely after stepping on.
void MapIteratorBegin(MapIterator* it, int32_t filter) {
  it->filter = filter;
  it->at = gReady ? gMaps.head() : nullptr;
  while (it->at && !Passes(it->at, filter)) it->at = it->at->next;
}
bool MapIteratorAtEnd(const MapIterator* it) { return it->at == nullptr; }
uint64_t MapIteratorHandle(const MapIterator* it) { return it->at ? it->at->handle : 0; }
void MapIteratorNext(MapIterator* it) {
  if (it->at == nullptr) return;
  do it->at = it->at->next;
  while (it->at && !Passes(it->at, it->filter));
}

// ---- building --------------------------------------------------------------------

bool CreateMap(uint64_t* out, const uint8_t* image, size_t size, bool show, const char* file) {
  // The handle is zeroed first and set only near the end, so a failed call leaves 0. A refused
  // pack or a full pool also frees the copy.
  if (out == nullptr) return false;
  *out = 0;
  EnsureReady();
  if (image == nullptr || size == 0 || size > 0x7FFFFFFF) return false;
  auto* copy = static_cast<uint8_t*>(::operator new(size, std::align_val_t(128), std::nothrow));
  if (copy == nullptr) return false;
  std::memcpy(copy, image, size);
  FPS4Reader r;
  // Opens the copy, not the caller's image, so entry pointers stay good after the caller drops its
  // buffer.
  r.Open(copy, size, true);
  if (!r.valid) {
    // The pack is already refused here; the header check only supplies the reason for the log.
    const base::Status why = FPS4CheckHeader(copy, size);
    DebugPrintf("map pack refused: %s%s%s\n", file ? file : "", file ? ": " : "",
                why.ok() ? "not an FPS4 pack" : why.error().ToString().c_str());
    ::operator delete(copy, std::align_val_t(128));
    return false;
  }
  const uint64_t h = gMaps.Alloc(0);
  MapRecord* m = gMaps.Find(h);
  if (m == nullptr) {
    ::operator delete(copy, std::align_val_t(128));
    return false;
  }
  // Pool records are reused, so the fields are reset by hand. The collision slots are not among
  // them: releasing the previous map left them null.
  m->shown = m->excluded = m->tile = 0;
  m->fresh = FreshNow();
  m->data = copy;
  m->dataBytes = static_cast<uint32_t>(size);
  m->mainBytes = 0;
  m->name[0] = '\0';
  m->flags.store(0);
  m->drawReleaseDone.store(false);
  m->releaseWorkTask = m->releaseDrawTask = 0;
  m->hideFrame = 0;
  m->tileCentre[0] = m->tileCentre[1] = 0.0f;
  MtxIdentity(&m->tileOffset);
  MtxIdentity(&m->world);
  std::memset(m->effects, 0, sizeof m->effects);
  m->groundEnabled = m->groundShared = 0;
  m->waterTimeScale = 1.0f;
  m->cameras.Clear();
  CopyName(m->packName, sizeof m->packName, r.GetArchiveName());
  int32_t column = 0, row = 0;
  if (ParseTileName(m->packName, &column, &row)) {
    // The centre is measured from the middle of the world. Column 2 with blocks 100 wide in a
    // world 1000 wide gives 2.5 * 100 - 500 = -250.
    const FieldDataHeader w = GetFieldDataView().GetHeader().value_or(FieldDataHeader{});
    m->tileCentre[0] = (float(column) + 0.5f) * w.blockWidth - w.worldWidth / 2;
    m->tileCentre[1] = (float(row) + 0.5f) * w.blockDepth - w.worldDepth / 2;
    m->tile = 1;
  }
  // Parts from entry 100: one entry for a motion part, ten for a model pack;
  // the list ends at the first missing entry.
  m->partCount = 0;
  for (uint32_t i = 100; m->partCount < kMapPartCount;) {
    uint32_t bytes = 0;
    const uint8_t* d = Entry(r, i, &bytes);
    if (d == nullptr) break;
    const char* path = r.GetEntryPath(i);
    // partCount grows only at the end of the loop, so a part dropped for a bad clip leaves this
    // slot to the next entry.
    MapPart* p = &m->parts[m->partCount];
    *p = MapPart{};
    p->data = d;
    p->size = bytes;
    p->sortId = uint32_t(m->partCount) + 0x20000000u;
    const char* entryName = r.GetEntryName(i);
    // Cuts the name down to what follows the last slash of either kind: "a/b\c" becomes "c".
    const char* base = entryName ? entryName : "";
    for (const char* s = base; *s; ++s)
      if (*s == '/' || *s == '\\') base = s + 1;
    CopyName(p->modelName, sizeof p->modelName, base);
    // Points into this same part, so a copied MapPart would still refer to the original's buffer.
    p->namePointer = p->modelName;
    if (std::strcmp(p->modelName, "MDL_GUI_I04_TOBIRA") == 0) p->speed = 0.0f;
    // Must come before the motion test below, since the keywords set the kind bit that decides
    // whether the next part is 1 or 10 entries on.
    ApplyPartKeywords(path, &p->kind, &p->renderFlags, &p->colorVariant);
    MtxIdentity(&p->world);
    if (p->kind & kPartMotion) {
      MotionClip clip;
      if (!MotionClip::Init(&clip, d, bytes).ok()) {
        ++i;  // a clip that fails its checks is left out
        continue;
      }
      // A clip length of 1500 becomes 1.5, the unit motionTime is compared in.
      p->clipLength = clip.length() / 1000.0f;
      ++i;
    } else {
      i += 10;
    }
    ++m->partCount;
  }
  // Named entries 50-99, up to the first missing one.
  m->namedCount = 0;
  for (uint32_t i = 50; i < 100 && m->namedCount < kMapNamedEntryCount; ++i) {
    uint32_t bytes = 0;
    const uint8_t* d = Entry(r, i, &bytes);
    if (d == nullptr) break;
    MapNamedEntry* e = &m->named[m->namedCount++];
    e->data = d;
    e->size = bytes;
    CopyName(e->name, sizeof e->name, r.GetEntryName(i));
    // Drops the last extension, so "a.b.dat" is stored as "a.b" and MapFindPackEntry must be asked
    // without it.
    if (char* dot = std::strrchr(e->name, '.')) *dot = '\0';
  }
  // Views and collision.
  uint32_t bytes = 0;
  if (const uint8_t* d = Entry(r, 0, &bytes)) m->cameras.Bind(d, bytes);
  m->gadgets.Clear();
  if (const uint8_t* d = Entry(r, 5, &bytes)) m->gadgets.Bind(d, bytes);
  m->groundEffects = Entry(r, 11, &m->groundEffectsSize);
  // Entry does not write the size when the entry is missing, so the previous map's value could
  // remain.
  if (m->groundEffects == nullptr) m->groundEffectsSize = 0;
  const struct {
    uint32_t entry;
    int slot;
    const char* what;
  } kMeshes[] = {{7, kLightArea, "lightarea"}, {1, kGround, "ground"}, {9, kWall, "wall"}, {19, kArea, "area"}};
  for (const auto& k : kMeshes) {
    const uint8_t* d = Entry(r, k.entry, &bytes);
    // A missing mesh is normal. One that fails its checks is logged and leaves its slot null, and
    // the map is still built.
    if (d == nullptr) continue;
    const bool ok = CollisionInit(&m->collision[k.slot], const_cast<uint8_t*>(d), bytes);
    if (!ok) DebugPrintf("'%s' %s file is old version\n", m->packName, k.what);
    // Set for the ground slot alone, so a map with a bad or missing ground has it disabled.
    if (k.slot == kGround) m->groundEnabled = ok;
  }
  // Environment records: the defaults, then entries 20-49 and 1100-1199.
  m->environmentCount = 0;
  const struct {
    uint32_t entry;
    const char* kind;
  } kDefaults[] = {{2, "fog"}, {3, "light"}, {4, "posteffect"}, {6, "water"}, {8, "sky"}, {10, "sk2"}};
  // The empty path gives these records the weather "default" and sky variant 0.
  for (const auto& k : kDefaults) AddEnvironment(m, r, k.entry, k.kind, "");
  ScanEnvironment(m, r, 20, 30);
  ScanEnvironment(m, r, 1100, 100);
  *out = h;
  // Comes last because showing uses the parts, gadgets, cameras and environment records filled
  // above.
  if (show) MapSetShown(h, true);
  return true;
}

// ---- showing and release -----------------------------------------------------------

void MapSetShown(uint64_t map, bool on) {
  MapRecord* m = Live(map);
  // Repeating the current state does nothing, so gadgets and cameras are not created or released
  // twice.
  if (m == nullptr || (m->shown != 0) == on) return;
  if (on) {
    for (int32_t i = 0; i < m->partCount; ++i) {
      MapPart& p = m->parts[i];
      // Motion and 2D parts never get an instance here.
      if (!(p.kind & (kPartMotion | kPart2D))) p.hasInstance = true;
    }
    m->fresh = FreshNow();
    if (GetMapGadgetHooks().spawn) GetMapGadgetHooks().spawn(map, m->gadgets, m->effects, kMapEffectSlots);
    m->cameras.CreateCameras();
  } else {
    // The instances are withdrawn later by the release task. If a stage is already running,
    // because the map was hidden, shown and hidden again quickly, that task serves this hide too
    // and no second one starts.
    if ((m->flags.load() & 0xF) == 0) {
      m->flags.store(1);
      m->hideFrame = TaskQueueGetFrameCount(1);
      StartReleaseTask(m);
    }
    if (GetMapGadgetHooks().release) GetMapGadgetHooks().release(map, m->effects, kMapEffectSlots);
    m->cameras.ReleaseCameras();
  }
  m->shown = on;
  if (on) MapApplyEnvironment(map, GetWeatherName(), GetSkyVariant(), 0.0f);
  if (on && GetSystemFlag(kFlagWorldMap) && GetWorldMapHooks().eraseStaleFieldGadgets)
    GetWorldMapHooks().eraseStaleFieldGadgets();
}

bool MapIsShown(uint64_t map) {
  const MapRecord* m = Live(map);
  return m && m->shown;
}

void ReleaseMap(uint64_t* map, bool synchronous) {
  if (map == nullptr) return;
  MapRecord* m = Live(*map);
  *map = 0;
  if (m == nullptr) return;
  const uint64_t h = m->handle;
  // Both calls find the record through Live, so they must run before kMapReleasing is set. The
  // ground also has to leave the shared world before CollisionRelease deletes its object.
  MapShareGround(h, false);
  MapSetExcluded(h, false);
  // The frame's environment may point into this map's data.
  ClearEnvironmentSlots();
  // A map hidden earlier has already given up its cameras and gadgets in MapSetShown, so this is
  // done only for one still shown.
  if (m->shown) m->cameras.ReleaseCameras();
  if (m->shown && GetMapGadgetHooks().release) GetMapGadgetHooks().release(h, m->effects, kMapEffectSlots);
  for (MapCollisionRecord*& c : m->collision) CollisionRelease(&c);
  m->groundEnabled = 0;
  if ((m->flags.load() & 0xF) != 0) {
    // Hidden and its release task runs: the task continues into the full
    // release (or, synchronously, the loop below takes over).
    m->flags.fetch_or(kMapReleasing);
    if (synchronous && m->releaseWorkTask) TaskKill(&m->releaseWorkTask);
  } else {
    // Stage 1 together with kMapReleasing asks for the full release; stage 1 alone is just a hide.
    m->flags.store(kMapReleasing | 1);
    m->hideFrame = TaskQueueGetFrameCount(1);
    if (!synchronous) StartReleaseTask(m);
  }
  m->shown = 0;
  // The first step moves stage 1 to 2 and returns false, the draw step sets the done flag, and the
  // second step frees the record and returns true. The loop then ends without reading the record
  // again.
  if (synchronous) {
    // Nothing of a map is on the draw side once its parts are withdrawn, so
    // the draw half runs here as well.
    while (!MapReleaseStep(m))
      if ((m->flags.load() & 0xF) == 2) MapDrawReleaseStep(m);
  }
}

// Runs one stage per call and returns true when nothing is left to do. After a full release the
// record is then free, while after a mere hide it stays in the pool.
bool MapReleaseStep(MapRecord* m) {
  const uint32_t flags = m->flags.load();
  if ((flags & 0xF) == 1) {
    // A map shown again while its hide ran on keeps its new instances.
    if (!m->shown || (flags & kMapReleasing))
      for (int32_t i = 0; i < m->partCount; ++i) m->parts[i].hasInstance = false;
    // A plain hide ends here: the stage returns to 0 and the map can be shown again.
    if (!(flags & kMapReleasing)) {
      m->flags.store(0);
      m->releaseWorkTask = 0;
      return true;
    }
    // Cleared before stage 2 is entered, so a leftover true cannot let the next step free the data
    // too early.
    m->drawReleaseDone.store(false);
    m->flags.store(kMapReleasing | 2);
    // Without a work task the caller is stepping synchronously and runs the draw half itself.
    if (m->releaseWorkTask) {
      TaskHandle t = 0;
      TaskCreate(&t, 5, TaskDrawReleaseMapObject, 128, m, "TaskDrawReleaseMapObject");
      m->releaseDrawTask = t;
    }
    return false;
  }
  if ((flags & 0xF) == 2) {
    if (!m->drawReleaseDone.load()) return false;
    FreeRecordData(m);
    m->cameras.Clear();
    m->partCount = m->namedCount = m->environmentCount = 0;
    m->flags.store(0);
    // Done last, as the handle is read from the record and the place may be reused afterwards.
    gMaps.Free(m->handle);
    return true;
  }
  return true;
}

// This flag is the only thing stage 2 waits for before it frees the map's data.
void MapDrawReleaseStep(MapRecord* m) {
  // No part keeps anything busy on the draw side once it was withdrawn.
  m->drawReleaseDone.store(true);
}

// ---- accessors -----------------------------------------------------------------------

void MapSetName(uint64_t map, const char* name) {
  if (MapRecord* m = Live(map)) CopyName(m->name, sizeof m->name, name);
}

const char* MapGetName(uint64_t map) {
  // Handle 0 stands for the current map. An empty name is reported as null here and below.
  if (map == 0) {
    const char* current = GetCurrentMapName();
    return current[0] ? current : nullptr;
  }
  const MapRecord* m = Live(map);
  return m && m->name[0] ? m->name : nullptr;
}

const char* MapGetPackName(uint64_t map) {
  const MapRecord* m = Live(map);
  return m && m->packName[0] ? m->packName : nullptr;
}

uint32_t MapGetMemorySize(uint64_t map, uint32_t* data, uint32_t* main) {
  const MapRecord* m = Live(map);
  // For a dead handle both outputs stay unwritten, so callers should go by the return value.
  if (m == nullptr) return 0;
  if (data) *data = m->dataBytes;
  if (main) *main = m->mainBytes;
  return m->dataBytes + m->mainBytes;
}

int32_t MapGetPartCount(uint64_t map) {
  const MapRecord* m = Live(map);
  return m ? m->partCount : 0;
}
const char* MapGetPartName(uint64_t map, int32_t i) {
  const MapPart* p = PartOf(map, i);
  // The name lies inside the pool record, so the pointer is good only as long as the map is.
  return p ? p->modelName : nullptr;
}
bool MapGetPartVisible(uint64_t map, int32_t i) {
  const MapPart* p = PartOf(map, i);
  return p && p->visible;
}
void MapSetPartVisible(uint64_t map, int32_t i, bool on) {
  if (MapPart* p = PartOf(map, i)) p->visible = on;
}
const MapPart* MapGetPartRecord(uint64_t map, int32_t i) { return PartOf(map, i); }

bool MapIsPartMotionRunning(const char* name) {
  if (name == nullptr) return false;
  MapIterator it;
  for (MapIteratorBegin(&it, 1); !MapIteratorAtEnd(&it); MapIteratorNext(&it))
    for (int32_t i = 0; i < it.at->partCount; ++i) {
      const MapPart& p = it.at->parts[i];
      if (std::strcmp(p.modelName, name) != 0) continue;
      // A looping part always counts as running. With a clip length of 2.0, times 1.5 and -1.5 are
      // running and 2.0 is not; a part without loop and with length 0 never is.
      if (p.loop || std::fabs(p.motionTime) < p.clipLength) return true;
    }
  return false;
}

namespace {
// Types 5 to 17 are laid out as consecutive position, rotation, scale and colour components, so
// type 6 writes position[1] and type 12 scale[1]. MapGetPartParam uses the same numbers.
bool SetParam(MapPart* p, int32_t type, float v) {
  switch (type) {
    case 0: p->motionTime = v; return true;
    case 1: p->speed = v; return true;
    case 2: p->loop = v > 0.0f; return true;
    case 5:
    case 6:
    case 7: p->position[type - 5] = v; return true;
    case 8:
    case 9:
    case 10: p->rotation[type - 8] = v; return true;
    case 11:
    case 12:
    case 13: p->scale[type - 11] = v; return true;
    case 14:
    case 15:
    case 16:
    case 17: p->color[type - 14] = v; return true;
    case 18:
    case 19: {
      const uint32_t bit = type == 18 ? kPartTranslucent : kPartStencilCustom;
      // Any nonzero value sets the bit, even -1, whereas loop above needs a value greater than 0.
      if (v != 0.0f || std::isnan(v))
        p->kind |= bit;
      else
        p->kind &= ~bit;
      return true;
    }
    default: return false;  // 3 and 4 are read only
  }
}
}  // namespace

bool MapSetPartParam(uint64_t map, int32_t part, int32_t type, float value) {
  MapRecord* m = Live(map);
  if (m == nullptr) return false;
  // INT_MAX means all parts. SetParam refuses by type alone, so a bad type fails at the first part
  // with nothing changed.
  if (part == INT_MAX) {
    if (m->partCount == 0) return false;
    for (int32_t i = 0; i < m->partCount; ++i)
      if (!SetParam(&m->parts[i], type, value)) return false;
    return true;
  }
  MapPart* p = PartOf(map, part);
  return p && SetParam(p, type, value);
}

float MapGetPartParam(uint64_t map, int32_t part, int32_t type, bool* found) {
  if (found) *found = false;
  // Reading with INT_MAX answers for part 0, even if the parts differ.
  const MapPart* p = PartOf(map, part == INT_MAX ? 0 : part);
  if (p == nullptr || type < 0 || type > 19) return 0.0f;
  if (found) *found = true;
  switch (type) {
    case 0: return p->motionTime;
    case 1: return p->speed;
    case 2: return p->loop ? 1.0f : 0.0f;
    case 3: return p->appliedTime;
    // A model part reports its clip length only while it has an instance; a motion part always
    // does.
    case 4: return (p->hasInstance || (p->kind & kPartMotion)) ? p->clipLength : 0.0f;
    case 18: return (p->kind & kPartTranslucent) ? 1.0f : 0.0f;
    case 19: return (p->kind & kPartStencilCustom) ? 1.0f : 0.0f;
    default: break;
  }
  // The switch has returned for 0 to 4, 18 and 19, so only 5 to 17 arrive here and each
  // subtraction stays inside its array.
  if (type <= 7) return p->position[type - 5];
  if (type <= 10) return p->rotation[type - 8];
  if (type <= 13) return p->scale[type - 11];
  return p->color[type - 14];
}

void MapSetPartTransform(uint64_t map, int32_t part, const float* position, const float* rotation, const float* scale,
                         const float* colour) {
  MapRecord* m = Live(map);
  if (m == nullptr) return;
  // For INT_MAX on a map without parts this gives first 0 and last -1, so the loop does not run.
  const int32_t first = part == INT_MAX ? 0 : part, last = part == INT_MAX ? m->partCount - 1 : part;
  if (first < 0 || last >= m->partCount) return;
  for (int32_t i = first; i <= last; ++i) {
    MapPart& p = m->parts[i];
    // A null array leaves that property as it is; a given one must be at least as long as the
    // part's field.
    if (position) std::memcpy(p.position, position, sizeof p.position);
    if (rotation) std::memcpy(p.rotation, rotation, sizeof p.rotation);
    if (scale) std::memcpy(p.scale, scale, sizeof p.scale);
    if (colour) std::memcpy(p.color, colour, sizeof p.color);
  }
}

const uint8_t* MapFindPackEntry(uint64_t map, const char* name, uint32_t* size) {
  const MapRecord* m = Live(map);
  if (m == nullptr || name == nullptr) return nullptr;
  // The first match wins, without regard to case. The data returned lies in the map's pack copy
  // and goes with it, and size is written only on a hit.
  for (int32_t i = 0; i < m->namedCount; ++i)
    if (engine::_stricmp(m->named[i].name, name) == 0) {
      if (size) *size = m->named[i].size;
      return m->named[i].data;
    }
  return nullptr;
}

const uint8_t* MapGetPackEntry(uint64_t map, int32_t i, uint32_t* size) {
  const MapRecord* m = Live(map);
  if (m == nullptr || i < 0 || i >= m->namedCount) return nullptr;
  if (size) *size = m->named[i].size;
  return m->named[i].data;
}

const CameraDataView* MapGetCameraData(uint64_t map) {
  const MapRecord* m = Live(map);
  return m && m->cameras.IsBound() ? &m->cameras : nullptr;
}

int32_t MapGetEnvironmentCount(uint64_t map) {
  const MapRecord* m = Live(map);
  return m ? m->environmentCount : 0;
}
const MapEnvironmentRecord* MapGetEnvironmentRecord(uint64_t map, int32_t i) {
  const MapRecord* m = Live(map);
  return m && i >= 0 && i < m->environmentCount ? &m->environment[i] : nullptr;
}

bool MapReplaceEnvironmentData(uint64_t map, const char* name, const char* replacement) {
  MapRecord* m = Live(map);
  if (m == nullptr || name == nullptr) return false;
  MapEnvironmentRecord* e = nullptr;
  for (int32_t i = 0; i < m->environmentCount && !e; ++i)
    if (std::strcmp(m->environment[i].entryName, name) == 0) e = &m->environment[i];
  if (e == nullptr) return false;
  // Without a replacement name the record goes back to its own data.
  const uint8_t* to = e->own;
  if (replacement != nullptr) {
    to = nullptr;
    // Takes the other record's own data, not its current data, so a replacement made there earlier
    // is not passed on. Unlike the pack entry lookup, these names are compared with case.
    for (int32_t i = 0; i < m->environmentCount && !to; ++i)
      if (std::strcmp(m->environment[i].entryName, replacement) == 0) to = m->environment[i].own;
    if (to == nullptr) return false;
  }
  // True means the data really changed; a name not found and data already in place both give
  // false.
  if (to == e->current) return false;
  e->current = to;
  return true;
}

bool MapHasGround(uint64_t map, bool any) {
  const MapRecord* m = Live(map);
  if (m == nullptr) return false;
  // With any set, a hidden map counts too, and only the enabled flag is asked.
  if (any) return m->groundEnabled;
  return m->shown && m->collision[kGround] && m->groundEnabled;
}

void MapSetGroundEnabled(uint64_t map, bool on) {
  if (MapRecord* m = Live(map)) m->groundEnabled = on;
}

bool MapShareGround(uint64_t map, bool on) {
  EnsureReady();
  MapRecord* m = Live(map);
  // Returning when the state already matches keeps the ground from being added to the shared world
  // twice or removed when it is not there. True therefore means a change was made.
  if (m == nullptr || m->collision[kGround] == nullptr || (m->groundShared != 0) == on) return false;
  if (on)
    ShapeWorld::Add(&gSharedGround, &m->collision[kGround]->object);
  else
    ShapeWorld::Remove(&gSharedGround, &m->collision[kGround]->object);
  m->groundShared = on;
  return true;
}

ShapeWorld* GetSharedGroundWorld() {
  EnsureReady();
  return &gSharedGround;
}

ShapeWorld* MapGetGroundWorld(uint64_t map) {
  MapRecord* m = Live(map);
  if (m == nullptr || m->collision[kGround] == nullptr) return nullptr;
  // For a shared map this is the world of all shared grounds, so a query on it can hit another
  // map's ground.
  return m->groundShared ? &gSharedGround : &m->collision[kGround]->world;
}

ShapeWorld* MapGetLightAreaWorld(uint64_t map) {
  MapRecord* m = Live(map);
  return m && m->collision[kLightArea] ? &m->collision[kLightArea]->world : nullptr;
}

uint64_t FindMapByGround(uint64_t owner) {
  MapIterator it;
  // Filter 1 leaves out excluded maps, so their grounds are never matched and the result is 0.
  for (MapIteratorBegin(&it, 1); !MapIteratorAtEnd(&it); MapIteratorNext(&it)) {
    const MapCollisionRecord* g = it.at->collision[kGround];
    if (g && (g->object.user == owner)) return it.at->handle;
  }
  return 0;
}

uint64_t MapFindCameraAt(uint64_t map, const Vec3& point) {
  const MapRecord* m = Live(map);
  if (m == nullptr || !m->shown) return 0;
  const char* name = m->cameras.FindCameraNameAt(point);
  return name ? FindCamera(nullptr, name) : 0;
}

// The ground queries exclude no group: a ground's group words (its area
// and kind) say what stands there, not whether it is ground.
uint64_t FindMapAtPosition(float x, float y, float z) {
  if (!gReady || GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagNoAutoResume)) return 0;
  const Vec3 at{x, y, z};
  CollisionHit hit{};
  float height = 0.0f;
  // One query covers all shared grounds. Hiding a map does not take its ground out of the shared
  // world, so the owner must still be shown and enabled; otherwise the search goes on map by map.
  if (gSharedReady && QueryGroundHit(&height, &gSharedGround, &at, &hit, 0, 0)) {
    const uint64_t owner = FindMapByGround(hit.ownerValue);
    if (owner && MapHasGround(owner, false)) return owner;
  }
  MapIterator it;
  for (MapIteratorBegin(&it, 1); !MapIteratorAtEnd(&it); MapIteratorNext(&it)) {
    MapRecord* m = it.at;
    // Shared grounds were already tried above, so they are skipped here.
    if (!m->shown || m->groundShared || !m->groundEnabled || !m->collision[kGround]) continue;
    if (QueryGroundHit(&height, &m->collision[kGround]->world, &at, &hit, 0, 0)) return m->handle;
  }
  return 0;
}

bool QueryMapGroundHit(uint64_t map, float x, float y, float z, float, float* height) {
  const Vec3 at{x, y, z};
  CollisionHit hit{};
  float h = 0.0f;
  ShapeWorld* world = map ? MapGetGroundWorld(map) : nullptr;
  // With no map given, the position picks one first. That search returns only a handle, so the
  // ground is queried again below for the height.
  if (map == 0) {
    const uint64_t found = FindMapAtPosition(x, y, z);
    world = found ? MapGetGroundWorld(found) : nullptr;
  }
  if (world == nullptr || !QueryGroundHit(&h, world, &at, &hit, 0, 0)) return false;
  // On a miss the caller's height is left unchanged.
  if (height) *height = h;
  return true;
}

void SetAllMapsShown(bool shown) {
  // Hiding only starts a task and frees no record itself, so the walk can still follow the next
  // link after each call.
  if (!gReady) return;
  // The excluded maps (the sky map, never hidden, and the world map, shown
  // by the world-map flow) keep their state.
  for (MapRecord* m = gMaps.head(); m; m = m->next)
    if (!(m->flags.load() & kMapReleasing) && !m->excluded) MapSetShown(m->handle, shown);
}
