// A stage map: one row of the stage table made into a live map of the map
// system. The map task loads the stage file (a packed map image) and the
// stage's effect file, builds the map with its layer speeds, makes a gadget
// task for every effect object the map brings along, and pauses, hides and
// flags the map as the stage asks. Gadget tasks fade their effect (or its
// scene objects) out where it would stand before the camera's focus, and
// carry the stage's pause to it.
//
// Maps, cameras and effect objects lie above the battle framework; the
// stage reaches them through the map hooks that app/ installs (a missing
// hook does nothing and answers "none").
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/core/task.h"
#include "engine/math.h"

class MaterialAnimSet;

namespace BTL {

class CDataObj;

// An object a gadget fades: an effect object or one of its scene objects.
enum class StageObjectKind : int32_t { kEffect = 0, kSceneObject = 1 };

struct BtlStageMapHooks {
  // Maps: build from an unpacked image (false: refused, the reason logged
  // by the map system), release (mode 0 staged, 1 at once), live test.
  bool (*createMap)(uint64_t* out, const uint8_t* image, size_t size) = nullptr;
  void (*releaseMap)(uint64_t* map, int32_t mode) = nullptr;
  bool (*mapIsActive)(uint64_t map) = nullptr;
  int32_t (*partCount)(uint64_t map) = nullptr;
  const char* (*partName)(uint64_t map, int32_t part) = nullptr;
  // Display parameter `type` of a part (1: the layer speed).
  float (*getPartParam)(uint64_t map, int32_t part, int32_t type) = nullptr;
  void (*setPartParam)(uint64_t map, int32_t part, int32_t type, float value) = nullptr;
  void (*setPartVisible)(uint64_t map, int32_t part, bool on) = nullptr;
  // A part's material set (null while the part has no model).
  MaterialAnimSet* (*partMaterials)(uint64_t map, int32_t part) = nullptr;
  void (*setStageFlag)(uint64_t map, bool on) = nullptr;
  // The live effect objects of the map's effect slots, in slot order.
  int32_t (*mapEffects)(uint64_t map, uint64_t* out, int32_t max) = nullptr;
  // The words of the map's fog entry the gradation writes (the unnamed
  // entry of index 1; null without one).
  uint32_t* (*fogEntry)(uint64_t map) = nullptr;
  // The current camera of the field camera system, and its eye and focus.
  uint64_t (*getCurrentCamera)() = nullptr;
  void (*setCurrentCamera)(uint64_t camera) = nullptr;
  bool (*cameraIsValid)(uint64_t camera) = nullptr;
  bool (*cameraView)(Vec3* eye, Vec3* focus) = nullptr;
  // Effect objects: built from unpacked effect data, released.
  bool (*createEffect)(uint64_t* out, const void* data, size_t size, uint32_t flags) = nullptr;
  void (*releaseEffect)(uint64_t effect, int32_t mode) = nullptr;
  // The effect's scene objects of kind 2.
  int32_t (*effectSceneObjects)(uint64_t effect, uint64_t* out, int32_t max) = nullptr;
  // An effect object's or scene object's state: live, alpha, flag word
  // (0x2 the renderer's flag bit 1, 0x20 hidden, 0x4000 paused; a scene
  // object's flag byte) and ground-plane position.
  bool (*objectIsLive)(StageObjectKind kind, uint64_t object) = nullptr;
  float (*objectAlpha)(StageObjectKind kind, uint64_t object) = nullptr;
  void (*setObjectAlpha)(StageObjectKind kind, uint64_t object, float alpha) = nullptr;
  uint32_t (*objectFlags)(StageObjectKind kind, uint64_t object) = nullptr;
  void (*setObjectFlags)(StageObjectKind kind, uint64_t object, uint32_t flags) = nullptr;
  bool (*objectPosition)(StageObjectKind kind, uint64_t object, Vec3* position) = nullptr;
};
void SetBtlStageMapHooks(const BtlStageMapHooks& hooks);
const BtlStageMapHooks& GetBtlStageMapHooks();

constexpr uint32_t kStageObjectFlagBit1 = 0x2;
constexpr uint32_t kStageObjectHidden = 0x20;
constexpr uint32_t kStageObjectPaused = 0x4000;

class CBtlBgMapGadgetTask : public CTask {
 public:
  enum : uint32_t {
    kShown = 1u << 0,
    kHidden = 1u << 1,
    kPaused = 1u << 2,
    kKeepBit1 = 1u << 3,
    kHasParts = 1u << 4,
    kState5 = 1u << 5,
  };
  static constexpr float kFadeStep = 1.0f / 30.0f;

