// The scene base and the scene registry. Every menu screen runs as a scene:
// an object with a start, a per-frame update that says when it is done, a
// per-frame draw and an end. The registry lists the live scenes in a fixed
// table of 32 and deletes those still listed when it goes.
#pragma once
#include <cstdint>

class CSceneManager;

// An object registry with no behaviour, embedded in every scene.
class CObjectManager {};

class CSceneBase {
 public:
  // Registers the scene with `manager` (none when null).
  explicit CSceneBase(CSceneManager* manager);
  // Unregisters the scene.
  virtual ~CSceneBase();
  CSceneBase(const CSceneBase&) = delete;
  CSceneBase& operator=(const CSceneBase&) = delete;

  virtual void Begin() = 0;
  virtual void End() = 0;
  // One frame of work; true when the scene is done.
  virtual bool Update() = 0;
  virtual void Draw() = 0;

  CSceneManager* manager() const { return manager_; }

 private:
  CSceneManager* manager_;
  [[maybe_unused]] CObjectManager objects_;  // no behaviour yet: nothing reads it
};

class CSceneManager {
 public:
  static constexpr int kSlots = 32;
  CSceneManager() = default;
  // Deletes every scene still listed.
  virtual ~CSceneManager();
  CSceneManager(const CSceneManager&) = delete;
  CSceneManager& operator=(const CSceneManager&) = delete;

  // Into the first empty slot; with none free the scene is not listed.
  void Add(CSceneBase* scene);
  // Clears the slot that holds the scene (nothing when none does).
  void Remove(CSceneBase* scene);
  CSceneBase* GetSlot(int index) const { return index >= 0 && index < kSlots ? scenes_[index] : nullptr; }
  int32_t GetCount() const;

 private:
  CSceneBase* scenes_[kSlots] = {};
  bool destroying_ = false;
};

void CreateSceneManager();
void DestroySceneManager();
// Null outside the time between CreateSceneManager and DestroySceneManager.
CSceneManager* GetSceneManager();
