// Random operations on the battle effect manager over effect files and
// resident data made from the input (packed blocks of any method byte and
// claimed size, raw bytes, oversized files): orders of every kind and row,
// stale, exchanged and foreign handles, destruction one at a time and in
// bulk, expansion and release of data, loads finishing in random order,
// cache clears and frame ticks; groups with random boot and timed
// commands, channels with random values and pointers into a small memory
// of the input's bytes, sounds, mystic fades, kept effects and gadget
// changes. The caches' counters must agree with their
// records throughout; at the end every slot is free and every reference
// given back.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "battle/core/data_server.h"
#include "battle/present/effect_manager.h"
#include "battle/present/effect_move.h"
#include "battle/present/effect_task.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

// Drives one effect manager through up to 400 steps, each chosen by an op byte and a row byte. The
// structs below are its surroundings: data and loads, objects, units, caller memory and sounds.
// Orders that succeed add their handles to a list that never shrinks, so later steps also use
// handles whose effects are gone. After each step both caches are recounted against their records.
// At the end what remains is destroyed, dead tasks are deleted, and the counts of effects, groups,
// references and live objects are checked.
constexpr uint32_t kRows = 40;

struct FuzzEnv : BTL::EffectEnv {
  int32_t frame = 1;
  // Filled by step 6. A map keeps its nodes in place, so a view handed out for one row stays valid
  // when other rows are added.
  std::map<int32_t, std::vector<uint8_t>> resident;
  std::map<uint32_t, std::vector<uint8_t>> files;
  // Loads that step 7 has declared finished. They are compared by address and never dereferenced
  // here.
  std::vector<const BTL::CDataObj*> finished;

  int32_t GetFrame() const override { return frame; }
  uint32_t GetRowCount() const override { return kRows; }
  // Accepts rows 0 to 40 inclusive, the same range that CheckCache walks. The sign is tested
  // before the cast to unsigned.
  bool HasRow(int32_t row) const override { return row >= 0 && uint32_t(row) <= kRows; }
  // Rows from 30 up take their data from the resident map; lower rows have theirs in files,
  // reached through a load.
  bool IsResident(int32_t row) const override { return row >= 30; }
  uint32_t GetMagicKind(int32_t row) const override { return uint32_t(row % 3); }
  base::ByteView FindResident(int32_t row) const override {
    auto it = resident.find(row);
    return it == resident.end() ? base::ByteView() : base::ByteView(it->second.data(), it->second.size());
  }
  // The path is the only link between a load and its row: GetLoadData parses the number back out.
  // The environment keeps no pointer to the new object and does not delete it.
  BTL::CDataObj* MakeLoad(uint32_t row) override {
    return new BTL::CDataObj(("effect/" + std::to_string(row) + ".dat").c_str(), false, false, false);
  }
  bool IsLoadFinished(const BTL::CDataObj* load) override {
    for (const BTL::CDataObj* f : finished)
      if (f == load) return true;
    return false;
  }
  // For "effect/7.dat" this returns files[7]. A path that does not parse, or a row without a file,
  // gives an empty view, so a load can finish with no data behind it.
  base::ByteView GetLoadData(const BTL::CDataObj* load) override {
    uint32_t row = 0;
    if (std::sscanf(load->GetPath(), "effect/%u.dat", &row) != 1) return {};
    auto it = files.find(row);
    return it == files.end() ? base::ByteView() : base::ByteView(it->second.data(), it->second.size());
  }
  void Log(const char*) override {}
};

// Builds one data block whose length is a multiple of 4, up to 1020 bytes before any header. The
// shape byte decides the rest: shape 6 gives raw bytes, 7 gives method 2 with an unpacked size
// equal to the packed one, and 8 gives method 3 with an unpacked size taken from the input.
std::vector<uint8_t> MakeData(fuzz::FuzzInput& in) {
  const uint8_t shape = in.Byte();
  const uint32_t n = in.Byte() * 4u;
  std::vector<uint8_t> body(n);
  for (uint8_t& b : body) b = in.Byte();
  if (shape % 3 == 0) return body;  // raw bytes
  // A 9-byte header of a chosen method and claimed unpacked size.
  std::vector<uint8_t> b(9 + n);
  b[0] = uint8_t(shape % 5);
  const uint32_t packed = n;
  const uint32_t unpacked = shape % 3 == 1 ? n : uint32_t(in.Int());
  // The sizes sit at offsets 1 and 5, which are not aligned for a 32-bit store, hence memcpy.
  std::memcpy(&b[1], &packed, 4);
  std::memcpy(&b[5], &unpacked, 4);
  if (n) std::memcpy(&b[9], body.data(), n);
  return b;
}

