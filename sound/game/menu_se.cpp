// The system sound table and its sound objects. Until the stream objects
// exist, a system sound object plays sound-effect labels on a 2D track (a
// label only the voice dictionary knows fails to play, like a label in
// neither dictionary).
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "sound/game/footsteps.h"
#include "sound/game/se_track.h"

namespace {

struct MenuSeEntry {
  char label[48];
  int32_t id;
};

// One sound object: idle, or playing a label until the sound ends.
class SystemSeObject {
 public:
  void Reset() {
    track_.Reset();
    active_ = false;
    label_[0] = '\0';
  }
  void Release() {
    if (active_) track_.Stop(128);
    Reset();
  }
  bool IsActive() const { return active_; }
  const char* Label() const { return label_; }
  bool Play(const char* label, float volume, float pan, int32_t fadeIn) {
    Release();
    if (!track_.Play(label, volume, fadeIn, pan, 0)) {
      Reset();
      return false;
    }
    active_ = true;
    std::snprintf(label_, sizeof label_, "%s", label);
    return true;
  }
  void Update() {
    if (!active_) return;
    track_.Update();
    if (!track_.IsPlaying()) Reset();
  }

 private:
  KW::CSeTrack2D track_;
  bool active_ = false;
  char label_[48] = {};
};

struct MenuSeState {
  std::unique_ptr<MenuSeEntry[]> entries;
  int32_t count = 0;
  SystemSeObject objects[kMenuSeObjects];
};

MenuSeState& Menu() {
  static MenuSeState state;
  return state;
}

// The first entry with the id, or null (never for id 0).
MenuSeEntry* FindId(int32_t id) {
  MenuSeState& m = Menu();
  if (id == 0) return nullptr;
  for (int32_t i = 0; i < m.count; ++i)
    if (m.entries[i].id == id) return &m.entries[i];
  return nullptr;
}

}  // namespace

bool InitMenuSe(int32_t count) {
  if (count < 0 || count > kMenuSeMaxEntries) return false;
  std::unique_ptr<MenuSeEntry[]> entries(new (std::nothrow) MenuSeEntry[size_t(count)]);
  if (!entries) return false;
  MenuSeState& m = Menu();
  for (int32_t i = 0; i < count; ++i) entries[i] = MenuSeEntry{};
  if (m.entries)
    for (auto& o : m.objects) o.Release();
  m.entries = std::move(entries);
  m.count = count;
  for (auto& o : m.objects) o.Reset();
  return true;
}

void TermMenuSe() {
  MenuSeState& m = Menu();
  if (!m.entries) return;
  for (auto& o : m.objects) o.Release();
  m.entries.reset();
  m.count = 0;
}

void UpdateMenuSe() {
  for (auto& o : Menu().objects) o.Update();
}

void SetMenuSeId(int32_t index, int32_t id) {
  MenuSeState& m = Menu();
  if (index >= 0 && index < m.count) m.entries[index].id = id;
}

void SetMenuSeLabel(int32_t id, const char* label) {
  MenuSeEntry* e = FindId(id);
  if (e) std::snprintf(e->label, sizeof e->label, "%s", label ? label : "");
}

void PlaySystemSe(int32_t id) {
  const MenuSeEntry* e = FindId(id);
  if (e == nullptr) return;
  // Only the first three objects are ever chosen.
  for (int32_t i = 0; i < 3; ++i) {
    SystemSeObject& o = Menu().objects[i];
    if (!o.IsActive()) {
      o.Play(e->label, 100.0f, 0.0f, 0);
      return;
    }
  }
}

int32_t GetMenuSeCount() { return Menu().count; }

bool IsMenuSeObjectActive(int32_t object) {
  return object >= 0 && object < kMenuSeObjects && Menu().objects[object].IsActive();
}

const char* GetMenuSeObjectLabel(int32_t object) {
  if (object < 0 || object >= kMenuSeObjects) return "";
  return Menu().objects[object].Label();
}
