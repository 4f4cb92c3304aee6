// The voice table: voice ids, the play call and its layers, the delayed-start
// queue, slot choice with groups and stealing, stops, parameters, pause,
// fades, queries and reserved slots.
#include "sound/library/voices.h"

#include <cstring>
#include <memory>

#include "sound/library/buses.h"
#include "sound/library/mixer/mix_interface.h"
#include "sound/library/mixer_setup.h"
#include "sound/library/sound_library.h"
#include "sound/library/sound_util.h"
#include "sound/library/voice_table.h"

using namespace sound::library;

namespace {

// Owns every table of the voice layer; it is empty before CreateVoiceTables and again after
// DestroyVoiceTables.
std::unique_ptr<VoiceTables> gTables;
// The last id handed out, 0 for none yet. All layers of one play call share one id, so an id can
// stand for several voices and queue entries.
uint32_t gIdCounter = 0;

// Precondition: the tables exist. There is no null test here.
VoiceTables& T() { return *gTables; }

// With the counter at 5, ids 1 to 5 pass while 0 and 6 do not.
bool Issued(uint32_t id) { return id != 0 && id <= gIdCounter; }

// ---- the delayed-start queue ------------------------------------------------

void Push(const QueueEntry& e) {
  // An entry with id 0 is free, and the first such entry is taken, so the order in the array is
  // not the order of the requests. With all 64 in use nothing is stored.
  for (QueueEntry& q : T().queue)
    if (q.id == 0) {
      q = e;
      return;
    }
}

// Clears matching entries in place by putting the defaults back, which sets the id to 0 and so
// frees the entry for Push.
template <typename F>
void RemoveIf(F match) {
  for (QueueEntry& q : T().queue)
    if (q.id != 0 && match(q)) q = QueueEntry{};
}

bool QueueHas(uint32_t id) {
  // Free entries carry id 0, so without the test on id a query for 0 would match them.
  for (const QueueEntry& q : T().queue)
    if (id != 0 && q.id == id) return true;
  return false;
}

// A stop's queue handling: requests waiting for a predecessor are
// triggered, the others dropped.
void StopQueued(uint32_t id) {
  for (QueueEntry& q : T().queue) {
    if (id == 0 || q.id != id) continue;
    // A triggered entry stays queued and starts once its delay has run out, so stopping the sound
    // it waits for moves the chain on instead of ending it.
    if (q.predecessor >= 0)
      q.triggered = 1;
    else
      q = QueueEntry{};
  }
}

// Both conditions must hold: an entry with delay 0 and predecessor 3 still waits until it is
// triggered.
bool Ready(const QueueEntry& q) { return q.id != 0 && q.delay <= 0 && (q.predecessor < 0 || q.triggered); }

// How the mode steers the layers after this one: 1 drops them once this layer has been prepared, 2
// drops them if this layer was refused, 3 makes the next one wait for this sound. Other values let
// the walk go on.
int32_t LayerMode(const SoundEntry& s) { return s.I32(kELayerMode); }

// ---- stops ---------------------------------------------------------------------

// A voice's stop: a paused voice is cut at once, then it releases.
void ReleaseSlot(int32_t i) {
  Voice& v = T().voices[i];
  // The paused state has to be tested before the next line overwrites it with releasing.
  if (v.state == kPaused) MixVoiceStopNow(i);
  if (v.state != kReserved) v.state = kReleasing;
}

void StopSlotNow(int32_t i) {
  // A reserved slot keeps its state through the reset, but its mixer voice is stopped like the
  // others.
  ResetVoice(i);
  MixVoiceStopNow(i);
}

// Finds the lowest slot holding the id. Callers that ask about one voice of a layered sound
// therefore see the layer in the lowest slot, whichever layer that is.
int32_t FirstSlot(uint32_t id) {
  if (id == 0) return -1;
  for (int32_t i = 0; i < kVoiceSlots; ++i)
    if (T().voices[i].id == id && T().voices[i].state != kReserved) return i;
  return -1;
}

// Writes a parameter block to every voice and queued layer of the id.
template <typename F>
uint32_t ForEachOfId(uint32_t id, F change) {
  if (id == 0) return kWoSoundBadId;
  bool any = false;
  for (Voice& v : T().voices)
    if (v.id == id && v.state != kReserved) {
      change(v.params);
      any = true;
    }
  // Queued layers are changed too, because PrepareLayer is later given the block stored in the
  // entry; otherwise a delayed layer would start with the values of the play call.
  for (QueueEntry& q : T().queue)
    if (q.id == id) {
      change(q.params);
      any = true;
    }
  return any ? 0 : kWoSoundBadId;
}

// The first voice's parameter block (or the first queued layer's).
const VoiceParamBlock* FirstParams(uint32_t id) {
  // A voice wins over a queued layer. The result points into the tables, so it goes stale when the
  // slot or the entry is reset.
  int32_t i = FirstSlot(id);
  if (i >= 0) return &T().voices[i].params;
  for (const QueueEntry& q : T().queue)
    if (id != 0 && q.id == id) return &q.params;
  return nullptr;
}

template <typename G>
uint32_t GetFirst(uint32_t id, G get) {
  // Looks at voices alone: an id whose layers are all still queued gives kWoSoundBadId here,
  // although ForEachOfId can change it.
  int32_t i = FirstSlot(id);
  if (i < 0) return kWoSoundBadId;
  get(T().voices[i].params);
  return 0;
}

// A priority below 1000 scaled by a 3D priority factor, truncated (kept
// inside the integer range whatever the factor).
int32_t ScaledPriority(int32_t p, float factor) {
  // Priorities from 1000 up ignore the factor. Below that, 500 with factor 0.5 gives 250, and 333
  // with factor 0.5 gives 166.5, cut to 166.
  if (p >= 1000) return p;
  float f = float(p) * factor;
  // The comparison is negated so that NaN enters this branch too; f == f is false for NaN, which
  // gives 0. 2147483520 is the largest float below 2^31, so the cast at the end stays within
  // int32_t.
  if (!(f > -2147483520.0f)) return f > 0.0f ? 2147483520 : (f == f ? -2147483520 : 0);
  if (f > 2147483520.0f) return 2147483520;
  return int32_t(f);
}

// The priority that counts when voices compete for a slot. A 3D voice is rated with the factor of
// its latest 3D result, so its rank can change while it plays; an empty sound entry rates 0.
int32_t VoicePriority(const Voice& v) {
  int32_t p = v.sound ? v.sound.I32(kEPriority) : 0;
  return v.is3D ? ScaledPriority(p, v.result3D.priorityFactor) : p;
}

// States that occupy a slot and count towards a group's limit. Free and reserved slots are left
// out, so a reserved slot is neither counted nor stolen.
bool Busy(int32_t state) { return state == kPlaying || state == kStarting || state == kReleasing || state == kPaused; }

// Either pointer may be null, and that half of the entry then keeps its old value. Only the inputs
// are stored here; they go to PrepareLayer when the entry is started.
uint32_t Queue3DCopies(uint32_t id, const WoSound3DListener* l, const WoSound3DSource* s) {
  for (QueueEntry& q : T().queue)
    if (id != 0 && q.id == id) {
      if (l) q.listener = *l;
      if (s) q.source = *s;
    }
  return 0;
}

}  // namespace

