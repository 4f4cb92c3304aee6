// The event scripts' commands on persons and the script flags.
#include "field/event/person_script_commands.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <cmath>
#include <vector>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/chara_moves.h"
#include "field/event/ladders.h"
#include "field/event/macro_camera.h"
#include "field/event/party_models.h"
#include "field/event/person_part_commands.h"
#include "field/event/talk_targets.h"
#include "field/map/world_map_hooks.h"
#include "field/map/environment_slots.h"
#include "field/map/field_system.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/look_at.h"
#include "gfx/model/motion_controller.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {

using script::commands::Arg;
using script::commands::BoolResult;
using script::commands::FloatArg;
using script::commands::IntArg;
using script::commands::IntResult;
using script::commands::LoadWords;
using script::commands::PointerArg;
using script::commands::StoreWords;
using script::commands::TextArg;

constexpr int32_t kScriptFlagCount = 4096;
constexpr int kFlagEventCamera = 20;
constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
// The slowest body turn of move_dir: 5 degrees.
constexpr float kMinTurnSpeed = 0.08726646f;

// Holds 1, 2 or 4. SetFrameRate writes it and GetFrameRateDivisor hands it out.
int32_t gFrameRateDivisor = 1;

// The demo state: queue 1's frame count at the start and the player's
// velocity and acceleration then.
struct DemoState {
  // Stays -1 until StartDemo first saves a state. FinishDemo compares it with the current count to
  // decide whether the saved motion is put back.
  int64_t frame = -1;
  Vec3 velocity = {0, 0, 0};
  Vec3 acceleration = {0, 0, 0};
};
DemoState gDemo;

}  // namespace

// Returns a snapshot holding only handles that were valid when it was taken. Person 0 stands for
// everyone, and an unknown person gives an empty list, which makes the loops of the commands do
// nothing.
std::vector<CharaHandle> PersonCharas(int32_t person) {
  std::vector<CharaHandle> out;
  CharaIterator it;
  for (CharaIterator::Begin(&it, person); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
    CharaHandle h = 0;
    CharaIterator::GetHandle(&it, &h);
    if (IsCharaValid(&h)) out.push_back(h);
  }
  return out;
}

// On false, the output handle is left as the caller set it.
bool FirstPersonChara(int32_t person, CharaHandle* out) {
  const std::vector<CharaHandle> all = PersonCharas(person);
  if (all.empty()) return false;
  *out = all.front();
  return true;
}

