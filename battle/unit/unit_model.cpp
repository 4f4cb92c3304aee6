// A unit's character object: model, scale, body shapes, motion definition
// and AI script, set up at spawn and released at retirement.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/core/tables/column_tables.h"
#include "battle/core/tables/tables.h"
#include "battle/core/battle_draw.h"
#include "battle/core/battle_math.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_bones.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_skill_values.h"
#include "battle/unit/unit_target_search.h"
#include "battle/core/fsm/heap.h"
#include "engine/packed.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_attach.h"
#include "gfx/model/chara_extra_parts.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_party.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/skeleton.h"
#include "gfx/render/features/stencil_order.h"

namespace BTL {
namespace {

// Enemies 287 and 298 wear the party model of character 8 once the game is
// cleared.
int32_t PartyModelOf(int32_t chara) {
  if (chara >= 1 && chara <= 9) return chara;
  if (chara == 287 || chara == 298) {
    const CGameData& g = GetGameData();
    // Until the clear flag is set these two get 0, so SetupModel loads the model named in their
    // enemy record instead of a party model.
    return g.GetClearFlag() != 0 ? 8 : 0;
  }
  return PartyCharaOfDouble(chara);
}

// The name into `out` when it fits (a name that does not fit finds nothing).
bool Format(char (&out)[64], const char* pattern, const std::string& name) {
  // snprintf returns the length it wanted to write, so a result of 64 or more means the text was
  // cut. "BTL_%s_DEF" adds 8 characters, so a name of 55 still fits and one of 56 fails.
  const int n = std::snprintf(out, sizeof out, pattern, name.c_str());
  return n >= 0 && n < int(sizeof out);
}

}  // namespace

// Builds the character in stages and, once the handle is stored, leaves through ReleaseModel on
// each failure. That also clears the parameter record, so a caller has to set the record again
// before another attempt.
bool CBtlUnitBase::SetupModel(int32_t unitId) {
  CharaHandle h = GetCharaHandle();
  // A unit with a live character is refused and left as it is. Only a zero or stale handle goes on
  // to create a new one.
  if (h && IsCharaValid(&h)) return false;
  h = 0;
  if (!CreateChara(&h, unitId)) return false;
  // Stored before the steps that can fail, because ApplyAttachments and ReleaseModel find the
  // character through the unit's handle and not through this local one.
  SetCharaHandle(h);
  SetUnitId(unitId);
  // The new character's own value is the base: the factors below multiply it and it is written
  // back once. A base of 1 with size class 2 ends as 2.5.
  float scale = GetCharaModelValue(&h);
  const int32_t chara = GetCharacterId();
  const bool party = chara >= 1 && chara <= 9;
  const uint8_t* emst = GetEnemyRecord();
  std::string base;
  char def[64] = {}, scr[64] = {};
  bool named = true;
  if (party) {
    base = GetStatus()->GetBattleName();
    named = Format(def, "BTL_%s_DEF", base) && Format(scr, "BTL_%s_SCR", base);
  } else {
    base = GetStatus()->GetModelName();
    // Without an enemy record there are no motion names, so the set-up fails below before a model
    // is built.
    named = emst != nullptr;
    if (emst) {
      std::snprintf(def, sizeof def, "%s", BtlText(emst, 20));
      std::snprintf(scr, sizeof scr, "%s", BtlText(emst, 232));
    }
  }
  // A double gets the party member's model here, while its motion and script names, and its size
  // class, still come from its enemy record.
  const int32_t member = PartyModelOf(chara);
  bool model = named;
  if (model) {
    if (member != 0)
      model = BuildPartyMemberModel(GetPartyModelSystem(), member, &h, false);
    else
      model = SetCharaModel(&h, base.c_str(), true);
  }
  if (!model) {
    DebugPrintf("キャラモデルの設定失敗(%s)\n", base.c_str());
    ReleaseModel();
    return false;
  }
  if (party) {
    scale *= 1.2f;
  } else if (emst) {
    // Classes 0 and 1 match the party's factor of 1.2. A class outside 0 to 3 leaves the scale as
    // it was, and class 3 sets a model flag besides scaling.
    switch (BtlI32(emst, 0x70)) {
      case 0:
      case 1: scale *= 1.2f; break;
      case 2: scale *= 2.5f; break;
      case 3:
        SetCharaModelFlag(&h, 2);
        scale *= 6.0f;
        break;
      default: break;
    }
  }
  ApplyAttachments();
  SetCharaModelValue(&h, scale);
  CKz5BtlFileMO& mo = GetBodyView();
  mo.Reset();
  // With no shape set under this name the view stays reset, and ComputeBoundsOnce then measures
  // the skeleton instead.
  if (const uint8_t* set = CKz5BtlFileMO::FindSet(base.c_str())) mo.Bind(set);
  // The motion definition is required, so a miss ends the set-up. The motion script after it is
  // optional: a miss is only logged.
  if (!SetCharaMotionDefine(&h, 1, def)) {
    DebugPrintf("モーションDEFの設定失敗(%s)\n", def);
    ReleaseModel();
    return false;
  }
  if (!SetCharaMotionScript(&h, 0, scr)) DebugPrintf("モーションSCRの設定失敗(%s)\n", scr);
  EnableCharaMotionScript(&h, 0, false);
  CAIBase& ai = GetAIRunner();
  ai.SetUser(h);
  const uint8_t* bs = GetParamRecord();
  // Holds the name tried last, for the log. The order is the parameter record's own script, then
  // the model name, then the common one: for UNITFIGHTER without a script of its own,
  // AI_UNITFIGHTER and then AI_COMMON.
  char tried[64] = {};
  bool loaded = false;
  if (bs && BtlText(bs, 8)[0] != '\0') {
    std::snprintf(tried, sizeof tried, "%s", BtlText(bs, 8));
    loaded = ai.LoadScript(tried);
  }
  if (!loaded && Format(tried, "AI_%s", base)) loaded = ai.LoadScript(tried);
  if (!loaded) {
    std::snprintf(tried, sizeof tried, "AI_COMMON");
    loaded = ai.LoadScript(tried);
  }
  if (!loaded) {
    DebugPrintf("AIスクリプトの設定失敗(%s)\n", tried);
    ReleaseModel();
    return false;
  }
  // Taken from the runner, so it names the script that really loaded after the fallbacks.
  std::snprintf(aiName_, sizeof aiName_, "%s", ai.GetScriptName());
  CMABase& arts = GetArtsRunner();
  arts.SetUser(h);
  if (!SetupLineGadget()) {
    DebugPrintf("ラインガジェット作成失敗(%s)\n", base.c_str());
    ReleaseModel();
    return false;
  }
  // Both point into the character's data, which is why ReleaseModel sets them to null before it
  // lets the character go.
  SetModelInstance(GetCharaWorldMatrix(&h));
  SetSkeleton(GetCharaSkeleton(&h));
  // The unit moves the object: nothing of its own motion is left.
  if (CharaObject* o = GetCharaObject(&h)) o->position = o->velocity = o->acceleration = {0, 0, 0};
  // The object's collision words, a collision cylinder of no size (the
  // unit spaces keep units apart) and the root as its height bone. Bit 0
  // of the second word marks the small stage.
  const CBtlMainState* state = GetBtlMainState();
  // With no main state the stage counts as small, so the second word becomes 31 and not 30.
  const bool large = state && state->GetStageType() == 1;
  SetCharaCollisionMask(&h, 0, 0x7000000);
  SetCharaCollisionMask(&h, 1, large ? 30u : 31u);
  SetCharaCollisionRadius(&h, 1e-6f);
  SetCharaFlag(&h, 8, false);
  SetCharaFlag(&h, 7, false);
  SetCharaFlag(&h, 5, true);
  SetCharaHeightRefBone(&h, int32_t(kRootBoneId));
  // Paired with the removeFootmark hook, which ReleaseModel calls with the same handle while the
  // character is still valid.
  if (const auto add = GetUnitBaseHooks().addFootmark) add(h, UnitFootstep, uint64_t(unitId));
  return true;
}

namespace {

// Attachment steps: A puts a set on, D takes its duplicates off, C applies
// costume part 0 or 1, K drops the character's "KK_01_NIB_C000" parts.
struct AttachStep {
  char op;
  // Read according to the op: a set number, a costume part, or unused for K.
  int32_t value;
};
// The longest row uses eight steps. Unused places are zero-filled, and their op of 0 falls into
// the default case of ApplyAttachments and does nothing.
constexpr int kMaxAttachSteps = 9;
// One row for each party number, at index number minus 1. The steps of a row run from left to
// right.
constexpr AttachStep kAttachSteps[9][kMaxAttachSteps] = {
    {{'A', 27}, {'C', 0}, {'D', 296}, {'A', 2}, {'C', 1}},
    {{'A', 28}, {'C', 0}, {'A', 35}, {'C', 1}},
    {{'A', 29}, {'C', 0}, {'A', 36}, {'C', 1}},
    {{'A', 30}, {'C', 0}, {'A', 37}, {'C', 1}},
    {{'A', 31}, {'C', 0}, {'A', 38}, {'C', 1}},
    {{'A', 32}, {'C', 0}, {'D', 17}, {'C', 1}},
    {{'K', 0}, {'A', 624}, {'A', 625}, {'A', 644}, {'A', 33}, {'C', 0}, {'A', 39}, {'C', 1}},
    {{'A', 34}, {'C', 0}, {'A', 40}, {'C', 1}},
    {{'A', 402}, {'C', 0}, {'D', 400}, {'A', 406}, {'C', 1}, {'D', 404}},
};

// The party number of a party character or of its enemy double, else 0.
int32_t PartyNumberOf(int32_t chara) { return chara >= 1 && chara <= 9 ? chara : PartyCharaOfDouble(chara); }

}  // namespace

void CBtlUnitBase::ApplyAttachments() {
  const CharaHandle h = GetCharaHandle();
  const int32_t n = PartyNumberOf(GetCharacterId());
  // The test for 0 also protects the table: a character that is neither a party member nor a
  // double would otherwise read row -1.
  if (!h || !IsCharaValid(&h) || n == 0) return;
  for (const AttachStep& step : kAttachSteps[n - 1]) {
    switch (step.op) {
      case 'A': RemoveAttachmentGadgets(step.value, &h); break;
      case 'D': RemoveDuplicateAttachments(step.value, &h); break;
      case 'C': SetPartyCostumePart(&GetPartyModelSystem()->equip, n, step.value, &h); break;
      case 'K': RemoveAttachedEffects("KK_01_NIB_C000"); break;
      default: break;
    }
  }
}

void CBtlUnitBase::RemoveAttachedEffects(const char* name) {
  const CharaHandle h = GetCharaHandle();
  if (!h || !IsCharaValid(&h) || !name) return;
  const CharaEffectHooks& effects = GetCharaEffectHooks();
  // Matches are collected first and deleted after the walk, so the iterator never steps over a
  // list that is changing under it.
  std::vector<uint64_t> found;
  CharaPartIterator it;
  for (CharaPartIterator::Init(&it, &h); !CharaPartIterator::IsEnd(&it); CharaPartIterator::Next(&it)) {
    uint64_t effect = 0;
    CharaPartIterator::Get(&it, &effect);
    // An inactive effect, or a missing getName hook, gives null and is passed over.
    const char* own = CharaEffectIsActive(effect) && effects.getName ? effects.getName(effect) : nullptr;
    if (own && std::strcmp(own, name) == 0) found.push_back(effect);
  }
  for (uint64_t effect : found) {
    DeleteCharaKK(&h, effect);
    if (effects.release) effects.release(effect, false);
  }
}

// The set numbers are those of the D steps in kAttachSteps: 296 for character 1, 17 for character
// 6, 400 and 404 for character 9, with the enemy numbers sharing each case.
void CBtlUnitBase::UpdateFrameAttachments() {
  const CharaHandle h = GetCharaHandle();
  if (!h || !IsCharaValid(&h)) return;
  switch (GetCharacterId()) {
    case 1:
    case 527:
    case 544: MoveAttachmentsToFreeBone(296, &h); break;
    case 6:
    case 534: MoveAttachmentsToFreeBone(17, &h); break;
    case 9:
    case 537:
      MoveAttachmentsToFreeBone(400, &h);
      MoveAttachmentsToFreeBone(404, &h);
      break;
    default: break;
  }
}

bool CBtlUnitBase::SetupLineGadget() {
  const UnitBaseHooks& hooks = GetUnitBaseHooks();
  // No hook counts as success, so SetupModel can finish where nothing draws the line. Once a hook
  // is there, a missing pack member or failed unpacking fails the whole set-up.
  if (!hooks.createLineGadget) return true;
  const CBtlMainState* state = GetBtlMainState();
  const char* name = state && state->GetStageType() == 1 ? "OBJ_B500_LINE_00" : "OBJ_B501_LINE_01";
  const void* member = FindCharaPackMember(name);
  if (!member) return false;
  const uint32_t packedSize = GetCharaPackMemberSize(name);
  const base::Result<uint64_t> size = CheckUnpackedSize(member, packedSize);
  // The unpacked size is checked before it is used for the allocation; an unreadable header or a
  // size of 0 ends here.
  if (!size.ok() || *size == 0) return false;
  void* block = BtlHeapAlloc("BTL_UNIT", size_t(*size), "BGLineGadget", 16);
  if (!block) return false;
  uint64_t handle = 0;
  // The ring is made hidden (0x20 among its flags) until the stage edge
  // shows it.
  constexpr uint32_t kGadgetFlags = 0x122;
  // The gadget is created only from a block that unpacked completely, and success also needs a
  // non-zero handle, since ReleaseModel takes 0 to mean no gadget.
  const bool made = Decompress(block, size_t(*size), member, packedSize) == engine::kPackedOk &&
                    hooks.createLineGadget(&handle, block, size_t(*size), kGadgetFlags) && handle != 0;
  BtlHeapFree(block);
  if (made) lineGadget_ = handle;
  return made;
}

bool CBtlUnitBase::SpawnModel(int32_t unitId) {
  if (!SetupModel(unitId)) return false;
  if (!AssignUnitVoiceTrack(unitId)) {
    DebugPrintf("ボイストラックの割り当て失敗(%s)\n", GetStatus()->GetModelName().c_str());
    return false;
  }
  const CharaHandle h = GetCharaHandle();
  // Motion 0 is started without a blend, so the bones are updated to its pose at once. The dynamic
  // bones are reset last, once that pose is in place.
  if (PlayMotionNo(0, 0.0f)) ForceUpdateDynamicBones(&h);
  SetEffectSetUnit(unitId);
  ForceUpdateDynamicBones(&h);
  ResetCharaDynamicBones(&h);
  return true;
}

void CBtlUnitBase::ReadBack() {
  const CharaHandle h = GetCharaHandle();
  const CharaObject* o = h ? GetCharaObject(&h) : nullptr;
  if (!o) return;
  // Shifted on each call, so a second call with the object unmoved makes both positions equal and
  // the unit appears not to have moved.
  prevPosition_ = position_;
  position_ = o->position;
  rotation_ = {o->tilt, o->yaw, 0.0f};
  // (0, 0, 1) about x by the pitch, then about y by the heading.
  const float y = -std::sin(o->tilt), z = std::cos(o->tilt);
  // At tilt 0 and yaw pi/2 this gives (1, 0, 0); at tilt pi/2 it gives (0, -1, 0), so a positive
  // tilt looks down.
  facing_ = {z * std::sin(o->yaw), y, z * std::cos(o->yaw)};
  // Supported: bound to a linked unit that is there, or resting on the
  // ground while not levitating.
  Vec3 screen;
  WorldToScreen(&screen, &position_);
  SetScreenPosition(screen);
  // Blocked by what it ran into: no horizontal speed or acceleration left.
  if (GetCharaBlockedFrames(&h, nullptr)) {
    SetParam37({0.0f, GetParam37()->y});
    SetParam39({0.0f, GetParam39()->y});
  }
  const int32_t link = GetParam184();
  const bool linked = link != 0 && GetUnitCharaById(link) != nullptr;
  // A link to a present unit supports even a levitating one. A link whose unit is gone counts for
  // nothing, and ground contact decides.
  const bool supported = linked || (GetCharaRestingFrames(&h, nullptr) && !GetParam145());
  // Has to be worked out before SetSupported, while IsSupported still gives the previous state.
  // The landing event therefore goes out once, on the change from unsupported to supported.
  const bool landed = supported && !IsSupported();
  SetSupported(supported ? 1 : 0);
  if (landed) SendLandingEvent();
  if (GetTargetId() == 0) TargetNearestUnit(GetOpponentSide(true), this, false, 0);
  // Kept while their units are there; the approach data follow the move.
  SetMoveTarget(GetParam83());
  SetTarget(GetTargetId());
  // Runs after the position is updated, because the scope search and the voice position need this
  // frame's values.
  ReadBackRecords();
}

namespace {

// The box that grows from an empty start to hold the points it is given.
struct Box {
  Vec3 mn{}, mx{};
  // Tells an empty box from one at the origin. Without it a single point (5, 5, 5) would give a
  // box from 0 to 5 instead of one of no size at 5.
  bool any = false;
  void Add(const Vec3& p) {
    if (!any) {
      mn = mx = p;
      any = true;
      return;
    }
    Vec3Min(&mn, &mn, &p);
    Vec3Max(&mx, &mx, &p);
  }
};

Vec3 Origin(const Matrix4& m) { return MatrixOrigin(m); }

}  // namespace

Matrix4 BoneWorldAt(const Skeleton* skeleton, int bone, const Matrix4& world) {
  // A missing skeleton or bone falls back to the model's own matrix, so callers get the model's
  // origin and need no check of their own.
  if (!skeleton || bone < 0) return world;
  Matrix4 m, out;
  skeleton->GetBoneMatrix(&m, bone);
  MtxMultiply(&out, &m, &world);
  return out;
}
Matrix4 BoneWorld(const Skeleton* skeleton, uint32_t id, const Matrix4& world) {
  return BoneWorldAt(skeleton, skeleton ? skeleton->FindBone(id, -1) : -1, world);
}

void CBtlUnitBase::ComputeShapeBounds() {
  const auto* skeleton = static_cast<const Skeleton*>(GetSkeleton());
  const Matrix4 world = GetWorldMatrix();
  const Vec3 root = Origin(BoneWorld(skeleton, kRootBoneId, world));
  const CKz5BtlFileMO& mo = GetBodyView();
  Box box;
  const auto offset = [](const uint8_t* r) { return Vec3{BtlF32(r, 12), BtlF32(r, 16), BtlF32(r, 20)}; };
  for (uint32_t i = 0, n = mo.SubCount(); i < n; ++i) {
    const uint8_t* r = mo.SubRecordByIndex(i);
    // A zero word at offset 32 keeps a sub-record out of the bounds.
    if (!r || BtlU32(r, 32) == 0) continue;
    const Vec3 local = offset(r);
    Vec3 centre;
    const Matrix4 m = BoneWorld(skeleton, BtlU32(r, 8), world);
    // The offset goes through the whole bone matrix, so it turns with the bone. A centre at (0,
    // 50, 0) with radius 10 adds the corners (-10, 40, -10) and (10, 60, 10).
    Vec3TransformPoint(&centre, &local, &m);
    const float radius = BtlF32(r, 24);
    box.Add({centre.x - radius, centre.y - radius, centre.z - radius});
    box.Add({centre.x + radius, centre.y + radius, centre.z + radius});
  }
  for (uint32_t i = 0, n = mo.Count(); i < n; ++i) {
    const uint8_t* r = mo.RecordByIndex(i);
    if (!r) continue;
    Vec3 at = offset(r);
    const Vec3 bone = Origin(BoneWorld(skeleton, BtlU32(r, 8), world));
    // Unlike the spheres above, this offset is added along the world axes to the bone's origin and
    // does not turn with the bone.
    Vec3Add(&at, &at, &bone);
    box.Add(at);
  }
  // With no usable record the root stands in, which becomes a box of no size at zero after the
  // subtraction below.
  if (!box.any) box.Add(root);
  Vec3Sub(&box.mn, &box.mn, &root);
  Vec3Sub(&box.mx, &box.mx, &root);
  SetBounds(box.mn, box.mx);
}

void CBtlUnitBase::ComputeBoneBounds() {
  const auto* skeleton = static_cast<const Skeleton*>(GetSkeleton());
  const Matrix4 world = GetWorldMatrix();
  const Vec3 root = Origin(BoneWorld(skeleton, kRootBoneId, world));
  Box box;
  // Zero is the root itself, as the points are relative to it. Bones from 20 to 150 above the root
  // thus give a height range of 0 to 150, and no skeleton gives an empty box.
  box.Add({0, 0, 0});
  for (int i = 0, n = skeleton ? skeleton->BoneCount() : 0; i < n; ++i) {
    Vec3 p = Origin(BoneWorldAt(skeleton, i, world));
    Vec3Sub(&p, &p, &root);
    box.Add(p);
  }
  SetBounds(box.mn, box.mx);
}

// Relies on SetupModel having run, since that binds the shape view and stores the skeleton that
// both measurements use.
void CBtlUnitBase::ComputeBoundsOnce() {
  if (AreBoundsDone()) return;
  if (GetBodyView().IsBound())
    ComputeShapeBounds();
  else
    ComputeBoneBounds();
}

void CBtlUnitBase::ReadBackRecords() {
  // The unit's voice sounds from its head: bone 4117, else 100 above the
  // model's origin.
  if (CBtlUnitVoice* voices = GetUnitVoice()) {
    const auto* skeleton = static_cast<const Skeleton*>(GetSkeleton());
    const int bone = skeleton ? skeleton->FindBone(4117, -1) : -1;
    Vec3 local = {0, 100, 0};
    if (bone >= 0) {
      Matrix4 m;
      skeleton->GetBoneMatrix(&m, bone);
      // Row 3 of the bone matrix is its translation in model space; the world matrix is applied
      // below, as it is for the fallback point.
      local = {m.m[3][0], m.m[3][1], m.m[3][2]};
    }
    const Matrix4 world = GetWorldMatrix();
    Vec3 at;
    Vec3TransformCoord(&at, &local, &world);
    const float p[3] = {at.x, at.y, at.z};
    UnitSoundTable::SetPosition(&voices->Table(), uint32_t(GetUnitId()), p);
  }
  CPCStatus* s = GetStatus();
  s->IsSkillActive(186) ? SetParam159(1) : ClearHoldBit(1);
  const CBtlMainState* state = GetBtlMainState();
  if (state && state->GetBattleState() == 3 && s->GetControlMode() != 0) SetManualControl(0);
  if (GetSide() == 1) SetLeader(GetUnitId() == GetPartyLeaderUnitId() ? 1 : 0);
  if (GetGameData().IsEnemyBookMarked(GetCharacterId())) SetBookFlag(1);
  // Ground covered while walking, running, stepping and approaching; skill
  // 388 turns each full stretch into an over-limit level.
  const int32_t a = GetActionState();
  if (a == 2 || a == 7 || a == 8 || a == 10 || a == 23 || a == 24) {
    AddLargeFloat(GetHorizontalMove());
    if (s->IsSkillActive(388) && GetLargeFloat() >= SkillA(388)) {
      // The excess is dropped: with a stretch of 1000, a sum of 1003 restarts at 0. It restarts at
      // gauge level 2 or more too, where no level is raised.
      SetLargeFloat(0.0f);
      if (s->GetGaugeLevel() <= 1) {
        // Read before the level is changed, then put back with SkillB(388) as its minimum: with a
        // minimum of 50, a gauge of 30 becomes 50 and one of 70 stays.
        const float g = s->GetGauge();
        s->SetGaugeLevel(0);
        RaiseOverLimit(GetUnitId(), 1, false, false);
        s->SetGauge(std::max(g, SkillB(388)));
      }
    }
  }
  // Scopes the battle script watches: entering and leaving are told to it.
  if (GetParam191()) {
    CBtlMainRoot* root = GetBtlMainRoot();
    const int32_t scope = root ? root->Scopes().FindScopeAt(position_) : 0;
    if (root && scope != GetScopeId()) {
      // Leaving scope 3 for open ground sends 3 with false; entering 5 from open ground sends 5
      // with true. The stored id is replaced only afterwards, because the leaving message needs
      // the old one.
      root->QueueMessage(GetUnitId(), scope != 0 ? scope : GetScopeId(), scope != 0);
      SetScopeId(scope);
    }
  }
}

void CBtlUnitBase::ApplyRotation(const Vec3& angles) {
  constexpr float kPi = 3.14159265f;
  const float pitch = WrapAngle(angles.x, kPi), heading = WrapAngle(angles.y, kPi);
  // The request is set along with the rotation, so UpdateCharaTurn does not turn the unit back to
  // an older heading.
  rotation_ = requestedRotation_ = {pitch, heading, 0.0f};
  // The roll leaves (0, 0, 1) as it is.
  const float y = -std::sin(pitch), z = std::cos(pitch);
  facing_ = {z * std::sin(heading), y, z * std::cos(heading)};
  const CharaHandle h = GetCharaHandle();
  // The object must have the new angles before ReadBack, which copies them back from it and would
  // otherwise restore the old rotation.
  if (CharaObject* o = h ? GetCharaObject(&h) : nullptr) {
    o->tilt = pitch;
    o->yaw = heading;
  }
  ReadBack();
}

void CBtlUnitBase::UpdateCharaMotion(float s) {
  const CharaHandle h = GetCharaHandle();
  CharaObject* o = h && IsCharaValid(&h) ? GetCharaObject(&h) : nullptr;
  if (!o) return;
  float rate = GetParam20() * s * GetHitMultiplier();
  if (GetStatus()->TestAilment(8)) {
    const int32_t a = GetActionState();
    // State 34 freezes at once. States 39 to 41 first let their motion finish, unless the base
    // motion is already 0.
    if (a == 34 || (a >= 39 && a <= 41 && (IsMotionFinished() || GetBaseMotionNo() == 0))) rate = 0.0f;
  }
  if (MotionController* c = GetCharaMotionController(&h)) SetMotionPlaybackRate(c, rate);
  Vec3 v = {0, 0, 0};
  const uint8_t* bs = GetParamRecord();
  // A non-zero word at offset 96 keeps the velocity at zero; UpdateCharaTurn uses the same word to
  // stop turning.
  if (!bs || BtlI32(bs, 96) == 0) {
    const float mean = (scale_.x + scale_.y + scale_.z) / 3.0f;
    // The factor s acts on the horizontal part only. Speed 2 along z with s 1.5 and scale 1 gives
    // 3 a frame, stored below as 180 a second, while a vertical -1 stays -1 a frame.
    v = {vec37_.x * aim_.x * s * mean, vec37_.y * mean, vec37_.x * aim_.z * s * mean};
  }
  vectors3to5_[2] = {std::hypot(v.x, v.z), v.y};
  o->velocity = {v.x * 60.0f, v.y * 60.0f, v.z * 60.0f};
}

void CBtlUnitBase::SettleVerticalSpeed() {
  const CharaHandle h = GetCharaHandle();
  if (!h || !IsCharaValid(&h)) return;
  const int32_t link = GetParam184();
  const bool linked = link != 0 && GetUnitCharaById(link) != nullptr;
  // The same support test as in ReadBack, so a unit counted as standing or linked does not build
  // up falling speed.
  if (linked || (GetCharaRestingFrames(&h, nullptr) && !GetParam145())) vec37_.y = 0.0f;
}

void CBtlUnitBase::UpdateCharaTurn(float speedFactor) {
  const CharaHandle h = GetCharaHandle();
  CharaObject* o = h ? GetCharaObject(&h) : nullptr;
  if (!o) return;
  constexpr float kPi = 3.14159265f;
  o->scale = scale_;
  float rate = UnitTurnRate(*this, speedFactor);
  const Vec2 offset = GetRotationOffset();
  // The offset's x turns the heading and its y the pitch, both from the current rotation. An axis
  // without an offset keeps its request. Heading 3.0 plus 0.5 passes pi and wraps to about -2.78.
  if (offset.x != 0.0f || offset.y != 0.0f) {
    if (offset.y != 0.0f) requestedRotation_.x = WrapAngle(rotation_.x + offset.y, kPi);
    if (offset.x != 0.0f) requestedRotation_.y = WrapAngle(rotation_.y + offset.x, kPi);
    // This is 120 pi a second, a full turn in a sixtieth of a second, so an offset is reached
    // within one frame at 60 frames a second.
    rate = 376.99112f;
  }
  const uint8_t* bs = GetParamRecord();
  if (bs && BtlI32(bs, 96) != 0) {
    // Aiming at the present angles with no speed holds the object still, although the requested
    // rotation above has already been updated.
    o->tiltTarget = o->tilt;
    o->yawTarget = o->yaw;
    o->tiltSpeed = o->yawSpeed = 0.0f;
    return;
  }
  o->tiltTarget = requestedRotation_.x;
  o->yawTarget = requestedRotation_.y;
  o->tiltSpeed = o->yawSpeed = rate;
}

// Also works on a half-built unit and when called twice: the character steps need a valid handle,
// the gadget step a non-zero one, and both are zeroed at the end.
void CBtlUnitBase::ReleaseModel() {
  GetAIRunner().LoadScript(nullptr);
  GetArtsRunner().LoadScript(nullptr);
  aiName_[0] = '\0';
  GetBodyView().Reset();
  SetParamRecord(nullptr);
  SetModelInstance(nullptr);
  SetSkeleton(nullptr);
  SetUnitId(0);
  CharaHandle h = GetCharaHandle();
  if (h && IsCharaValid(&h)) {
    if (const auto remove = GetUnitBaseHooks().removeFootmark) remove(h);
    UnregisterStencilOrder(h);
    // Kept for the tear-down to wait on; forced while the unit vanishes or
    // the mortuary asks for characters.
    const CBtlMainState* state = GetBtlMainState();
    const bool force = GetParam158() != 0 || (state && state->GetMortuaryForceChara() != 0);
    // Handed to the root before ReleaseChara, while the handle still names a valid character.
    if (CBtlMainRoot* root = GetBtlMainRoot()) root->KeepCharaObject(h, force);
    ReleaseChara(&h, false);
  }
  SetCharaHandle(0);
  if (lineGadget_ && GetUnitBaseHooks().releaseLineGadget) GetUnitBaseHooks().releaseLineGadget(lineGadget_);
  lineGadget_ = 0;
}

}  // namespace BTL
