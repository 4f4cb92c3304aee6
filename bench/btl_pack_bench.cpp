// The battle data pack:
// - loading it as game-data start-up does (LoadFile of "btl/BTL_PACK.dat",
//   then every member copied, checked and fixed up) against LoadFile of the
//   same bytes alone, for the demo pack and a large synthetic one (4,000
//   attack-shape sets, 3,000 skills, 2,000 artes, 1,500 enemies, 600 body
//   sets); each iteration times both and "ratio" is the first over the
//   second;
// - rebinding a unit's attack-shape view to a set of 64 records, as a unit
//   does at every battle motion, against a lookup by id; "allocations"
//   counts the rebinds that moved the view's lists (0 after the first).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/core/battle_pack.h"
#include "battle/core/tables/tables.h"
#include "engine/file/file_handle.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/file/sim_file.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "tools/btl_pack_writer.h"
#include "tools/demo_btl_pack.h"
#include "tools/fps4_writer.h"

namespace {

using tools::BtlRec;
using tools::BtlShape;

// Starts from the demo pack's members and replaces numbers 0, 1, 4, 5 and 10 with large ones, so
// the remaining members keep their demo content and the pack stays complete.
tools::Bytes LargePack() {
  std::vector<tools::Bytes> m = tools::DemoBtlPackMembers();
  std::vector<tools::BtlSet> shapes, bodies;
  for (int s = 0; s < 4000; ++s) {
    std::vector<BtlRec> recs;
    // Each record is 48 bytes plus a tail of 24, and the word at 44 gives the tail's entry count:
    // 2 entries of 12 bytes. Size and count must change together. The 16 records of 4,000 sets
    // come to 4,608,000 bytes.
    for (uint32_t i = 0; i < 16; ++i) recs.push_back(BtlRec(48 + 24).U32(4, i).U32(44, 2).F32(52, 10.0f));
    // The set number is part of the name, so names stay unique while 200 prefixes repeat: set 203
    // becomes "U3_B203".
    shapes.push_back({"U" + std::to_string(s % 200) + "_B" + std::to_string(s),
                      tools::WriteBtlSet("Z5BTAT  ", BtlShape::kPlain, recs)});
  }
  for (int s = 0; s < 600; ++s) {
    std::vector<BtlRec> points, spheres;
    for (uint32_t i = 0; i < 8; ++i) points.push_back(BtlRec(24).U32(4, i));
    for (uint32_t i = 0; i < 24; ++i) spheres.push_back(BtlRec(40).U32(4, i));
    bodies.push_back({"MODEL" + std::to_string(s), tools::WriteBtlSet("Z5BTMO  ", BtlShape::kBodies, points, spheres)});
  }
  m[0] = tools::WriteBtlMember(bodies);
  m[1] = tools::WriteBtlMember(shapes);
  std::vector<BtlRec> skills, artes, enemies;
  for (uint32_t i = 0; i < 3000; ++i) skills.push_back(BtlRec(68).U32(8, i).Text(12, "SKILL_" + std::to_string(i)));
  // The 9 stored at 388 goes with the 36 bytes added after the first 392, four bytes for each.
  for (uint32_t i = 0; i < 2000; ++i)
    artes.push_back(BtlRec(392 + 36).U32(8, i).Text(12, "ARTE_" + std::to_string(i)).Text(20, "SCR").U32(388, 9));
  for (uint32_t i = 0; i < 1500; ++i) {
    BtlRec e(328);
    e.U32(28, i).Text(12, "EN" + std::to_string(i)).Text(20, "MOT").Text(32, "SYM" + std::to_string(i));
    enemies.push_back(e.Text(232, "SCR").Text(248, ""));
  }
  m[10] = tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTSK  ", BtlShape::kStrings, skills)}});
  m[4] = tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTMA  ", BtlShape::kStrings, artes)}});
  m[5] = tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTEMST", BtlShape::kStrings, enemies)}});
  return tools::WriteBtlPack(m);
}

// A data folder whose btl.svo holds the demo pack and the large one.
struct DataFolder {
  std::string dir;
  DataFolder() {
    dir = (std::filesystem::temp_directory_path() / "kwbtlbenchXXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    // The trailing slash is needed because the archive's name is appended to this string directly.
    dir += "/";
    std::vector<tools::Fps4Entry> entries(2);
    entries[0].name = "DEMO_PACK.dat";
    entries[0].data = tools::DemoBtlPack();
    entries[1].name = "LARGE_PACK.dat";
    entries[1].data = LargePack();
    tools::Fps4Options o;
    o.sorted = true;
    if (!tools::WriteFileBytes(dir + "btl.svo", tools::WriteFps4(std::move(entries), o).pack)) std::abort();
    MemSystemReset();
    TaskSystemInit();
    VX::File::Initialize();
    // The folder has to be mounted before the archive, whose own path goes through "sim:". The two
    // calls report success differently: 0 here, 1 from the archive table. Once both are done, the
    // packs open as "btl/DEMO_PACK.dat" and "btl/LARGE_PACK.dat".
    if (VX::File::Mount("sim:", dir.c_str()) != 0) std::abort();
    if (GetArchiveTable()->Mount("sim:", "btl", "sim:/btl.svo") != 1) std::abort();
    FileHandlePoolInit();
  }
  ~DataFolder() {
    // With an error_code, a failed removal is ignored instead of throwing out of a destructor that
    // runs at program exit.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

DataFolder& Folder() {
  static DataFolder f;
  return f;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Times the full pack load and the bare file load in turn within each iteration, so both sums
// cover the same number of runs under similar conditions. Any failure of the full load aborts, so
// a broken pack never yields a figure.
void Load(benchmark::State& state, const char* file) {
  Folder();
  double pack = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    uint32_t size = 0;
    void* data = LoadFile(file, &size, false, false);
    if (!data) std::abort();
    // The returned lines report problems, and an empty log means the pack loaded. The members are
    // copies, so the file image can be freed at once; that free counts towards the full load's
    // time.
    const std::vector<std::string> log = BTL::LoadBtlPackImage(data, size);
    MemFree(data);
    auto t1 = std::chrono::steady_clock::now();
    if (!log.empty()) std::abort();
    void* again = LoadFile(file, &size, false, false);
    auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(again);
    // Freed after t2 was taken, so the bare load's time leaves this out.
    MemFree(again);
    pack += Seconds(t0, t1);
    plain += Seconds(t1, t2);
    // Both benchmarks are registered with UseManualTime, so the reported time is the full load
    // alone, without the comparison load.
    state.SetIterationTime(Seconds(t0, t1));
  }
  // With 3 ms for the full load and 2 ms for the bare one, the ratio is 1.5. It is 0 if no time
  // was measured for the bare load.
  state.counters["ratio"] = plain > 0 ? pack / plain : 0;
  state.counters["loadfile_ms"] = plain * 1000 / double(state.iterations());
  // The tables stay loaded between iterations and are released once, after the last.
  BTL::ReleaseBtlPack();
}

void BM_LoadDemoPack(benchmark::State& state) { Load(state, "btl/DEMO_PACK.dat"); }
void BM_LoadLargePack(benchmark::State& state) { Load(state, "btl/LARGE_PACK.dat"); }
BENCHMARK(BM_LoadDemoPack)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLargePack)->UseManualTime()->Unit(benchmark::kMillisecond);

// An AT member of one 64-record set and a few others.
struct AttackSets {
  // Lives as long as the static object in Sets, so the bytes given to Load stay valid for the
  // whole run.
  tools::Bytes member;
  AttackSets() {
    std::vector<tools::BtlSet> sets;
    for (int s = 0; s < 8; ++s) {
      std::vector<BtlRec> recs;
      // Tails of 0, 1 and 2 entries alternate, giving records of 48, 60 and 72 bytes, so a
      // record's position can't be computed from its index alone. Ids run from 0 to 63 in each of
      // the eight sets.
      for (uint32_t i = 0; i < 64; ++i) recs.push_back(BtlRec(48 + 12 * (i % 3)).U32(4, i).U32(44, i % 3));
      sets.push_back({"BOK_B00" + std::to_string(s), tools::WriteBtlSet("Z5BTAT  ", BtlShape::kPlain, recs)});
    }
    member = tools::WriteBtlMember(sets);
    BTL::CKz5BtlFileAT::Load(member.data(), member.size());
  }
};
AttackSets& Sets() {
  static AttackSets s;
  return s;
}

void BM_RebindAttackView64(benchmark::State& state) {
  Sets();
  BTL::CKz5BtlFileAT view;
  // This first bind happens before the list address is noted, so the storage it needs is not
  // counted as a move.
  view.Bind(BTL::FindMotionAttackSet("BOK", 1));
  const void* lists = view.View().byIndex.data();
  int64_t moved = 0, motion = 0;
  for (auto _ : state) {
    // The mask walks motions 0 to 7 in a circle, one for each set made in AttackSets; a count of 9
    // gives motion 1. Each pass therefore binds a different set from the pass before.
    view.Bind(BTL::FindMotionAttackSet("BOK", int32_t(motion++ & 7)));
    // 63 is the last id, present in all eight sets.
    benchmark::DoNotOptimize(view.RecordById(63));
    // Compares the index list's address with the one after the previous bind. The sets are equally
    // long, so storage that is kept leaves the address unchanged and adds 0.
    moved += view.View().byIndex.data() != lists;
    lists = view.View().byIndex.data();
  }
  state.counters["allocations"] = double(moved);
}
BENCHMARK(BM_RebindAttackView64);

void BM_AttackRecordById(benchmark::State& state) {
  Sets();
  BTL::CKz5BtlFileAT view;
  view.Bind(BTL::FindMotionAttackSet("BOK", 1));
  uint32_t id = 0;
  // The mask keeps ids within 0 to 63, so each lookup asks for a record the bound set has.
  for (auto _ : state) benchmark::DoNotOptimize(view.RecordById(id++ & 63));
}
BENCHMARK(BM_AttackRecordById);

}  // namespace