namespace {

// Writes a field of a live character under its lock.
template <typename F>
void Edit(const CharaHandle* h, F&& f) {
  // If the lock fails the edit is silently dropped, and callers are not told. The callback may
  // return early, since the unlock follows it here.
  CharaObject* o = LockCharaObject(h);
  if (!o) return;
  f(o);
  UnlockChara(h);
}

// Converting a float outside the int range is undefined in C++, so NaN, infinities and magnitudes
// from 2.1e9 up become 0. The rest is cut toward zero: -3.7 gives -3.
int32_t Trunc(float v) { return std::isfinite(v) && std::fabs(v) < 2.1e9f ? int32_t(v) : 0; }

// Codes that set one character flag from the value (flag bit by code).
int FlagOfCode(int32_t code) {
  // SetPersonParam and GetPersonParam both ask here before their own switches, so a code added to
  // this table would hide a case of the same number there. Codes 7 and 16 also drive flags but
  // stay out, because 7 has a side effect and 16 is inverted.
  switch (code) {
    case 2: return 1;
    case 6: return 5;
    case 10: return 8;
    case 18: return 11;
    case 19: return 7;
    case 20: return 12;
    case 21: return 13;
    case 35: return 15;
    case 36: return 16;
    case 37: return 2;
    case 40: return 19;
    case 41: return 20;
    case 42: return 21;
    case 52: return 22;
    case 53: return 23;
    case 54: return 24;
    case 55: return 10;
    case 56: return 25;
    case 60: return 26;
    default: return -1;
  }
}

// Model argument of set_person and set_model: a party-model code, a name,
// or a refused small value.
enum class ModelKind { kNone, kParty, kName, kRefused };
ModelKind ReadModel(ScriptCall* call, int k, int32_t* member, int32_t* variant, const char** name) {
  const uint64_t raw = Arg(call, k);
  // A party code is tried before the argument is treated as a pointer. The outputs are filled
  // according to the kind returned, so callers must look at the kind before using them.
  if (raw == 0) return ModelKind::kNone;
  if (DecodePartyModelCode(raw, member, variant)) return ModelKind::kParty;
  const uint64_t p = PointerArg(call, k);
  // A small number that is no party code cannot be the address of a name, so it is refused before
  // TextArg would read it as text.
  if (p < 0x10000) return ModelKind::kRefused;
  *name = TextArg(call, k);
  return *name ? ModelKind::kName : ModelKind::kNone;
}

// Whether every part of a named model is registered (a model set without
// them is made, but shows nothing).
bool ModelPartsRegistered(const char* name) {
  // The description is only scratch space for the lookup. It is held on the heap and dropped on
  // return, and just the success of the lookup is used.
  auto desc = std::make_unique<CharaModelDesc>();
  return ResolveCharaModel(desc.get(), name, true);
}

void ApplyModel(const CharaHandle* h, ModelKind kind, int32_t member, int32_t variant, const char* name) {
  // Kinds other than party and name change nothing, so the character keeps whatever model it has.
  if (kind == ModelKind::kParty) SetModelPC(h, member, variant);
  if (kind != ModelKind::kName) return;
  // On the world map a model whose parts are not registered yet is asked
  // of the symbol model cache.
  const bool set = SetCharaModel(h, name, false);
  // The registration check sits last because it resolves the whole model. It is reached only on
  // the world map, with the hook present and after SetCharaModel succeeded. A failed set asks for
  // the model directly.
  if (GetSystemFlag(kFlagWorldMap) && GetWorldMapHooks().requestSymbolModel && (!set || !ModelPartsRegistered(name)))
    GetWorldMapHooks().requestSymbolModel(name);
}

uint64_t SetPerson(ScriptCall* call) {
  int32_t member = 0, variant = 0;
  const char* name = nullptr;
  ModelKind kind = ReadModel(call, 1, &member, &variant, &name);
  // Refused before CreateChara, so a bad model argument leaves no character behind.
  if (kind == ModelKind::kRefused) return 0;
  const ChrAlias* alias = nullptr;
  // A name without a table row does not stop the command: the character is still created, placed
  // and registered, just without a model.
  if (kind == ModelKind::kName && FindChrRow(name, &alias) == nullptr) kind = ModelKind::kNone;  // not registered
  CharaHandle h = 0;
  if (!CreateChara(&h, IntArg(call, 0))) return 0;
  ApplyModel(&h, kind, member, variant, name);
  // This is the same flag that parameter code 37 sets, so a script can change it later through
  // set_param.
  SetCharaFlag(&h, 2, true);
  SetCharaCollisionMask(&h, 0, 0x2000000);
  Edit(&h, [&](CharaObject* o) {
    o->position = {float(IntArg(call, 2)), float(IntArg(call, 3)), float(IntArg(call, 4))};
  });
  // Both registrations take the finished handle, so they come after the creation and the early
  // returns above.
  RegisterTalkTarget(h, 0.0f, 0.0f, 0.0f, 0);
  AddMoveOnNpc(h);
  return 1;
}

uint64_t SetModel(ScriptCall* call) {
  int32_t member = 0, variant = 0;
  const char* name = nullptr;
  const ModelKind kind = ReadModel(call, 1, &member, &variant, &name);
  // A refused model returns 1 here, while SetPerson returns 0 for it. The characters are left
  // unchanged.
  if (kind == ModelKind::kRefused) return 1;
  for (const CharaHandle& h : PersonCharas(IntArg(call, 0))) ApplyModel(&h, kind, member, variant, name);
  return 1;
}

uint64_t SetParam(ScriptCall* call) {
  const int32_t code = IntArg(call, 1), value = IntArg(call, 2);
  for (const CharaHandle& h : PersonCharas(IntArg(call, 0))) SetPersonParam(&h, code, value);
  return 0;
}

uint64_t GetParam(ScriptCall* call) {
  CharaHandle h = 0;
  // A missing person reads as 0, which a script cannot tell from a parameter whose value is 0.
  if (!FirstPersonChara(IntArg(call, 0), &h)) return 0;
  return IntResult(GetPersonParam(&h, IntArg(call, 1)));
}

uint64_t SetMotion(ScriptCall* call) {
  const char* name = TextArg(call, 1);
  // Id 206 is the long form with a layer and a blend value. Id 5 uses layer 0 and blend 0.
  const bool ex = call->id == 206;
  const int32_t layer = ex ? IntArg(call, 2) : 0;
  const float blend = ex ? FloatArg(call, 3) : 0.0f;
  bool all = true;
  // The call stands left of && on purpose: with the operands swapped, one failure would keep the
  // motion from the remaining characters. With no characters at all the result is true.
  for (const CharaHandle& h : PersonCharas(IntArg(call, 0))) all = SetCharaMotion(&h, name, layer, blend) && all;
  return BoolResult(all);
}

uint64_t SetPos(ScriptCall* call) {
  bool moved = false;
  const Vec3 at = {float(IntArg(call, 1)), float(IntArg(call, 2)), float(IntArg(call, 3))};
  const CharaHandle player = GetPlayerCharaHandle();
  for (const CharaHandle& h : PersonCharas(IntArg(call, 0))) {
    // The new position is written before the bone reset and the camera update, so both work from
    // the place the character was moved to.
    Edit(&h, [&](CharaObject* o) { o->position = at; });
    ResetCharaDynamicBones(&h);
    moved = true;
    // The player's cameras follow at once, unless an event's camera holds
    // the view.
    if (h == player && !IsLadderCameraActive() && !IsMacroCameraActive() && !GetSystemFlag(kFlagEventCamera) &&
        !GetSystemFlag(kFlagNoAutoResume)) {
      SelectFieldCamera();
      SettleMapCameras();
    }
  }
  return BoolResult(moved);
}

uint64_t Nothing(ScriptCall*) { return 0; }

uint64_t SetFrameRate(ScriptCall* call) {
  const int32_t mode = IntArg(call, 0);
  // Modes 0, 1 and 2 give divisors 1, 2 and 4. Other modes keep the current divisor, which also
  // keeps the shift in range.
  if (mode >= 0 && mode <= 2) gFrameRateDivisor = 1 << mode;
  return 0;
}

uint64_t StopMotion(ScriptCall* call) {
  // Values -2, -3 and -4 are codes for groups of layers. Everything else, -1 included, is passed
  // to StopMotionLayer as a single layer number.
  const int32_t layer = IntArg(call, 1);
  std::vector<int> layers;
  if (layer == -2)
    layers = {2, 1, 0};
  else if (layer == -3)
    layers = {5, 4, 3};
  else if (layer == -4)
    layers = {7, 6};
  else
    layers = {layer};
  for (const CharaHandle& h : PersonCharas(IntArg(call, 0))) {
    MotionController* m = GetCharaMotionController(&h);
    // A character without a motion controller is skipped and the others are still stopped.
    if (!m) continue;
    for (int l : layers) StopMotionLayer(m, l);
  }
  return 1;
}

bool Placed(const CharaHandle* h, Vec3* out) {
  const CharaObject* o = GetCharaObject(h);
  if (!o) return false;
  *out = o->position;
  return true;
}

bool PositionOf(int32_t person, Vec3* out) {
  CharaHandle h = 0;
  // Fails both when the person has no live character and when its object cannot be fetched. The
  // output is then unset, so callers return before using it.
  return FirstPersonChara(person, &h) && Placed(&h, out);
}

uint64_t GetDirP2P(ScriptCall* call) {
  Vec3 a, b;
  // The failure value 0 is also a valid direction, so scripts that care must check with is_person
  // first.
  if (!PositionOf(IntArg(call, 0), &a) || !PositionOf(IntArg(call, 1), &b)) return 0;
  return IntResult(DirectionDegrees(a.x, a.z, b.x, b.z));
}

// The sum of the four yaw limits of the character's look-at definition, in
// degrees (0 without a definition).
float LookAtYawLimitDegrees(const CharaHandle* h) {
  const uint8_t* entry = GetCharaLookAtDefine(h);
  if (entry == nullptr) return 0.0f;
  float sum = 0.0f;
  // The four values are 64 bytes apart, the first at offset 76 (68 + 8), then 140, 204 and 268.
  for (int k = 0; k < 4; ++k) sum += base::LoadF32LE(entry + 68 + 64 * k + 8);
  return sum;
}

uint64_t MoveDir(ScriptCall* call) {
  const float target = float(IntArg(call, 1)) * kRadiansPerDegree;
  const float speed = float(IntArg(call, 2)) * kRadiansPerDegree;
  const bool limited = IntArg(call, 3) != 0;
  for (const CharaHandle& h : PersonCharas(IntArg(call, 0))) {
    const CharaObject* o = GetCharaObject(&h);
    if (o == nullptr) continue;
    // The turn is measured from the previous target and not from the current yaw, then folded to
    // at most half a circle. From 10 to 350 degrees the difference is 340, which the next line
    // turns into 20.
    float turn = std::fmod(std::fabs(target - o->yawTarget), 2.0f * kPi);
    if (turn > kPi) turn = 2.0f * kPi - turn;
    // A turn smaller than the look-at limits only raises flag 8 and leaves the body's yaw target
    // alone. Without a definition the limit is 0, no turn is below it, and the body turns as
    // usual.
    if (limited && turn * kDegreesPerRadian < LookAtYawLimitDegrees(&h)) {
      SetCharaFlag(&h, 8, true);
      continue;
    }
    const bool skipping = GetSystemFlag(kFlagEventSkippable);
    Edit(&h, [&](CharaObject* c) {
      c->yawTarget = target;
      // The requested speed is what a half turn gets, and shorter turns are slowed in proportion.
      // At 20 degrees, a 90-degree turn gets 10; a 30-degree turn would get about 3.3 and is
      // raised to the minimum of 5.
      c->yawSpeed = std::max(speed * (turn / kPi), kMinTurnSpeed);
      // While the event can be skipped the body takes the new direction at once. Otherwise only
      // the target and speed are set and the yaw itself is left as it is.
      if (skipping) c->yaw = target;
    });
  }
  return 0;
}

uint64_t GetPos(ScriptCall* call) {
  const uint64_t out = PointerArg(call, 0);
  const int32_t bone = IntArg(call, 2);
  const bool relative = IntArg(call, 3) != 0;
  float v[3] = {0, 0, 0};
  CharaHandle h = 0;
  Vec3 p;
  // Bone 0 or a negative one means the character's own position. The order of the && matters, as
  // the handle is filled by its left side.
  const bool ok = FirstPersonChara(IntArg(call, 1), &h) && (bone > 0 ? GetCharaPosition(&h, &p, bone) : Placed(&h, &p));
  if (ok) {
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
    Vec3 base;
    // Only a bone position can be made relative, by subtracting the character's position. For the
    // character itself the flag is ignored, so the result stays absolute.
    if (bone > 0 && relative && Placed(&h, &base)) v[0] -= base.x, v[1] -= base.y, v[2] -= base.z;
  }
  // Runs on failure too, so the script's vector then holds zeros and not old contents.
  StoreWords<3>(call, out, v);
  return BoolResult(ok);
}

uint64_t SetMotionDefine(ScriptCall* call) {
  // Id 120 has a slot in front of the name, which moves the name from argument 1 to argument 2. Id
  // 52 uses slot 0.
  const bool ex = call->id == 120;
  const int slot = ex ? IntArg(call, 1) : 0;
  const char* name = TextArg(call, ex ? 2 : 1);
  for (const CharaHandle& h : PersonCharas(IntArg(call, 0))) SetCharaMotionDefine(&h, slot, name);
  return 0;
}

uint64_t SetMotionScript(ScriptCall* call) {
  const int slot = IntArg(call, 1);
  // Slots 0 to 7 are accepted. Others are dropped before any character is touched.
  if (slot < 0 || slot > 7) return 0;
  const char* name = TextArg(call, 2);
  for (const CharaHandle& h : PersonCharas(IntArg(call, 0))) SetCharaMotionScript(&h, slot, name);
  return 0;
}

uint64_t EnableMotionScript(ScriptCall* call) {
  const int slot = IntArg(call, 1);
  const bool on = IntArg(call, 2) != 0;
  for (const CharaHandle& h : PersonCharas(IntArg(call, 0)))
    if (!on || GetCharaMotionScriptName(&h, slot) != nullptr) EnableCharaMotionScript(&h, slot, on);
  return 0;
}

uint64_t StartDemoCommand(ScriptCall*) {
  StartDemo();
  return 0;
}
uint64_t FinishDemoCommand(ScriptCall* call) {
  // Id 133 is the forced finish, id 58 the plain one.
  FinishDemo(call->id == 133);
  return 0;
}

uint64_t SetFlagCommand(ScriptCall* call) {
  SetScriptFlag(IntArg(call, 0), IntArg(call, 1) != 0);
  return 0;
}
uint64_t GetFlagCommand(ScriptCall* call) { return BoolResult(GetScriptFlag(IntArg(call, 0))); }

uint64_t GetDirV2V(ScriptCall* call) {
  float a[3], b[3];
  // If either vector cannot be read, the result is 0 and the unread array is never used. Height
  // plays no part: only elements 0 and 2, x and z, are passed on.
  if (!LoadWords<3>(call, PointerArg(call, 0), a) || !LoadWords<3>(call, PointerArg(call, 1), b)) return 0;
  return IntResult(DirectionDegrees(a[0], a[2], b[0], b[2]));
}

uint64_t GetDirV2VDirect(ScriptCall* call) {
  // The four arguments are x and z of the first point, then x and z of the second. There is no
  // height argument, unlike in the direct distance command, which takes six.
  return IntResult(
      DirectionDegrees(float(IntArg(call, 0)), float(IntArg(call, 1)), float(IntArg(call, 2)), float(IntArg(call, 3))));
}

uint64_t IsPerson(ScriptCall* call) { return BoolResult(!PersonCharas(IntArg(call, 0)).empty()); }

// Height counts here, unlike in the directions. Differences of 3, 4 and 0 give 5, and fractions
// are cut off.
int32_t Distance(float dx, float dy, float dz) { return Trunc(std::sqrt(dx * dx + dy * dy + dz * dz)); }

uint64_t GetDistanceP2P(ScriptCall* call) {
  Vec3 a, b;
  if (!PositionOf(IntArg(call, 0), &a) || !PositionOf(IntArg(call, 1), &b)) return 0;
  return IntResult(Distance(b.x - a.x, b.y - a.y, b.z - a.z));
}

uint64_t GetDistanceV2V(ScriptCall* call) {
  float a[3], b[3];
  if (!LoadWords<3>(call, PointerArg(call, 0), a) || !LoadWords<3>(call, PointerArg(call, 1), b)) return 0;
  return IntResult(Distance(b[0] - a[0], b[1] - a[1], b[2] - a[2]));
}

uint64_t GetDistanceV2VDirect(ScriptCall* call) {
  float v[6];
  for (int k = 0; k < 6; ++k) v[k] = float(IntArg(call, k));
  return IntResult(Distance(v[3] - v[0], v[4] - v[1], v[5] - v[2]));
}

}  // namespace