// Keeps the set of live objects, which the end of the run compares with the manager's own count.
struct FuzzPort : BTL::EffectObjectPort {
  std::map<uint64_t, Matrix4> live;
  // Starts at 1 because Create returns 0 for a refusal. Numbers are not reused, so a released
  // handle stays dead.
  uint64_t next = 1;
  uint64_t Create(const void* data, size_t size, const BTL::EffectObjectParams& p) override {
    if (data == nullptr || size == 0) return 0;
    live[next] = p.world;
    return next++;
  }
  bool IsAlive(uint64_t h) const override { return live.count(h) != 0; }
  void Release(uint64_t h, bool) override { live.erase(h); }
  void SetColour(uint64_t, const float*) override {}
  void SetFlag(uint64_t, uint32_t, bool) override {}
  void SetScriptFlag(uint64_t, bool) override {}
  // The pointer goes into the map node: it survives the creation of other objects and ends with
  // the release of this one.
  Matrix4* GetMatrix(uint64_t h) override {
    auto it = live.find(h);
    return it == live.end() ? nullptr : &it->second;
  }
};

// Units 1 to 3 are known and any other id is reported as missing. Step 14 picks targets from 0 to
// 4, so it reaches both cases.
struct FuzzUnits : BTL::EffectUnitPort {
  bool GetAimPoint(int32_t unit, Vec3* out) const override {
    *out = {float(unit), 1.0f, float(-unit)};
    return unit > 0 && unit < 4;
  }
  bool GetWorldMatrix(int32_t unit, Matrix4* out) const override {
    MtxTranslation(out, float(unit), 2.0f, 0.0f);
    return unit > 0 && unit < 4;
  }
  bool GetCamera(Vec3*, Vec3*) const override { return false; }
  int32_t GetWeaponValue(int32_t unit) const override { return unit == 2 ? 52 : 0; }
};

// Caller memory: one block of the input's bytes at address 0x1000, read in
// either byte order.
struct FuzzMemory : BTL::EffectChannelMemory {
  std::vector<uint8_t> bytes;
  bool big = false;
  // The block's bytes at address .. address + len; null when they are not all in it.
  uint8_t* At(uint64_t address, size_t len) const {
    // The tests are ordered so that nothing wraps: the address is at least 0x1000 before the
    // subtraction, and the length is compared with the bytes left instead of being added to the
    // address. With 16 bytes, address 0x100C leaves 4, so a length of 4 fits and 8 is refused.
    if (address < 0x1000 || address - 0x1000 > bytes.size() || len > bytes.size() - (address - 0x1000)) return nullptr;
    // Read and Write are both const and share this lookup, so the constness of the vector's bytes
    // is cast away for Write.
    return const_cast<uint8_t*>(bytes.data()) + (address - 0x1000);
  }
  // Copies the bytes unswapped and reports their order through isBig, leaving any swap to the
  // caller. On failure neither output is written.
  bool Read(uint64_t address, void* out, size_t len, bool* isBig) const override {
    const uint8_t* p = At(address, len);
    if (p == nullptr) return false;
    std::memcpy(out, p, len);
    *isBig = big;
    return true;
  }
  bool Write(uint64_t address, const void* in, size_t len, bool* isBig) const override {
    uint8_t* p = At(address, len);
    if (p == nullptr) return false;
    std::memcpy(p, in, len);
    *isBig = big;
    return true;
  }
};

