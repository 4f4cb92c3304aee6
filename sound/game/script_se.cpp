// Script sound effects: the request table, its starts and stops, and the
// per-frame update (see script_se.h).
#include "sound/game/script_se.h"

#include <cstring>

#include "engine/sysflag.h"
#include "sound/game/music.h"
#include "sound/game/se_pool.h"
#include "sound/game/sound_listener.h"
#include "sound/game/voice_channel.h"

namespace {

// Priority handed to the pool for records that carry a script id; one-shots pass 0 instead.
constexpr int16_t kLoopPriority = 0x4000;

// Indexed by the caller's 0-based distance, while the record keeps the same choice plus one:
// distance 1 picks "M" here and is stored as distanceKind 2.
constexpr const char* kDistanceCodes[3] = {"L", "M", "N"};
constexpr const char* kConeCodes[2] = {"3", "6"};

// State shared by the functions below. A record knows its sound by playId alone, so stopping a
// sound and clearing its record are two separate steps that callers must keep together.
struct ScriptSeState {
  SePool pool;
  SeRequest requests[kSeRequests];
  bool hold = false;
  bool attenuation = false;
  // Set once the map-loading stop has run, so a flag that stays up does not stop new sounds on
  // later frames. Scene set-up and InitScriptSe clear it.
  bool flag10Latch = false;
  bool restartScheduled = false;
  int32_t restartFade = 0;
  // Copied in UpdateScriptSe, so a direction request started between two updates is placed around
  // the position of the last one.
  float listener[3] = {};
};

ScriptSeState& S() {
  static ScriptSeState s;
  return s;
}

// Cuts the label at 63 characters to leave room for the terminator; a null label gives an empty
// string.
void CopyLabel(char* out, const char* label) {
  size_t n = 0;
  if (label != nullptr) {
    while (n < kSeRequestLabelBytes - 1 && label[n] != '\0') ++n;
    std::memcpy(out, label, n);
  }
  out[n] = '\0';
}

// Appends within the label's bound.
void Append(char* out, const char* text) {
  size_t n = std::strlen(out);
  for (; *text != '\0' && n < kSeRequestLabelBytes - 1; ++text) out[n++] = *text;
  out[n] = '\0';
}

// Frees a record, since the fresh value has inUse 0. The index is saved because the assignment
// would zero it. The sound itself is not touched: stop it in the pool before the playId is lost
// here.
void ResetRecord(SeRequest& r) {
  const int32_t index = r.index;
  r = SeRequest{};
  r.volume = 100.0f;
  r.distanceKind = 1;
  r.index = index;
}

void ResetAll() {
  for (SeRequest& r : S().requests) ResetRecord(r);
}

SeRequest* FreeRecord() {
  for (SeRequest& r : S().requests)
    if (!r.inUse) return &r;
  return nullptr;
}

// Id 0 would match any one-shot in use, so callers refuse 0 before they ask.
SeRequest* FindLoop(int32_t id) {
  for (SeRequest& r : S().requests)
    if (r.inUse && r.scriptId == id) return &r;
  return nullptr;
}

// Steps back from the listener against the direction: listener (10, 0, 20) and direction (0, 0, 1)
// give (10, 0, -280). The vector is not normalised, so one of length 2 doubles the distance.
void DirectionPosition(const SeRequest& r, float* out) {
  for (int i = 0; i < 3; ++i) out[i] = S().listener[i] - r.direction[i] * kSeDirectionDistance;
}

// Plays the record through the pool call that fits its kind. It does nothing for a record already
// started, which is why a suspended loop must have its started mark cleared before it can play
// again.
void StartRecord(SeRequest& r, int32_t fadeIn) {
  if (!r.inUse || r.started) return;
  const int16_t priority = r.scriptId != 0 ? kLoopPriority : 0;
  const float volume = SeRequestEffectiveVolume(r);
  const float zero[3] = {};
  SePool& pool = S().pool;
  uint16_t id = 0;
  switch (r.kind) {
    case kSeRequestPlain: id = pool.Play(r.playLabel, priority, volume, r.pan, 0, fadeIn, 0); break;
    case kSeRequestPoint: id = pool.Play3D(r.playLabel, r.position, zero, zero, priority, volume, 0, fadeIn, 0); break;
    case kSeRequestCone:
      id = pool.Play3D(r.playLabel, r.position, zero, r.direction, priority, volume, 0, fadeIn, 0);
      break;
    case kSeRequestDirection: {
      float position[3];
      DirectionPosition(r, position);
      id = pool.Play3D(r.playLabel, position, zero, zero, priority, volume, 0, fadeIn, 0);
      break;
    }
    case kSeRequestLine: id = pool.PlayLine(r.playLabel, r.position, r.lineEnd, priority, volume, 0, fadeIn, 0); break;
    default: break;
  }
  // The pool gave no id, so the record is freed at once and does not hold a place in the table. An
  // unknown kind ends here too, because id is still 0.
  if (id == 0) {
    ResetRecord(r);
    return;
  }
  r.playId = id;
  r.started = 1;
}

// What a new request carries besides its label.
struct RequestFields {
  // The vector pointers are borrowed until Store has copied them; a null one leaves the zeros set
  // by ResetRecord.
  int32_t kind = kSeRequestPlain;
  int32_t scriptId = 0;
  float volume = 100.0f;
  float pan = 0.0f;
  int32_t distance = -1;  // index, -1 for none
  int32_t cone = -1;
  const float* position = nullptr;
  const float* direction = nullptr;
  const float* lineEnd = nullptr;
  int32_t eventMode = 0;
};

// Has to pass before Store, which uses the indices on the suffix arrays unchecked. Plain and
// direction requests carry no suffix and pass with -1.
bool IndicesValid(const RequestFields& f) {
  const bool positional = f.kind == kSeRequestPoint || f.kind == kSeRequestCone || f.kind == kSeRequestLine;
  if (positional && (f.distance < 0 || f.distance > 2)) return false;
  if (f.kind == kSeRequestCone && (f.cone < 0 || f.cone > 1)) return false;
  return true;
}

// Takes the lowest free record, fills it and starts it unless requests are held. True means that a
// record was taken, not that a sound plays: StartRecord may already have freed it again.
bool Store(const char* label, const RequestFields& f) {
  if (label == nullptr) return false;
  SeRequest* r = FreeRecord();
  if (r == nullptr) return false;
  ResetRecord(*r);
  r->kind = f.kind;
  r->scriptId = f.scriptId;
  r->volume = f.volume;
  r->pan = f.kind == kSeRequestPlain ? f.pan : 0.0f;
  r->eventMode = f.eventMode;
  if (f.distance >= 0) r->distanceKind = f.distance + 1;
  if (f.cone >= 0) r->coneKind = f.cone + 1;
  for (int i = 0; i < 3; ++i) {
    if (f.position) r->position[i] = f.position[i];
    if (f.direction) r->direction[i] = f.direction[i];
    if (f.lineEnd) r->lineEnd[i] = f.lineEnd[i];
  }
  // Must be set before StartRecord, which ignores records that are not in use.
  r->inUse = 1;
  CopyLabel(r->label, label);
  CopyLabel(r->playLabel, label);
  // Only playLabel gains the suffix; label stays as asked for later label queries. "LOOP" at
  // distance 1 plays "LOOP_AM", and as a cone with index 1 at distance 0 it plays "LOOP_6L".
  if (f.kind == kSeRequestPoint || f.kind == kSeRequestLine) {
    Append(r->playLabel, "_A");
    Append(r->playLabel, kDistanceCodes[f.distance]);
  } else if (f.kind == kSeRequestCone) {
    Append(r->playLabel, "_");
    Append(r->playLabel, kConeCodes[f.cone]);
    Append(r->playLabel, kDistanceCodes[f.distance]);
  }
  if (!S().hold) StartRecord(*r, 0);
  return true;
}

OneShotObserver gOneShotObserver = nullptr;

// The observer runs ahead of the checks, so refused requests are reported as well, with a null
// label passed on as an empty string.
bool OneShot(const char* label, const RequestFields& f) {
  if (gOneShotObserver) gOneShotObserver(label ? label : "");
  if (!IndicesValid(f) || GetSystemFlag(kFlagEventSkippable)) return false;
  return Store(label, f);
}

// The indices are checked first, so a bad one leaves the running loop alone. The old loop is then
// stopped before Store, which frees its record and lets the same id be replaced even when the
// table is full.
bool Loop(int32_t id, const char* label, RequestFields f) {
  if (id == 0 || !IndicesValid(f)) return false;
  StopSeRequestById(id, 100);
  f.scriptId = id;
  return Store(label, f);
}

// Records without a sound are skipped; they pick up the effective volume when they start.
void UpdateVolumes(int32_t fade) {
  for (SeRequest& r : S().requests)
    if (r.started && r.playId != 0) S().pool.SetVolume(r.playId, SeRequestEffectiveVolume(r), fade);
}

}  // namespace