bool GetScriptFlag(int32_t n) {
  if (n < 0 || n >= kScriptFlagCount) return false;
  // Flags are packed eight to a byte, lowest bit first: flag 19 is bit 3 of byte 2. The 4096 flags
  // take 512 bytes, and numbers outside read as false.
  return (ScenarioFlags()[n / 8] >> (n % 8)) & 1;
}

void SetScriptFlag(int32_t n, bool on) {
  // Script-supplied numbers outside the range are ignored, as the write below would otherwise land
  // outside the flag bytes.
  if (n < 0 || n >= kScriptFlagCount) return;
  uint8_t& byte = ScenarioFlags()[n / 8];
  const uint8_t bit = uint8_t(1u << (n % 8));
  byte = on ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
}

int32_t DirectionDegrees(float ax, float az, float bx, float bz) {
  // The x difference is passed first, so 0 degrees points along +z and angles grow toward +x.
  // Results run from -180 to 180.
  return Trunc(std::atan2(bx - ax, bz - az) * kDegreesPerRadian);
}

void SetPersonParam(const CharaHandle* h, int32_t code, int32_t v) {
  if (!IsCharaValid(h)) return;
  const float f = float(v);
  // The plain flag codes are finished here, with any nonzero value meaning on. The rest go through
  // the switch, where unknown codes do nothing.
  if (const int bit = FlagOfCode(code); bit >= 0) {
    SetCharaFlag(h, bit, v != 0);
    return;
  }
  switch (code) {
    // Yaw and target are set together so the character faces the new way without turning to it.
    // Setting the yaw alone would leave the old target to turn back to.
    case 1: Edit(h, [&](CharaObject* o) { o->yaw = o->yawTarget = f * kRadiansPerDegree; }); break;
    case 4: SetCharaRadius(h, f); break;
    case 5: SetCharaDrawDistance(h, f); break;
    case 7:
      // Vertical velocity is cleared before the flag goes on. Switching it off leaves the velocity
      // untouched.
      if (v != 0) Edit(h, [](CharaObject* o) { o->velocity.y = 0; });
      SetCharaFlag(h, 6, v != 0);
      break;
    case 11: Edit(h, [&](CharaObject* o) { o->scale = {f / 100, f / 100, f / 100}; }); break;
    case 12: Edit(h, [&](CharaObject* o) { o->scale.x = f / 100; }); break;
    case 13: Edit(h, [&](CharaObject* o) { o->scale.y = f / 100; }); break;
    case 14: Edit(h, [&](CharaObject* o) { o->scale.z = f / 100; }); break;
    case 15: SetCharaModelEnabled(h, v != 0); break;
    // Inverted: the value 0 sets the flag and anything else clears it. GetPersonParam inverts it
    // again, so the two must be changed together.
    case 16: SetCharaFlag(h, 9, v == 0); break;
    case 17:
      Edit(h, [&](CharaObject* o) {
        const float speed = f * kRadiansPerDegree;
        // While the speed was 0, the target may have drifted from the yaw. Taking the current yaw
        // as the target keeps a newly given speed from starting a turn toward that old direction.
        if (o->yawSpeed <= 0 && speed > 0) o->yawTarget = o->yaw;
        o->yawSpeed = speed;
      });
      break;
    case 22: SetCharaModelFlag(h, v); break;
    case 23:
    case 24:
    case 25:
    // The code selects the component, so 25 writes index 2. Script values of 0 to 255 become 0 to
    // 1, and nothing clamps values outside that.
    case 26: Edit(h, [&](CharaObject* o) { o->colorA[code - 23] = f / 255; }); break;
    case 28:
    // Codes 28 to 33 fill six shader parameters. Indices 0 and 3 are given in degrees and divided
    // by 360, the others are percentages, so 180 under code 31 and 50 under code 32 both store
    // 0.5.
    case 31: Edit(h, [&](CharaObject* o) { o->shaderParams[code - 28] = f / 360; }); break;
    case 29:
    case 30:
    case 32:
    case 33: Edit(h, [&](CharaObject* o) { o->shaderParams[code - 28] = f / 100; }); break;
    case 34: SetCharaLookAtRate(h, f / 100); break;
    case 39: SetCharaCollisionRadius(h, f); break;
    case 43:
    case 44:
    case 45:
    case 46: Edit(h, [&](CharaObject* o) { o->colorB[code - 43] = f / 255; }); break;
    case 50:
    case 51: SetCharaCollisionMask(h, code - 50, uint32_t(v)); break;
    case 57: SetCharaModelValue(h, f); break;
    case 61:
    case 62:
    case 63: Edit(h, [&](CharaObject* o) { o->colorC[code - 61] = f / 255; }); break;
    default: break;
  }
}

