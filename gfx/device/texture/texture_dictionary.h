// Textures by name: the process-wide name dictionary in which every texture
// object of a loaded block is registered, the texture-dictionary file pair
// (".txm" header, ".txv" data) loaded at once or in the background, the
// named texture reference that waits for its dictionary, fades in and binds
// through draw commands, and the common render target.
//
// The dictionary compares 32-bit name hashes only: names with equal hashes
// share one entry, whose first-registered object shadows the others.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/list.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/render_target.h"
#include "engine/hash_map.h"
#include "gfx/device/texture/texture.h"

class CSysTexDic;

namespace KW {
namespace UTIL {

// One entry per distinct name hash.
struct TexDicEntry {
  IntrusiveLink link;
  uint32_t hash;
  CTextureBase* objects[8];
  char name[32];  // the creating name, cut to 31 characters; never compared
};

class TexDic : public HashMap {
 public:
  static constexpr uint32_t kBuckets = 2027;
  static constexpr uint32_t kEntries = 8192;
  static constexpr uint32_t kSlots = 8;

  TexDic() = default;
  ~TexDic() override { Term(); }
  TexDic(const TexDic&) = delete;
  TexDic& operator=(const TexDic&) = delete;

  // Builds the lock, the buckets and the entry pool; false when the pool
  // memory cannot be had (the dictionary then registers nothing).
  bool Init() override;
  void Term() override;
  uint32_t Hash(std::string_view name) const override { return LabelHash(name); }

  TexDicEntry* Find(const char* name);
  // The entry now holding the object, or null when the pool is exhausted or
  // the entry's eight slots are full.
  TexDicEntry* Register(const char* name, CTextureBase* object);
  void Unregister(const char* name, CTextureBase* object);
  // The first object of the entry, read under the lock.
  CTextureBase* GetTexture(const TexDicEntry* entry);
  // Entries still free in the pool.
  uint32_t FreeEntries();

 private:
  bool ready_ = false;
  Mutex lock_{};
  IntrusiveList buckets_[kBuckets] = {};
  FixedPool pool_{};
  void* poolMemory_ = nullptr;
};

}  // namespace UTIL
}  // namespace KW

using TexDicEntry = KW::UTIL::TexDicEntry;

// The shared dictionary, created on first use and kept until the end.
KW::UTIL::TexDic* GetSharedTexDic();
// Find on the shared dictionary (the owner is not used).
TexDicEntry* FindTextureEntry(CSysTexDic* owner, const char* name);
// The first non-null object of the entry, or null (also for a null entry).
KW::CTextureBase* TexDicEntryGetTexture(const TexDicEntry* entry);

// One texture-dictionary file pair and the block made from it.
class CSysTexDic {
 public:
  CSysTexDic() = default;
  // Frees the paths only: owners call Release first.
  virtual ~CSysTexDic() = default;
  CSysTexDic(const CSysTexDic&) = delete;
  CSysTexDic& operator=(const CSysTexDic&) = delete;

  // Paths are device paths ("sim:/..."). Sync: loads and builds before
  // returning. Else a queue-1 task loads both files and builds.
  void Load(const char* headerPath, const char* dataPath, bool sync);
  // Builds the block from copies of the two files. False, leaving the
  // dictionary unloaded, when the header is damaged or memory is short.
  bool Build(const void* header, size_t headerSize, const void* data, size_t dataSize);
  // Names the header and data that Build is given (a pack's members, say),
  // for the log line that reports a damaged one; Load names its files.
  void NameSources(const char* headerName, const char* dataName) {
    headerPath_ = headerName ? headerName : "";
    dataPath_ = dataName ? dataName : "";
  }
  // Stops a load, releases the files, and unregisters and frees the block
  // after the frame being drawn (on the draw thread, then the work thread).
  void Release();

  bool IsSync() const { return sync_; }
  bool IsLoaded() const { return loaded_; }
  bool IsLoadTaskAlive() const { return TaskIsAlive(&task_); }
  // The block of a loaded dictionary, else null.
  const TextureBlock* GetBlock() const { return loaded_ && record_ ? &record_->block : nullptr; }

