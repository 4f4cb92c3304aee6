/*
 * Unpacks a character pack and hands its contents to the model, motion, member and texture
 * systems, then takes them back on release. Register parses plain data directly, or decompresses
 * it first, either at once or through two chained tasks; both ways end in Parse. state_ guards the
 * order: only an empty pack can be registered and only a registered one unregistered. Named
 * members go into a global registry that several packs can share, next to a small cache of decoded
 * members that is emptied whenever a pack's members are withdrawn.
 */
#include "gfx/model/chara_pack.h"

#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <string>

#include "engine/file/fps4.h"
#include "engine/memory.h"
#include "engine/packed.h"
#include "engine/text_utils.h"
#include "gfx/device/texture/texture.h"

namespace {

// One pack's claim on a member name. A null pack marks the slot as free.
struct MemberOwner {
  CharaPack* pack = nullptr;
  const void* data = nullptr;
  base::ByteView base;
};

// The same name can come from up to eight packs. Lookups use the first occupied slot, so another
// pack's data takes over when that owner leaves.
struct Member {
  MemberOwner owners[8];
  uint32_t size = 0;
};

// The transparent comparator lets lookups use a string_view without building a std::string.
std::map<std::string, Member, std::less<>> gMembers;
// Counts each member name once, however many packs own it.
uint64_t gMemberTotal = 0;

// data belongs to the cache and is released with MemFree.
struct CachedMember {
  std::string name;
  void* data;
  size_t size;
};
std::list<CachedMember> gCache;
constexpr size_t kCacheSize = 64;

// Rounds v up to a multiple of a, which must not be 0: Align(33, 16) is 48 / 16 * 16 = 48, and
// Align(32, 16) stays 32.
uint64_t Align(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }

// An "offset" option's number; false when missing or not a plain number.
bool OptionNumber(const char* path, const char* name, uint64_t* out) {
  const char* value = path ? FindOption(path, name) : nullptr;
  if (!value || !value[0]) return false;
  // Base 0 accepts decimal, 0x and leading-zero octal forms. Trailing text such as in "12k" leaves
  // end short of the terminator and fails, although out has been written by then.
  char* end = nullptr;
  *out = std::strtoull(value, &end, 0);
  return end && *end == 0;
}

// Opens a sub-pack entry in place; false when it is not a usable pack.
bool OpenSub(const FPS4Reader& parent, uint32_t index, FPS4Reader* out, uint8_t** data, uint32_t* size) {
  if (!parent.HasEntry(index)) return false;
  *data = const_cast<uint8_t*>(static_cast<const uint8_t*>(parent.GetEntryData(index)));
  *size = parent.GetEntrySize(index);
  if (!*data) return false;
  out->Open(*data, *size, true);
  return out->valid;
}

}  // namespace

CharaPack::CharaPack(const void* source, size_t size, bool compressed, bool copyMembers)
    : source_(source), sourceSize_(size), compressed_(compressed), copyMembers_(copyMembers) {}

CharaPack::~CharaPack() {
  // The task holds a raw pointer to this pack, so it has to be stopped before anything is torn
  // down.
  TaskKill(&task_);
  // Unregister acts only in kRegistered; without this step a pack with a pending release would
  // keep its registrations.
  if (state_ == kReleasePending) state_ = kRegistered;
  Unregister();
  FreeDecoded();
}

// Only stores the pointer, so the source must stay alive until it has been parsed, and longer if
// members are not copied. base replaces the old view even when source is null.
bool CharaPack::SetData(const void* source, size_t size, bool compressed, bool copyMembers, base::ByteView base) {
  base_ = base;
  if (!source) return false;
  source_ = source;
  sourceSize_ = size;
  compressed_ = compressed;
  copyMembers_ = copyMembers;
  return true;
}

void CharaPack::FreeDecoded() {
  // The source buffer belongs to the caller and must not be freed here.
  if (decoded_ && decoded_ != source_) MemFree(decoded_);
  decoded_ = nullptr;
  decodedSize_ = 0;
}

