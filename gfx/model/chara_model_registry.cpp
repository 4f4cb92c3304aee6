/*
 * Copies model packs into memory blocks owned by a pool record and enters their models in a map by
 * name. Registration validates the whole pack, adds up the space, allocates, then copies each
 * group and creates its textures before entering the model. Models hold bare pointers into those
 * blocks and one reference per registration, so unregistering must release textures and move or
 * erase models before it frees the memory. The pool and the map are shared global state, set up on
 * first use; each pack's lock covers its own record, not the map.
 */
#include "gfx/model/chara_model_registry.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/crt.h"
#include "engine/file/fps4.h"
#include "engine/memory.h"
#include "gfx/device/texture/texture.h"
#include "gfx/model/handle_pool.h"

namespace {

// The index in this list is the data kind used throughout. Kinds 7 and 9 go to the 4096-aligned
// heap block, the others to the 16-aligned data block.
constexpr const char* kEndings[10] = {".anm", ".bld", ".cls", ".hrc", ".mtr", ".shd", ".spm", ".spv", ".txm", ".txv"};
// Set aside in the data block for each group with textures; the sizing and the copying pass must
// both add it or their offsets drift apart.
constexpr uint32_t kTextureObjectSize = 56;

struct PackRecord {
  uint8_t* dataBlock = nullptr;
  uint8_t* heapBlock = nullptr;
  uint64_t dataSize = 0;
  uint64_t heapSize = 0;
  // Held by pointer so that the addresses stored in the models stay valid when the vector grows.
  std::vector<std::unique_ptr<TextureBlock>> textures;
  uint64_t handle = 0;
  Mutex lock;
  PackRecord* prev = nullptr;
  PackRecord* next = nullptr;
};

HandlePool<PackRecord, kCharaModelPackCount> gPacks;
bool gReady = false;
// The transparent comparison allows look-ups by string_view without building a string.
std::map<std::string, RegisteredModel, std::less<>> gModels;
uint64_t gDataBytes = 0, gHeapBytes = 0;

void Ensure() {
  if (!gReady) InitCharaModelRegistry();
}

// Rounds up to a multiple of a: 17 with 16 gives 32, and 0 stays 0.
uint64_t Align(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }

// The last entry of the count never starts a group; with the same limit in
// GetCharaDataKindByExtension, a pack of one group needs a count of at least 11.
bool HasPath(const FPS4Reader& r, uint32_t i) {
  const char* p = i + 1 < r.GetEntryCount() ? r.GetEntryPath(i) : nullptr;
  return p && p[0];
}

// The kind of an entry by its name's ending, or -1.
int KindOf(const FPS4Reader& r, uint32_t i) {
  const char* name = r.GetEntryName(i);
  if (!name) return -1;
  const size_t n = std::strlen(name);
  // Keeps n - 4 below from wrapping around for short names.
  if (n < 4) return -1;
  for (int k = 0; k < 10; ++k)
    if (engine::_stricmp(name + n - 4, kEndings[k]) == 0) return k;
  return -1;
}

}  // namespace

void InitCharaModelRegistry() {
  // Each pass frees the head record, which ends the loop. The handle is copied first because
  // unregistering zeroes the variable it is given. Before the first initialisation there is no
  // list to walk.
  if (gReady)
    while (PackRecord* r = gPacks.head()) {
      CharaModelPackHandle h = r->handle;
      UnregisterCharaModelPack(&h);
    }
  gPacks.Init();
  gModels.clear();
  gDataBytes = gHeapBytes = 0;
  gReady = true;
}

CharaModelPackHandle AllocCharaModelPackHandle(uint32_t list) {
  Ensure();
  return gPacks.Alloc(list);
}

// Gives back the slot without dropping models or textures itself; a registered pack goes through
// UnregisterCharaModelPack.
void FreeCharaModelPackHandle(CharaModelPackHandle handle) { gPacks.Free(handle); }
bool IsCharaModelPackHandleValid(CharaModelPackHandle handle) { return gPacks.Find(handle) != nullptr; }

// On false, the output may be partly filled.
bool GetCharaDataKindByExtension(int* out, const FPS4Reader* reader, uint32_t first) {
  for (int k = 0; k < 10; ++k) out[k] = -1;
  for (uint32_t j = 0; j < 10; ++j) {
    if (first + j + 1 >= reader->GetEntryCount()) return false;
    const int kind = KindOf(*reader, first + j);
    if (kind < 0) return false;
    out[kind] = int(j);
  }
  return true;
}