namespace sound::library {

WoSound3DResult Default3DResult() {
  // The braces zero the other fields. The three factors must be 1 because a zero priorityFactor
  // would scale a 3D voice's priority down to 0.
  WoSound3DResult r{};
  r.priorityFactor = 1.0f;
  r.pitchRatio = 1.0f;
  r.gain = 1.0f;
  return r;
}

WoSound3DListener DefaultListener() {
  WoSound3DListener l{};
  l.micCurve = -1;
  return l;
}

VoiceTables* Voices() { return gTables.get(); }
// Has to come after CreateVoiceTables to have a lasting effect, since that sets the counter back
// to 0.
void SetLastVoiceId(uint32_t id) { gIdCounter = id; }

void CreateVoiceTables() {
  gTables = std::make_unique<VoiceTables>();
  gIdCounter = 0;
  // Rounds up to a multiple of 16 that is strictly larger than the size: 40 gives 48, and 48 gives
  // 64.
  uint32_t stride = (woMixLhpfSize() / 16 + 1) * 16;
  gTables->filterStride = stride;
  // The allocation may fail; filterPool is then null, which the destructor allows for.
  void* pool = woSoundGetAllocator()(size_t(kFilterBlocks) * stride);
  if (pool) std::memset(pool, 0, size_t(kFilterBlocks) * stride);
  gTables->filterPool = static_cast<uint8_t*>(pool);
}

VoiceTables::~VoiceTables() {
  if (filterPool) woSoundGetFree()(filterPool);
}

void DestroyVoiceTables() {
  if (!gTables) return;
  // The mixer voices are stopped while the tables still exist, because they live in the tables and
  // the reset below also frees the filter pool.
  for (int32_t i = 0; i < kVoiceSlots; ++i) MixVoiceStopNow(i);
  gTables.reset();
}

uint32_t LoadVoiceGroups(const WoSoundMixerSetup& setup) {
  if (!gTables) return 0;
  // Checked before anything is written, so a refused setup leaves the old limits in force.
  if (setup.groupCount > kVoiceGroups) return kWoSoundBadGroup;
  // A negative count is taken as 0. ChooseSlot then finds every group number out of range and
  // answers kWoSoundBadGroup.
  int32_t n = setup.groupCount < 0 ? 0 : setup.groupCount;
  for (int32_t g = 0; g < n; ++g) {
    T().groupMax[g] = setup.groups[g].maxVoices;
    T().groupOld[g] = setup.groups[g].old;
  }
  T().groupCount = n;
  return 0;
}

// Drops every entry, including those that wait for a predecessor and that StopQueued would have
// triggered.
void ClearVoiceQueue() {
  if (gTables)
    for (QueueEntry& q : T().queue) q = QueueEntry{};
}

void ResetVoice(int32_t i) {
  Voice& v = T().voices[i];
  // The state is read before the defaults overwrite it. Everything else goes, including the id,
  // the pause marks and the stored 3D data; the slot's fade record is not touched.
  bool reserved = v.state == kReserved;
  v = Voice{};
  if (reserved) v.state = kReserved;
}

// With pauseEverything at 0, bit 0 of the sound's flags decides, and a voice without a sound entry
// is not pausable.
bool VoicePausable(const Voice& v) { return T().pauseEverything || (v.sound && (v.sound.U32(kEFlags) & 1) != 0); }

void PauseVoiceSlot(int32_t i) {
  Voice& v = T().voices[i];
  if (v.userPaused) return;
  v.userPaused = 1;
  // A voice already paused keeps its savedState. Saving again would store kPaused itself, and a
  // resume would then restore the voice to paused.
  if (v.sound && v.state != kPaused && v.state != kReserved) {
    v.savedState = v.state;
    v.state = kPaused;
  }
  MixVoicePause(i, true);
}

uint32_t ChooseSlot(const SoundEntry& sound, int32_t group, float factor, int32_t bankSlot, int32_t soundIndex,
                    uint32_t id, int32_t* slot) {
  VoiceTables& t = T();
  // Group -1 means the group written in the sound entry.
  if (group == -1) group = sound.I32(kEGroup);
  int32_t p = ScaledPriority(sound.I32(kEPriority), factor);
  int32_t probability = sound.I32(kEProbability);
  // With probability 30, remainders 0 to 29 pass and 30 or more are rejected; 100 skips the draw.
  if (probability != 100 && woSoundRand() % 100 >= probability) return kWoSoundRejected;
  if (group < 0 || group >= t.groupCount) return kWoSoundBadGroup;
  if (t.groupMax[group] < 1) return kWoSoundGroupEmpty;
  // Voices that are starting, releasing or paused count as well, so layers prepared but not yet
  // started already use up the group's limit.
  int32_t inGroup = 0;
  for (const Voice& v : t.voices)
    if (Busy(v.state) && v.group == group) ++inGroup;
  int32_t chosen = -1;
  bool wholeTable = true;  // candidates: every busy voice, or the group's
  // Below the limit any free slot will do. If none is free, the search below may steal from any
  // group, since wholeTable is still true.
  if (inGroup < t.groupMax[group]) {
    for (int32_t i = 0; i < kVoiceSlots && chosen < 0; ++i)
      if (t.voices[i].state == kFree) chosen = i;
  } else if (inGroup > t.groupMax[group]) {
    return kWoSoundFailed;
  } else {
    // The group is exactly full. With groupOld set its voices are kept and the new one is refused;
    // otherwise the new voice must replace one of the same group, even if free slots exist
    // elsewhere.
    if (t.groupOld[group]) return kWoSoundGroupOld;
    wholeTable = false;
  }
  if (chosen < 0) {
    auto candidate = [&](const Voice& v) { return Busy(v.state) && (wholeTable || v.group == group); };
    bool releasing = false;
    // If any candidate is already releasing, only releasing ones are considered below, so a voice
    // that is ending goes before one that still plays.
    for (const Voice& v : t.voices) releasing |= v.state == kReleasing && candidate(v);
    // The lowest priority; among equals the smallest id (the oldest).
    int32_t lowest = 0;
    for (int32_t i = 0; i < kVoiceSlots; ++i) {
      const Voice& v = t.voices[i];
      if (!candidate(v) || (releasing && v.state != kReleasing)) continue;
      int32_t q = VoicePriority(v);
      // With candidates of priority 200 (id 7), 200 (id 4) and 500 (id 2), the voice with id 4 is
      // chosen.
      if (chosen < 0 || q < lowest || (q == lowest && v.id < t.voices[chosen].id)) {
        lowest = q;
        chosen = i;
      }
    }
    if (chosen < 0) return kWoSoundFailed;
    // An equal priority is enough to steal: against a lowest of 200, a new sound with 200 gets the
    // slot and one with 199 is refused. This holds for releasing voices too.
    if (p < lowest) return kWoSoundNoSlotForPriority;
  }
  // Refusals all return before this point, so a voice is given up only when the new one really
  // takes its slot. kStarting marks the slot as busy, which keeps the next layer's choice from
  // seeing it as free.
  ResetVoice(chosen);
  Voice& v = t.voices[chosen];
  v.state = kStarting;
  v.id = id;
  v.sound = sound;
  v.soundIndex = soundIndex;
  v.bankSlot = bankSlot;
  v.group = group;
  *slot = chosen;
  return 0;
}

// Voices and queue entries both hold sound entries of the bank, so both are cleared. Unlike
// woSoundStopBank this leaves no voice releasing.
void StopBankVoicesNow(int32_t slot) {
  if (!gTables) return;
  for (int32_t i = 0; i < kVoiceSlots; ++i)
    if (T().voices[i].bankSlot == slot && T().voices[i].state != kReserved) StopSlotNow(i);
  RemoveIf([slot](const QueueEntry& q) { return q.bankSlot == slot; });
}

void StepVoiceFades(int32_t t) {
  if (!gTables) return;
  for (Fade& f : T().fades) {
    // A finished or unused record has no time left. The id test comes on top because the fade acts
    // through the id, not through the slot it is stored in.
    if (f.timeLeft <= 0 || f.id == 0) continue;
    f.timeLeft -= t;
    if (f.timeLeft > 0) {
      float volume = 0;
      // The fade starts from the volume stored now, so a volume set from outside during the fade
      // shifts its course until the end. If the id has no voice left, the record is dropped.
      if (woSoundGetVolume(f.id, &volume) != 0) {
        f = Fade{};
        continue;
      }
      // The step is volume per unit of time: a fade from 1.0 to 0 over 1000 ms has step -0.001,
      // and 16 ms take 1.0 to 0.984.
      float next = volume + float(t) * f.step;
      // woSoundSetVolume refuses negative values, so an overshoot below 0 is cut to 0.
      woSoundSetVolume(f.id, next < 0.0f ? 0.0f : next);
    } else {
      f.timeLeft = 0;
      if (f.stopAtEnd) {
        // The id is copied first because clearing the record sets it to 0.
        uint32_t id = f.id;
        f = Fade{};
        woSoundStop(id);
      } else {
        // Sets the exact target, so rounding in the steps and a last step that is too long leave
        // no error.
        woSoundSetVolume(f.id, f.target);
      }
    }
  }
}

void StepVoices(int32_t t) {
  if (!gTables) return;
  VoiceTables& tb = T();
  // 4: play and release times.
  for (Voice& v : tb.voices) {
    // Starting and paused voices do not advance either time.
    if (v.state == kPlaying) v.playTime += t;
    if (v.state == kReleasing) v.releaseTime += t;
  }
  // 5: the queue counts down.
  for (QueueEntry& q : tb.queue) {
    if (q.id == 0 || !q.sound || q.paused) continue;
    // While everything is paused, an entry follows the same rule as VoicePausable: its delay
    // stands still if its flag bit 0 is set or pauseEverything is on.
    if (tb.paused && (tb.pauseEverything || (q.sound.U32(kEFlags) & 1))) continue;
    if (q.predecessor >= 0 && !q.triggered && Issued(q.id)) {
      // The predecessor is a sound index in the same bank. Voices are compared by the entry's
      // address, and only voices of the same id count, so another play of that sound does not hold
      // this entry back. A voice that is releasing no longer holds it either.
      SoundEntry pred = BankSound(q.bankSlot, q.predecessor);
      bool done = true;
      for (const Voice& v : tb.voices)
        if (v.id == q.id && pred && v.sound.p == pred.p && v.state != kReleasing && v.state != kFree) done = false;
      if (done) q.triggered = 1;
    }
    // The delay starts to run only after the trigger. A delay of 200 with steps of 16 has 8 left
    // after 12 steps and is over on the 13th.
    if (q.predecessor >= 0 && !q.triggered) continue;
    if (q.delay > 0) q.delay -= t;
  }
  // 6: ready layers are prepared and started.
  int32_t n = 0;
  // Runs parallel to the descriptors: remembers which layers were paused while they were queued.
  bool pausedAfter[kStartDescriptors] = {};
  // At most 32 layers start in one step, one per descriptor; further ready entries stay queued for
  // the next step. Each pass removes an entry, so the loop ends.
  while (n < kStartDescriptors) {
    int32_t k = -1;
    for (int32_t i = 0; i < kQueueEntries && k < 0; ++i)
      if (Ready(tb.queue[i])) k = i;
    if (k < 0) break;
    // Works on a copy, because the entry is cleared at once and RemoveIf below still needs the id
    // after that.
    QueueEntry q = tb.queue[k];
    tb.queue[k] = QueueEntry{};
    uint32_t r = PrepareLayer(q.bankSlot, q.soundIndex, q.sound, q.group, q.params, q.id, q.is3D != 0,
                              q.is3D ? &q.listener : nullptr, q.is3D ? &q.source : nullptr, &tb.descriptors[n]);
    // A refused layer does not advance n, so the next one reuses the same descriptor.
    if (r == 0) {
      pausedAfter[n] = q.paused != 0;
      ++n;
    }
    int32_t mode = LayerMode(q.sound);
    // Mode 1 keeps the first layer that could be prepared and drops the rest; mode 2 drops the
    // rest after a refusal. The current entry is already out of the queue.
    if ((mode == 1 && r == 0) || (mode == 2 && r != 0)) RemoveIf([&q](const QueueEntry& e) { return e.id == q.id; });
  }
  for (int32_t d = 0; d < n; ++d) {
    if (StartDescriptor(tb.descriptors[d]) != 0) continue;
    // The pause comes after the start, so a layer whose id was paused while it waited comes up
    // paused and needs woSoundResume.
    if (pausedAfter[d]) PauseVoiceSlot(tb.descriptors[d].voiceSlot);
  }
  // 7: mixer voices.
  ServiceMixVoices();
}

void MixVoices() {
  if (gTables) ProcessVoices();
}

void PauseAllVoices() {
  if (!gTables) return;
  VoiceTables& t = T();
  t.paused = 1;
  for (int32_t i = 0; i < kVoiceSlots; ++i) {
    Voice& v = t.voices[i];
    // A voice paused by woSoundPause is skipped to keep its savedState; its userPaused mark also
    // keeps it paused through ResumeAllVoices.
    if (!v.sound || v.state == kPaused || v.state == kReserved || v.state == kFree) continue;
    if (VoicePausable(v)) {
      v.savedState = v.state;
      v.state = kPaused;
    }
  }
  // The states are all changed first, then the mixer voices. This also repeats the pause for
  // voices that were paused before the call.
  for (int32_t i = 0; i < kVoiceSlots; ++i)
    if (t.voices[i].state == kPaused) MixVoicePause(i, true);
}

void ResumeAllVoices() {
  if (!gTables) return;
  VoiceTables& t = T();
  t.paused = 0;
  for (int32_t i = 0; i < kVoiceSlots; ++i) {
    Voice& v = t.voices[i];
    // Voices the caller paused by id stay paused. The others go back to the state they had, so a
    // releasing voice goes on releasing.
    if (v.state == kPaused && !v.userPaused) v.state = v.savedState;
    if (v.state != kPaused) MixVoicePause(i, false);
  }
}

void SetVoicePauseEverything(int32_t mode) {
  // Voices already playing are not touched: the new mode counts at the next PauseAllVoices, while
  // queued entries see it at the next StepVoices.
  if (gTables) T().pauseEverything = mode;
}

void FreeReservedSlots() {
  if (!gTables) return;
  for (Voice& v : T().voices)
    if (v.state == kReserved) v.state = kFree;
}

}  // namespace sound::library