// ---- lifetime and frame ----

void InitScriptSe() {
  ScriptSeState& s = S();
  s.pool.Init(kSeRequests);
  // The indices must be written before ResetAll, which carries them over from the old record.
  for (int32_t i = 0; i < kSeRequests; ++i) s.requests[i].index = i;
  ResetAll();
  s.hold = s.attenuation = s.flag10Latch = s.restartScheduled = false;
  s.restartFade = 0;
  for (float& v : s.listener) v = 0.0f;
}

void TermScriptSe() {
  ResetAll();
  S().pool.Destroy();
}

SePool* GetMainSePool() { return &S().pool; }

void SetOneShotObserver(OneShotObserver observer) { gOneShotObserver = observer; }

void UpdateScriptSe() {
  ScriptSeState& s = S();
  // The records are cleared at once while the pool fades its sounds out over 1000 ms by itself, so
  // their ids are free for new requests during the fade.
  if (GetSystemFlag(kFlagMapLoading) && !s.flag10Latch) {
    s.pool.Stop(0, 1000);
    ResetAll();
    s.flag10Latch = true;
  }
  s.pool.Update();
  // Copied before the restarts and the direction requests below, so both are placed around this
  // frame's listener.
  GetSoundListenerPosition(s.listener);
  // The schedule stays set over as many frames as it takes the listener to get back to the
  // character. It is cleared after one pass, so loops suspended later need a new one.
  if (s.restartScheduled && GetSoundListenerKind() == kListenerCharacter) {
    for (SeRequest& r : s.requests) {
      if (!r.inUse || r.started || !r.restart) continue;
      r.restart = 0;
      StartRecord(r, s.restartFade);
    }
    s.restartScheduled = false;
  }
  const float zero[3] = {};
  for (SeRequest& r : s.requests) {
    // Held and suspended records have no sound yet; without this test they would be taken for
    // ended ones and freed.
    if (!r.inUse || !r.started || r.restart) continue;
    if (!s.pool.IsPlaying(r.playId)) {
      ResetRecord(r);
    } else if (r.kind == kSeRequestDirection) {
      float position[3];
      DirectionPosition(r, position);
      s.pool.SetPosition(r.playId, position, zero, zero);
    }
  }
}

