// The 3D play and update calls: a source built from a position (or the
// nearest point of a line), a velocity and a cone angle, handed to the full
// play call or the 3D voice update.
#include "sound/library/sound_bank.h"
#include "sound/library/sound_library.h"
#include "sound/library/voice_table.h"
#include "sound/library/voices.h"

namespace {

// Copies three components through each pointer, so p and v must not be null here; Play and
// woSound3DUpdateVoiceFull run Check first.
WoSound3DSource Source(const float* p, const float* v, float cone) {
  WoSound3DSource s{};
  for (int i = 0; i < 3; ++i) {
    s.position[i] = p[i];
    s.velocity[i] = v[i];
  }
  s.coneAngle = cone;
  return s;
}

// The order decides the code when several pointers are missing: with all three null the caller
// gets kWoSound3DNoPosition. A result of 0 means that p, v and l may be dereferenced.
uint32_t Check(const float* p, const float* v, const WoSound3DListener* l) {
  if (!p) return kWoSound3DNoPosition;
  if (!v) return kWoSound3DNoVelocity;
  if (!l) return kWoSound3DNoListener;
  return 0;
}

// woSoundFindBank reports a missing id by returning its error code as an int32_t, not -1, so the
// whole slot range is tested. On success *code is left alone; callers read it after a negative
// result.
int32_t SlotOf(int32_t bankId, uint32_t* code) {
  int32_t k = woSoundFindBank(bankId);
  if (k < 0 || k >= kWoSoundBankSlots) {
    *code = kWoSoundNoBankId;
    return -1;
  }
  return k;
}

// Common end of the calls that start a sound at a point. The checks must run before Source, which
// reads through p and v. The source is a local, so its address is good just until woSoundPlayFull
// returns.
uint32_t Play(int32_t bank, int32_t sound, int32_t group, float volume, int32_t pitch, float fx, float lp, float hp,
              const WoSound3DListener* l, const float* p, const float* v, float cone, uint32_t* id) {
  if (uint32_t r = Check(p, v, l); r != 0) return r;
  WoSound3DSource s = Source(p, v, cone);
  return woSoundPlayFull(bank, sound, group, volume, 0.0f, pitch, fx, lp, hp, l, &s, id);
}

// Reduces the line to one point and then plays like a point source. Both ends count as the
// position in the error order, so a null a or b is reported ahead of a null velocity or listener.
uint32_t PlayLine(int32_t bank, int32_t sound, int32_t group, float volume, int32_t pitch, float fx, float lp, float hp,
                  const WoSound3DListener* l, const float* a, const float* b, const float* v, float cone,
                  uint32_t* id) {
  if (!a || !b) return kWoSound3DNoPosition;
  if (!v) return kWoSound3DNoVelocity;
  if (!l) return kWoSound3DNoListener;
  float p[3];
  // The point is found once, for the listener position at this call; when the listener moves,
  // woSound3DUpdateLine or woSound3DUpdateLineVolume has to bring the source along.
  if (uint32_t r = woSound3DNearestOnLine(l->position, a, b, p); r != 0) return r;
  return Play(bank, sound, group, volume, pitch, fx, lp, hp, l, p, v, cone, id);
}

}  // namespace