// ---- play ------------------------------------------------------------------------

void woSoundInitPlayParams(WoSoundPlayParams* p) {
  // Neutral values: full volume, centred, no pitch change, send at 0 dB, both filters at 1 and the
  // sound's own group.
  if (p) *p = WoSoundPlayParams{1.0f, 0.0f, 0, 0.0f, 1.0f, 1.0f, -1};
}

uint32_t woSoundPlayFull(int32_t bank, int32_t sound, int32_t group, float volume, float pan, int32_t pitch,
                         float fxSendDb, float lowPass, float highPass, const WoSound3DListener* listener,
                         const WoSound3DSource* source, uint32_t* id) {
  if (!gTables) return kWoSoundNotSetUp;
  if (volume < 0.0f) return kWoSoundNegativeVolume;
  // The counter skips 0 on wrapping, since 0 means no voice. It advances even if the call fails
  // further down, and the caller then still receives the new id.
  gIdCounter = gIdCounter == 0xFFFFFFFFu ? 1 : gIdCounter + 1;
  if (!id) return kWoSoundNoIdPlace;
  *id = gIdCounter;
  if (bank < 0 || bank >= kWoSoundBankSlots) return kWoSoundBadBankSlot;
  if (!BankRegistered(bank)) return kWoSoundEmptyBankSlot;
  // Both structures are needed; with just one the sound plays as 2D.
  bool is3D = listener && source;
  SoundEntry first = BankSound(bank, sound);
  if (!first) return kWoSoundBadSound;
  // The block holds highPass before lowPass, the reverse of this function's parameters.
  VoiceParamBlock params{volume, pan, pitch, fxSendDb, highPass, lowPass};
  VoiceTables& t = T();
  int32_t n = 0, predecessor = -1, lastDelay = 0, s = sound;
  int32_t layers = first.ExtraLayers();
  // Two extra layers give three passes: the sound itself and the two that follow. kMaxLayerWalk
  // bounds the walk whatever count the bank data gives.
  for (int32_t i = 0; i <= layers && i < kMaxLayerWalk; ++i) {
    SoundEntry S = BankSound(bank, s);
    if (!S) return kWoSoundBadSound;
    int32_t delay = S.I32(kEDelay);
    int32_t mode = LayerMode(S);
    // After a queued layer of mode 1 or 2, the next delay may not be shorter: 300 followed by 200
    // is refused. Otherwise the later layer could start before the earlier one has decided whether
    // it should play.
    if (lastDelay > 0 && delay < lastDelay) return kWoSoundLayerDelays;
    // A layer without delay that waits for nothing is prepared now; the others go to the queue.
    if (delay <= 0 && predecessor < 0) {
      if (n == kStartDescriptors) return kWoSoundFailed;
      uint32_t r = PrepareLayer(bank, s, S, group, params, gIdCounter, is3D, is3D ? listener : nullptr,
                                is3D ? source : nullptr, &t.descriptors[n]);
      // A refused layer does not make the call fail: its result steers only the mode test below,
      // and the walk goes on with the same descriptor.
      if (r == 0) ++n;
      lastDelay = 0;
      if ((mode == 1 && r == 0) || (mode == 2 && r != 0)) break;
    } else {
      // The entry takes copies of the listener and source, so the caller's structures need not
      // outlive the call.
      QueueEntry q;
      q.id = gIdCounter;
      q.bankSlot = bank;
      q.bankId = BankIdOf(bank);
      q.soundIndex = s;
      q.sound = S;
      q.group = group;
      q.is3D = is3D ? 1 : 0;
      if (is3D) {
        q.listener = *listener;
        q.source = *source;
      }
      q.params = params;
      q.predecessor = predecessor;
      q.delay = delay;
      Push(q);
      lastDelay = (mode == 1 || mode == 2) ? delay : 0;
    }
    // Mode 3 makes the next layer wait for this one, which sends it to the queue even with delay
    // 0.
    predecessor = mode == 3 ? s : -1;
    // A negative next layer means the sound after this one in the bank.
    s = S.NextLayer() >= 0 ? S.NextLayer() : s + 1;
  }
  // Starting waits until all immediate layers have been prepared, as a later layer may still end
  // the call with an error.
  for (int32_t d = 0; d < n; ++d)
    if (uint32_t r = StartDescriptor(t.descriptors[d]); r != 0) return r;
  return 0;
}