// Works in two passes that must step through the offsets identically: the first sizes both blocks,
// the second copies into them. Nothing is allocated until every group has passed validation.
bool RegisterCharaModelPack(CharaModelPackHandle* out, void* data, size_t size) {
  *out = 0;
  if (!data) return false;
  FPS4Reader reader;
  reader.Open(data, size, true);
  if (!reader.valid) return false;
  // Groups of ten, each entry of a known kind with its data inside the pack.
  uint32_t groups = 0;
  // Stops at the first group whose leading entry has no path; entries after it are ignored.
  while (HasPath(reader, groups * 10)) {
    int kinds[10];
    if (!GetCharaDataKindByExtension(kinds, &reader, groups * 10)) return false;
    for (uint32_t j = 0; j < 10; ++j)
      if (reader.GetEntrySize(groups * 10 + j) != 0 && !reader.GetEntryData(groups * 10 + j)) return false;
    ++groups;
  }
  uint64_t dataSize = 0, heapSize = 0;
  for (uint32_t g = 0; g < groups; ++g) {
    int kinds[10];
    GetCharaDataKindByExtension(kinds, &reader, g * 10);
    for (int k = 0; k < 10; ++k) {
      const uint32_t i = g * 10 + uint32_t(kinds[k]);
      const uint64_t n = reader.GetEntrySize(i);
      if (k == 7 || k == 9) {
        // With a kind 7 entry of 100 bytes and a kind 9 entry of 5000, the second starts at 4096
        // and the size becomes 9096, allocated as 12288.
        heapSize = Align(heapSize, 4096) + n;
      } else {
        dataSize = Align(dataSize, 16) + n;
      }
      if (k == 9 && n > 128) {
        const uint32_t header = g * 10 + uint32_t(kinds[8]);
        // The size is asked on a copy, so the caller's pack stays untouched whatever the call does
        // to its input.
        std::vector<uint8_t> copy(
            static_cast<const uint8_t*>(reader.GetEntryData(header)),
            static_cast<const uint8_t*>(reader.GetEntryData(header)) + reader.GetEntrySize(header));
        dataSize = Align(dataSize + kTextureObjectSize, 16) + GetTextureBlockWorkSize(copy.data(), copy.size());
      }
    }
  }
  if (dataSize == 0 && heapSize == 0) return false;  // an empty pack
  Ensure();
  *out = AllocCharaModelPackHandle(0);
  PackRecord* rec = gPacks.Find(*out);
  if (!rec) return false;
  // The spare 16 bytes make the request non-zero even for a pack with heap data alone, so null
  // here means a failed allocation. A null heap block is normal when its size is 0.
  rec->dataBlock = static_cast<uint8_t*>(MemAlloc(Align(dataSize, 16) + 16, 16));
  rec->heapBlock = heapSize ? static_cast<uint8_t*>(MemAlloc(Align(heapSize, 4096), 4096)) : nullptr;
  if (!rec->dataBlock || (heapSize && !rec->heapBlock)) {
    MemFree(rec->dataBlock);
    MemFree(rec->heapBlock);
    rec->dataBlock = rec->heapBlock = nullptr;
    FreeCharaModelPackHandle(*out);
    *out = 0;
    return false;
  }
  MutexGuard guard(&rec->lock);
  rec->dataSize = dataSize;
  rec->heapSize = heapSize;
  gDataBytes += dataSize;
  gHeapBytes += heapSize;
  uint64_t dataAt = 0, heapAt = 0;
  for (uint32_t g = 0; g < groups; ++g) {
    int kinds[10];
    GetCharaDataKindByExtension(kinds, &reader, g * 10);
    uint32_t sizes[10];
    const uint8_t* entries[10];
    TextureBlock* textures = nullptr;
    // Goes in kind order, not file order, so the texture header (kind 8) is already copied when
    // kind 9 creates the textures from it.
    for (int k = 0; k < 10; ++k) {
      const uint32_t i = g * 10 + uint32_t(kinds[k]);
      const uint32_t n = reader.GetEntrySize(i);
      const void* src = reader.GetEntryData(i);
      uint8_t* dst;
      if (k == 7 || k == 9) {
        heapAt = Align(heapAt, 4096);
        dst = rec->heapBlock + heapAt;
        heapAt += n;
      } else {
        dataAt = Align(dataAt, 16);
        dst = rec->dataBlock + dataAt;
        dataAt += n;
      }
      // An empty entry may have a null source. Its pointer is still recorded, but no bytes belong
      // to it.
      if (n) std::memcpy(dst, src, n);
      sizes[k] = n;
      entries[k] = dst;
      if (k == 9 && n > 128) {
        dataAt = Align(dataAt + kTextureObjectSize, 16);
        auto block = std::make_unique<TextureBlock>();
        uint8_t* header = const_cast<uint8_t*>(entries[8]);
        const uint32_t work = GetTextureBlockWorkSize(header, sizes[8]);
        // The textures are built on the pack's own copies and a work area in its data block, so
        // both blocks must outlive them.
        CreateTexturesFromBlock(block.get(), header, sizes[8], dst, n, rec->dataBlock + dataAt);
        dataAt += work;
        textures = block.get();
        rec->textures.push_back(std::move(block));
      }
    }
    // The path of the group's first entry is the model's name.
    const char* name = reader.GetEntryPath(g * 10);
    RegisterCharaModel(name, sizes, entries, *out, textures);
  }
  return true;
}

