// States 21-24: the hit reaction a hostile hit left in the unit's hit book,
// lying after a launch or a fall, getting up, and the recovery flip in the
// air.
#include <cmath>

#include "battle/core/battle_math.h"
#include "battle/unit/states/hit_down_common.h"
#include "battle/unit/states/state_groups.h"
#include "battle/unit/unit_arte_check.h"
#include "battle/unit/unit_skill_values.h"
#include "battle/unit/unit_voice_action.h"

namespace BTL {
namespace {

using namespace hitdown;

// AS record fields and flags.
constexpr uint32_t kAsKind = 20, kAsStun = 24, kAsSpeedX = 48, kAsSpeedY = 52, kAsFlags = 56, kAsStunBase = 64,
                   kAsCounter = 68;
constexpr uint32_t kAsScaled = 0x200, kAsKeepKind = 0x400, kAsSilent = 0x1000;
// EMST weight class and spin class; BS stun frames of lying, down limit
// and rise speed of the recovery.
constexpr uint32_t kEmstWeight = 104, kEmstSpin = 112;
constexpr uint32_t kBsLieStun = 60, kBsDownLimit = 112, kBsRise = 36, kMaKind = 36;
constexpr uint32_t kHoldB = 0x400000, kHoldA = 0x400;
constexpr int32_t kIncapacitated = 8;
constexpr float kPi = 3.14159265f;

bool Rising(const CBtlUnitChara& u) { return u.GetParam37()->y > 0.0f; }

// The hold a unit hit into lies in, else -1.
int32_t HoldState(const CBtlUnitChara& u, int32_t guardB, int32_t guardA, int32_t ailment) {
  // The caller supplies the state numbers, and the first match wins: the B guard bit outranks A,
  // and both outrank the ailment.
  const CPCStatus* s = u.GetStatus();
  if (s->TestGuardBits(kHoldB)) return guardB;
  if (s->TestGuardBits(kHoldA)) return guardA;
  if (s->TestAilment(kIncapacitated)) return ailment;
  return -1;
}

// Counter artes of skills 155, 160 and 364 on a hit that allows them.
void StartCounterArte(CBtlUnitBase& u) {
  struct Counter {
    int32_t skill, slot;
    bool aimsSelf, needsAilment;
  };
  // The rows are tried in this order and at most one arte starts. A row whose skill, arte, ailment
  // or chance test fails passes on to the next, so one hit can roll more than one chance.
  static constexpr Counter kCounters[] = {{155, 1, false, false}, {160, 2, true, false}, {364, 3, true, true}};
  for (const Counter& c : kCounters) {
    const int32_t arte = u.GetSpecialArteId(c.slot);
    if (!Skill(u, c.skill) || arte == 0) continue;
    if (c.needsAilment && u.GetStatus()->b.ailments == 0 && u.GetStatus()->b.battleAilments == 0) continue;
    if (!Chance(SkillA(c.skill))) continue;
    if (c.aimsSelf) u.SetMoveTarget(u.GetUnitId());
    u.StartArte(arte);
    return;
  }
}

void EnterHit(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  u.SetParam28(550);
  u.ClearLightSwordRange();
  u.EndArte();
  u.ClearChainArteList();
  u.SetParam68(0);
  // Param145 turns into kind 4 before the kind is chosen below, so a plain hit on such a unit
  // leaves it falling.
  if (u.GetParam145()) {
    u.SetParam131(4);
    u.SetParam145(0);
  }
  b.counterArte = 0;
  if (u.GetPrevActionState() == 12) {
    if (CBtlUnitVoiceAction* va = GetUnitVoiceAction(); va && u.GetSide() == 1)
      va->NotifyStateChange(u.GetCharacterId());
    b.chantInterrupted = 1;
    u.SetParam180(u.GetArtsId());
    b.chantLeft = u.GetParam147();
  }
  // The reaction the hit left; the book's pending mark is taken.
  const HitReaction r = u.HitBook().reaction;
  u.HitBook().reaction.flags &= ~kReactionPending;
  const uint8_t* as = r.attackStatus != 0 ? CKz5BtlFileAS::GetRecordById(uint32_t(r.attackStatus)) : nullptr;
  // Without a record the speed, stun and voice stay untouched, and UpdateHit works from the kind
  // the unit has by now.
  if (!as) return;
  const uint32_t flags = BtlU32(as, kAsFlags);
  Vec3 dir = {r.x, 0.0f, r.z};
  const float length = std::sqrt(dir.x * dir.x + dir.z * dir.z);
  if (length > 0.0f) dir = {dir.x / length, 0.0f, dir.z / length};
  Vec2 speed = {BtlF32(as, kAsSpeedX), BtlF32(as, kAsSpeedY)};

  // The reaction kind: an airborne or lying unit keeps falling unless the
  // record or an over-limit hit says otherwise.
  const bool keep = (flags & kAsKeepKind) != 0 || r.overLimit != 0;
  const int32_t asKind = BtlI32(as, kAsKind);
  const uint8_t* emst = EnemyRecord(u);
  // Example: a record of kind 1 leaves kind 3 at 3 and turns lying 5 into 4; with flag 0x400 or an
  // over-limit hit, both become 1.
  int32_t kind = u.GetParam131();
  if (kind == 3 || kind == 4) {
    if (keep) kind = asKind;
  } else if (kind == 5) {
    kind = keep ? asKind : 4;
  } else {
    kind = asKind;
    // For kind 6 the stun field doubles as an angle in degrees: 90 gives a spin of about 1.57
    // radians. Enemies of spin class 3 keep the spin already in the book.
    if (kind == 6 && !(emst && BtlI32(emst, kEmstSpin) == 3)) b.spin = {0.0f, BtlF32(as, kAsStun) * kPi / 180.0f};
  }

  // Weight.
  if (flags & kAsScaled) {
    const Vec3& s = *u.GetScale();
    // With a mean scale of 2, speeds 8 and 40 become 4 and 20. This branch passes over the weight
    // rules, so even class 3 is launched by such a record.
    const float mean = (s.x + s.y + s.z) / 3.0f;
    if (mean != 0.0f) speed = {speed.x / mean, speed.y / mean};
  } else {
    const int32_t weight = emst ? BtlI32(emst, kEmstWeight) : 0;
    // Horizontal speed stays, so a unit too heavy to launch still slides. Its kind 5 makes the
    // next UpdateHit leave for lying without waiting for a landing.
    if (Skill(u, 179) || weight == 3) {
      speed.y = 0.0f;
      if (kind == 3 || kind == 4) kind = 5;
    } else if (weight == 1) {
      speed.y *= 1.15f;
    } else if (weight == 2) {
      speed.y *= 0.75f;
    }
  }
  u.SetParam37(speed);
  u.SetDirection(dir);
  u.SetParam131(kind);

  int32_t voice = 2;
  if (kind == 1 || kind == 6) {
    // The last motion is remembered in the book, so a second light hit switches to the other one;
    // any value but 15 gives 15.
    const int32_t m = b.reactionMotion == 15 ? 16 : 15;
    u.PlayMotionVariant(m);
    b.reactionMotion = m;
    voice = m == 16 ? 1 : 0;
  } else if (kind == 2) {
    u.PlayMotionVariant(17);
  } else if (kind == 3) {
    u.PlayMotionVariant(20);
  }

  b.stunFrames = BtlI32(as, kAsStun);
  // SkillA is the percentage of the stun that is kept, with the fraction dropped: 50 turns 6
  // frames into 3 and 5 into 2.
  if (Skill(u, 37)) b.stunFrames = int32_t(float(b.stunFrames) * SkillA(37) / 100.0f);
  if (BtlI32(as, kAsCounter) != 0 && u.GetSide() == 1) StartCounterArte(u);
  b.stunBase = BtlI32(as, kAsStunBase);
  // Even a stagger on the ground starts unsupported; UpdateHit lets it end in state 1 only once
  // support is back.
  u.SetSupported(0);

  if (flags & kAsSilent) {
    if (const auto stop = GetHitDownVoiceHooks().stopBelow) stop(&u, 3);
  } else if (b.voiceSetB) {
    VoiceOf2(u, 46);
  } else if (b.voiceSetA) {
    VoiceOf2(u, 44);
  } else {
    Voice(u, voice);
  }
}

// Skill 214's counter in the air: the counter arte's special slot.
int32_t CounterSlot(int32_t arte) {
  switch (arte) {
    case 159: return 4;
    case 161: return 5;
    case 162: return 6;
    case 164: return 7;
    default: return 0;
  }
}

void AirCounter(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  const bool party = u.GetSide() == 1;
  // A unit with skill 214 does not get to the skill 239 counter below, as each path in this block
  // returns.
  if (Skill(u, 214)) {
    if (!party || b.counterDone) return;
    const int32_t slot = CounterSlot(b.counterArte);
    const int32_t arte = slot ? u.GetSpecialArteId(slot) : 0;
    if (arte == 0) return;
    b.counterDone = 1;
    if (u.GetParam127() == b.counterArte) {
      u.SetParam127(0);
      u.SetParam128(0);
    }
    u.StartArte(arte);
    u.GetStatus()->AddTp(-GetArteTpCost(u.GetUnitId(), b.counterArte));
    return;
  }
  if (Skill(u, 239) && b.counter239Ready && !b.counter239 && party) {
    if (const int32_t arte = u.GetSpecialArteId(8)) {
      b.counter239 = 1;
      u.StartArte(arte);
    }
  }
}

// The stun frames run down every frame of the hit and lying states.
bool CountStun(CBtlUnitBase& u) {
  // The count rests at 0. State 22 uses this method directly as its hook, while state 21 reaches
  // it through BeforeHitChecks.
  if (u.Book().stunFrames > 0) --u.Book().stunFrames;
  return false;
}

// Before the transition checks: the stun, and the counter arte an arte
// request names while launched or falling.
bool BeforeHitChecks(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  CountStun(u);
  const uint32_t pending = u.GetRequestWord();
  const int32_t kind = u.GetParam131();
  if (Skill(u, 214) && (kind == 3 || kind == 4))
    b.counterArte = (pending & req::kArte) ? u.GetQueuedArte() : u.GetParam127();
  const uint8_t* queued = FindArteRecord(u.GetQueuedArte());
  b.counter239Ready =
      Skill(u, 239) && (kind == 3 || kind == 4) && (pending & req::kArte) && queued && BtlI32(queued, kMaKind) == 0;
  return false;
}

void UpdateHit(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  int32_t kind = u.GetParam131();
  const bool ground = u.IsSupported() != 0;
  if (kind == 4) {
    // Only the local kind changes here; the unit itself keeps 4 until LieDown sets 5. In the air 4
    // is then handled as 3, so AirCounter covers both.
    PlayUnlessPlaying(u, Rising(u) ? 18 : 19);
    kind = ground ? 5 : 3;
  }
  if (kind == 3 && !ground) {
    AirCounter(u);
    return;
  }
  if (kind == 3 || kind == 5) {
    const int32_t hold = HoldState(u, 31, 33, 37);
    u.RequestStateByIndex(hold >= 0 ? hold : 22);
    return;
  }
  if (kind == 1 || kind == 2 || kind == 6) {
    if (BlendClear(u) && b.stunFrames <= 0 && !MysticSuspended()) {
      // The blend time is meant for the motion started in this pass and goes back to 1/15 right
      // after. A stunBase of 30 gives 30 / 60 = 0.5.
      u.SetDefaultBlend(float(b.stunBase) / 60.0f, 0);
      const int32_t m = u.GetBaseMotionNo();
      // Each pass takes one step: 15 to 41 or 16 to 42, then 0, while 17 goes straight to 0.
      // BlendClear above holds back the next step until the last blend is over.
      if (m == 15)
        u.PlayMotionVariant(41);
      else if (m == 16)
        u.PlayMotionVariant(42);
      else if (m != 0)
        u.PlayMotionVariant(0);
      u.SetDefaultBlend(0.06666667f, 0);
      const int32_t now = u.GetBaseMotionNo();
      const bool done = ((now == 41 || now == 42) && u.IsMotionFinished()) || (now == 0 && BlendClear(u));
      if (ground && done) {
        u.RequestStateByIndex(1);
        return;
      }
    }
    // Checked while the stun still runs too, so a hold cuts a stagger short.
    const int32_t hold = HoldState(u, 30, 32, 36);
    if (hold >= 0) u.RequestStateByIndex(hold);
    return;
  }
  const int32_t hold = HoldState(u, 30, 32, 36);
  u.RequestStateByIndex(hold >= 0 ? hold : 1);
}

void EnterLie(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  u.EndArte();
  if (!LieDown(u)) u.RequestStateByIndex(1);
  if (Skill(u, 86) && Chance(SkillA(86))) u.GetStatus()->AddTpPercent(int32_t(SkillB(86)), false);
  b.holdBack = 0;
  const uint8_t* bs = u.GetParamRecord();
  b.stunFrames = bs ? BtlI32(bs, kBsLieStun) : 0;
  ++b.downCount;
  u.PlayEffectOnce(232);
}

// Skill 182's regeneration while the button holds the unit down.
void LyingRegen(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  if (!Skill(u, 182) || !b.holdBack) return;
  // The sums keep their fraction between frames so that small rates add up: at 0.4 a frame the
  // unit gets 0, 0, then 1, with 0.2 carried over.
  b.regenHp += SkillA(182);
  b.regenTp += SkillB(182);
  const float hp = std::trunc(b.regenHp), tp = std::trunc(b.regenTp);
  u.GetStatus()->AddHp(int32_t(hp));
  u.GetStatus()->AddTp(int32_t(tp));
  b.regenHp -= hp;
  b.regenTp -= tp;
}

void UpdateLie(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  LyingRegen(u);
  if (u.GetParam131() != 5) {
    u.RequestStateByIndex(1);
    return;
  }
  if (u.GetParam37()->x == 0.0f && u.IsMotionFinished() && !b.holdBack && b.stunFrames < 1 && !MysticSuspended())
    u.RequestStateByIndex(23);
}

void EnterGetUp(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  u.SetVariant(0);
  const uint8_t* bs = u.GetParamRecord();
  // A limit of 3 clears flag 3 from the third lying on; ExitGetUp sets it to 1 again.
  if (bs && b.downCount >= BtlI32(bs, kBsDownLimit)) u.SetUnitFlag3(0);
  // This 22 is an action state, a numbering apart from the state table: the tests see action state
  // 19 in state 21 and 25 in state 24.
  const bool silent = u.GetPrevActionState() == 22;
  const int32_t m = u.GetBaseMotionNo();
  if (m == 21) {
    u.PlayMotionVariant(23);
    if (!silent) Voice(u, 8);
  } else if (m == 22 || m == 43) {
    u.PlayMotionVariant(24);
    if (!silent) Voice(u, 9);
  } else {
    u.RequestStateByIndex(1);
  }
}

void UpdateGetUp(CBtlUnitBase& u) {
  if (u.GetParam35() && u.GetParam85() > 9) u.SetUnitFlag3(0);
  if (!u.IsMotionFinished()) return;
  if (Skill(u, 350)) u.SetTimer1(int32_t(SkillA(350)));
  if (Skill(u, 363)) u.SetTimer2(int32_t(SkillA(363)));
  u.RequestStateByIndex(1);
}

void ExitGetUp(CBtlUnitBase& u) { u.SetUnitFlag3(1); }

void EnterRecover(CBtlUnitBase& u) {
  u.PlayMotionVariant(12);
  const Vec2 move = u.GetMoveDirection();
  u.SetDirection({move.x, 0.0f, move.y});
  if (move.x != 0.0f || move.y != 0.0f) {
    Vec3 rot = *u.GetRotation();
    rot.y = std::atan2(move.x, move.y);
    u.SetRotation(rot);
  }
  const uint8_t* bs = u.GetParamRecord();
  // Half the slide is kept, and half the record's rise replaces the vertical speed: x 6 and rise
  // 40 give 3 and 20. Without a record the rise is 0.
  u.SetParam37({u.GetParam37()->x * 0.5f, (bs ? BtlF32(bs, kBsRise) : 0.0f) * 0.5f});
  u.SetSupported(0);
  u.SetParam131(0);
  u.PlayEffectOnce(230);
  VoiceOf2(u, 6);
}

// An arte request is taken off the word before the transition checks see
// it; only skill 277 turns it into an aerial arte.
bool BeforeRecoverChecks(CBtlUnitBase& u) {
  const uint32_t word = u.GetRequestWord();
  // Set or cleared every frame from the word as it was before the bit goes, so UpdateRecover sees
  // this frame's request only.
  u.Book().aerialArte = (word & req::kArte) && Skill(u, 277);
  u.SetRequestWord(word & ~req::kArte);
  return false;
}

void UpdateRecover(CBtlUnitBase& u) {
  const bool aerial = u.Book().aerialArte != 0;
  // Landing outranks the end of the motion, and both outrank the aerial arte: a request in the
  // very frame the unit lands still leads to state 6.
  if (u.IsSupported()) {
    u.RequestStateByIndex(6);
    return;
  }
  if (u.IsMotionFinished()) {
    u.RequestStateByIndex(5);
    return;
  }
  if (aerial) {
    u.ResetChain();
    u.RequestStateByIndex(14);
  }
}

}  // namespace

void AddHitStates(UnitStateTable& table) {
  // The slots are enter, update, exit and the hook ahead of the transition checks, null where a
  // state has none.
  table[21] = {EnterHit, UpdateHit, nullptr, BeforeHitChecks};
  table[22] = {EnterLie, UpdateLie, nullptr, CountStun};
  table[23] = {EnterGetUp, UpdateGetUp, ExitGetUp, nullptr};
  table[24] = {EnterRecover, UpdateRecover, nullptr, BeforeRecoverChecks};
}

}  // namespace BTL