namespace {
int32_t SlotById(int32_t bankId) {
  int32_t k = woSoundFindBank(bankId);
  // Any answer outside the slot range becomes -1, so callers need only test for a negative value.
  return k >= 0 && k < kWoSoundBankSlots ? k : -1;
}
}  // namespace

uint32_t woSoundPlayFullById(int32_t bankId, int32_t sound, int32_t group, float volume, float pan, int32_t pitch,
                             float fx, float lp, float hp, const WoSound3DListener* l, const WoSound3DSource* s,
                             uint32_t* id) {
  int32_t k = SlotById(bankId);
  if (k < 0) return kWoSoundNoBankId;
  return woSoundPlayFull(k, sound, group, volume, pan, pitch, fx, lp, hp, l, s, id);
}

uint32_t woSoundPlaySimple(int32_t bank, int32_t sound, uint32_t* id) {
  // Group -1 leaves the choice to the sound entry; the null listener and source make it a 2D play.
  return woSoundPlayFull(bank, sound, -1, 1.0f, 0, 0, 0, 1, 1, nullptr, nullptr, id);
}
uint32_t woSoundPlaySimpleById(int32_t bankId, int32_t sound, uint32_t* id) {
  return woSoundPlayFullById(bankId, sound, -1, 1.0f, 0, 0, 0, 1, 1, nullptr, nullptr, id);
}
uint32_t woSoundPlay(int32_t bank, int32_t sound, float volume, float pan, int32_t pitch, uint32_t* id) {
  return woSoundPlayFull(bank, sound, -1, volume, pan, pitch, 0, 1, 1, nullptr, nullptr, id);
}
uint32_t woSoundPlayById(int32_t bankId, int32_t sound, float volume, float pan, int32_t pitch, uint32_t* id) {
  return woSoundPlayFullById(bankId, sound, -1, volume, pan, pitch, 0, 1, 1, nullptr, nullptr, id);
}
uint32_t woSoundPlayInGroup(int32_t bank, int32_t sound, int32_t group, uint32_t* id) {
  return woSoundPlayFull(bank, sound, group, 1.0f, 0, 0, 0, 1, 1, nullptr, nullptr, id);
}
uint32_t woSoundPlayInGroupById(int32_t bankId, int32_t sound, int32_t group, uint32_t* id) {
  return woSoundPlayFullById(bankId, sound, group, 1.0f, 0, 0, 0, 1, 1, nullptr, nullptr, id);
}
uint32_t woSoundPlayEx(int32_t bank, int32_t sound, int32_t group, float volume, float pan, int32_t pitch,
                       uint32_t* id) {
  return woSoundPlayFull(bank, sound, group, volume, pan, pitch, 0, 1, 1, nullptr, nullptr, id);
}
uint32_t woSoundPlayExById(int32_t bankId, int32_t sound, int32_t group, float volume, float pan, int32_t pitch,
                           uint32_t* id) {
  return woSoundPlayFullById(bankId, sound, group, volume, pan, pitch, 0, 1, 1, nullptr, nullptr, id);
}
uint32_t woSoundPlayWithParams(int32_t bank, int32_t sound, const WoSoundPlayParams* p, uint32_t* id) {
  if (!p) return kWoSoundFailed;
  return woSoundPlayFull(bank, sound, p->group, p->volume, p->pan, p->pitch, p->fxSend, p->lowPass, p->highPass,
                         nullptr, nullptr, id);
}
uint32_t woSoundPlayWithParamsById(int32_t bankId, int32_t sound, const WoSoundPlayParams* p, uint32_t* id) {
  // The bank is looked up first, so an unknown bank is reported even when p is null.
  int32_t k = SlotById(bankId);
  if (k < 0) return kWoSoundNoBankId;
  return woSoundPlayWithParams(k, sound, p, id);
}