// For the asynchronous path true means only that decoding has started; the result shows later in
// the state. A pack that is not empty is refused.
bool CharaPack::Register(bool synchronous) {
  if (!source_ || state_ != kEmpty) return false;
  if (!compressed_) {
    // Parsing converts headers in place: the owner's buffer is the pack.
    return Parse(const_cast<void*>(source_), sourceSize_);
  }
  auto size = CheckUnpackedSize(source_, sourceSize_);
  if (!size || size.value() > UINT32_MAX) return false;
  decodedSize_ = uint32_t(size.value());
  decoded_ = static_cast<uint8_t*>(MemAlloc(decodedSize_ ? decodedSize_ : 1, 128));
  if (!decoded_) return false;
  if (!synchronous) {
    decodeFailed_ = false;
    TaskCreate(&task_, 2, BusyDecodeTask, 128, this, "TaskBusyDecodeCharaPack");
    state_ = kDecoding;
    return true;
  }
  const bool ok = Decompress(decoded_, decodedSize_, source_, sourceSize_) == engine::kPackedOk;
  if (ok) Parse(decoded_, decodedSize_);
  // The decoded buffer goes away right after parsing, which is why Parse copies the members
  // whenever the pack is compressed.
  FreeDecoded();
  return ok;
}

void CharaPack::BusyDecodeTask(TaskHandle self) {
  auto* pack = static_cast<CharaPack*>(TaskGetUserData(&self));
  pack->decodeFailed_ =
      Decompress(pack->decoded_, pack->decodedSize_, pack->source_, pack->sourceSize_) != engine::kPackedOk;
  // task_ is overwritten with the follow-up task before this one ends, so IsBusy and the
  // destructor always refer to the stage still to come.
  TaskCreate(&pack->task_, 1, WorkDecodeTask, 200, pack, "TaskWorkDecodeCharaPack");
  TaskKill(&self);
}

void CharaPack::WorkDecodeTask(TaskHandle self) {
  auto* pack = static_cast<CharaPack*>(TaskGetUserData(&self));
  // A failed decode therefore leaves the pack empty and open to another Register; on success Parse
  // moves it on to kRegistered.
  pack->state_ = kEmpty;
  if (!pack->decodeFailed_) pack->Parse(pack->decoded_, pack->decodedSize_);
  pack->FreeDecoded();
  TaskKill(&self);
}