// ---- requests ----

bool PlaySe2DOneShot(const char* label, float volume, float pan, int32_t eventMode) {
  RequestFields f;
  f.volume = volume;
  f.pan = pan;
  f.eventMode = eventMode;
  return OneShot(label, f);
}

bool PlaySePointOneShot(const char* label, const float* position, int32_t distance, int32_t eventMode) {
  RequestFields f;
  f.kind = kSeRequestPoint;
  f.position = position;
  f.distance = distance;
  f.eventMode = eventMode;
  return OneShot(label, f);
}

bool PlaySeConeOneShot(const char* label, const float* position, const float* direction, int32_t cone, int32_t distance,
                       int32_t eventMode) {
  RequestFields f;
  f.kind = kSeRequestCone;
  f.position = position;
  f.direction = direction;
  f.cone = cone;
  f.distance = distance;
  f.eventMode = eventMode;
  return OneShot(label, f);
}

bool PlaySeDirOneShot(const char* label, const float* direction, int32_t eventMode) {
  RequestFields f;
  f.kind = kSeRequestDirection;
  f.direction = direction;
  f.eventMode = eventMode;
  OneShot(label, f);
  return true;
}

bool PlaySeLoop2D(int32_t id, const char* label, float volume, float pan, int32_t eventMode) {
  RequestFields f;
  f.volume = volume;
  f.pan = pan;
  f.eventMode = eventMode;
  return Loop(id, label, f);
}

bool PlaySeLoopPoint(int32_t id, const char* label, const float* position, int32_t distance, int32_t eventMode) {
  RequestFields f;
  f.kind = kSeRequestPoint;
  f.position = position;
  f.distance = distance;
  f.eventMode = eventMode;
  return Loop(id, label, f);
}

bool PlaySeLoopCone(int32_t id, const char* label, const float* position, const float* direction, int32_t cone,
                    int32_t distance, int32_t eventMode) {
  RequestFields f;
  f.kind = kSeRequestCone;
  f.position = position;
  f.direction = direction;
  f.cone = cone;
  f.distance = distance;
  f.eventMode = eventMode;
  return Loop(id, label, f);
}

bool PlaySeLoopDir(int32_t id, const char* label, const float* direction, int32_t eventMode) {
  RequestFields f;
  f.kind = kSeRequestDirection;
  f.direction = direction;
  f.eventMode = eventMode;
  return Loop(id, label, f);
}

bool PlaySeLoopLine(int32_t id, const char* label, const float* start, const float* end, int32_t distance,
                    int32_t eventMode) {
  RequestFields f;
  f.kind = kSeRequestLine;
  f.position = start;
  f.lineEnd = end;
  f.distance = distance;
  f.eventMode = eventMode;
  return Loop(id, label, f);
}