uint32_t woSoundPlayFadeInEx(int32_t bank, int32_t sound, float volume, float pan, int32_t pitch, int32_t ms,
                             uint32_t* id) {
  if (ms <= 0) return woSoundPlay(bank, sound, volume, pan, pitch, id);
  uint32_t local = 0;
  // The fade needs the id even if the caller does not ask for it.
  uint32_t* out = id ? id : &local;
  if (uint32_t r = woSoundPlay(bank, sound, 0.0f, pan, pitch, out); r != 0) return r;
  int32_t i = FirstSlot(*out);
  if (i < 0) return kWoSoundBadId;
  // One record is enough for a layered sound, because each step sets the volume through the id and
  // so reaches all its voices and queued layers. Volume 0.8 over 400 ms gives a step of 0.002 per
  // ms.
  T().fades[i] = Fade{volume / float(ms), ms, 0, *out, volume};
  return 0;
}
uint32_t woSoundPlayFadeIn(int32_t bank, int32_t sound, float volume, int32_t ms, uint32_t* id) {
  return woSoundPlayFadeInEx(bank, sound, volume, 0, 0, ms, id);
}
uint32_t woSoundPlayFadeInById(int32_t bankId, int32_t sound, float volume, int32_t ms, uint32_t* id) {
  int32_t k = SlotById(bankId);
  return k < 0 ? kWoSoundNoBankId : woSoundPlayFadeInEx(k, sound, volume, 0, 0, ms, id);
}
uint32_t woSoundPlayFadeInExById(int32_t bankId, int32_t sound, float volume, float pan, int32_t pitch, int32_t ms,
                                 uint32_t* id) {
  int32_t k = SlotById(bankId);
  return k < 0 ? kWoSoundNoBankId : woSoundPlayFadeInEx(k, sound, volume, pan, pitch, ms, id);
}

// ---- stops ----------------------------------------------------------------------

uint32_t woSoundStop(uint32_t id) {
  if (!gTables) return kWoSoundNotSetUp;
  if (id == 0) return kWoSoundBadId;
  bool any = false;
  for (int32_t i = 0; i < kVoiceSlots; ++i)
    if (T().voices[i].id == id && T().voices[i].state != kReserved) {
      // Releasing leaves the slot busy, so a stopped voice still counts towards its group.
      ReleaseSlot(i);
      any = true;
    }
  // Runs whether or not a voice was found, but the result below reports voices only.
  StopQueued(id);
  return any ? 0 : kWoSoundBadId;
}

uint32_t woSoundStopNow(uint32_t id) {
  if (!gTables) return kWoSoundNotSetUp;
  if (id == 0) return kWoSoundBadId;
  bool any = false;
  for (int32_t i = 0; i < kVoiceSlots; ++i)
    if (T().voices[i].id == id && T().voices[i].state != kReserved) {
      StopSlotNow(i);
      any = true;
    }
  StopQueued(id);
  return any ? 0 : kWoSoundBadId;
}