int32_t GetPersonParam(const CharaHandle* h, int32_t code) {
  CharaObject* o = GetCharaObject(h);
  if (!o) return 0;
  // Must come before the flag lookup, which knows code 20 and would return the flag's state.
  if (code == 20) return 0;  // written only
  if (const int bit = FlagOfCode(code); bit >= 0) return GetCharaFlag(h, bit) ? 1 : 0;
  // Horizontal speed only, so a character that is merely falling counts as standing still for
  // codes 8 and 9.
  const float speed = std::sqrt(o->velocity.x * o->velocity.x + o->velocity.z * o->velocity.z);
  switch (code) {
    // Reports the direction the character is turning to. Code 67 gives the one it faces now, and
    // the two differ during a turn.
    case 1: return Trunc(o->yawTarget * kDegreesPerRadian);
    case 3: return 1;
    case 4: return Trunc(GetCharaRadius(h));
    case 5: return Trunc(GetCharaDrawDistance(h));
    case 7: return GetCharaFlag(h, 6) ? 1 : 0;
    // Both tests belong to the condition, since || binds tighter than the conditional operator. A
    // character moved by a script counts as moving even at speed 0.
    case 8: return IsCharaScriptMoving(*h) || speed >= 0.1f ? 1 : 0;
    case 9: return Trunc(speed);
    // The setter writes one size to three axes, but codes 12 to 14 can make them differ, so the
    // average is returned: scales 1, 1 and 2 give 133.
    case 11: return Trunc((o->scale.x + o->scale.y + o->scale.z) / 3 * 100);
    case 12: return Trunc(o->scale.x * 100);
    case 13: return Trunc(o->scale.y * 100);
    case 14: return Trunc(o->scale.z * 100);
    case 15: return IsCharaModelEnabled(h) ? 1 : 0;
    case 16: return GetCharaFlag(h, 9) ? 0 : 1;
    case 17: return Trunc(o->yawSpeed * kDegreesPerRadian);
    case 22: return GetCharaModelFlag(h);
    case 23:
    case 24:
    case 25:
    case 26: return Trunc(o->colorA[code - 23] * 255);
    case 27: return Trunc(o->groundHeight);
    case 28:
    case 31: return Trunc(o->shaderParams[code - 28] * 360);
    case 29:
    case 30:
    case 32:
    case 33: return Trunc(o->shaderParams[code - 28] * 100);
    case 34: return Trunc(GetCharaLookAtRate(h) * 100);
    case 39: return Trunc(GetCharaCollisionRadius(h));
    case 43:
    case 44:
    case 45:
    case 46: return Trunc(o->colorB[code - 43] * 255);
    case 47:
    case 48:
    case 49: return int32_t(GetCharaParamInt(h, code - 47));
    case 50:
    case 51: return int32_t(GetCharaCollisionMask(h, code - 50));
    case 57: return Trunc(GetCharaModelValue(h));
    case 61:
    case 62:
    case 63: return Trunc(o->colorC[code - 61] * 255);
    case 64: {
      int32_t linked = 0;
      return GetCharaBlockedFrames(h, &linked) ? linked : 0;
    }
    // One degree of tolerance, so a tiny remaining difference does not count as still turning.
    case 66: return std::fabs(o->yawTarget - o->yaw) > kRadiansPerDegree ? 1 : 0;
    case 68:
    case 69:
    case 70: {
      // The second to fourth values of the character's user record.
      const auto* record = static_cast<const float*>(GetCharaUserPointer(h));
      // Without a user record the answer is 255, not the 0 used for other missing values.
      return record != nullptr ? Trunc(record[code - 68]) : 255;
    }
    case 67: return Trunc(o->yaw * kDegreesPerRadian);
    default: return 0;
  }
}

