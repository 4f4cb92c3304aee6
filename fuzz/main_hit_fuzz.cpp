// The hit processing over units, body (MO) and attack (AT) sets and one
// effect built from the input: sides, states, positions, scales and flags
// of up to four units, spheres with any floats, windows of any count, and
// raw attack records exactly as long as their stored length (a read past
// one trips the sanitizer). Checks: no push carries a unit further than its
// move this frame + 7.5, every touching pair names registered units and
// found records, units' hit records only grow within a run, and an effect
// never records the same (shape, defender, hit id) twice.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "battle/action/apply_hit.h"
#include "battle/action/main_hit.h"
#include "battle/core/battle_system.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_registry.h"
#include "fuzz/fuzz_input.h"
#include "tools/btl_pack_writer.h"

namespace {

using tools::BtlRec;
using tools::BtlShape;

// Aborts by itself instead of using assert, so a broken rule ends the run even in builds that
// define NDEBUG.
void Check(bool ok) {
  if (!ok) std::abort();
}

// A small float, or any bit pattern one time in eight.
float Coord(fuzz::FuzzInput* in) {
  // Two reads are made per value: the first byte picks the form, the second read gives the value.
  // The common form is a whole number from -128 to 127, so shapes often overlap; the other can be
  // NaN or infinite, which later checks must allow for.
  const uint8_t k = in->Byte();
  return (k & 7) == 0 ? in->Float() : float(int8_t(in->Byte()));
}

// Artes 100 + kind (power 0) and 200 + kind (power 50) of kinds 0-9, the
// walking arte; attack statuses 1-6 with flags 0, 0x800, 0x4000, 0x1, 0, 0.
void LoadTables() {
  // The member bytes stay alive for the whole process, because the loaders are handed pointers
  // into them and this function returns long before the tables are used.
  static std::vector<tools::Bytes> keep;
  std::vector<BtlRec> artes;
  for (int32_t k = 0; k <= 9; ++k)
    for (int32_t p : {0, 50})
      artes.push_back(BtlRec(392).U32(8, uint32_t(p * 2 + 100 + k)).I32(188, k).I32(44, p).Text(12, "").Text(20, ""));
  artes.push_back(BtlRec(392).U32(8, uint32_t(BTL::kWalkAttackArte)).I32(188, 1).Text(12, "").Text(20, ""));
  std::vector<BtlRec> statuses;
  const uint32_t flags[] = {0, 0, 0x800, 0x4000, 0x1, 0, 0};
  // The flags are indexed by id, and ids start at 1, so flags[0] is just a filler: id 2 gets
  // 0x800, id 3 gets 0x4000 and id 4 gets 0x1.
  for (uint32_t id = 1; id <= 6; ++id) statuses.push_back(BtlRec(72).U32(8, id).U32(56, flags[id]).Text(12, ""));
  keep.push_back(tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTMA  ", BtlShape::kStrings, artes)}}));
  Check(bool(BTL::CKz5BtlFileMA::Load(keep.back().data(), keep.back().size())));
  keep.push_back(tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTAS  ", BtlShape::kStrings, statuses)}}));
  Check(bool(BTL::CKz5BtlFileAS::Load(keep.back().data(), keep.back().size())));
}

std::vector<BTL::HitContact> gContacts;
uint8_t gAcceptBits = 0;
bool Resolve(const BTL::HitContact& c) {
  // The pointers are tested first because the next check calls through two of them.
  Check(c.defender != nullptr && c.attacker != nullptr && c.arte != nullptr && c.attackStatus != nullptr);
  Check(c.defender->GetUnitId() != 0 && c.attacker->GetUnitId() != 0);
  gContacts.push_back(c);
  const bool accept = (gAcceptBits & 1) != 0;
  // Rotates the answers right by one bit, so the pattern repeats after eight contacts. With 0x05
  // the answers are accept, refuse, accept, then five refusals, and the byte becomes 0x82 after
  // the first call.
  gAcceptBits = uint8_t((gAcceptBits >> 1) | (gAcceptBits << 7));
  return accept;
}

// One effect (slot 4) of a unit, its shapes from the attack sets.
struct Effects : BTL::HitEffectPort {
  BTL::HitEffectInfo info;
  std::vector<const uint8_t*> sets;
  float frame = 0, scale = 1;
  std::set<std::tuple<uint64_t, int32_t, int32_t>> records;
  bool GetEffect(int32_t slot, BTL::HitEffectInfo* out) override {
    if (slot != 4) return false;
    *out = info;
    out->shapeCount = uint32_t(sets.size());
    return true;
  }
  bool GetShape(int32_t, uint32_t k, BTL::HitEffectShape* out) override {
    if (k >= sets.size()) return false;
    // Each shape gets its own object number, so a hit recorded for shape 100 does not block the
    // same hit id on shape 101.
    out->object = 100 + k;
    out->atSet = sets[k];
    out->frame = frame;
    out->scale = scale;
    out->skinned = (k & 1) != 0;
    return true;
  }
  Vec3 PlaceShapePoint(int32_t, uint32_t, int32_t, const Vec3& offset) override {
    return {offset.x + 1, offset.y, offset.z};
  }
  bool HasHitRecord(int32_t, uint64_t object, int32_t defender, int32_t hitId) override {
    return records.count({object, defender, hitId}) != 0;
  }
  void AddHitRecord(int32_t, uint64_t object, int32_t defender, int32_t hitId) override {
    // The insert fails when the key is already present, so adding without first respecting
    // HasHitRecord aborts here.
    Check(records.insert({object, defender, hitId}).second);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    LoadTables();
    return true;
  }();
  (void)ready;
  fuzz::FuzzInput in{data, size};
  BTL::ClearUnitRegistry();
  BTL::SetParamWord(BTL::bp::kMode, 0);
  BTL::SetHitResolver(Resolve);
  static Effects effects;
  // The static object keeps the address given to the port valid, while this assignment drops the
  // sets and hit records left by the previous input.
  effects = Effects();
  BTL::SetHitEffectPort(&effects);
  gContacts.clear();
  gAcceptBits = in.Byte();

  // Raw attack records: the windows read stay inside the stored length.
  {
    // Gives 4 to 99 bytes: the minimum leaves room for the length word itself, and a length byte
    // of 95 gives 99. The vector is allocated at just that size so that an overrun leaves the heap
    // block.
    const uint32_t length = 4 + in.Byte() % 96;
    std::vector<uint8_t> r(length);
    for (uint32_t i = 4; i < length; ++i) r[i] = in.Byte();
    std::memcpy(r.data(), &length, 4);
    int32_t id = 0;
    (void)BTL::FindActiveWindow(r.data(), in.Float(), &id);
  }

  const int n = 1 + in.Byte() % 4;
  std::vector<tools::BtlSet> bodies, attacks;
  for (int u = 0; u < n; ++u) {
    std::vector<BtlRec> spheres;
    for (int i = 0, c = in.Byte() % 4; i < c; ++i) {
      // Braced initialisers are evaluated left to right, so the input bytes go to the fields in a
      // fixed order and a saved input replays the same way.
      tools::MoSphere s{uint32_t(i), in.Int(), Coord(&in), Coord(&in), Coord(&in), Coord(&in)};
      s.hurt = in.Byte() & 1;
      s.push = in.Byte() & 1;
      s.weak = in.Byte() & 1;
      spheres.push_back(tools::MoSphereRecord(s));
    }
    bodies.push_back(
        {"U" + std::to_string(u), tools::WriteBtlSet("Z5BTMO  ", BtlShape::kBodies, {BtlRec(24).U32(4, 0)}, spheres)});
    std::vector<BtlRec> shapes;
    for (int i = 0, c = in.Byte() % 4; i < c; ++i) {
      tools::AtSphere s{uint32_t(i), in.Int(), Coord(&in), Coord(&in), Coord(&in), Coord(&in), uint32_t(in.Byte() & 1),
                        {}};
      for (int w = 0, wc = in.Byte() % 4; w < wc; ++w) s.windows.push_back({Coord(&in), Coord(&in), in.Byte() % 4});
      BtlRec r = tools::AtRecord(s);
      // The word is overwritten after the record is built, so the record keeps its real size while
      // the word at offset 44 disagrees with the windows stored.
      if (in.Byte() % 8 == 0) r.U32(44, uint32_t(in.Int()));  // a count the record does not hold
      shapes.push_back(r);
    }
    attacks.push_back({"A" + std::to_string(u), tools::WriteBtlSet("Z5BTAT  ", BtlShape::kPlain, shapes)});
  }
  static tools::Bytes moMember, atMember;
  moMember = tools::WriteBtlMember(bodies);
  atMember = tools::WriteBtlMember(attacks);
  (void)BTL::CKz5BtlFileMO::Load(moMember.data(), moMember.size());
  (void)BTL::CKz5BtlFileAT::Load(atMember.data(), atMember.size());

  // Units live across inputs, so whatever a run depends on must be reset in the loop below. Units
  // from n upward keep old state but are not registered in this run.
  static BTL::CBtlUnitBase units[4];
  BTL::CBtlMainHit hit;
  static float motion[4];
  // Maps ids 9000 to 9003 onto the motion array; another id reads as time 0 instead of indexing
  // outside it.
  hit.SetMotionTimeReader([](const BTL::CBtlUnitChara& u) {
    const int32_t i = u.GetUnitId() - 9000;
    return i >= 0 && i < 4 ? motion[i] : 0.0f;
  });
  for (int u = 0; u < n; ++u) {
    BTL::CBtlUnitBase& unit = units[u];
    unit.ResetStatus();
    unit.ClearHitPairs();
    unit.SetUnitId(9000 + u);
    unit.StoreSide(1 + in.Byte() % 3);
    unit.GetStatus()->SetBaseMaxHp(100);
    unit.GetStatus()->Recompute(false, false);
    unit.GetStatus()->SetHp(in.Byte() % 4 == 0 ? 0 : 100);
    unit.SetPosition({Coord(&in), Coord(&in), Coord(&in)});
    unit.SetParam115(in.Byte() % 8 == 0 ? in.Float() : 1.0f);
    unit.SetActionState(in.Byte() % 10);
    // The plain range is 100 to 219, which covers both loaded groups (100-109 and 200-209) and
    // many ids with no arte record. A second byte of 103 gives 203.
    unit.SetArtsId(in.Byte() % 8 == 0 ? BTL::kWalkAttackArte : 100 + in.Byte() % 120);
    unit.SetParam24(in.Byte() % 8);
    unit.SetPadControlled(in.Byte() & 1);
    unit.SetSupported(in.Byte() & 1);
    unit.SetUnitFlag(0, in.Byte() & 1);
    unit.SetUnitFlag2(in.Byte() & 1);
    if (in.Byte() & 1) unit.AddPushExempt(9000 + in.Byte() % 4);
    motion[u] = Coord(&in);
    // Both views are reset before the lookups, so a unit whose set is not found does not keep the
    // view from an earlier input.
    unit.GetBodyView().Reset();
    unit.GetAttackView().Reset();
    if (const uint8_t* set = BTL::CKz5BtlFileMO::FindSet(("U" + std::to_string(u)).c_str()))
      unit.GetBodyView().Bind(set);
    if (const uint8_t* set = BTL::CKz5BtlFileAT::FindSet(("A" + std::to_string(u)).c_str()))
      unit.GetAttackView().Bind(set);
    BTL::RegisterUnitChara(&unit);
  }
  for (int u = 0; u < n; ++u) {
    // Targets can be the unit itself or an id that is not registered: with n = 2, 9003 names
    // nobody.
    units[u].SetTarget(9000 + in.Byte() % 4);
    units[u].SetMoveTarget(9000 + in.Byte() % 4);
  }
  effects.info.placed = in.Byte() & 1;
  effects.info.objectActive = in.Byte() & 1;
  // The owner can be 9004, which no unit here uses. The status below runs from 0 to 7 while the
  // table holds 1 to 6, so failed lookups are covered too.
  effects.info.owner = 9000 + in.Byte() % 5;
  effects.info.arte = 100 + in.Byte() % 120;
  effects.info.attackStatus = in.Byte() % 8;
  effects.info.target = 9000 + in.Byte() % 4;
  effects.frame = Coord(&in);
  effects.scale = Coord(&in);
  for (int u = 0; u < n; ++u)
    if (const uint8_t* set = BTL::CKz5BtlFileAT::FindSet(("A" + std::to_string(u)).c_str()))
      effects.sets.push_back(set);

  const int32_t player = 9000 + in.Byte() % 5;
  // The second frame runs on the same units and effect, so hit pairs and effect records made in
  // the first are still there when the attacks are tested again.
  for (int frame = 0; frame < 2; ++frame) {
    hit.ClearLists();
    for (int u = 0; u < n; ++u) {
      // Cleared each frame so that the length measured below is this frame's push and not a sum
      // over both.
      units[u].SetPushOffset({0, 0, 0});
      hit.AddUnit(9000 + u, nullptr);
    }
    hit.AddEffect(4, [](int32_t slot) { Check(slot == 4); });
    hit.AddUnit(9099, nullptr);  // a unit that is gone
    const size_t pairs = [&] {
      size_t s = 0;
      for (int u = 0; u < n; ++u) s += units[u].GetHitPairCount();
      return s;
    }();
    hit.GatherShapes();
    hit.SetPriorityPlayer(player);
    hit.ResolveBodies();
    for (int u = 0; u < n; ++u) {
      const Vec3& p = *units[u].GetPushOffset();
      const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), limit = units[u].GetHorizontalMove() + 7.5f;
      // Raw floats can make either side NaN or infinite, and such results are skipped. The slack
      // absorbs rounding: a move of 2 gives a limit of 9.5 and passes up to about 9.501.
      if (std::isfinite(len) && std::isfinite(limit)) Check(len <= limit * 1.0001f + 1e-4f);
    }
    hit.TestAttacks();
    size_t after = 0;
    for (int u = 0; u < n; ++u) after += units[u].GetHitPairCount();
    Check(after >= pairs);
  }
  BTL::SetHitEffectPort(nullptr);
  BTL::SetHitResolver(nullptr);
  BTL::ClearUnitRegistry();
  return 0;
}