// Works out all sizes first, allocates, and then registers each entry. Entries that are absent are
// skipped, and an unusable pack registers nothing yet still ends in kRegistered.
bool CharaPack::Parse(void* data, size_t size) {
  FPS4Reader reader;
  reader.Open(data, size, true);
  const bool usable = reader.valid;
  const bool copying = compressed_ || copyMembers_;
  // Sizes of the member copy: the member sub-pack, the texture header and its
  // work area.
  FPS4Reader textures;
  uint8_t* textureData = nullptr;
  uint32_t textureSize = 0;
  const bool hasTextures = usable && OpenSub(reader, 3, &textures, &textureData, &textureSize) &&
                           textures.HasEntry(0) && textures.GetEntryData(0);
  uint64_t copySize = 0;
  if (usable && reader.HasEntry(2) && reader.GetEntryData(2) && copying) copySize = Align(reader.GetEntrySize(2), 16);
  uint32_t headerSize = 0, workSize = 0;
  if (hasTextures) {
    headerSize = textures.GetEntrySize(0);
    // The size query gets a mutable copy, so nothing it does to the header can reach the one that
    // is copied later.
    std::vector<uint8_t> header(static_cast<const uint8_t*>(textures.GetEntryData(0)),
                                static_cast<const uint8_t*>(textures.GetEntryData(0)) + headerSize);
    workSize = GetTextureBlockWorkSize(header.data(), header.size());
    // One block holds members, texture header and work area in that order. With 100, 40 and 64
    // bytes they start at 0, 112 and 160, and the block is 112 + 48 + 64 = 224 bytes.
    copySize += Align(headerSize, 16) + workSize;
  }
  if (copySize) {
    memberCopy_ = static_cast<uint8_t*>(MemAlloc(copySize, 16));
    memberCopySize_ = memberCopy_ ? uint32_t(copySize) : 0;
  }
  const char* txvPath = hasTextures && textures.HasEntry(1) ? textures.GetEntryPath(1) : nullptr;
  const bool external = txvPath && FindOption(txvPath, "txv");
  // Texels are copied only when they lie in the pack itself and no base buffer was given.
  if (hasTextures && base_.empty() && !external && textures.HasEntry(1) && textures.GetEntryData(1)) {
    textureCopySize_ = textures.GetEntrySize(1);
    textureCopy_ = static_cast<uint8_t*>(MemAlloc(textureCopySize_ ? textureCopySize_ : 1, 4096));
    if (!textureCopy_) textureCopySize_ = 0;
  }
  // Entry 0: model data; entry 1: motions.
  modelData_ = 0;
  if (usable && reader.HasEntry(0) && reader.GetEntryData(0))
    RegisterCharaModelPack(&modelData_, const_cast<void*>(reader.GetEntryData(0)), reader.GetEntrySize(0));
  motionLibrary_ = 0;
  if (usable && reader.HasEntry(1) && reader.GetEntryData(1))
    MotionLibraryCreateFromPack(&motionLibrary_, const_cast<void*>(reader.GetEntryData(1)), reader.GetEntrySize(1));
  // Entry 2: members.
  uint8_t* cursor = memberCopy_;
  uint8_t* membersData = nullptr;
  uint32_t membersSize = 0;
  if (usable && reader.HasEntry(2) && reader.GetEntryData(2)) {
    membersSize = reader.GetEntrySize(2);
    membersData = const_cast<uint8_t*>(static_cast<const uint8_t*>(reader.GetEntryData(2)));
    if (copying && memberCopy_) {
      std::memcpy(cursor, membersData, membersSize);
      membersData = cursor;
      cursor += Align(membersSize, 16);
    } else if (copying) {
      membersData = nullptr;  // no room for the copy
    }
  }
  if (membersData) {
    FPS4Reader members;
    members.Open(membersData, membersSize, true);
    for (uint32_t i = 0; members.valid && members.HasEntry(i); ++i) {
      const void* entry = members.GetEntryData(i);
      const char* path = members.GetEntryPath(i);
      if (!entry || !path) continue;
      const char* name = FindOption(path, "name");
      // The key is the "name" option if it is present and not empty, otherwise the whole path.
      std::string key = name && name[0] ? name : path;
      // Only members with an "offset" option carry the base buffer; the others get an empty view,
      // which base lookups skip.
      RegisterCharaPackMember(this, key.c_str(), entry, members.GetEntrySize(i),
                              FindOption(path, "offset") ? base_ : base::ByteView());
    }
  }
  // Entry 3: textures.
  if (hasTextures && memberCopy_) {
    const void* texels = nullptr;
    size_t texelSize = 0;
    uint64_t offset = 0;
    if (external) {
      // Texture data outside the pack: inside the owner's base buffer only.
      texelSize = textures.GetEntrySize(1);
      // The range check needs both offset and size. If it fails, texels stays null and the
      // textures are created without data.
      if (OptionNumber(txvPath, "offset", &offset) && base_.Has(size_t(offset), texelSize))
        texels = base_.data() + offset;
    } else if (textureCopy_) {
      std::memcpy(textureCopy_, textures.GetEntryData(1), textureCopySize_);
      texels = textureCopy_;
      texelSize = textureCopySize_;
    }
    std::memcpy(cursor, textures.GetEntryData(0), headerSize);
    textures_ = std::make_unique<TextureBlock>();
    // The header and its work area stay in memberCopy_, so that block has to outlive the textures.
    CreateTexturesFromBlock(textures_.get(), cursor, headerSize, texels, texels ? texelSize : 0,
                            cursor + Align(headerSize, 16));
    texturesCreated_ = true;
  }
  callback_ = nullptr;
  state_ = kRegistered;
  return true;
}

// Registrations and textures are withdrawn before the copies are freed, because they point into
// those blocks.
void CharaPack::Unregister() {
  if (state_ != kRegistered) return;
  UnregisterCharaModelPack(&modelData_);
  MotionLibraryRelease(&motionLibrary_);
  UnregisterCharaPackMembers(this);
  if (texturesCreated_) ReleaseTexturesFromBlock(textures_.get());
  textures_.reset();
  texturesCreated_ = false;
  MemFree(memberCopy_);
  MemFree(textureCopy_);
  memberCopy_ = textureCopy_ = nullptr;
  memberCopySize_ = textureCopySize_ = 0;
  state_ = kEmpty;
}

// Releases at once if there is neither delay nor callback. Otherwise a task does it, and a
// repeated call while that task lives replaces its callback and delay.
void CharaPack::StartDeferredRelease(uint32_t delay, int gateQueue, ReleaseCallback callback) {
  if (state_ == kEmpty) return;
  if (delay == 0 && !callback) {
    Unregister();
    return;
  }
  callback_ = callback;
  if (!TaskIsAlive(&task_)) TaskCreate(&task_, 1, ReleaseTask, 128, this, "TaskWorkReleaseCharaPack");
  TaskDelayFrames(&task_, delay, gateQueue);
  state_ = kReleasePending;
}

