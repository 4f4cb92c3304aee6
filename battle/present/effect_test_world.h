// A small battle for effect tests: an effect table of rows 1-300 (10 and
// above resident), an object port recording what it builds (with child
// parts), units standing where a test puts them, and script memory a test
// fills.
#pragma once
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "battle/present/effect_manager.h"
#include "battle/present/effect_task.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"

namespace effect_test {

// Builds a pack with one four-byte part. Only the archive name varies, so any difference in how
// two of these behave comes from the name.
inline std::vector<uint8_t> Pack(const char* name) {
  tools::Fps4Options o;
  o.archiveName = name;
  tools::Fps4Entry part;
  part.name = "PART";
  part.data = {1, 2, 3, 4};
  return tools::WriteFps4({part}, o).pack;
}

// Table and battle state that a test can change while it runs: frozen and timeStop are read again
// on each call, so setting them takes effect at the next query.
struct Env : BTL::EffectEnv {
  std::map<int32_t, std::vector<uint8_t>> resident;
  // Rows without an entry report no colour. The pointer handed out is the vector's own data, so
  // resizing a vector makes an earlier pointer invalid.
  std::map<int32_t, std::vector<float>> darkening;
  bool frozen = false, timeStop = false;
  int32_t GetFrame() const override { return 77; }
  uint32_t GetRowCount() const override { return 300; }
  bool HasRow(int32_t row) const override { return row >= 0 && row <= 300; }
  // Says yes for every row from 10 up, but only rows with an entry in resident have bytes; the
  // others give an empty view.
  bool IsResident(int32_t row) const override { return row >= 10; }
  uint32_t GetMagicKind(int32_t) const override { return 0; }
  base::ByteView FindResident(int32_t row) const override {
    auto it = resident.find(row);
    return it == resident.end() ? base::ByteView() : base::ByteView(it->second.data(), it->second.size());
  }
  // No pattern for any row, so tests that need a base colour must supply an Env of their own.
  const float* GetColourPattern(int32_t, int32_t) const override { return nullptr; }
  BTL::CDataObj* MakeLoad(uint32_t) override { return nullptr; }
  bool IsRowFlag3(int32_t) const override { return false; }
  bool HasMagicCamera(int32_t) const override { return false; }
  const float* GetDegenerateColour(int32_t row) const override {
    auto it = darkening.find(row);
    return it == darkening.end() ? nullptr : it->second.data();
  }
  bool IsBattleFrozen() const override { return frozen; }
  bool IsAnyTimeStop() const override { return timeStop; }
  std::vector<std::string> log;
  // Copies the text, so the caller's buffer may be reused straight away.
  void Log(const char* line) override { log.push_back(line); }
};

// Records objects, their parts and stencil requests. Released objects stay in the map marked dead,
// so flags, user word and release mode can be checked afterwards.
struct Port : BTL::EffectObjectPort {
  struct Object {
    bool alive = true;
    bool releasing = false;
    uint32_t flags = 0;
    uint32_t userWord = 0;
    BTL::EffectObjectParams params;
    std::vector<uint64_t> children;
  };
  std::map<uint64_t, Object> objects;
  std::map<uint64_t, std::string> partNames;
  std::vector<std::pair<int32_t, uint64_t>> stencils;
  uint64_t next = 1;
  // Children given to every object built from now on.
  std::vector<uint64_t> childrenOfNew;
  uint64_t Create(const void*, size_t, const BTL::EffectObjectParams& p) override {
    objects[next].params = p;
    // Copied at creation, so changing childrenOfNew later affects new objects only.
    objects[next].children = childrenOfNew;
    return next++;
  }
  bool IsAlive(uint64_t h) const override { return objects.count(h) && objects.at(h).alive; }
  void Release(uint64_t h, bool releasing) override {
    objects[h].alive = false;
    objects[h].releasing = releasing;
  }
  void SetColour(uint64_t, const float*) override {}
  void SetFlag(uint64_t h, uint32_t f, bool on) override {
    objects[h].flags = on ? objects[h].flags | f : objects[h].flags & ~f;
  }
  void SetScriptFlag(uint64_t, bool) override {}
  Matrix4* GetMatrix(uint64_t h) override { return objects.count(h) ? &objects[h].params.world : nullptr; }
  // Returns the creation parameters with the recorded flags added: created with 0x1 and later
  // given 0x20, an object reports 0x21. A dead or unknown handle fails and leaves the output
  // untouched.
  bool GetParams(uint64_t h, BTL::EffectObjectParams* out) override {
    if (!IsAlive(h)) return false;
    *out = objects[h].params;
    out->flags |= objects[h].flags;
    return true;
  }
  void SetUserWord(uint64_t h, uint32_t v) override { objects[h].userWord = v; }
  // Replaces the caller's list for a living object and leaves it as it was for a dead one.
  void GetChildren(uint64_t h, std::vector<uint64_t>* out) override {
    if (IsAlive(h)) *out = objects[h].children;
  }
  std::string GetChildPartName(uint64_t child) override { return partNames.count(child) ? partNames[child] : ""; }
  // Always succeeds and keeps only unit and shape; the third argument is not recorded.
  bool RegisterStencil(int32_t unit, uint64_t shape, int32_t) override {
    stencils.push_back({unit, shape});
    return true;
  }
  std::vector<std::array<uint64_t, 3>> objectStencils;  // shape, anchor, value
  bool RegisterStencilWithObject(uint64_t shape, uint64_t anchor, int32_t value) override {
    // The value is widened to 64 bits with its sign, so -1 is stored with all bits set and must be
    // compared with uint64_t(-1).
    objectStencils.push_back({shape, anchor, uint64_t(value)});
    return true;
  }
  // Scene objects with bones: bone id -> matrix (world included).
  std::map<uint64_t, std::map<int32_t, Matrix4>> sceneBones;
  int boneLookups = 0;
  // The bone id doubles as the index, so GetSceneBoneMatrix can use it as the key directly. Failed
  // lookups are counted too, which lets a test check how often the search runs.
  int32_t FindSceneBone(uint64_t object, int32_t bone) override {
    ++boneLookups;
    return sceneBones.count(object) && sceneBones[object].count(bone) ? bone : -1;
  }
  bool GetSceneBoneMatrix(uint64_t object, int32_t index, Matrix4* out) override {
    if (!sceneBones.count(object) || !sceneBones[object].count(index)) return false;
    *out = sceneBones[object][index];
    return true;
  }
};

// The state of one unit, with defaults for a unit standing at the origin. param172 starts at 1,
// the same answer an unknown unit gets.
struct Unit {
  Vec3 position{0, 0, 0};
  float heading = 0.0f;
  int32_t action = 0;
  int32_t param172 = 1;
  BTL::EffectOwnerState state;
  int32_t motion = 0;
  float layerTime = 0.0f;
  int replays = 0;
};

// Answers from the units map: a unit exists once a test adds it. For a missing one the bool
// queries return false without writing, and the others return their fallback.
struct Units : BTL::EffectUnitPort {
  std::map<int32_t, Unit> units;
  std::map<int32_t, Matrix4> bones;  // unit-frame bone matrices by bone id
  // The bones are shared by all units, so the unit only has to exist; which one it is does not
  // change the matrix.
  bool GetBoneMatrix(int32_t unit, int32_t, int32_t, bool, int32_t bone, Matrix4* out) const override {
    if (!units.count(unit) || !bones.count(bone)) return false;
    *out = bones.at(bone);
    return true;
  }
  std::map<int32_t, int32_t> targetKinds;
  // An unknown id becomes 0, so a test should not use 0 as the number of a real unit.
  int32_t FindUnit(int32_t raw) const override { return units.count(raw) ? raw : 0; }
  bool GetPlace(int32_t unit, BTL::EffectPlaceUnit* out) const override {
    if (!units.count(unit)) return false;
    out->position = units.at(unit).position;
    // The heading is the turn about the vertical axis; the other two angles are always 0.
    out->rotation = {0.0f, units.at(unit).heading, 0.0f};
    return true;
  }
  bool GetOwnerState(int32_t unit, BTL::EffectOwnerState* out) const override {
    if (!units.count(unit)) return false;
    *out = units.at(unit).state;
    return true;
  }
  int32_t GetArteTargetKind(int32_t arte) const override { return targetKinds.count(arte) ? targetKinds.at(arte) : 0; }
  int32_t GetActionState(int32_t unit) const override { return units.count(unit) ? units.at(unit).action : -1; }
  int32_t GetParam172(int32_t unit) const override { return units.count(unit) ? units.at(unit).param172 : 1; }
  bool GetBodyCentre(int32_t unit, Vec3* out) const override {
    if (!units.count(unit)) return false;
    *out = units.at(unit).position;
    // One above the position, so a unit at (2, 0, 3) has its centre at (2, 1, 3), while
    // GetAimPoint gives the position itself. That keeps the two apart in a test.
    out->y += 1.0f;
    return true;
  }
  bool GetMotion(int32_t unit, int32_t* motion, float* time) const override {
    if (!units.count(unit)) return false;
    *motion = units.at(unit).motion;
    *time = units.at(unit).layerTime;
    return true;
  }
  // Indexing creates the entry, so a replay for an unknown unit makes that unit exist from then
  // on.
  void ReplayBaseMotion(int32_t unit) override { units[unit].replays += 1; }
  bool GetAimPoint(int32_t unit, Vec3* out) const override {
    if (!units.count(unit)) return false;
    *out = units.at(unit).position;
    return true;
  }
  // Position only: the heading is not in this matrix, and a test that needs it must go through
  // GetPlace.
  bool GetWorldMatrix(int32_t unit, Matrix4* out) const override {
    if (!units.count(unit)) return false;
    MtxTranslation(out, units.at(unit).position.x, units.at(unit).position.y, units.at(unit).position.z);
    return true;
  }
  bool GetCamera(Vec3*, Vec3*) const override { return false; }
};

// Caller memory: byte ranges at made-up addresses, big-endian where a test
// says so.
struct Memory : BTL::EffectChannelMemory {
  struct Range {
    std::vector<uint8_t> bytes;
    bool big;
  };
  std::map<uint64_t, Range> ranges;
  // Stores each float by its bit pattern, four bytes apiece. 1.0f is 0x3F800000, so the bytes are
  // 3F 80 00 00 when big and 00 00 80 3F when not. Words at an address already in use replace the
  // old range.
  void Words(uint64_t at, std::initializer_list<float> words, bool big) {
    Range r{std::vector<uint8_t>(words.size() * 4), big};
    size_t i = 0;
    for (float f : words) {
      uint32_t b;
      std::memcpy(&b, &f, 4);
      big ? base::StoreU32BE(&r.bytes[i], b) : base::StoreU32LE(&r.bytes[i], b);
      i += 4;
    }
    ranges[at] = r;
  }
  void Handle(uint64_t at, uint64_t h, bool big) {
    Range r{std::vector<uint8_t>(8), big};
    big ? base::StoreU64BE(r.bytes.data(), h) : base::StoreU64LE(r.bytes.data(), h);
    ranges[at] = r;
  }
  // Matches the start address of a range only; an address inside one is not found. A shorter
  // length is fine, a longer one fails.
  Range* Find(uint64_t address, size_t len) const {
    auto it = ranges.find(address);
    if (it == ranges.end() || it->second.bytes.size() < len) return nullptr;
    return const_cast<Range*>(&it->second);
  }
  // Gives the bytes as they are stored and reports their order through big; swapping them is the
  // caller's work.
  bool Read(uint64_t address, void* out, size_t len, bool* big) const override {
    Range* r = Find(address, len);
    if (r == nullptr) return false;
    std::memcpy(out, r->bytes.data(), len);
    *big = r->big;
    return true;
  }
  bool Write(uint64_t address, const void* in, size_t len, bool* big) const override {
    Range* r = Find(address, len);
    if (r == nullptr) return false;
    std::memcpy(r->bytes.data(), in, len);
    *big = r->big;
    return true;
  }
};

// The manager over these ports, rows 10-12 resident.
struct World {
  Env env;
  Port port;
  Units units;
  BTL::CBtlEffectManagerTask* m = nullptr;
  // The manager is given the addresses of the ports, so a World must stay where it was built. The
  // data goes in before the manager exists.
  World() {
    env.resident[10] = tools::WritePackedStored(Pack("E_A001"));
    env.resident[11] = tools::WritePackedStored(Pack("E_A002"));
    env.resident[12] = tools::WritePackedStored(Pack("E_A003"));
    m = new BTL::CBtlEffectManagerTask(nullptr, &env);
    m->SetObjectPort(&port);
    m->SetUnitPort(&units);
  }
  // The body runs before the members are destroyed, so the manager can still use its ports while
  // it is deleted.
  ~World() { delete m; }
  BTL::CBtlEffectTask* Order(int32_t row, int32_t kind = 0, int32_t owner = 1) {
    return m->GetEffectTask(m->OrderEffect(row, kind, owner));
  }
  // Does not check the result of Place; a test that depends on it should ask the returned task
  // whether it was generated.
  BTL::CBtlEffectTask* Placed(int32_t row, int32_t kind = 0, int32_t owner = 1) {
    BTL::CBtlEffectTask* t = Order(row, kind, owner);
    t->Place(nullptr, false, true);
    return t;
  }
  // The same matrix GetMatrix hands to the task, so writing through the reference moves the
  // object. Use it on placed effects, whose handle has an entry.
  Matrix4& WorldOf(BTL::CBtlEffectTask* t) { return port.objects[t->GetObjectHandle()].params.world; }
};

}  // namespace effect_test