// Frees the record right away and leaves the fade to the pool, so the id can be used again
// immediately. A loop taken during scene set-up has no sound, and clearing its record is enough to
// cancel it.
bool StopSeRequestById(int32_t id, int32_t fade) {
  if (id == 0) return false;
  SeRequest* r = FindLoop(id);
  if (r == nullptr) return false;
  if (!S().hold && r->playId != 0) S().pool.Stop(r->playId, fade);
  ResetRecord(*r);
  return true;
}

bool SetSeRequestVolume(int32_t id, float volume, int32_t fade) {
  if (id == 0) return false;
  SeRequest* r = FindLoop(id);
  if (r == nullptr) return false;
  // Stored even when nothing plays, so a held or suspended loop starts at the new volume. The
  // stored value is the unattenuated one.
  r->volume = volume;
  if (r->started && r->playId != 0) S().pool.SetVolume(r->playId, SeRequestEffectiveVolume(*r), fade);
  return true;
}

bool IsSeLabelPlaying(const char* label) {
  if (label == nullptr) return false;
  // Looping is asked of the pool by playId, so a record that has not started yet counts here even
  // if its sound would loop.
  for (const SeRequest& r : S().requests)
    if (r.inUse && !S().pool.IsLooped(r.playId) && std::strncmp(r.label, label, kSeRequestLabelBytes) == 0) return true;
  return false;
}

void StopAllSe(int32_t fade) {
  S().pool.Stop(0, fade);
  ResetAll();
  S().attenuation = false;
}

// ---- scenes, events and battles ----

void SuspendSeRequests(int32_t fade) {
  // Held records are passed over. A started loop keeps its record but drops its playId, and the
  // restart mark keeps both the ended-sound check and EndSeSceneSetup away from it until the
  // scheduled restart.
  for (SeRequest& r : S().requests) {
    if (!r.inUse || !r.started) continue;
    S().pool.Stop(r.playId, fade);
    if (r.scriptId != 0) {
      r.restart = 1;
      r.started = 0;
      r.playId = 0;
    } else {
      ResetRecord(r);
    }
  }
}

// Only marks the wish; UpdateScriptSe does the work. A second call before that replaces the fade:
// 0 followed by 2000 restarts over 2000 ms.
void ScheduleSeRequestRestart(int32_t fade) {
  S().restartScheduled = true;
  S().restartFade = fade;
}

// Drops suspended loops along with the rest, then holds what is asked from here on until
// EndSeSceneSetup.
void BeginSeSceneSetup() {
  S().pool.Stop(0, 200);
  ResetAll();
  S().flag10Latch = false;
  S().hold = true;
  S().attenuation = false;
}

void EndSeSceneSetup() {
  S().hold = false;
  // Loops suspended for a battle are left out, as they wait for their own restart.
  for (SeRequest& r : S().requests)
    if (r.inUse && !r.started && !r.restart) StartRecord(r, 500);
}

// A second call while attenuated is ignored, its fade included.
void BeginSeAttenuation(int32_t fade) {
  if (S().attenuation) return;
  S().attenuation = true;
  UpdateVolumes(fade);
}

void EndSeAttenuation(int32_t fade) {
  if (!S().attenuation) return;
  S().attenuation = false;
  UpdateVolumes(fade);
}

void SoundSpecialEvent(int32_t kind, int32_t fade) {
  switch (kind) {
    case 0: SuspendReverb(1000); break;
    case 1: RestoreReverb(1000); break;
    case 100001:
      SuspendSeRequests(fade);
      SuspendReverb(fade);
      // The music is paused only when playing and resumed below only when paused, so either event
      // may come without music.
      if (IsMusicPlaying()) PauseMusic();
      break;
    case 100002:
      if (IsMusicPaused()) ResumeMusic();
      ScheduleSeRequestRestart(fade);
      RestoreReverb(fade);
      break;
    case 765765:
      StopAllSe(fade);
      StopAllVoices();
      break;
    default: break;
  }
}

// ---- state ----

const SeRequest* GetSeRequest(int32_t index) {
  return (index >= 0 && index < kSeRequests) ? &S().requests[index] : nullptr;
}
bool IsSeRequestHold() { return S().hold; }
bool IsSeAttenuated() { return S().attenuation; }

// The stored volume is never changed, so ending the attenuation brings it back. At volume 50,
// modes 0, 1, 2 and 3 give 50, 40, 0 and 100: the default is a fixed level, not a share of the
// volume.
float SeRequestEffectiveVolume(const SeRequest& r) {
  if (!S().attenuation) return r.volume;
  switch (r.eventMode) {
    case 0: return r.volume;
    case 1: return r.volume * 0.8f;
    case 2: return 0.0f;
    default: return 100.0f;
  }
}