uint32_t woSoundStopGroup(int32_t group) {
  if (!gTables) return kWoSoundNotSetUp;
  for (int32_t i = 0; i < kVoiceSlots; ++i)
    if (Busy(T().voices[i].state) && T().voices[i].group == group) ReleaseSlot(i);
  RemoveIf(
      [group](const QueueEntry& q) { return q.group == group || (q.group == -1 && q.sound.I32(kEGroup) == group); });
  return 0;
}

uint32_t woSoundStopBank(int32_t slot) {
  if (!gTables) return kWoSoundNotSetUp;
  for (int32_t i = 0; i < kVoiceSlots; ++i)
    if (Busy(T().voices[i].state) && T().voices[i].bankSlot == slot) ReleaseSlot(i);
  RemoveIf([slot](const QueueEntry& q) { return q.bankSlot == slot; });
  return 0;
}

uint32_t woSoundStopBankById(int32_t bankId) {
  int32_t k = SlotById(bankId);
  return k < 0 ? kWoSoundNoBankId : woSoundStopBank(k);
}

uint32_t woSoundStopAll() {
  if (!gTables) return kWoSoundNotSetUp;
  for (int32_t i = 0; i < kVoiceSlots; ++i)
    if (Busy(T().voices[i].state)) ReleaseSlot(i);
  ClearVoiceQueue();
  return 0;
}

uint32_t woSoundStopAllNow() {
  if (!gTables) return kWoSoundNotSetUp;
  // Goes through every slot, free and reserved ones included; ResetVoice keeps the reservations.
  for (int32_t i = 0; i < kVoiceSlots; ++i) StopSlotNow(i);
  ClearVoiceQueue();
  return 0;
}

uint32_t woSoundStopFade(uint32_t id, int32_t ms) {
  if (!gTables) return kWoSoundNotSetUp;
  if (ms <= 0) {
    woSoundStop(id);
    return 0;
  }
  int32_t i = FirstSlot(id);
  if (i < 0) return kWoSoundBadId;
  float current = T().voices[i].params.volume;
  // Volume 0.5 over 250 ms gives -0.002 per ms.
  float step = -(current / float(ms));
  // A volume of 0 gives a step of -0.0, which passes this test: there is nothing to fade, so the
  // sound is stopped straight away.
  if (step >= 0.0f) return woSoundStop(id);
  // The third value sets stopAtEnd, so StepVoiceFades calls woSoundStop when the time is up.
  T().fades[i] = Fade{step, ms, 1, id, 0.0f};
  return 0;
}

// ---- parameters ---------------------------------------------------------------------

uint32_t woSoundSetVolume(uint32_t id, float volume) {
  if (volume < 0.0f) return kWoSoundNegativeVolume;
  return ForEachOfId(id, [volume](VoiceParamBlock& p) { p.volume = volume; });
}
uint32_t woSoundGetVolume(uint32_t id, float* out) {
  if (!out) return kWoSoundFailed;
  return GetFirst(id, [out](const VoiceParamBlock& p) { *out = p.volume; });
}
uint32_t woSoundSetVolumeDb(uint32_t id, float db) { return woSoundSetVolume(id, woSoundDecibelToLinear(db)); }
uint32_t woSoundGetVolumeDb(uint32_t id, float* out) {
  if (!out) return kWoSoundFailed;
  return GetFirst(id, [out](const VoiceParamBlock& p) { *out = woSoundLinearToDecibel(p.volume); });
}
uint32_t woSoundSetPan(uint32_t id, float pan) {
  return ForEachOfId(id, [pan](VoiceParamBlock& p) { p.pan = pan; });
}
uint32_t woSoundGetPan(uint32_t id, float* out) {
  if (!out) return kWoSoundFailed;
  return GetFirst(id, [out](const VoiceParamBlock& p) { *out = p.pan; });
}
uint32_t woSoundSetPitch(uint32_t id, int32_t cents) {
  return ForEachOfId(id, [cents](VoiceParamBlock& p) { p.pitch = cents; });
}
uint32_t woSoundGetPitch(uint32_t id, int32_t* out) {
  if (!out) return kWoSoundFailed;
  return GetFirst(id, [out](const VoiceParamBlock& p) { *out = p.pitch; });
}
uint32_t woSoundSetFxSend(uint32_t id, float linear) {
  if (linear < 0.0f) return kWoSoundNegativeSend;
  // The block stores the send in decibels, so the linear value is converted here and converted
  // back in woSoundGetFxSend.
  return woSoundSetFxSendDb(id, woSoundLinearToDecibel(linear));
}
uint32_t woSoundGetFxSend(uint32_t id, float* out) {
  if (!out) return kWoSoundFailed;
  return GetFirst(id, [out](const VoiceParamBlock& p) { *out = woSoundDecibelToLinear(p.fxSend); });
}
uint32_t woSoundSetFxSendDb(uint32_t id, float db) {
  return ForEachOfId(id, [db](VoiceParamBlock& p) { p.fxSend = db; });
}
uint32_t woSoundGetFxSendDb(uint32_t id, float* out) {
  if (!out) return kWoSoundFailed;
  return GetFirst(id, [out](const VoiceParamBlock& p) { *out = p.fxSend; });
}
uint32_t woSoundSetLowPass(uint32_t id, float v) {
  // Written as a negated range test so that NaN is refused as well; a plain test for below 0 or
  // above 1 would let it through.
  if (!(v >= 0.0f && v <= 1.0f)) return kWoSoundFailed;
  return ForEachOfId(id, [v](VoiceParamBlock& p) { p.lowPass = v; });
}
uint32_t woSoundGetLowPass(uint32_t id, float* out) {
  if (!out) return kWoSoundFailed;
  return GetFirst(id, [out](const VoiceParamBlock& p) { *out = p.lowPass; });
}
uint32_t woSoundSetHighPass(uint32_t id, float v) {
  if (!(v >= 0.0f && v <= 1.0f)) return kWoSoundFailed;
  return ForEachOfId(id, [v](VoiceParamBlock& p) { p.highPass = v; });
}
uint32_t woSoundGetHighPass(uint32_t id, float* out) {
  if (!out) return kWoSoundFailed;
  return GetFirst(id, [out](const VoiceParamBlock& p) { *out = p.highPass; });
}