uint32_t woSound3DPlaySimple(int32_t bank, int32_t sound, const WoSound3DListener* l, const float* p, const float* v,
                             float cone, uint32_t* id) {
  // Arguments the caller does not give get fixed values: group -1, volume 1.0, pitch 0, FX send 0
  // and 1 for both filter values.
  return Play(bank, sound, -1, 1.0f, 0, 0, 1, 1, l, p, v, cone, id);
}
uint32_t woSound3DPlaySimpleById(int32_t bankId, int32_t sound, const WoSound3DListener* l, const float* p,
                                 const float* v, float cone, uint32_t* id) {
  // Checked here although Play checks again: a null pointer is thereby reported ahead of an
  // unknown bank id.
  if (uint32_t r = Check(p, v, l); r != 0) return r;
  uint32_t code = 0;
  int32_t k = SlotOf(bankId, &code);
  return k < 0 ? code : woSound3DPlaySimple(k, sound, l, p, v, cone, id);
}
uint32_t woSound3DPlay(int32_t bank, int32_t sound, float volume, int32_t pitch, const WoSound3DListener* l,
                       const float* p, const float* v, float cone, uint32_t* id) {
  return Play(bank, sound, -1, volume, pitch, 0, 1, 1, l, p, v, cone, id);
}
uint32_t woSound3DPlayById(int32_t bankId, int32_t sound, float volume, int32_t pitch, const WoSound3DListener* l,
                           const float* p, const float* v, float cone, uint32_t* id) {
  if (uint32_t r = Check(p, v, l); r != 0) return r;
  uint32_t code = 0;
  int32_t k = SlotOf(bankId, &code);
  return k < 0 ? code : woSound3DPlay(k, sound, volume, pitch, l, p, v, cone, id);
}
uint32_t woSound3DPlayInGroup(int32_t bank, int32_t sound, int32_t group, const WoSound3DListener* l, const float* p,
                              const float* v, float cone, uint32_t* id) {
  return Play(bank, sound, group, 1.0f, 0, 0, 1, 1, l, p, v, cone, id);
}
uint32_t woSound3DPlayInGroupById(int32_t bankId, int32_t sound, int32_t group, const WoSound3DListener* l,
                                  const float* p, const float* v, float cone, uint32_t* id) {
  if (uint32_t r = Check(p, v, l); r != 0) return r;
  uint32_t code = 0;
  int32_t k = SlotOf(bankId, &code);
  return k < 0 ? code : woSound3DPlayInGroup(k, sound, group, l, p, v, cone, id);
}
uint32_t woSound3DPlayWithParams(int32_t bank, int32_t sound, const WoSoundPlayParams* w, const WoSound3DListener* l,
                                 const float* p, const float* v, float cone, uint32_t* id) {
  if (uint32_t r = Check(p, v, l); r != 0) return r;
  if (!w) return kWoSoundFailed;
  return Play(bank, sound, w->group, w->volume, w->pitch, w->fxSend, w->lowPass, w->highPass, l, p, v, cone, id);
}
uint32_t woSound3DPlayWithParamsById(int32_t bankId, int32_t sound, const WoSoundPlayParams* w,
                                     const WoSound3DListener* l, const float* p, const float* v, float cone,
                                     uint32_t* id) {
  // Both tests are repeated ahead of the lookup, so callers get geometry errors first, then the
  // missing w, then the unknown bank id.
  if (uint32_t r = Check(p, v, l); r != 0) return r;
  if (!w) return kWoSoundFailed;
  uint32_t code = 0;
  int32_t k = SlotOf(bankId, &code);
  return k < 0 ? code : woSound3DPlayWithParams(k, sound, w, l, p, v, cone, id);
}
uint32_t woSound3DPlayLineSimple(int32_t bank, int32_t sound, const WoSound3DListener* l, const float* a,
                                 const float* b, const float* v, float cone, uint32_t* id) {
  return PlayLine(bank, sound, -1, 1.0f, 0, 0, 1, 1, l, a, b, v, cone, id);
}
uint32_t woSound3DPlayLineSimpleById(int32_t bankId, int32_t sound, const WoSound3DListener* l, const float* a,
                                     const float* b, const float* v, float cone, uint32_t* id) {
  // Unlike the point calls, the lookup comes first here: with an unknown id and a null line end
  // the caller gets the bank error. PlayLine checks the geometry once the slot is known.
  uint32_t code = 0;
  int32_t k = SlotOf(bankId, &code);
  return k < 0 ? code : woSound3DPlayLineSimple(k, sound, l, a, b, v, cone, id);
}
uint32_t woSound3DPlayLine(int32_t bank, int32_t sound, float volume, int32_t pitch, const WoSound3DListener* l,
                           const float* a, const float* b, const float* v, float cone, uint32_t* id) {
  return PlayLine(bank, sound, -1, volume, pitch, 0, 1, 1, l, a, b, v, cone, id);
}
uint32_t woSound3DPlayLineById(int32_t bankId, int32_t sound, float volume, int32_t pitch, const WoSound3DListener* l,
                               const float* a, const float* b, const float* v, float cone, uint32_t* id) {
  uint32_t code = 0;
  int32_t k = SlotOf(bankId, &code);
  return k < 0 ? code : woSound3DPlayLine(k, sound, volume, pitch, l, a, b, v, cone, id);
}
uint32_t woSound3DPlayLineWithParams(int32_t bank, int32_t sound, const WoSoundPlayParams* w,
                                     const WoSound3DListener* l, const float* a, const float* b, const float* v,
                                     float cone, uint32_t* id) {
  // w has to be tested before its fields are read for the call below, so here a missing w outranks
  // missing geometry.
  if (!w) return kWoSoundFailed;
  return PlayLine(bank, sound, w->group, w->volume, w->pitch, w->fxSend, w->lowPass, w->highPass, l, a, b, v, cone, id);
}
uint32_t woSound3DPlayLineWithParamsById(int32_t bankId, int32_t sound, const WoSoundPlayParams* w,
                                         const WoSound3DListener* l, const float* a, const float* b, const float* v,
                                         float cone, uint32_t* id) {
  uint32_t code = 0;
  int32_t k = SlotOf(bankId, &code);
  return k < 0 ? code : woSound3DPlayLineWithParams(k, sound, w, l, a, b, v, cone, id);
}