void CharaPack::ReleaseTask(TaskHandle self) {
  auto* pack = static_cast<CharaPack*>(TaskGetUserData(&self));
  // Returning without TaskKill lets the task run again, so the callback can be called many times,
  // even after it has once returned true while loading is busy.
  if ((pack->callback_ && !pack->callback_(pack)) || IsLoadBusy()) return;
  TaskKill(&self);
  // Unregister ignores any state but kRegistered, so the pending state must be undone first.
  pack->state_ = kRegistered;
  pack->Unregister();
}

bool CharaPack::IsBusy() const { return state_ == kDecoding || state_ == kReleasePending || TaskIsAlive(&task_); }

// ---- member registry ------------------------------------------------------------

void RegisterCharaPackMember(CharaPack* pack, const char* name, const void* data, uint32_t size, base::ByteView base) {
  auto it = gMembers.find(std::string_view(name));
  if (it == gMembers.end()) {
    Member m;
    m.owners[0] = {pack, data, base};
    m.size = size;
    gMembers.emplace(name, m);
    gMemberTotal += size;
    return;
  }
  for (MemberOwner& o : it->second.owners)
    if (!o.pack) {
      o = {pack, data, base};
      return;
    }
}

void UnregisterCharaPackMembers(CharaPack* pack) {
  // Cached members do not record which pack they came from, so the whole cache is dropped.
  ClearCharaPackCache();
  for (auto it = gMembers.begin(); it != gMembers.end();) {
    bool any = false;
    for (MemberOwner& o : it->second.owners) {
      if (o.pack == pack) o = MemberOwner();
      any = any || o.pack;
    }
    if (any) {
      ++it;
      continue;
    }
    // The name disappears only with its last owner, and its size is subtracted once, just as it
    // was added once.
    gMemberTotal -= it->second.size;
    it = gMembers.erase(it);
  }
}

namespace {
// With withBase set, owners that have an empty base view are passed over in favour of a later one.
const MemberOwner* FirstOwner(const char* name, bool withBase) {
  if (!name) return nullptr;
  auto it = gMembers.find(std::string_view(name));
  if (it == gMembers.end()) return nullptr;
  for (const MemberOwner& o : it->second.owners)
    if (o.pack && (!withBase || !o.base.empty())) return &o;
  return nullptr;
}
}  // namespace

const void* FindCharaPackMember(const char* name) {
  const MemberOwner* o = FirstOwner(name, false);
  return o ? o->data : nullptr;
}

uint32_t GetCharaPackMemberSize(const char* name) {
  if (!name) return 0;
  auto it = gMembers.find(std::string_view(name));
  return it == gMembers.end() ? 0 : it->second.size;
}

uint64_t GetCharaPackBaseValue(const char* name) {
  const MemberOwner* o = FirstOwner(name, true);
  return o ? reinterpret_cast<uint64_t>(o->base.data()) : 0;
}

base::ByteView GetCharaPackBase(const char* name) {
  const MemberOwner* o = FirstOwner(name, true);
  return o ? o->base : base::ByteView();
}

uint64_t GetCharaPackMemberTotal() { return gMemberTotal; }

// ---- decoded-member cache ---------------------------------------------------------

void* FindCachedCharaPackMember(const char* name, size_t* size) {
  if (!name) return nullptr;
  for (const CachedMember& c : gCache)
    if (c.name == name) {
      if (size) *size = c.size;
      return c.data;
    }
  return nullptr;
}

// The cache takes ownership of data. At 64 entries the oldest is freed first, so pointers from
// earlier lookups can end here. A repeated name is not merged; the newer entry is found first.
bool CacheCharaPackMember(const char* name, void* data, size_t size) {
  if (gCache.size() >= kCacheSize) {
    MemFree(gCache.back().data);
    gCache.pop_back();
  }
  gCache.push_front({name ? name : "", data, size});
  return true;
}

// Matches by pointer, not by name, and frees the buffer, so the caller must not use it after a
// true result.
bool UncacheCharaPackMember(void* data) {
  for (auto it = gCache.begin(); it != gCache.end(); ++it)
    if (it->data == data) {
      MemFree(it->data);
      gCache.erase(it);
      return true;
    }
  return false;
}

void ClearCharaPackCache() {
  for (CachedMember& c : gCache) MemFree(c.data);
  gCache.clear();
}