uint32_t woSoundSetParamsEx(uint32_t id, float volume, float pan, int32_t pitch, float fxSendDb) {
  if (volume < 0.0f) return kWoSoundNegativeVolume;
  const VoiceParamBlock* first = FirstParams(id);
  if (!first) return kWoSoundBadId;
  // This call has no filter arguments, so the filters are taken from the first layer and then
  // written to all of them. The block is built before ForEachOfId runs, which overwrites the one
  // first points to.
  VoiceParamBlock b{volume, pan, pitch, fxSendDb, first->highPass, first->lowPass};
  return ForEachOfId(id, [&b](VoiceParamBlock& p) { p = b; });
}
uint32_t woSoundSetParams(uint32_t id, float volume, float pan, int32_t pitch) {
  const VoiceParamBlock* first = FirstParams(id);
  // For an id that is not found, a negative volume is reported ahead of the bad id, except when
  // the id is 0.
  if (!first) return id == 0 || volume >= 0.0f ? kWoSoundBadId : kWoSoundNegativeVolume;
  return woSoundSetParamsEx(id, volume, pan, pitch, first->fxSend);
}
uint32_t woSoundSetParamsDb(uint32_t id, float db, float pan, int32_t pitch) {
  return woSoundSetParams(id, woSoundDecibelToLinear(db), pan, pitch);
}

uint32_t woSoundUpdate3DVoice(uint32_t id, float volume, float pan, int32_t pitch, float fxSendDb,
                              const WoSound3DListener* l, const WoSound3DSource* s) {
  // Also establishes that the id has a voice or a queued layer. The parameters stay changed even
  // if the 3D calculation fails later.
  if (uint32_t r = woSoundSetParamsEx(id, volume, pan, pitch, fxSendDb); r != 0) return r;
  Queue3DCopies(id, l, s);
  // The calculation needs both structures; with one missing, only the parameters and the queued
  // copies are updated.
  if (!l || !s) return 0;
  for (int32_t i = 0; i < kVoiceSlots; ++i) {
    Voice& v = T().voices[i];
    if (v.id != id || v.state == kReserved || !v.sound) continue;
    // Calculated into a local, so a failure leaves this voice's last result intact. Voices handled
    // earlier in the loop keep their new one.
    WoSound3DResult r;
    if (woSound3DCalcChannels(v.channels, l, s, v.sound.I32(kE3DSet), v.sound.F32(kEStereoWidth), v.panDepth,
                              v.centreMix, &r) != 0)
      return kWoSound3DCalcFailed;
    v.result3D = r;
    v.listener = *l;
    v.source = *s;
  }
  return 0;
}
uint32_t woSoundUpdate3DVoiceDb(uint32_t id, float db, float pan, int32_t pitch, float fxSendDb,
                                const WoSound3DListener* l, const WoSound3DSource* s) {
  return woSoundUpdate3DVoice(id, woSoundDecibelToLinear(db), pan, pitch, fxSendDb, l, s);
}

uint32_t woSoundFadeVolume(uint32_t id, float target, int32_t ms) {
  if (!gTables) return kWoSoundNotSetUp;
  if (ms <= 0) {
    woSoundSetVolume(id, target);
    return 0;
  }
  int32_t i = FirstSlot(id);
  if (i < 0) return kWoSoundBadId;
  float current = T().voices[i].params.volume;
  // From 0.2 to 1.0 over 400 ms the step is 0.002 per ms; a lower target gives a negative step. It
  // replaces any fade already in this slot's record, including one that was to stop the voice.
  T().fades[i] = Fade{(target - current) / float(ms), ms, 0, id, target};
  return 0;
}

uint32_t woSoundCancelFade(uint32_t id) {
  if (!gTables || id == 0) return kWoSoundBadId;
  for (Fade& f : T().fades)
    if (f.id == id) {
      // The volume stays where the last step left it, and a stop due at the end of the fade no
      // longer happens.
      f = Fade{};
      return 0;
    }
  return kWoSoundBadId;
}

uint32_t woSoundRelease(uint32_t id) {
  if (!gTables || id == 0) return kWoSoundBadId;
  bool any = false;
  for (Voice& v : T().voices)
    if (v.id == id && v.state != kReserved) {
      // Only sets a mark and leaves the state alone; woSoundIsLooping no longer counts the voice
      // as looping.
      v.released = 1;
      any = true;
    }
  return any ? 0 : kWoSoundBadId;
}

uint32_t woSoundPause(uint32_t id) {
  if (!gTables || id == 0) return kWoSoundBadId;
  bool any = false;
  for (int32_t i = 0; i < kVoiceSlots; ++i) {
    Voice& v = T().voices[i];
    if (v.id != id || v.state == kReserved) continue;
    any = true;
    // A second pause changes nothing. A voice paused by PauseAllVoices does get the mark here, so
    // it stays paused when everything resumes.
    if (v.userPaused) continue;
    v.userPaused = 1;
    if (v.sound && v.state != kPaused) {
      v.savedState = v.state;
      v.state = kPaused;
    }
  }
  for (QueueEntry& q : T().queue)
    if (q.id == id) q.paused = 1;
  // Queued layers are paused by now, but an id without a voice still returns the error.
  if (!any) return kWoSoundBadId;
  for (int32_t i = 0; i < kVoiceSlots; ++i)
    if (T().voices[i].id == id && T().voices[i].state != kReserved) MixVoicePause(i, true);
  return 0;
}

uint32_t woSoundResume(uint32_t id) {
  if (!gTables || id == 0) return kWoSoundBadId;
  bool any = false;
  for (int32_t i = 0; i < kVoiceSlots; ++i) {
    Voice& v = T().voices[i];
    if (v.id != id || v.state == kReserved) continue;
    any = true;
    v.userPaused = 0;
    // While everything is paused the voice keeps its state; with the mark cleared, ResumeAllVoices
    // brings it back later.
    if (!T().paused && v.state == kPaused) v.state = v.savedState;
  }
  for (QueueEntry& q : T().queue)
    if (q.id == id) q.paused = 0;
  if (!any) return kWoSoundBadId;
  // The mixer voice follows the state: it is resumed only if the voice really left pause above.
  for (int32_t i = 0; i < kVoiceSlots; ++i)
    if (T().voices[i].id == id && T().voices[i].state != kReserved && T().voices[i].state != kPaused)
      MixVoicePause(i, false);
  return 0;
}

// ---- queries --------------------------------------------------------------------------

