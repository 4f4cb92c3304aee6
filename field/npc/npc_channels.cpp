// The channel table: every channel number names one value and the unit it
// is read and written in. A float value read through the integer getter is
// truncated; a value kept in radians or in a fraction may be read in
// degrees or in percent.
#include "field/npc/npc_channels.h"

#include <cmath>

#include "base/bytes.h"
#include "field/npc/npc_record.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/look_at.h"

namespace {

// As a slot's scale this multiplies on reading and divides on writing: 90 written to channel 3 is
// stored as about 1.5708.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;

// Where a channel's value lives: a float (read times `scale`), an int32, or
// a byte that stores any non-zero value as 1.
struct Slot {
  // At most one of the three pointers is set. With none set the channel reads 0 and a write is
  // dropped.
  float* f = nullptr;
  int32_t* i = nullptr;
  uint8_t* b = nullptr;
  // Applies to the float pointer only; integers and bytes are passed on unscaled.
  float scale = 1.0f;
};

// The character object behind channels 2-11 and 17-20 (null when none).
CharaObject* Chara(NpcRecord* r) { return GetCharaObject(&r->view.chara); }

// Resolves a channel to the address of the live field, so a Slot is meant for immediate use.
// Channels 1, 12-16, 27 and 39-44 give an empty slot, and Read and Write deal with them before
// they come here.
Slot SlotOf(NpcRecord* r, int32_t ch) {
  Slot s;
  // The character is looked up only for channels that live in it. When there is none the pointers
  // stay null, which drops writes.
  CharaObject* o = (ch >= 2 && ch <= 11) || (ch >= 17 && ch <= 20) ? Chara(r) : nullptr;
  NpcTalkValues& t = r->talk;
  switch (ch) {
    case 2: s.f = o ? &o->yaw : nullptr; break;
    case 3: s.f = o ? &o->yaw : nullptr, s.scale = kDegreesPerRadian; break;
    case 4: s.f = o ? &o->yawTarget : nullptr; break;
    case 5: s.f = o ? &o->yawTarget : nullptr, s.scale = kDegreesPerRadian; break;
    case 6: s.f = o ? &o->yawSpeed : nullptr; break;
    case 7: s.f = o ? &o->tilt : nullptr; break;
    case 8: s.f = o ? &o->tilt : nullptr, s.scale = kDegreesPerRadian; break;
    case 9: s.f = o ? &o->tiltTarget : nullptr; break;
    case 10: s.f = o ? &o->tiltTarget : nullptr, s.scale = kDegreesPerRadian; break;
    case 11: s.f = o ? &o->tiltSpeed : nullptr; break;
    case 17:
    case 18:
    case 19:
    // Channels 17 to 20 map to components 0 to 3.
    case 20: s.f = o ? &o->colorA[ch - 17] : nullptr; break;
    case 21: s.b = &r->conversationRequested; break;
    case 22: s.i = &r->talkStyle; break;
    case 23: s.i = &r->inConversation; break;
    case 24: s.i = &t.conversationA; break;
    case 25: s.i = &t.conversationB; break;
    case 26: s.i = &t.conversationAngle; break;
    case 28: s.i = &t.lookBone; break;
    case 29:
    case 30: s.i = &t.timers[ch - 29]; break;
    case 31:
    case 32:
    case 33: s.i = &t.conversationC[ch - 31]; break;
    case 34: s.b = &r->flag1014; break;
    case 35: s.i = &t.talkCount; break;
    case 36: s.i = &t.realTalkCount; break;
    case 37: s.f = &r->talkRadius; break;
    case 38: s.f = &r->talkValueB; break;
    case 45: s.i = &t.talkMode; break;
    case 46: s.i = &t.encounterGroup; break;
    case 47: s.i = &t.encounterStage; break;
    case 48: s.i = &t.symbolClass; break;
    case 49: s.i = &t.appearance; break;
    case 50: s.i = &t.enemyEntry; break;
    case 51: s.i = &t.chaseDiscovery; break;
    case 52: s.f = &r->sense.sightAngle; break;
    case 53: s.f = &r->sense.sightRange; break;
    case 54: s.f = &r->sense.sightHeight; break;
    case 55: s.i = &r->sense.hearingLevel; break;
    case 56: s.f = &r->sense.hearingRange; break;
    case 57: s.f = &r->sense.hearingHeight; break;
    case 58: s.f = &r->sense.territoryRadius; break;
    case 59: s.f = &r->sense.territoryHeight; break;
    case 60: s.f = &r->sense.territoryCentre.x; break;
    case 61: s.f = &r->sense.territoryCentre.y; break;
    case 62: s.f = &r->sense.territoryCentre.z; break;
    case 63: s.f = &r->ring.scopeRadius; break;
    case 64: s.f = &r->ring.scopeHeight; break;
    case 65: s.i = &r->ring.hits; break;
    case 66: s.f = &r->wander.walkSpeed; break;
    case 67: s.f = &r->wander.runSpeed; break;
    case 68: s.i = &r->wander.speedMode; break;
    // Kept as a fraction, read as a percentage: 0.3 reads 30, and writing 30 stores 0.3.
    case 69: s.f = &r->wander.turnBrake, s.scale = 100.0f; break;
    case 70: s.f = &r->chase.speed; break;
    case 71: s.i = &r->chase.targetBone; break;
    case 72: s.f = &r->chase.turnBrake, s.scale = 100.0f; break;
    case 73: s.i = &r->stuckCounter; break;
    case 74: s.i = &r->stuckLimit; break;
    case 75: s.f = &r->stuckTolerance; break;
    default: break;
  }
  return s;
}

// Channels 39-44: the current talk message's presentation values, their
// defaults without one.
float MessageValue(const NpcRecord* r, int32_t ch) {
  // The row is read as raw bytes and must hold at least 32 of them, since channel 44 takes bytes
  // 28 to 31.
  const uint8_t* m = r->talk.message;
  switch (ch) {
    case 39: return m ? m[16] : 0.0f;
    case 40: return m ? m[17] : 10.0f;
    case 41: return m ? m[18] : 1.0f;
    case 42: return m ? m[24] : 0.0f;
    case 43: return m ? m[25] : 0.0f;
    // Only channel 44 gets here, as Read passes nothing but 39-44. The four bytes are
    // little-endian and signed, so a stored -9 reads -9.
    default: return m ? float(int32_t(base::LoadU32LE(m + 28))) : 0.0f;
  }
}

// Channels 12-16: the character's values, written through its setters.
bool CharaValue(NpcRecord* r, int32_t ch, float* out) {
  const CharaHandle* h = &r->view.chara;
  switch (ch) {
    // The id passes through a float, which is exact for whole numbers up to 16777216. Channel 12
    // has no setter below, so it is read only.
    case 12: *out = float(GetCharaPersonId(h)); return true;
    case 13: *out = GetCharaDrawDistance(h); return true;
    case 14: *out = GetCharaCollisionRadius(h); return true;
    case 15: *out = GetCharaRadius(h); return true;
    case 16: *out = GetCharaLookAtRate(h); return true;
    // False sends Read on to the slot table.
    default: return false;
  }
}

void SetCharaValue(NpcRecord* r, int32_t ch, float v) {
  const CharaHandle* h = &r->view.chara;
  switch (ch) {
    case 13: SetCharaDrawDistance(h, v); break;
    case 14: SetCharaCollisionRadius(h, v); break;
    case 15: SetCharaRadius(h, v); break;
    case 16: SetCharaLookAtRate(h, v); break;
    default: break;
  }
}

// The float reading of a channel.
float Read(NpcRecord* r, int32_t ch) {
  // Reads bit 0 only, while a write replaces the whole word: after writing 6 the channel reads 0
  // and the word holds 6.
  if (ch == 1) return float(r->flagWord & 1);
  // Has to come before the slot lookup, where a missing character would read 0 and look like a
  // real colour value.
  if (ch >= 17 && ch <= 20 && Chara(r) == nullptr) return -1.0f;
  if (ch >= 39 && ch <= 44) return MessageValue(r, ch);
  // Shares its field with channel 26, which reads the whole degrees directly: 57 there is about
  // 0.995 here, and 0 through the integer getter.
  if (ch == 27) return float(r->talk.conversationAngle) * kRadiansPerDegree;
  float v = 0.0f;
  if (CharaValue(r, ch, &v)) return v;
  const Slot s = SlotOf(r, ch);
  if (s.f) return *s.f * s.scale;
  if (s.i) return float(*s.i);
  if (s.b) return float(*s.b);
  return 0.0f;
}

// Writes a channel from a float (integer fields take it truncated).
void Write(NpcRecord* r, int32_t ch, float v) {
  if (ch == 1) {
    r->flagWord = int32_t(v);
    return;
  }
  if (ch == 27) {
    // Truncated to whole degrees: 2.5 radians is 143.24 degrees and is kept as 143.
    r->talk.conversationAngle = int32_t(v * kDegreesPerRadian);
    return;
  }
  // Starts at 13, so a write to channel 12 falls through to an empty slot and does nothing. So do
  // writes to 39-44.
  if (ch >= 13 && ch <= 16) {
    SetCharaValue(r, ch, v);
    return;
  }
  const Slot s = SlotOf(r, ch);
  // The inverse of the multiplication in Read, so a value written comes back in the same unit.
  if (s.f) *s.f = v / s.scale;
  if (s.i) *s.i = int32_t(v);
  if (s.b) *s.b = v != 0.0f ? 1 : 0;
}

}  // namespace

int32_t NpcGetIntParam(NpcHandle npc, int32_t channel) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return 0;
  // Integer fields are read unconverted (no round trip through a float).
  const Slot s = SlotOf(r, channel);
  // A float would turn 16777217 into 16777216; returning the field itself keeps the integer exact.
  if (s.i) return *s.i;
  // Truncates toward zero, so a facing of 89.9999 degrees reads 89.
  return int32_t(Read(r, channel));
}

float NpcGetFloatParam(NpcHandle npc, int32_t channel) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return 0.0f;
  return Read(r, channel);
}

void NpcSetIntParam(NpcHandle npc, int32_t channel, int32_t value) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  // Channel 1 has no slot, so without this branch the word would go through a float in Write and
  // large values would lose their low bits.
  if (channel == 1) {
    r->flagWord = value;
    return;
  }
  const Slot s = SlotOf(r, channel);
  if (s.i) {
    *s.i = value;
    return;
  }
  // Left for Write are the float and byte fields, the character's values and channel 27.
  Write(r, channel, float(value));
}

void NpcSetFloatParam(NpcHandle npc, int32_t channel, float value) {
  NpcRecord* r = NpcFind(npc);
  if (r != nullptr) Write(r, channel, value);
}
