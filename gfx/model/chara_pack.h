// Character packs: FPS4 packs (optionally packed) whose entry 0 holds model
// data for the model registry, entry 1 a motion library, entry 2 members
// registered by name for everyone, and entry 3 a texture block. A pack is
// decoded at once or on the busy thread, and released at once or, later,
// when its owner's poll agrees. Members of several packs share one name
// (up to 8 owners, the first answering); decoded copies of packed members
// are kept in a cache of 64.
//
// Packs are outside input: every sub-pack, entry and range is checked
// against its pack, and an "offset" member or "txv" texture data resolves
// only inside the base buffer its owner handed in with its size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/bytes.h"
#include "engine/task.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/motion_library.h"

struct TextureBlock;

class CharaPack {
 public:
  using ReleaseCallback = bool (*)(CharaPack* pack);
  enum State : int32_t { kEmpty = 0, kRegistered = 1, kDecoding = 2, kReleasePending = 3 };

  CharaPack(const void* source, size_t size, bool compressed, bool copyMembers);
  ~CharaPack();
  CharaPack(const CharaPack&) = delete;
  CharaPack& operator=(const CharaPack&) = delete;

  // True when a source was given (flags are stored only then).
  bool SetData(const void* source, size_t size, bool compressed, bool copyMembers, base::ByteView base = {});
  bool Register(bool synchronous);
  bool Parse(void* data, size_t size);
  void Unregister();
  void StartDeferredRelease(uint32_t delay, int gateQueue, ReleaseCallback callback);
  bool IsReleasePending() const { return source_ && state_ == kReleasePending; }
  bool IsBusy() const;

  State state() const { return state_; }
  CharaModelPackHandle modelData() const { return modelData_; }
  MotionLibraryHandle motionLibrary() const { return motionLibrary_; }
  bool texturesCreated() const { return texturesCreated_; }
  TextureBlock* textures() const { return textures_.get(); }
  base::ByteView base() const { return base_; }

 private:
  static void BusyDecodeTask(TaskHandle self);
  static void WorkDecodeTask(TaskHandle self);
  static void ReleaseTask(TaskHandle self);
  void FreeDecoded();

  State state_ = kEmpty;
  CharaModelPackHandle modelData_ = 0;
  MotionLibraryHandle motionLibrary_ = 0;
  std::unique_ptr<TextureBlock> textures_;
  TaskHandle task_ = 0;
  uint8_t* memberCopy_ = nullptr;
  uint32_t memberCopySize_ = 0;
  uint8_t* textureCopy_ = nullptr;
  uint32_t textureCopySize_ = 0;
  uint8_t* decoded_ = nullptr;
  uint32_t decodedSize_ = 0;
  bool decodeFailed_ = false;
  const void* source_ = nullptr;
  size_t sourceSize_ = 0;
  base::ByteView base_;
  bool compressed_ = false;
  bool copyMembers_ = false;
  bool texturesCreated_ = false;
  ReleaseCallback callback_ = nullptr;
};

// Registry lookups: the data of the first owner (null when none), its size,
// and the base buffer of the first owner that has one.
const void* FindCharaPackMember(const char* name);
uint32_t GetCharaPackMemberSize(const char* name);
uint64_t GetCharaPackBaseValue(const char* name);
base::ByteView GetCharaPackBase(const char* name);
void RegisterCharaPackMember(CharaPack* pack, const char* name, const void* data, uint32_t size, base::ByteView base);
void UnregisterCharaPackMembers(CharaPack* pack);
uint64_t GetCharaPackMemberTotal();

// The decoded-member cache (at most 64 entries, newest first; the cache
// owns the data, MemAlloc blocks).
// A member's decoded size is kept with it.
void* FindCachedCharaPackMember(const char* name, size_t* size = nullptr);
bool CacheCharaPackMember(const char* name, void* data, size_t size = 0);
bool UncacheCharaPackMember(void* data);
void ClearCharaPackCache();