void StartDemo() {
  const CharaHandle player = GetPlayerCharaHandle();
  // State is saved only when control is not locked yet. A second start during a demo would
  // otherwise overwrite the saved motion with the already stopped one.
  if (!GetSystemFlag(kFlagControlLock) && IsCharaValid(&player)) {
    gDemo.frame = TaskQueueGetFrameCount(1);
    const bool ladder = GetSystemFlag(kFlagLadder);
    Edit(&player, [&](CharaObject* o) {
      gDemo.velocity = o->velocity;
      gDemo.acceleration = o->acceleration;
      // On a ladder the motion is saved but not stopped. Elsewhere the velocity is cleared, while
      // the vertical acceleration is kept.
      if (!ladder) {
        o->velocity = {0, 0, 0};
        o->acceleration.x = o->acceleration.z = 0;
      }
    });
  }
  // Set even without a valid player, so control is locked in every case. It must follow the test
  // above, which reads the flag's earlier state.
  SetSystemFlag(kFlagControlLock, 1);
}

void FinishDemo(bool force) {
  if (force)
    SetSystemFlagForce(kFlagControlLock, 0);
  else
    SetSystemFlag(kFlagControlLock, 0);
  const CharaHandle player = GetPlayerCharaHandle();
  // The flag is read back because the plain clear may leave it set. In that case the demo is still
  // on and the motion is not restored.
  if (GetSystemFlag(kFlagControlLock) || !IsCharaValid(&player)) return;
  // Motion comes back only if the demo ended on the frame count it began with. Begun and finished
  // at 500, the player carries on as before; finished at 501, the player stays stopped.
  if (TaskQueueGetFrameCount(1) != gDemo.frame) return;
  Edit(&player, [](CharaObject* o) {
    o->velocity = gDemo.velocity;
    o->acceleration = gDemo.acceleration;
  });
}