int32_t woSoundIsAlive(uint32_t id) {
  if (!gTables || !Issued(id)) return 0;
  // A layer that is still queued keeps the id alive even when it has no voice.
  return FirstSlot(id) >= 0 || QueueHas(id) ? 1 : 0;
}
int32_t woSoundIsFinished(uint32_t id) {
  // An id not yet issued is neither alive nor finished, so this is not simply the opposite of
  // woSoundIsAlive.
  if (!gTables || !Issued(id)) return 0;
  return FirstSlot(id) < 0 && !QueueHas(id) ? 1 : 0;
}
int32_t woSoundIsPausedId(uint32_t id) {
  if (!gTables || !Issued(id)) return 0;
  int32_t i = FirstSlot(id);
  return i >= 0 && T().voices[i].state == kPaused ? 1 : 0;
}
int32_t woSoundIsStopping(uint32_t id) {
  if (!gTables || !Issued(id)) return 0;
  int32_t i = FirstSlot(id);
  return i >= 0 && T().voices[i].state == kReleasing ? 1 : 0;
}
int32_t woSoundIsLooping(uint32_t id) {
  if (!gTables || !Issued(id)) return 0;
  for (const Voice& v : T().voices) {
    if (v.id != id || v.state == kReserved) continue;
    if (!v.sound) return 0;
    // One looped layer that has not been released is enough.
    if (v.sound.Looped() && !v.released) return 1;
  }
  return 0;
}
int32_t woSoundIsFadeDone(uint32_t id) {
  if (!gTables) return 1;
  int32_t i = FirstSlot(id);
  // An id without a voice counts as done, so a caller waiting for the fade does not hang when the
  // sound ends early.
  return i < 0 || T().fades[i].timeLeft <= 0 ? 1 : 0;
}
uint32_t woSoundGetGroup(uint32_t id, int32_t soundNumber, int32_t* out) {
  if (!out) return kWoSoundFailed;
  if (!gTables || id == 0) return kWoSoundBadId;
  // soundNumber picks one layer of the id; -1 takes the first voice found. Queued layers are not
  // searched.
  for (const Voice& v : T().voices)
    if (v.id == id && v.state != kReserved && v.sound &&
        (soundNumber == -1 || int32_t(v.sound.U32(kESoundNumber)) == soundNumber)) {
      *out = v.group;
      return 0;
    }
  return kWoSoundBadId;
}
uint32_t woSoundGetSlotId(int32_t slot) {
  if (!gTables || slot < 0 || slot >= kVoiceSlots) return 0;
  return T().voices[slot].id;
}
uint32_t woSoundGetSlotState(int32_t slot, int32_t* out) {
  if (!out) return kWoSoundFailed;
  if (slot < 0 || slot >= kVoiceSlots) return kWoSoundBadSlot;
  *out = gTables ? T().voices[slot].state : 0;
  return 0;
}
int32_t woSoundGetVoiceCount() { return kVoiceSlots; }

namespace {
bool SoundWaits(int32_t bank, int32_t sound) {
  for (const QueueEntry& q : T().queue)
    if (q.id != 0 && q.bankSlot == bank && q.soundIndex == sound) return true;
  return false;
}
bool SoundPlays(int32_t bank, int32_t sound) {
  SoundEntry e = BankSound(bank, sound);
  if (!e) return false;
  // Compares the entry's address, so the same sound started by any play call matches, including
  // one that is releasing or paused.
  for (const Voice& v : T().voices)
    if (Busy(v.state) && v.sound.p == e.p) return true;
  return SoundWaits(bank, sound);
}
}  // namespace

int32_t woSoundIsSoundPlaying(int32_t bankId, int32_t sound) {
  int32_t k = SlotById(bankId);
  return gTables && k >= 0 && SoundPlays(k, sound) ? 1 : 0;
}
int32_t woSoundIsSoundLayerPlaying(int32_t bankId, int32_t sound) {
  int32_t k = SlotById(bankId);
  if (!gTables || k < 0) return 0;
  // The sound itself is tried first, which saves the layer walk in the simple case.
  if (SoundPlays(k, sound)) return 1;
  int32_t layers[kMaxLayerWalk];
  int32_t count = 0;
  if (woSoundGetLayers(k, sound, layers, kMaxLayerWalk, &count) != 0) return 0;
  // count is bounded again by the array size before it is used as an index limit.
  for (int32_t i = 0; i < count && i < kMaxLayerWalk; ++i)
    if (SoundPlays(k, layers[i])) return 1;
  return 0;
}
int32_t woSoundIsBankPlaying(int32_t bankId) {
  int32_t k = SlotById(bankId);
  if (!gTables || k < 0) return 0;
  for (const Voice& v : T().voices)
    if (Busy(v.state) && v.bankSlot == k) return 1;
  // A delayed layer keeps the bank in use even before it has a voice.
  for (const QueueEntry& q : T().queue)
    if (q.id != 0 && q.bankSlot == k) return 1;
  return 0;
}
int32_t woSoundIsWavePlaying(int32_t bank, int32_t sound) {
  if (!gTables) return 0;
  SoundEntry e = BankSound(bank, sound);
  if (!e) return 0;
  // Matches the wave rather than the sound entry, so another sound that uses the same wave also
  // counts.
  uint32_t wave = e.U32(kEWaveNumber), offset = e.U32(kEWaveOffset);
  for (const Voice& v : T().voices)
    if (Busy(v.state) && v.sound && v.sound.U32(kEWaveNumber) == wave && v.sound.U32(kEWaveOffset) == offset) return 1;
  for (const QueueEntry& q : T().queue)
    if (q.id != 0 && q.bankSlot == bank && q.sound && q.sound.U32(kEWaveOffset) == offset) return 1;
  return 0;
}
int32_t woSoundIsWavePlayingById(int32_t bankId, int32_t sound) {
  int32_t k = SlotById(bankId);
  return k < 0 ? 0 : woSoundIsWavePlaying(k, sound);
}

uint32_t woSoundReserveSlot(int32_t slot) {
  // Only a free slot can be reserved; a busy voice is never pushed out. From then on ChooseSlot
  // passes the slot over until it is released or FreeReservedSlots runs.
  if (!gTables || slot < 0 || slot >= kVoiceSlots || T().voices[slot].state != kFree) return kWoSoundFailed;
  T().voices[slot].state = kReserved;
  return 0;
}
uint32_t woSoundReserveAnySlot(int32_t* out) {
  if (!gTables || !out) return kWoSoundFailed;
  for (int32_t i = 0; i < kVoiceSlots; ++i)
    if (T().voices[i].state == kFree) {
      T().voices[i].state = kReserved;
      *out = i;
      return 0;
    }
  return kWoSoundFailed;
}
uint32_t woSoundReleaseSlot(int32_t slot) {
  // Requires the reserved state, so this call cannot free a slot that holds a voice.
  if (!gTables || slot < 0 || slot >= kVoiceSlots || T().voices[slot].state != kReserved) return kWoSoundFailed;
  T().voices[slot].state = kFree;
  return 0;
}