  CBtlBgMapGadgetTask(CTask* parent, uint64_t effect);
  ~CBtlBgMapGadgetTask() override;

  void SetPaused(bool on);
  void SetVisible(bool on);
  uint32_t GetGadgetFlags() const { return flags_; }
  float GetAlpha() const { return alpha_; }
  uint64_t GetEffect() const { return effect_; }
  size_t GetPartCount() const { return parts_.size(); }

  void Prepare() override;
  void PreUpdate() override;
  void Update() override;
  void UpdatePost() override;

 private:
  struct Part {
    uint64_t object;
    uint32_t flags;  // bit 0 shown, bit 3 leave its flag bit 1 alone
    float alpha;
    float fullAlpha;
  };
  // Runs `f` on each live part (or on the effect itself without parts):
  // kind, handle, shown/keep flags, alpha and full alpha.
  template <typename F>
  void ForEachLive(F f);

  uint32_t flags_ = 0;
  uint64_t effect_ = 0;
  float alpha_ = 1.0f;
  float fullAlpha_ = 1.0f;
  std::vector<Part> parts_;
};

class CBtlBgMapTask : public CTask {
 public:
  enum : uint32_t { kAutoBuild = 1u << 0, kPaused = 1u << 1, kVisible = 1u << 2, kStageFlag = 1u << 3 };
  static constexpr uint32_t kLayerReserve = 32;
  static constexpr int32_t kMaxGadgets = 128;

  explicit CBtlBgMapTask(CTask* parent);
  ~CBtlBgMapTask() override;

  // Starts loading the key's stage file (and its effect file when the row
  // names one). A key without a row, or a path that does not fit, leaves the
  // task failed: no map, nothing to wait for.
  void Request(int32_t key, bool autoBuild);
  // Builds the map at once from packed map data in memory.
  void Load(int32_t key, const void* packed, size_t size);
  void BuildMap();
  void BuildEffect();
  void BuildAll();
  void Unload(int32_t mode, bool keepGadgets);
  void Unload(int32_t mode) { Unload(mode, false); }

  bool HasMap() const { return key_ != -1; }
  // The row's files failed (missing row, unreadable or refused file): the
  // task holds no map and waits for nothing.
  bool IsFailed() const { return failed_; }
  bool IsReady() const;
  bool IsLoaded() const;
  int32_t GetBgId() const { return key_; }
  uint64_t GetMapHandle() const { return map_; }
  uint32_t GetMapFlags() const { return flags_; }

  void SetPause(bool on, bool force = false);
  void SetVisible(bool on, bool force = false);
  void SetStageFlag(bool on, bool force = false);
  void SetGadgetsPaused(bool on);
  void SetGadgetsVisible(bool on);

  int32_t FindLayer(const char* name) const;
  void SetLayerSpeed(const char* name, float speed);
  float GetLayerSpeed(const char* name) const;
  const std::vector<float>& GetLayerSpeeds() const { return speeds_; }
  uint32_t GetGadgetCount() const;

  void Update() override;

 private:
  void Build(const void* packed, size_t size);
  void Fail(const char* path, const char* why);
  template <typename F>
  void ForEachGadget(F f);

  int32_t key_ = -1;
  uint32_t flags_ = 0;
  bool failed_ = false;
  bool hasEffectName_ = false;
  CDataObj* mapData_ = nullptr;
  CDataObj* effectData_ = nullptr;
  uint64_t map_ = 0;
  std::vector<float> speeds_;
  uint64_t effect_ = 0;
  CTask* gadgets_ = nullptr;
};

}  // namespace BTL