// Stores the entry pointers, not the bytes, so the owner must keep them alive. The first
// registration of a name supplies the data in use; later ones only take a free reference slot, and
// when all 32 are taken the call changes nothing.
void RegisterCharaModel(const char* name, const uint32_t* sizes, const uint8_t* const* entries,
                        CharaModelPackHandle pack, TextureBlock* textures) {
  if (!name) return;
  auto it = gModels.find(std::string_view(name));
  if (it == gModels.end()) {
    RegisteredModel m;
    std::memcpy(m.sizes, sizes, sizeof m.sizes);
    std::memcpy(m.data, entries, sizeof m.data);
    // With pack 0 this slot still reads as free while the count starts at 1, so the model outlasts
    // packs that later come and go.
    m.references[0].pack = pack;
    m.references[0].textures = textures;
    std::memcpy(m.references[0].data, entries, sizeof m.data);
    m.referenceCount = 1;
    m.textures = textures;
    gModels.emplace(name, m);
    return;
  }
  for (auto& ref : it->second.references) {
    if (ref.pack != 0) continue;
    ref.pack = pack;
    ref.textures = textures;
    std::memcpy(ref.data, entries, sizeof ref.data);
    if (pack != 0) ++it->second.referenceCount;
    return;
  }
}

void UnregisterCharaModelPack(CharaModelPackHandle* handle) {
  PackRecord* rec = handle ? gPacks.Find(*handle) : nullptr;
  if (!rec) return;
  {
    // The inner scope releases the lock before the record returns to the pool.
    MutexGuard guard(&rec->lock);
    // Names are collected and erased after the loop, since erasing inside it would invalidate the
    // iterator in use.
    std::vector<std::string> gone;
    for (auto& [name, model] : gModels) {
      bool held = false;
      // Checks every slot, because a pack that contains the same name twice holds two references.
      for (auto& ref : model.references) {
        if (ref.pack != *handle) continue;
        if (ref.textures) ReleaseTexturesFromBlock(ref.textures);
        ref = RegisteredModel::Reference();
        --model.referenceCount;
        held = true;
      }
      if (!held) continue;
      if (model.referenceCount == 0) {
        gone.push_back(name);
        continue;
      }
      // The model's data was this pack's: move it onto a pack that stays.
      bool kept = false;
      // If packs A and B hold a model that uses A's data, removing B finds A's pointer and changes
      // nothing; removing A finds no match and switches the model to B's pointers.
      for (const auto& r : model.references) kept = kept || (r.pack && r.data[0] == model.data[0]);
      if (!kept) {
        for (const auto& r : model.references)
          if (r.pack) {
            std::memcpy(model.data, r.data, sizeof model.data);
            model.textures = r.textures;
            break;
          }
      }
    }
    for (const std::string& name : gone) gModels.erase(name);
    // Comes after the textures were released and the models moved off this pack; the texture
    // objects and then the memory beneath them can go.
    rec->textures.clear();
    MemFree(rec->dataBlock);
    MemFree(rec->heapBlock);
    gDataBytes -= rec->dataSize;
    gHeapBytes -= rec->heapSize;
    rec->dataBlock = rec->heapBlock = nullptr;
    rec->dataSize = rec->heapSize = 0;
  }
  gPacks.Free(*handle);
  *handle = 0;
}

// The pointer stays valid until the model is erased, so it must not be kept across unregistering
// its last pack.
const RegisteredModel* FindRegisteredModel(const char* name) {
  if (!name) return nullptr;
  auto it = gModels.find(std::string_view(name));
  return it == gModels.end() ? nullptr : &it->second;
}

bool IsModelRegistered(const char* name) { return FindRegisteredModel(name) != nullptr; }
int GetRegisteredModelCount() { return int(gModels.size()); }

// 0 for an unknown handle. The size includes alignment gaps and texture work areas, but not the
// spare bytes added at allocation.
uint32_t GetCharaModelPackDataSize(CharaModelPackHandle handle) {
  const PackRecord* r = gPacks.Find(handle);
  return r ? uint32_t(r->dataSize) : 0;
}
uint32_t GetCharaModelPackHeapSize(CharaModelPackHandle handle) {
  const PackRecord* r = gPacks.Find(handle);
  return r ? uint32_t(r->heapSize) : 0;
}
