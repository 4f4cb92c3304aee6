/*
 * Keeps the table of live scenes behind one global manager. Scenes enter and leave the table
 * through their own constructor and destructor, and the manager owns whatever is still listed when
 * it is destroyed.
 */
#include "menu/framework/scene_base.h"

#include <memory>

namespace {

std::unique_ptr<CSceneManager> gSceneManager;

}  // namespace

CSceneBase::CSceneBase(CSceneManager* manager) : manager_(manager) {
  if (manager_) manager_->Add(this);
}

CSceneBase::~CSceneBase() {
  if (manager_) manager_->Remove(this);
}

CSceneManager::~CSceneManager() {
  // From here Add ignores scenes that a dying scene's destructor might create.
  destroying_ = true;
  for (CSceneBase*& scene : scenes_) {
    CSceneBase* doomed = scene;
    // Emptied before the delete, so the destructor's call to Remove finds no slot to clear.
    scene = nullptr;
    delete doomed;
  }
}

void CSceneManager::Add(CSceneBase* scene) {
  if (!scene || destroying_) return;
  for (CSceneBase*& slot : scenes_) {
    if (!slot) {
      slot = scene;
      return;
    }
  }
}

void CSceneManager::Remove(CSceneBase* scene) {
  if (!scene) return;
  for (CSceneBase*& slot : scenes_) {
    if (slot == scene) {
      slot = nullptr;
      return;
    }
  }
}

int32_t CSceneManager::GetCount() const {
  int32_t n = 0;
  for (CSceneBase* s : scenes_) n += s != nullptr;
  return n;
}

void CreateSceneManager() {
  if (!gSceneManager) gSceneManager = std::make_unique<CSceneManager>();
}

void DestroySceneManager() { gSceneManager.reset(); }

CSceneManager* GetSceneManager() { return gSceneManager.get(); }
