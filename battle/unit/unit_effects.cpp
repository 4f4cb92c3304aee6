// The unit's 17 system-effect groups: which effects each plays, where each
// sits on the unit, the per-frame update and the start and stop operations
// the states, the items and the hits call.
#include <initializer_list>

#include "battle/core/main_state.h"
#include "battle/core/tables/table_view.h"
#include "battle/present/effect_manager.h"
#include "battle/present/effect_task.h"
#include "battle/unit/unit_bones.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_state_frame.h"
#include "gfx/model/skeleton.h"

namespace BTL {
namespace {

// MA record fields.
constexpr uint32_t kMaKind = 36, kMaElement = 180;
// Bone-anchored groups sit on the first of these bones the model has.
constexpr uint32_t kAnchorBones[3] = {4115, 4232, 8278};
// The usual length in frames both for ending effects and for growing a group to full size.
constexpr float kEndFrames = 8.0f;
constexpr int32_t kChargeEffect = 118;
// These are indexes into the unit's groups, not effect rows; the effect numbers passed beside them
// are rows.
constexpr int32_t kGuardBack = 11, kHitAura = 12, kCharge = 13, kChargeRelease = 14, kAura = 15, kGaugeAura = 16;

int32_t BattleFrame() {
  const CBtlMainState* s = GetBtlMainState();
  return s ? s->GetFrame() : 0;
}

bool In(int32_t v, std::initializer_list<int32_t> list) {
  for (int32_t x : list)
    if (x == v) return true;
  return false;
}

// A row runs in a group while a live copy of it is not already ending.
bool Runs(CBtlSystemEffectGroup& g, int32_t row) {
  // FindEffect is asked for copy 0, 1, 2 and so on until it returns null. Copies that are ending
  // are passed over, so a row can be started again while its old copy fades. Without an effect
  // manager no row counts as running.
  const CBtlEffectManagerTask* m = GetEffectManager();
  for (uint32_t n = 0; CBtlSystemEffect* e = g.FindEffect(row, n); ++n) {
    const CBtlEffectTask* t = m ? m->GetEffectTask(e->handle) : nullptr;
    if (t && !t->IsEnding()) return true;
  }
  return false;
}

// The spell's kind and element variation; false without a record or for
// an element outside 0-6.
bool SpellOf(int32_t arteId, int32_t* kind, int32_t* variation) {
  // Without a record the outputs stay untouched. With an element out of range they are written,
  // the variation as -1, so callers must check the result before using them.
  const uint8_t* ma = FindArteRecord(arteId);
  if (!ma) return false;
  *kind = BtlI32(ma, kMaKind);
  *variation = ElementVariation(BtlI32(ma, kMaElement));
  return *variation >= 0;
}

// The scale is set to zero first, so the growth starts from nothing whatever size the group had
// before.
void GrowFromNothing(CBtlSystemEffectGroup& g) {
  g.SetScale({0, 0, 0});
  g.ScaleTo({1, 1, 1}, kEndFrames);
}

// Rows of group 0: status ailments, then guard bits.
struct AuraRow {
  // Selects which test the bit is for: true asks the status for guard bits, false for ailments.
  // The same bit value can therefore mean two different things.
  bool guard;
  uint32_t bit;
  int32_t row;
};
constexpr AuraRow kStatusAuras[7] = {{false, 1, 105},   {false, 2, 106},     {false, 4, 111},      {false, 16, 112},
                                     {true, 1024, 110}, {true, 0x8000, 108}, {true, 0x400000, 107}};

// The over-limit gauge aura of a level; 0 for a level outside 1-4.
int32_t GaugeAuraRow(int32_t level) {
  // Level 2 gives row 238. Row 0 is not a gauge aura, so UpdateEffectSet can take it as none.
  static constexpr int32_t kRows[4] = {103, 238, 247, 248};
  return level >= 1 && level <= 4 ? kRows[level - 1] : 0;
}

}  // namespace

// Elements 1 and 3 trade places and the others map to themselves: element 1 gives variation 3.
// Outside 0-6 the result is -1, the value effects without a variation pass, which is why SpellOf
// treats it as a failure.
int32_t ElementVariation(int32_t element) {
  static constexpr int32_t kVariation[7] = {0, 3, 2, 1, 4, 5, 6};
  return element >= 0 && element <= 6 ? kVariation[element] : -1;
}

CBtlSystemEffectGroup* CBtlUnitChara::GetEffectGroup(int32_t n) {
  return n >= 0 && n < kUnitEffectGroups ? &effects_.groups[n] : nullptr;
}

// A unit id of 0 makes UpdateEffectSet return at once. Effects that are already running are not
// stopped here.
void CBtlUnitChara::ClearEffectSet() {
  effects_.chargeKind = 0;
  effects_.chargeStarted = 0;
  effects_.unitId = 0;
}

void CBtlUnitChara::SetEffectSetUnit(int32_t unitId) {
  effects_.chargeKind = 0;
  effects_.chargeStarted = 0;
  effects_.unitId = unitId;
}

// Where group n sits: the translation to its anchor after the scaling by
// the unit's scale.
Matrix4 CBtlUnitChara::EffectAnchor(int32_t n) const {
  // The result holds only scale and position. The unit's rotation moves the anchor point but does
  // not turn the effect.
  const Matrix4 world = GetWorldMatrix();
  const auto* skeleton = static_cast<const Skeleton*>(skeleton_);
  const auto fixed = [&](Vec3 local) {
    Vec3 at;
    Vec3TransformCoord(&at, &local, &world);
    return at;
  };
  // Tries the anchor bones in order and takes the first one found. Without a skeleton, or with
  // none of the bones, the offset from the unit's own origin is used.
  const auto bone = [&](Vec3 fallback) {
    for (uint32_t id : kAnchorBones)
      if (const int i = skeleton ? skeleton->FindBone(id, -1) : -1; i >= 0)
        return MatrixOrigin(BoneWorldAt(skeleton, i, world));
    return fixed(fallback);
  };
  Vec3 at;
  Vec3 s = scale_;
  switch (n) {
    case 0:
      if (const uint8_t* r = moView_.RecordByIndex(0)) {
        at = MatrixOrigin(BoneWorld(skeleton, BtlU32(r, 8), world));
        // The record's offset is added along the world axes after the bone's position is known, so
        // it does not turn with the bone or the unit.
        at = {at.x + BtlF32(r, 12), at.y + BtlF32(r, 16), at.z + BtlF32(r, 20)};
      } else {
        at = fixed({0, 250, 0});
      }
      break;
    case 1:
    case 2:
      at = bone({0, 50, 0});
      if (enemyRecord_) {
        // Enemies of size 2 and 3 get effects two and three times as large; other sizes keep the
        // unit's scale.
        const int32_t size = BtlI32(enemyRecord_, 0x70);
        const float f = size == 2 ? 2.0f : size == 3 ? 3.0f : 1.0f;
        s = {s.x * f, s.y * f, s.z * f};
      }
      break;
    case 3: {
      const int i = skeleton && paramRecord_ ? skeleton->FindBone(BtlU32(paramRecord_, 64), -1) : -1;
      at = i >= 0 ? MatrixOrigin(BoneWorldAt(skeleton, i, world)) : fixed({0, 100, 0});
      break;
    }
    case 7: at = fixed({0, 4, 0}); break;
    case 8:
    case 10: at = fixed({0, 120, 0}); break;
    case 9: at = fixed({0, 90, 0}); break;
    default: at = bone({0, 100, 0}); break;
  }
  Matrix4 scale, move, m;
  // The scale goes first in the product. In the other order it would also multiply the anchor's
  // position and push the effect away from the unit.
  MtxScaling(&scale, s.x, s.y, s.z);
  MtxTranslation(&move, at.x, at.y, at.z);
  MtxMultiply(&m, &scale, &move);
  return m;
}

// A row that is already running is left alone and false is returned, so this can be called each
// frame without piling up copies. The group number is used as an index unchecked and must be 0-16.
// The matrix is set before the start so the effect begins at its anchor.
bool CBtlUnitChara::StartGroupEffect(int32_t n, int32_t row, int32_t value, int32_t variation) {
  CBtlSystemEffectGroup& g = effects_.groups[n];
  if (Runs(g, row)) return false;
  g.SetMatrix(EffectAnchor(n));
  return g.Start(row, value, effects_.unitId, variation);
}

void CBtlUnitChara::StopGroupEffects(int32_t n, float t, bool shrink) {
  CBtlSystemEffectGroup* g = GetEffectGroup(n);
  if (!g) return;
  g->StopAll(t, false);
  if (shrink) g->ScaleTo({0, 0, 0}, t);
}

void CBtlUnitChara::SetGroupScale(int32_t n, const Vec3& s) {
  if (CBtlSystemEffectGroup* g = GetEffectGroup(n)) g->SetScale(s);
}
Vec3 CBtlUnitChara::GetGroupScale(int32_t n) {
  const CBtlSystemEffectGroup* g = GetEffectGroup(n);
  return g ? g->GetScale() : Vec3{0, 0, 0};
}
const Vec3* CBtlUnitChara::GetGroupScaleAddress(int32_t n) {
  const CBtlSystemEffectGroup* g = GetEffectGroup(n);
  return g ? &g->GetScale() : nullptr;
}
void CBtlUnitChara::ScaleGroupTo(int32_t n, const Vec3& s, float frames) {
  if (CBtlSystemEffectGroup* g = GetEffectGroup(n)) g->ScaleTo(s, frames);
}

// ---- starts ----------------------------------------------------------------------

void CBtlUnitChara::StartDownEffectsA(int32_t kind) {
  // The old rows are told to end before the new ones start. The scale then goes back to 1, because
  // an earlier stop with shrinking may have left the group at zero, which would hide the new
  // effects. A kind other than 0 or 1 only stops what runs.
  StopGroupEffects(1, kEndFrames);
  SetGroupScale(1, {1, 1, 1});
  if (kind != 0 && kind != 1) return;
  StartGroupEffect(1, kind == 0 ? 95 : 97, BattleFrame(), -1);
  StartGroupEffect(1, kind == 0 ? 96 : 98, BattleFrame(), -1);
}

void CBtlUnitChara::StartDownEffectsB(int32_t kind) {
  StopGroupEffects(2, kEndFrames);
  SetGroupScale(2, {1, 1, 1});
  if (kind == 0 || kind == 1) StartGroupEffect(2, kind == 0 ? 95 : 97, BattleFrame(), -1);
}

void CBtlUnitChara::StartEffect101() { StartGroupEffect(3, 101, BattleFrame(), -1); }
void CBtlUnitChara::StartItemEffect() { StartGroupEffect(4, 109, BattleFrame(), -1); }
void CBtlUnitChara::StartEffect234() { StartGroupEffect(5, 234, BattleFrame(), -1); }
void CBtlUnitChara::StartArteEffect() { StartGroupEffect(6, 104, BattleFrame(), -1); }
void CBtlUnitChara::StartEffect795() { StartGroupEffect(kGuardBack, 795, BattleFrame(), -1); }

void CBtlUnitChara::StartChantCircle(int32_t arteId) {
  int32_t kind = 0, variation = 0;
  if (SpellOf(arteId, &kind, &variation) && In(kind, {1, 2, 3, 6, 8, 10}))
    StartGroupEffect(7, 128, BattleFrame(), variation);
}

// Unlike the circle and the glow, the aura exists only for kinds 2 and 3; other kinds start
// nothing.
void CBtlUnitChara::StartChantAura(int32_t arteId) {
  int32_t kind = 0, variation = 0;
  if (SpellOf(arteId, &kind, &variation) && (kind == 2 || kind == 3))
    StartGroupEffect(8, kind == 2 ? 177 : 131, BattleFrame(), variation);
}

void CBtlUnitChara::StartChantGlow(int32_t arteId) {
  int32_t kind = 0, variation = 0;
  if (!SpellOf(arteId, &kind, &variation) || !In(kind, {1, 2, 3, 6, 8, 10})) return;
  // The growth restarts before StartGroupEffect checks for a running copy, so a glow that is
  // already running grows again from zero.
  GrowFromNothing(effects_.groups[9]);
  StartGroupEffect(9, 129, BattleFrame(), variation);
}

void CBtlUnitChara::StartSpellEffect(int32_t arteId, bool grow) {
  int32_t kind = 0, variation = 0;
  if (!SpellOf(arteId, &kind, &variation)) return;
  // Kinds 1, 6, 8 and 10 share row 130, while kinds 2 and 3 have their own rows. For other kinds
  // the group is left as it is, scale included.
  const int32_t row = In(kind, {1, 6, 8, 10}) ? 130 : kind == 2 ? 178 : kind == 3 ? 179 : 0;
  if (row == 0) return;
  if (grow)
    GrowFromNothing(effects_.groups[10]);
  else
    SetGroupScale(10, {1, 1, 1});
  // Either branch above has set the scale by now, so what an earlier shrinking stop left in group
  // 10 does not carry over.
  StartGroupEffect(10, row, BattleFrame(), variation);
}

void CBtlUnitChara::StartHitAura(int32_t kind) {
  if (kind < 0 || kind > 2) return;
  StartGroupEffect(kHitAura, 125, BattleFrame(), kind);
  StartGroupEffect(kHitAura, 126, BattleFrame(), kind);
  StartGroupEffect(kHitAura, 127, BattleFrame(), -1);
}

// The old charge is stopped with a time of 0 before the new build-up starts. Clearing
// chargeStarted lets UpdateEffectSet add the effect of the new kind once the build-up has run 20
// frames.
void CBtlUnitChara::StartCharge(int32_t kind) {
  if (kind < 0 || kind > 2) return;
  StopGroupEffects(kCharge, 0.0f);
  StartGroupEffect(kCharge, kChargeEffect, BattleFrame(), kind);
  effects_.chargeKind = kind;
  effects_.chargeStarted = 0;
}

void CBtlUnitChara::StartChargeRelease(int32_t kind) {
  if (kind >= 0 && kind <= 2) StartGroupEffect(kChargeRelease, 132, BattleFrame(), kind);
}

bool CBtlUnitChara::ReleaseCharge(int32_t kind) {
  if (effects_.chargeCounter == 0) return false;
  // The counter is turned into a distance from 75. A counter of 45 gives 30: the charge is stopped
  // over 20 frames and true is returned without a release. A counter of 60 gives 15: the charge is
  // stopped over 8 frames and then released. A counter of 3 gives 72: it is released without a
  // stop here.
  const int32_t d = 75 - effects_.chargeCounter;
  if (d >= 20 && d <= 70) {
    StopCharge(20.0f);
    return true;
  }
  if (d < 20) StopCharge(kEndFrames);
  effects_.chargeCounter = 0;
  effects_.chargeByte = 0;
  StartChargeRelease(kind);
  return false;
}

// The group is a local object that UpdateEffectSet does not know, so the effect gets its matrix
// once and its single update here, and does not follow the unit afterwards.
void CBtlUnitChara::PlayEffectOnce(int32_t row, const Matrix4* at, int32_t variation) const {
  CBtlSystemEffectGroup group;
  group.SetMatrix(at ? *at : GetWorldMatrix());
  if (group.Start(row, 0, GetUnitId(), variation)) group.Update();
}

// ---- every frame -------------------------------------------------------------------

void CBtlUnitChara::UpdateEffectSet() {
  if (effects_.unitId == 0) return;
  const int32_t frame = BattleFrame();
  CBtlSystemEffectGroup* groups = effects_.groups;
  for (CBtlSystemEffectGroup& g : effects_.groups) {
    const float* c = g.GetColor();
    // Only the alpha comes from the unit's main colour, so effects fade with the unit while each
    // group keeps its own red, green and blue.
    g.SetColor(c[0], c[1], c[2], mainColour_[3]);
  }
  // Status auras.
  const CPCStatus* s = GetStatus();
  // The status is compared with the running effects each frame, so nobody has to report that an
  // ailment or guard began or ended. For example, ailment bit 4 keeps row 111 running, and once it
  // clears, each copy is stopped by its own key over 8 frames.
  for (const AuraRow& a : kStatusAuras) {
    if (a.guard ? s->TestGuardBits(a.bit) : s->TestAilment(a.bit)) {
      StartGroupEffect(0, a.row, frame, -1);
    } else {
      for (uint32_t n = 0; CBtlSystemEffect* e = groups[0].FindEffect(a.row, n); ++n)
        groups[0].StopEffect(a.row, kEndFrames, e->key, false);
    }
  }
  // The aura value.
  if (effects_.auraValue > 0) {
    // The check must come before the growth. Otherwise the scale would go back to zero each frame
    // and the aura would never become visible.
    if (!Runs(groups[kAura], 803)) {
      GrowFromNothing(groups[kAura]);
      StartGroupEffect(kAura, 803, frame, -1);
    }
  } else {
    groups[kAura].StopAll(kEndFrames, false);
  }
  // The over-limit gauge aura of the level; a level without one shows none.
  const int32_t gaugeRow = s->GetGauge() > 0.0f ? GaugeAuraRow(s->GetGaugeLevel()) : 0;
  if (gaugeRow == 0) {
    groups[kGaugeAura].StopAll(kEndFrames, false);
  } else if (!Runs(groups[kGaugeAura], gaugeRow)) {
    groups[kGaugeAura].StopAll(kEndFrames, false);
    GrowFromNothing(groups[kGaugeAura]);
    StartGroupEffect(kGaugeAura, gaugeRow, frame, -1);
  }
  // The charge shows its kind's effect once its build-up has run 20 frames.
  groups[kCharge].SetSharedByte2(0);
  for (uint32_t n = 0; CBtlSystemEffect* e = groups[kCharge].FindEffect(kChargeEffect, n); ++n) {
    // chargeStarted limits the follow-up to one start per charge. A build-up at 19 frames still
    // waits; at 20 a charge of kind 1 starts row 659.
    if (e->framesRun < 20 || effects_.chargeStarted) continue;
    static constexpr int32_t kChargeRows[3] = {512, 659, 658};
    const int32_t kind = effects_.chargeKind >= 0 && effects_.chargeKind <= 2 ? effects_.chargeKind : 0;
    StartGroupEffect(kCharge, kChargeRows[kind], frame, kind);
    effects_.chargeStarted = 1;
  }
  // Every group with a live effect follows the unit.
  const bool frozen = GetParam50();
  const int32_t unit = effects_.unitId;
  for (int32_t n = 0; n < kUnitEffectGroups; ++n) {
    CBtlSystemEffectGroup& g = groups[n];
    if (!g.IsAnyAlive()) continue;
    g.SetMatrix(EffectAnchor(n));
    if (n == 5 || n == kCharge || n == kAura || n == kGaugeAura) {
      g.SetSharedByte(1);
      g.SetSharedValue1(unit);
      g.SetSharedValue2(n == 5 || n == kCharge ? 0 : -1);
    } else if (n == kHitAura) {
      // In the hit aura only the copies of row 127 carry the stencil values; rows 125 and 126 stay
      // without. They are written each frame, so a newly started copy gets them too.
      for (uint32_t i = 0; CBtlSystemEffect* e = g.FindEffect(127, i); ++i) {
        e->stencil = 1;
        e->stencilUnit = unit;
        e->stencilValue = -1;
      }
    }
    // The charge group's byte was already set to 0 above, so it needs writing here only when the
    // unit is frozen.
    if (n != kCharge || frozen) g.SetSharedByte2(frozen ? 1 : 0);
    g.Update();
  }
}

void CBtlUnitChara::StopEffectSet() {
  for (CBtlSystemEffectGroup& g : effects_.groups) {
    // The byte is cleared and passed on by one more update before the stops, so effects held by a
    // freeze are released first.
    g.SetSharedByte2(0);
    g.Update();
  }
  effects_.groups[0].StopAll(0.0f, false);
  // Group 0 has been stopped with a time of 0 and the rest end over 8 frames, except group 11,
  // which is left running.
  for (int32_t n = 1; n < kUnitEffectGroups; ++n)
    if (n != kGuardBack) effects_.groups[n].StopAll(kEndFrames, false);
}

}  // namespace BTL