  struct BlockRecord {
    TextureBlock block;
    uint8_t* header;
    size_t headerSize;
    uint8_t* data;  // main heap
    size_t dataSize;
    void* work;
    bool released;
  };

 private:
  static void TaskLoad(TaskHandle self);
  // Reads both files whole and builds; false when a file could not be read.
  bool ReadAndBuild();
  void ReleaseHandles();

  std::string headerPath_;
  std::string dataPath_;
  uint64_t headerFile_ = 0;
  uint64_t dataFile_ = 0;
  bool sync_ = true;
  bool loaded_ = false;
  TaskHandle task_ = 0;
  bool firstStep_ = false;
  int countdown_ = 0;
  BlockRecord* record_ = nullptr;
};

// A named texture reference.
class CSysTexObj {
 public:
  CSysTexObj() = default;
  // Frees the name only: users call Release first.
  virtual ~CSysTexObj() = default;
  CSysTexObj(const CSysTexObj&) = delete;
  CSysTexObj& operator=(const CSysTexObj&) = delete;

  // True only when the owner was loaded synchronously and the name was not
  // found.
  bool Init(const char* name, CSysTexDic* owner);
  void Release();
  // Raises the fade-in alpha by 0.1 (to 1.0) and posts the bind of stage s
  // into draw queue q with sort key k (an unbind when there is no entry).
  void Set(int queue, int32_t key, int stage);
  bool IsValid() const { return entry_ != nullptr; }
  bool IsLoading() const { return TaskIsAlive(&task_); }
  float GetAlpha() const { return alpha_; }
  TexDicEntry* GetEntry() const { return entry_; }
  // Points the reference at an entry resolved elsewhere (a material's).
  void SetEntry(TexDicEntry* entry) { entry_ = entry; }
  const std::string& GetName() const { return name_; }

 private:
  static void TaskPoll(TaskHandle self);

  CSysTexDic* owner_ = nullptr;
  TexDicEntry* entry_ = nullptr;
  std::string name_;
  TaskHandle task_ = 0;
  float alpha_ = 1.0f;
};

// Posts the unbind of stage s into draw queue q.
void PostSetNullTextureCommand(int queue, int32_t key, int stage);

// The 1024 x 1024 render target shared by battle and field features; its
// texture is registered as "COMMON_RENDER_TARGET_TEXTURE".
class CommonRenderTarget {
 public:
  static constexpr uint32_t kCreated = 1, kBusy = 2, kRendering = 4, kRenderingInList = 8;

  void Init();
  // Makes the target with its texture and registers the texture; false
  // without a device.
  bool Create();
  static const char* GetName() { return "COMMON_RENDER_TARGET_TEXTURE"; }
  static int GetWidth() { return 1024; }
  static int GetHeight() { return 1024; }
  static float GetWidthF() { return 1024.0f; }
  static float GetHeightF() { return 1024.0f; }
  void SetBusy() { flags_ |= kBusy; }
  void ClearBusy() { flags_ &= ~kBusy; }
  bool IsBusy() const { return (flags_ & kBusy) != 0; }
  bool IsCreated() const { return (flags_ & kCreated) != 0; }
  // Drawing into the target through the immediate ring: the render states
  // are saved and the defaults applied, the target bound (with `copy` the
  // previous picture is copied in first); EndRender copies the picture into
  // the texture, rebinds the former targets and restores the states.
  void BeginRender(bool copy);
  void EndRender();
  bool IsRendering() const { return (flags_ & kRendering) != 0; }
  // The same through render list 0 with a sort key.
  void BeginRenderInList(int32_t key, bool copy);
  void EndRenderInList(int32_t key);
  bool IsRenderingInList() const { return (flags_ & kRenderingInList) != 0; }
  TexDicEntry* GetEntry() const { return entry_; }
  KW::CTextureSystem* GetTexture() { return &target_.texture; }
  RenderTarget* GetRenderTarget() { return &target_; }

 private:
  void PostBegin(int queue, int32_t key, bool copy);
  void PostEnd(int queue, int32_t key);

  uint32_t flags_ = 0;
  RenderTarget target_;
  RenderStateCache saved_{};
  TexDicEntry* entry_ = nullptr;
};

CommonRenderTarget* GetCommonRenderTarget();
