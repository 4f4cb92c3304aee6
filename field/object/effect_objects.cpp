#include "field/object/effect_objects.h"

#include <cstring>
#include <vector>

#include "field/object/field_objects.h"

namespace {

constexpr uint32_t kSlots = 1024;

struct Slot {
  uint32_t serial = 0;
  bool live = false;
  EffectObjectRecord record{};
};

struct Table {
  std::vector<Slot> slots = std::vector<Slot>(kSlots);
  uint32_t serial = 0;
};

Table& T() {
  static Table t;
  return t;
}

Slot* Find(uint64_t handle) {
  const uint32_t slot = uint32_t(handle);
  if (slot >= kSlots) return nullptr;
  Slot& s = T().slots[slot];
  return s.live && s.serial == uint32_t(handle >> 32) ? &s : nullptr;
}

uint64_t HandleOf(uint32_t slot) { return uint64_t(T().slots[slot].serial) << 32 | slot; }

}  // namespace

void InitEffectParams(EffectObjectParams* p) {
  std::memset(p, 0, sizeof *p);
  MtxIdentity(&p->world);
  for (float& c : p->colour) c = 1.0f;
}

bool CreateEffectFromData(uint64_t* handle, const void* data, size_t size, const EffectObjectParams& params,
                          int32_t group) {
  *handle = 0;
  if (data == nullptr || size < 16 || std::memcmp(data, "FPS4", 4) != 0) return false;
  Table& t = T();
  for (uint32_t i = 0; i < kSlots; ++i) {
    Slot& s = t.slots[i];
    if (s.live) continue;
    s.live = true;
    s.serial = ++t.serial == 0 ? ++t.serial : t.serial;
    s.record = EffectObjectRecord{params, 1, group, 0, 0};
    *handle = HandleOf(i);
    return true;
  }
  return false;
}

EffectObjectRecord* EffectObjectGet(uint64_t handle) {
  Slot* s = Find(handle);
  return s ? &s->record : nullptr;
}

void EffectObjectSetGroup(uint64_t handle, int32_t group) {
  if (Slot* s = Find(handle)) s->record.group = group;
}

void EffectObjectSetScriptFlag(uint64_t handle, int32_t on) {
  if (Slot* s = Find(handle)) s->record.scriptFlag = on;
}

void EffectObjectRelease(uint64_t handle, bool) {
  if (Slot* s = Find(handle)) {
    s->live = false;
    s->record.state = 0;
  }
}

void EffectObjectReleaseAll() {
  for (Slot& s : T().slots) s.live = false;
}

int32_t EffectObjectCountLive() {
  int32_t n = 0;
  for (const Slot& s : T().slots) n += s.live ? 1 : 0;
  return n;
}

// The iterators walk the live objects of a group (0: any), in slot order.
namespace {
int32_t NextLive(int32_t group, int32_t from) {
  for (int32_t i = from; i < int32_t(kSlots); ++i) {
    const Slot& s = T().slots[size_t(i)];
    if (s.live && (group == 0 || s.record.group == group)) return i;
  }
  return int32_t(kSlots);
}
}  // namespace

void EffectIteratorBegin(EffectIterator* it, int32_t group) { *it = EffectIterator{group, NextLive(group, 0)}; }
bool EffectIteratorAtEnd(const EffectIterator* it) { return it->index >= int32_t(kSlots); }
uint64_t EffectIteratorHandle(const EffectIterator* it) {
  return EffectIteratorAtEnd(it) ? 0 : HandleOf(uint32_t(it->index));
}
void EffectIteratorNext(EffectIterator* it) { it->index = NextLive(it->group, it->index + 1); }
uint32_t EffectObjectGetState(uint64_t handle) {
  const Slot* s = Find(handle);
  return s ? s->record.state : 0;
}