uint32_t woSound3DUpdateVoiceFull(uint32_t id, float volume, int32_t pitch, float fx, const WoSound3DListener* l,
                                  const float* p, const float* v, float cone) {
  if (uint32_t r = Check(p, v, l); r != 0) return r;
  if (volume < 0.0f) return kWoSoundNegativeVolume;
  WoSound3DSource s = Source(p, v, cone);
  return woSoundUpdate3DVoice(id, volume, 0.0f, pitch, fx, l, &s);
}
uint32_t woSound3DUpdateVoiceVolume(uint32_t id, float volume, int32_t pitch, const WoSound3DListener* l,
                                    const float* p, const float* v, float cone) {
  float fx = 0;
  // The full update takes an FX send as well, so the current one is read back and passed in
  // unchanged. If the read fails, its code is returned and the voice is not updated.
  if (uint32_t r = woSoundGetFxSendDb(id, &fx); r != 0) return r;
  return woSound3DUpdateVoiceFull(id, volume, pitch, fx, l, p, v, cone);
}
uint32_t woSound3DUpdateVoice(uint32_t id, const WoSound3DListener* l, const float* p, const float* v, float cone) {
  float volume = 0, fx = 0;
  int32_t pitch = 0;
  // Volume, pitch and FX send are fetched so that the update changes the placement alone. The
  // reads come before the pointer checks, so a failing id is reported ahead of a null p, v or l.
  if (uint32_t r = woSoundGetVolume(id, &volume); r != 0) return r;
  if (uint32_t r = woSoundGetPitch(id, &pitch); r != 0) return r;
  if (uint32_t r = woSoundGetFxSendDb(id, &fx); r != 0) return r;
  return woSound3DUpdateVoiceFull(id, volume, pitch, fx, l, p, v, cone);
}
uint32_t woSound3DUpdateLine(uint32_t id, const WoSound3DListener* l, const float* a, const float* b, const float* v,
                             float cone) {
  // l is tested here because its position is read below; a null v is caught later, in
  // woSound3DUpdateVoiceFull. The nearest point is found anew, so the source slides along the line
  // as the listener moves.
  if (!l) return kWoSound3DNoListener;
  float p[3];
  if (uint32_t r = woSound3DNearestOnLine(l->position, a, b, p); r != 0) return r;
  return woSound3DUpdateVoice(id, l, p, v, cone);
}
uint32_t woSound3DUpdateLineVolume(uint32_t id, float volume, int32_t pitch, const WoSound3DListener* l, const float* a,
                                   const float* b, const float* v, float cone) {
  if (!l) return kWoSound3DNoListener;
  float p[3];
  if (uint32_t r = woSound3DNearestOnLine(l->position, a, b, p); r != 0) return r;
  return woSound3DUpdateVoiceVolume(id, volume, pitch, l, p, v, cone);
}
// Nothing is kept here per source or line between calls, so the voice id is all that stopping
// needs.
uint32_t woSound3DStop(uint32_t id) { return woSoundStop(id); }
uint32_t woSound3DStopLine(uint32_t id) { return woSoundStop(id); }