struct FuzzPool : BTL::EffectSoundPool {
  uint16_t next = 1;
  uint16_t Play(const char*, uint16_t, float, float) override { return next++; }
  uint16_t Play3D(const char*, const Vec3&, uint16_t, float) override { return next++; }
  void Stop(uint16_t) override {}
  // Ids divisible by 3 count as already ended, so the sound code meets both answers without any
  // real playback.
  bool IsPlaying(uint16_t id) const override { return id % 3 != 0; }
  void SetVolume(uint16_t, float) override {}
  void SetPan(uint16_t, float) override {}
  void SetPosition(uint16_t, const Vec3&) override {}
};

// Reinterprets 32 input bits, so NaN, infinities and denormals all occur. memcpy does this without
// breaking the aliasing rules.
float AnyFloat(fuzz::FuzzInput& in) {
  const int32_t w = in.Int();
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

// Recounts the records row by row and compares the result with the cache's counters. Idle records
// are a part of the used ones, so idle counts and bytes may not exceed the used ones, and those
// may not exceed capacity and budget. A record must also carry the row it is found under and a
// reference count that is not negative.
void CheckCache(BTL::CBtlEffectBufferManager& c) {
  CHECK(c.GetUsedRecords() <= c.GetCapacity());
  CHECK(c.GetIdleRecords() <= c.GetUsedRecords());
  CHECK(c.GetUsedBytes() <= c.GetBudget());
  CHECK(c.GetIdleBytes() <= c.GetUsedBytes());
  uint32_t used = 0, idle = 0;
  for (uint32_t row = 0; row <= kRows; ++row) {
    const BTL::CBtlEffectBuffer* r = c.GetRecord(row);
    if (!r) continue;
    CHECK(r->row == row && r->references >= 0);
    ++used;
    if (r->IsIdle()) ++idle;
  }
  CHECK(used == c.GetUsedRecords());
  CHECK(idle == c.GetIdleRecords());
}

// Deletes the dead tasks under the effect and group parents of all three indices. Destroying a
// task and freeing it are separate, so the steps that run frames call this once they are done.
void Reap(BTL::CBtlEffectManagerTask* m) {
  for (uint32_t p = 0; p < 3; ++p) {
    for (BTL::CTask* parent : {m->GetEffectParent(p), m->GetGroupParent(p)}) {
      for (BTL::CTask* t = parent->GetFirstChild(); t;) {
        // Read before the delete, which frees the task that holds the link.
        BTL::CTask* next = t->GetNext();
        if (t->IsDead()) delete t;
        t = next;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  FuzzEnv env;
  // Deleted by hand at the end, while the environment, ports and memory declared around it still
  // exist.
  auto* m = new BTL::CBtlEffectManagerTask(nullptr, &env);
  FuzzPort port;
  FuzzUnits units;
  m->SetObjectPort(&port);
  m->SetUnitPort(&units);
  // Declared outside the loop because the manager is given only a view of these bytes.
  std::vector<uint8_t> arrow;
  // Small caches so that reclaiming and refusals happen.
  m->Rbm().Init(4, 2048, 0, 5, kRows);
  m->Ebm().Init(4, 4096, 0, 3, kRows);
  m->SetSoundPoolFactory([]() -> BTL::EffectSoundPool* { return new FuzzPool(); });
  FuzzMemory memory;
  std::vector<uint64_t> handles;
  // Consumes no byte and yields 0 while the list is empty.
  auto anyHandle = [&]() -> uint64_t { return handles.empty() ? 0 : handles[in.Byte() % handles.size()]; };
  for (int step = 0; step < 400 && in.size > 0; ++step) {
    const uint8_t op = in.Byte();
    const int32_t row = int32_t(in.Byte()) - 4;  // some rows outside the table
    // The remainder picks the operation, while single bits of the same op byte serve as its
    // options. Ops 19 and 41 both select the channel step, but bit 16 is set only in 19, so 19
    // takes the pointer form and 41 the plain one.
    switch (op % 22) {
      case 18: {  // groups: members, placement and timed commands, boots and frames
        BTL::CBtlEffectGroupTask* g = m->GetEffectGroup(anyHandle());
        if (g == nullptr) break;
        const uint8_t n = in.Byte() % 4;
        for (uint8_t i = 0; i < n; ++i) {
          switch (in.Byte() % 4) {
            case 0: g->RegistEffectGroupEffect(anyHandle()); break;
            // The elements of a braced list are evaluated left to right, so the input bytes map to
            // the command's fields in a fixed order.
            case 1: g->AddBootCommand({uint32_t(in.Byte() % 20), AnyFloat(in), AnyFloat(in), AnyFloat(in)}); break;
            case 2:
              g->AddGroupCommand({uint32_t(in.Byte() % 4), uint32_t(in.Byte() % 5), int32_t(in.Byte() % 4) - 1,
                                  int32_t(in.Byte() % 80), uint32_t(in.Int()), uint32_t(in.Int())});
              break;
            case 3: g->SetGroupParam(in.Byte() % 3, in.Byte() % 5, in.Byte() % 2); break;
          }
        }
        if (in.Byte() & 1) g->Boot(nullptr);
        const uint8_t frames = in.Byte() % 4;
        // An update may kill the group, and a dead group gets no further frames.
        for (uint8_t i = 0; i < frames && !g->IsDead(); ++i) g->Update();
        break;
      }
      case 19: {  // channels: random values, and pointers into the memory
        BTL::CBtlEffectTask* t = m->GetEffectTask(anyHandle());
        if (t == nullptr) break;
        const uint32_t channel = in.Byte() % 80;
        const int32_t v = in.Int();
        if (op & 16) {
          memory.bytes.resize(in.Byte());
          for (uint8_t& b : memory.bytes) b = in.Byte();
          memory.big = (op & 32) != 0;
          // Handles in memory name known effects and groups now and then.
          if (memory.bytes.size() >= 8 && (op & 64)) {
            const uint64_t h = anyHandle();
            std::memcpy(memory.bytes.data(), &h, 8);
          }
          // Offsets run from 0 to 299 while the block holds at most 255 bytes, so some pointers
          // start beyond its end and must be refused by At.
          t->SetPointerChannel(channel, 0x1000 + uint64_t(uint32_t(v) % 300), memory);
        } else {
          t->SetChannel(channel, v, uint32_t(v), AnyFloat(in));
        }
        int32_t i = 0;
        float f = 0.0f;
        // Reads the channel back whatever became of the write before it.
        t->GetChannel(channel, &i, &f);
        break;
      }
      case 20: {  // sounds
        BTL::CBtlEffectTask* t = m->GetEffectTask(anyHandle());
        if (t == nullptr) break;
        BTL::EffectSeParams p;
        for (char& c : p.label) c = char(in.Byte() | 1);  // not ended within its bytes
        p.duration = in.Byte() % 8;
        p.fadeIn = in.Byte() % 4;
        p.fadeOut = in.Byte() % 4;
        p.repeat = in.Byte() % 3;
        p.follow = in.Byte() % 3;
        p.followBone = in.Byte() % 2;
        const uint32_t id = t->GetSoundTask().PlaySe(p);
        if (in.Byte() & 1) t->GetSoundTask().StopSe(id, in.Byte() % 4);
        break;
      }
      case 21:  // whole-battle operations
        switch (in.Byte() % 4) {
          case 0: m->DestroyAllEffectMystic(); break;
          case 1: m->UsingEffect(row); break;
          case 2: m->RefreshPartyGadgets(); break;
          case 3: m->StopAll((op & 16) != 0); break;
        }
        break;
      case 14: {  // placement with commands and a move
        uint64_t h = handles.empty() ? 0 : handles[in.Byte() % handles.size()];
        if (BTL::CBtlEffectTask* t = m->GetEffectTask(h)) {
          const uint8_t n = in.Byte() % 4;
          for (uint8_t i = 0; i < n; ++i)
            t->AddGenerateCommand({uint32_t(in.Byte() % 20), AnyFloat(in), AnyFloat(in), AnyFloat(in)});
          if (in.Byte() & 1) {
            BTL::CBtlEffectMoveTask* mv = t->GetMoveTask();
            mv->SetMode(uint32_t(in.Int()));
            mv->SetSpeed(AnyFloat(in));
            mv->SetVerticalAcceleration(AnyFloat(in));
            mv->AddHomingFlags(in.Byte() % 4);
            mv->SetHomingAngleLimit(AnyFloat(in));
            mv->SetHomingTurnStep(AnyFloat(in));
            mv->SetFollowFlags(uint32_t(in.Int()));
            // Passes the effect's own handle, so it is asked to follow itself.
            mv->SetFollowEffect(h);
            // The remainder needs a list that is not empty. With an empty one h is 0, so this line
            // relies on GetEffectTask(0) returning null.
            mv->SetGroundSource(handles[in.Byte() % handles.size()]);
          }
          t->SetTarget(in.Byte() % 5);
          t->SetEndMode(in.Byte() % 6, in.Byte() % 8);
          t->Place(nullptr, (op & 16) != 0, BTL::EffectPlaceContext{});
        }
        break;
      }
      case 15: {  // hits
        uint64_t h = handles.empty() ? 0 : handles[in.Byte() % handles.size()];
        if (BTL::CBtlEffectTask* t = m->GetEffectTask(h)) {
          // Moves the byte's low seven bits to flags 25 to 31; its top bit is shifted out.
          t->SetEffectFlags(uint32_t(in.Byte()) << 25, true);
          t->AddHitRecord(in.Byte(), in.Byte() % 5, in.Byte(), (op & 16) != 0);
          t->AddHitLink(handles[in.Byte() % handles.size()]);
          t->SetOnHit(in.Byte() % 7, int32_t(in.Byte() % 5) - 1);
          t->SetHitRecordLifetime(in.Byte() % 4);
          t->SetLandingFlags(in.Byte() % 8, handles[in.Byte() % handles.size()]);
          (void)t->HasHitRecord(in.Byte(), in.Byte() % 5, in.Byte());
          // Comes last, so that the hit finds the records, links and reactions set up just above.
          t->OnHit();
        }
        break;
      }
      case 16:  // the arrow data
        arrow = MakeData(in);
        m->SetArrowSource(base::ByteView(arrow.data(), arrow.size()));
        break;
      case 17: {  // frames of the effects themselves
        const uint8_t n = in.Byte() % 8;
        for (uint8_t i = 0; i < n; ++i) {
          // The count is read again on each pass, so effects that an update adds or removes are
          // taken into account.
          for (uint32_t k = 0; k < m->GetEffectCount(); ++k) {
            BTL::CBtlEffectTask* t = m->GetEffectByIndex(k);
            t->PreUpdate();
            t->Update();
            t->UpdatePost();
          }
          m->EffectUpdate();
          m->PostEffectUpdate();
        }
        // Runs once after the last frame, so a task that dies in an earlier one stays allocated
        // through the rest.
        Reap(m);
        break;
      }
      case 0:
      case 1: {
        const uint64_t h = m->OrderEffect(row, in.Byte() % 9, in.Byte() % 6);
        // A handle of 0 means that the order was refused, and it is not kept.
        if (h) handles.push_back(h);
        break;
      }
      case 2:
        if (uint64_t h = m->OrderEffectEvent(row, 1)) handles.push_back(h);
        break;
      case 3:
        if (uint64_t h = m->CreateEffectGroup(in.Byte() % 6, 4, 4)) handles.push_back(h);
        break;
      case 4: {  // a known, stale, exchanged or random handle
        uint64_t h = handles.empty() ? 0 : handles[in.Byte() % handles.size()];
        const uint8_t how = in.Byte();
        // Exchanges the two halves: 0x0000000100000002 becomes 0x0000000200000001.
        if (how & 1) h = h >> 32 | h << 32;
        // Bit 4 chooses the half to disturb. Without it, a negative value is sign-extended and
        // inverts the upper half as well.
        if (how & 2) h ^= uint64_t(in.Int()) << (how & 4 ? 32 : 0);
        if (BTL::CBtlEffectTask* t = m->GetEffectTask(h)) {
          if (how & 8)
            t->Destroy((how & 16) != 0, (how & 32) != 0);
          else if (t->IsReady()) {
            // The expanded data is requested while the effect still holds its reference, which the
            // next line gives up.
            if (t->GetRow() > 0) m->GetExpandedEffectData(t->GetRow());
            t->ReleaseDataReference();
          }
        }
        // The same handle is tried as a group too, after the effect has been dealt with.
        if (BTL::CBtlEffectGroupTask* g = m->GetEffectGroup(h)) g->Destroy((how & 64) != 0);
        break;
      }
      case 5: env.files[uint32_t(row)] = MakeData(in); break;
      case 6:
        if (row >= 0) env.resident[row] = MakeData(in);
        break;
      case 7: {  // finish the load of a random pending request
        const auto& pending = m->Requests().GetPending();
        if (!pending.empty()) {
          const BTL::CBtlEffectRR* r = pending[in.Byte() % pending.size()];
          // Only records the load as finished; the manager finds out when it next calls
          // IsLoadFinished. Adding the same load twice changes nothing, as the search stops at the
          // first match.
          if (r->load) env.finished.push_back(r->load);
        }
        break;
      }
      case 8:
        // Advances by 1 to 3, so the manager also sees frame numbers skipped.
        env.frame += 1 + in.Byte() % 3;
        m->EffectUpdate();
        m->PostEffectUpdate();
        Reap(m);
        break;
      case 9: m->DestroyAllEffect((op & 16) != 0, (op & 32) != 0); break;
      // The remainder keeps the sign of the row, so values from -4 to 5 are passed.
      case 10: m->EndMagicArts(row % 6); break;
      case 11:
        if (op & 16)
          m->ClearEffectRbm();
        else
          m->ClearEffectEbm();
        break;
      case 12:
        m->SetEffectOrderMystic((op & 16) != 0);
        m->SetAllEffectPause((op & 32) != 0);
        break;
      case 13:
        m->GetExpandedEffectData(row);
        (void)m->GetPackedEffectData(row);
        (void)m->IsEffectDataReady(row);
        break;
    }
    CheckCache(m->Rbm());
    CheckCache(m->Ebm());
    CHECK(m->GetEffectCount() <= BTL::CBtlEffectManagerTask::kEffectSlots);
  }
  m->StopAll(true);
  m->DestroyAllEffect(true, false);
  // Event effects outlive the bulk operations; the battle's end takes them.
  for (uint32_t i = 0; i < m->GetEffectCount(); ++i) m->GetEffectByIndex(i)->Destroy(true, false);
  // Walking by index works only while Destroy leaves the group in the list. If it removed the
  // group at once, every second one would be passed over.
  for (uint32_t i = 0; i < m->GetGroupCount(); ++i) m->GetGroupByIndex(i)->Destroy(false);
  // The tasks destroyed above are deleted here, and one last manager update follows before the
  // counts are checked.
  Reap(m);
  m->PostEffectUpdate();
  CHECK(m->GetEffectCount() == 0 && m->GetGroupCount() == 0);
  // Prints the outstanding counts first, because the CHECK after this block would end the run
  // without them.
  if (!m->IsAllReleased()) {
    std::fprintf(stderr, "rbm %lld ebm %lld pending %zu completed %zu arrows %d spears %d\n",
                 (long long)m->Rbm().CountReferences(), (long long)m->Ebm().CountReferences(),
                 m->Requests().GetPending().size(), m->Requests().GetCompleted().size(), m->GetArrowUsers(),
                 m->GetSpearUsers());
    for (uint32_t r = 0; r <= kRows; ++r)
      if (m->GetResidentCount(int32_t(r)))
        std::fprintf(stderr, "resident %u: %d\n", r, m->GetResidentCount(int32_t(r)));
  }
  CHECK(m->IsAllReleased());
  // Objects may still be alive here, but only as many as the manager itself counts as in use.
  // Deleting it must release those as well.
  CHECK(port.live.size() == m->GetUsingEffectCount());
  delete m;
  CHECK(port.live.empty());
  // The destructor must also clear the global pointer, or the next input would find a manager that
  // no longer exists.
  CHECK(BTL::GetEffectManager() == nullptr);
  return 0;
}
