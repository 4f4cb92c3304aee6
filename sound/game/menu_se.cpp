// The system sound table and its five sound slots.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "sound/game/footsteps.h"
#include "sound/game/stream_ex.h"

namespace {

// Holds a table of id and label pairs and plays them through a small set of stream objects, all in
// one function-local static. InitMenuSe sizes the table and readies the objects; ids are then
// assigned by index and labels by id, so an entry needs its id before it can get a label.
// PlaySystemSe looks an id up and hands the label to an idle object.
struct MenuSeEntry {
  char label[48];
  int32_t id;
};

struct MenuSeState {
  std::unique_ptr<MenuSeEntry[]> entries;
  int32_t count = 0;
  KW::CStreamEx objects[kMenuSeObjects];
};

MenuSeState& Menu() {
  static MenuSeState state;
  return state;
}

// The first entry with the id, or null (never for id 0).
MenuSeEntry* FindId(int32_t id) {
  MenuSeState& m = Menu();
  if (id == 0) return nullptr;
  // Ids may repeat; the lowest index wins, so a later duplicate gets no label and is not played.
  for (int32_t i = 0; i < m.count; ++i)
    if (m.entries[i].id == id) return &m.entries[i];
  return nullptr;
}

}  // namespace

bool InitMenuSe(int32_t count) {
  if (count < 0 || count > kMenuSeMaxEntries) return false;
  // Allocated before the old table is touched, so a failed call leaves the running table and
  // objects as they were.
  std::unique_ptr<MenuSeEntry[]> entries(new (std::nothrow) MenuSeEntry[size_t(count)]);
  if (!entries) return false;
  MenuSeState& m = Menu();
  // Plain new[] leaves these fields unset; id 0 keeps an unfilled entry out of FindId's reach.
  for (int32_t i = 0; i < count; ++i) entries[i] = MenuSeEntry{};
  if (m.entries)
    for (auto& o : m.objects) o.Release();
  m.entries = std::move(entries);
  m.count = count;
  for (auto& o : m.objects) o.Init();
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
    KW::CStreamEx& o = Menu().objects[i];
    // With all three busy the request is dropped, not queued.
    if (!o.IsActive()) {
      o.Play(e->label, 0, 100.0f, 0.0f, 0);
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
  return Menu().objects[object].GetLabel();
}