int32_t GetFrameRateDivisor() { return gFrameRateDivisor; }

void RegisterPersonScriptCommands() {
  struct Row {
    int id;
    ScriptCommand fn;
  };
  // Several ids share a handler that reads call->id: 5 and 206, 52 and 120, 58 and 133.
  // Renumbering the second of a pair here also needs the comparison in its handler changed. Id 29
  // is accepted but does nothing.
  static constexpr Row kRows[] = {
      {2, SetPerson},
      {4, SetParam},
      {5, SetMotion},
      {206, SetMotion},
      {6, SetPos},
      {7, SetModel},
      {29, Nothing},
      {30, SetFrameRate},
      {31, StopMotion},
      {37, GetParam},
      {43, GetDirP2P},
      {116, MoveDir},
      {51, GetPos},
      {52, SetMotionDefine},
      {120, SetMotionDefine},
      {55, SetMotionScript},
      {56, EnableMotionScript},
      {57, StartDemoCommand},
      {58, FinishDemoCommand},
      {133, FinishDemoCommand},
      {97, SetFlagCommand},
      {98, GetFlagCommand},
      {129, GetDirV2V},
      {130, GetDirV2VDirect},
      {135, IsPerson},
      {136, GetDistanceP2P},
      {137, GetDistanceV2V},
      {138, GetDistanceV2VDirect},
  };
  for (const Row& r : kRows) script::RegisterCommand(r.id, r.fn);
  // The look-at, gadget and map-part commands are registered from here, so callers need just this
  // one function.
  RegisterPersonPartCommands();
}
