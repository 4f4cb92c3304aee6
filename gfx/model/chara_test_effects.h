// Test stand-ins for the effect objects and the battle data bank the
// character extra parts and attachments call: effects are records in a
// map (alive, group, flags, name), an effect image names its effect, and a
// bank entry's data is the stored-packed path it was loaded from.
#pragma once
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "gfx/model/chara_attach.h"
#include "gfx/model/chara_extra_parts.h"
#include "tools/packed_writer.h"

namespace chara_test {

struct FakeEffect {
  bool alive = true;
  int32_t group = 0;
  uint32_t flags = 0;
  std::string name;
  Matrix4 matrix{};
  float color[4] = {};
};

struct FakeBankEntry {
  std::string path;
  tools::Bytes data;
  bool loaded = false;
  int refs = 1;
};

struct FakeEffects {
  std::map<uint64_t, FakeEffect> effects;
  std::map<uint32_t, FakeBankEntry> bank;
  uint64_t nextEffect = 0x1000;
  uint32_t nextBank = 1;
  int created = 0;
  bool bankLoadsAtOnce = true;
  std::string printed;
  std::map<uint64_t, uint64_t> displays;  // display -> effect
  uint64_t nextDisplay = 0x9000;
};

inline FakeEffects& Fakes() {
  static FakeEffects f;
  return f;
}

// Installs both hook tables; gadgets whose name starts with "MISSING" are
// not in the gadget table, effect files whose name starts with "missing"
// do not load.
inline void InstallFakeEffects(const AttachTable* table) {
  Fakes() = FakeEffects();
  static const AttachTable* gTable;
  gTable = table;
  CharaEffectHooks e;
  e.findGadgetEntry = [](GadgetEntry* out, const char* name) {
    if (std::strncmp(name, "MISSING", 7) == 0) return false;
    *out = GadgetEntry();
    std::snprintf(out->memberName, sizeof out->memberName, "%s", name);
    std::snprintf(out->displayName, sizeof out->displayName, "%s", name);
    return true;
  };
  e.createEffectFromData = [](uint64_t* out, const void* image, size_t, const CharaEffectParams&) {
    *out = Fakes().nextEffect++;
    Fakes().effects[*out].name = static_cast<const char*>(image);
    ++Fakes().created;
    return true;
  };
  e.isActive = [](uint64_t h) {
    auto it = Fakes().effects.find(h);
    return it != Fakes().effects.end() && it->second.alive;
  };
  e.release = [](uint64_t h, bool) { Fakes().effects[h].alive = false; };
  e.setFlags = [](uint64_t h, uint32_t mask, bool on) {
    uint32_t& f = Fakes().effects[h].flags;
    f = on ? f | mask : f & ~mask;
  };
  e.setPlacement = [](uint64_t h, const Matrix4& m, const float* c) {
    Fakes().effects[h].matrix = m;
    std::memcpy(Fakes().effects[h].color, c, sizeof(float) * 4);
  };
  e.setGroup = [](uint64_t h, int32_t g) { Fakes().effects[h].group = g; };
  e.getGroup = [](uint64_t h) { return Fakes().effects[h].group; };
  e.getName = [](uint64_t h) { return Fakes().effects[h].name.c_str(); };
  e.createDisplay = [](uint64_t effect, bool) {
    Fakes().displays[Fakes().nextDisplay] = effect;
    return Fakes().nextDisplay++;
  };
  e.releaseSceneObject = [](uint64_t scene, bool) { Fakes().displays.erase(scene); };
  e.sceneObjectIsActive = [](uint64_t scene) { return Fakes().displays.count(scene) != 0; };
  SetCharaEffectHooks(e);
  CharaAttachHooks a;
  a.getRecord = [](int32_t id) { return gTable ? gTable->GetRecordById(id) : nullptr; };
  a.bankLoad = [](const char* path, bool) -> uint32_t {
    if (std::strncmp(path, "effect/missing", 14) == 0) return 0;
    for (auto& [id, entry] : Fakes().bank)
      if (entry.path == path) {
        ++entry.refs;
        return id;
      }
    FakeBankEntry entry;
    entry.path = path;
    tools::Bytes text(path, path + std::strlen(path) + 1);
    entry.data = tools::WritePackedStored(text);
    entry.loaded = Fakes().bankLoadsAtOnce;
    Fakes().bank[Fakes().nextBank] = entry;
    return Fakes().nextBank++;
  };
  a.bankRelease = [](uint32_t id) { --Fakes().bank[id].refs; };
  a.bankIsLoaded = [](uint32_t id) { return Fakes().bank.count(id) && Fakes().bank[id].loaded; };
  a.bankGetData = [](uint32_t id) {
    const tools::Bytes& d = Fakes().bank[id].data;
    return base::ByteView(d.data(), d.size());
  };
  a.debugPrint = [](const char* text) { Fakes().printed += text; };
  SetCharaAttachHooks(a);
}

inline void RemoveFakeEffects() {
  SetCharaEffectHooks({});
  SetCharaAttachHooks({});
}

}  // namespace chara_test
