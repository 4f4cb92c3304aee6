// Motion-script evaluation and the twenty conditions, which read the
// character object and its motion controller.
#include <cmath>
#include <cstring>

#include "engine/crt.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_defines.h"

namespace {

// Brings an angle difference into -pi to pi. fmod keeps the sign of its dividend, hence the two
// branches: 3pi/2 leaves pi/2 and gives -pi/2, while -3pi/2 leaves -pi/2 and gives pi/2.
float WrapPi(float d) {
  float r = std::fmod(d + kPi, kTwoPi);
  return r >= 0 ? r - kPi : r + kPi;
}

// Returns the id of the condition that holds (2, 3 or 4), or -1 for none of them. A negative
// parameter accepts only movement more than 90 degrees away from the facing.
int MovementClass(const CharaObject* o, float parameter) {
  const float s = std::sqrt(o->velocity.x * o->velocity.x + o->velocity.z * o->velocity.z);
  if (parameter < 0) {
    const float dir = std::atan2(o->velocity.x, o->velocity.z);
    if (std::fabs(WrapPi(o->yaw - dir)) <= kHalfPi) return -1;
  }
  float vehicle = 0;
  const auto& hooks = GetCharaServiceHooks();
  // For the focus character a reported vehicle speed replaces the fixed limits: at vehicle speed
  // 100, speeds of 10, 30 and 60 give 2, 3 and 4.
  if (IsSameChara(&o->handle, &FocusCharaHandle) && hooks.playerVehicleSpeed && hooks.playerVehicleSpeed(&vehicle)) {
    if (s < 0.2f * vehicle) return 2;
    if (s < 0.5f * vehicle) return 3;
    return 4;
  }
  if (s < 0.1f) return 2;
  if (s < 165.0f) return 3;
  return 4;
}

// A layer that is not playing counts as ending, but a missing controller or bad index does not.
bool LayerEnding(CharaHandle h, int layer) {
  MotionController* c = GetCharaMotionController(&h);
  if (layer < 0 || layer > 7 || !c) return false;
  const MotionLayer* l = GetMotionLayerRecord(c, layer);
  if (!l) return true;
  float end = 0;
  if (!(GetMotionStepParam(c, layer, 10, &end) && end > 0)) end = l->clip ? l->clip->length() / 1000.0f : 0.0f;
  // True from one 60 Hz frame before the end: with end 1.0, a time of 0.99 passes and 0.98 does
  // not.
  return end * 60.0f <= l->time * 60.0f + 1.0f;
}

// The zero test keeps the modulo from dividing by zero.
bool RandomOneIn(int n) { return n != 0 && engine::rand() % n == 0; }

}  // namespace

bool EvaluateMotionCondition(int id, CharaHandle chara, float parameter) {
  if (id < 1 || id > 20) return false;
  CharaObject* o = GetCharaObject(&chara);
  switch (id) {
    case 1: return true;
    case 2:
    case 3:
    case 4: return o && MovementClass(o, parameter) == id;
    // The parameter's sign picks the turning side: 45 needs at least 45 degrees left to turn, -45
    // at most -45, and 0 fails.
    case 5: {
      if (!o || !(o->yawSpeed > 0)) return false;
      const float remaining = WrapPi(o->yawTarget - o->yaw) * 180.0f / kPi;
      if (parameter > 0) return remaining >= parameter;
      if (parameter < 0) return remaining <= parameter;
      return false;
    }
    case 6: return parameter < 2 || RandomOneIn(MotionParamInt(parameter));
    case 17: {
      MotionController* c = GetCharaMotionController(&chara);
      return c && !(GetMotionLayerFlags(c, 3) & 1) && RandomOneIn(MotionParamInt(parameter));
    }
    case 18: return LayerEnding(chara, MotionParamInt(parameter));
    // Packs two numbers: 32 means layer 2 with a chance of one in three.
    case 19: {
      const int p = MotionParamInt(parameter);
      const int n = p / 10;
      const int layer = std::abs(p - 10 * n);
      return LayerEnding(chara, layer) && (n < 2 || RandomOneIn(n));
    }
    default: {
      auto fn = GetCharaServiceHooks().condition[id];
      return fn && fn(chara, parameter);
    }
  }
}

// Entries are tried in script order, not layer order, and an entry whose rules all fail lets the
// search go on.
const char* MotionScript::Evaluate(const MotionScript* script, CharaHandle chara, int32_t* blendFlag,
                                   float* blendTime) {
  size_t count = 0;
  const MotionScriptEntry* entries = MotionScriptEntries(script, &count);
  if (!entries || !IsCharaValid(&chara)) return nullptr;
  const char* names[3];
  int collected = 0;
  if (MotionController* c = GetCharaMotionController(&chara))
    for (int layer = 0; layer < 3; ++layer) {
      const char *name = nullptr, *clip = nullptr;
      // An unnamed layer is kept as empty text, which matches no entry.
      if (GetMotionLayerNames(c, layer, &name, &clip)) names[collected++] = name ? name : "";
    }
  auto pick = [&](const MotionScriptEntry& e, const char* fallback) -> const char* {
    const MotionScriptRule* r = FirstPassingRule(chara, e.rules, e.ruleCount);
    if (!r) return nullptr;
    if (blendFlag) *blendFlag = r->blendFlag;
    if (blendTime) *blendTime = r->blendTime;
    // A rule without a motion falls back to the entry's own name.
    return r->motion ? r->motion : fallback;
  };
  if (collected > 0) {
    for (size_t i = 0; i < count; ++i) {
      const MotionScriptEntry& e = entries[i];
      if (!e.name) continue;
      bool match = false;
      for (int k = 0; k < collected; ++k) match = match || (names[k][0] && std::strcmp(names[k], e.name) == 0);
      if (!match) continue;
      if (const char* next = pick(e, e.name)) return next;
    }
  }
  // Only an unnamed first entry serves as the default.
  if (count > 0 && !entries[0].name) return pick(entries[0], MotionScriptPoolStart(script));
  return nullptr;
}

// Loads the set into a temporary controller, which also creates trails and a task, so it is
// unloaded before returning.
bool GetMotionDefineParam(const char* setName, const char* defineName, int code, float* out) {
  MotionController temporary;
  if (!LoadMotionDefineSet(&temporary, setName, nullptr, 0)) return false;
  float value = 0;
  const bool found = FindMotionDefineParam(&temporary, defineName, code, &value);
  UnloadMotionFile(&temporary);
  if (found && out) *out = value;
  return found;
}
