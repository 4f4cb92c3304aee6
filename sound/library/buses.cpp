// The bus table, chain walks, fades, FX bus effects and reverb presets, and
// the bus meters with the compressors that duck a target bus.
#include "sound/library/buses.h"

#include <cmath>

#include "sound/library/mixer/reverb.h"
#include "sound/library/mixer_setup.h"
#include "sound/library/sound_library.h"
#include "sound/library/sound_util.h"

using namespace sound::library;

namespace {

// Slots 0..63 are the ordinary buses and 64..67 the FX buses, so FX bus i is slot 64 + i
// throughout.
constexpr uint32_t kSlots = 68;
constexpr int32_t kMaxFx = 4;
constexpr float kMuteFloor = -90.0f;

// Volume, duck and mute are separate dB offsets, so ducking or muting a bus leaves its set volume
// alone. Times are in milliseconds and steps in dB per millisecond.
struct Bus {
  bool active = false;
  float volume = 0, pan = 0;
  int32_t pitch = 0;
  int32_t effect = -1;
  // 0 is a cleared slot, 1 a steady volume and 2 a running fade; StepFade moves the volume in
  // state 2 alone.
  uint8_t state = 0;
  int32_t fadeLeft = 0;
  float fadeTarget = 0, fadeStep = 0;
  int32_t effectChanged = 0;
  float duck = 0;
  int32_t muteLeft = 0;
  float mute = 0, muteStep = 0;
  int32_t unmuting = 0, muted = 0;
};

// State of one compressor between meter passes. `duck` is the gain it has reached so far, and
// `previous` is its `active` flag from the step before, which is how a release gets started.
struct Comp {
  float duck = 0, metered = -90.0f;
  int32_t active = 0, previous = 0, releasing = 0, apply = 0;
};

Bus gBuses[kSlots];
int32_t gFxCount = 4;
bool gEffectDefined[32] = {};
bool gMeterOn = true;
float gMeter[64];
int32_t gMeterCount[64];
Comp gComps[16];

bool Usable(uint32_t b) { return b < kSlots && gBuses[b].active; }
// The FX calls also respect the current FX count, so a bus past it is refused here although its
// slot stays active and can still take part in a chain.
bool FxUsable(int32_t i) { return i >= 0 && i < gFxCount && gBuses[64 + i].active; }

// The parent comes from the current set-up rather than from the bus slot; -1 ends the chain, as
// does having no set-up.
int32_t ParentOf(uint32_t b) {
  const WoSoundMixerSetup* s = CurrentSetup();
  if (s == nullptr) return -1;
  return b < 64 ? s->buses[b].parent : s->fxBuses[b - 64].parent;
}

// Walks the chain from b; false when it meets a bad or inactive bus, or runs
// on past all 68 slots (a cycle).
template <typename F>
bool Walk(uint32_t b, F use) {
  // A chain without a cycle visits each slot at most once, so 68 steps are enough. `use` returns
  // false to stop early, which still counts as a good walk. Values gathered before a bad bus
  // remain in the caller's variables, so callers must look at the result.
  for (uint32_t steps = 0; steps < kSlots; ++steps) {
    if (!Usable(b)) return false;
    if (!use(b)) return true;
    int32_t parent = ParentOf(b);
    if (parent < 0) return true;
    b = uint32_t(parent);
  }
  return false;
}

// All three are in dB and therefore add: volume -6, duck -12 and a half-finished mute of -45 give
// -63.
float Level(const Bus& b) { return b.volume + b.duck + b.mute; }

void ResetComp(Comp& c) { c = Comp{0, woSoundGetZeroLevel(), 0, 0, 0, 0}; }

const SetupCompressor* CompDef(int i) {
  const WoSoundMixerSetup* s = CurrentSetup();
  if (s == nullptr || i >= s->compressorCount) return nullptr;
  return &s->compressors[i];
}
// Capped at 16, the number of state slots in gComps.
int32_t CompCount() {
  const WoSoundMixerSetup* s = CurrentSetup();
  return s ? (s->compressorCount < 16 ? s->compressorCount : 16) : 0;
}
// A compressor that names a bus outside 0..63 stays off.
bool CompUsable(const SetupCompressor& c) {
  return c.amountDb != 0.0f && c.source >= 0 && c.source < 64 && c.target >= 0 && c.target < 64;
}

// Adds two levels as powers, not as dB: -10 and -10 give about -7. A level at or below the zero
// level contributes nothing, and if neither contributes the zero level comes back, which keeps
// log10 away from 0.
float PowerSum(float a, float b) {
  float z = woSoundGetZeroLevel();
  float sum = (a > z ? std::pow(10.0f, a / 10.0f) : 0.0f) + (b > z ? std::pow(10.0f, b / 10.0f) : 0.0f);
  return sum > 0.0f ? 10.0f * std::log10(sum) : z;
}

// Advances the volume fade and the mute ramp independently by t milliseconds. Both end on their
// exact target instead of adding a last step: a fade from 0 to -20 over 100 ms, stepped by 16,
// stands at -19.2 after 96 ms and lands on -20 at the next step.
void StepFade(Bus& b, int32_t t) {
  if (b.state == 2) {
    b.fadeLeft -= t;
    if (b.fadeLeft > 0) {
      b.volume += float(t) * b.fadeStep;
    } else {
      b.volume = b.fadeTarget;
      b.state = 1;
    }
  }
  if (b.muteLeft > 0) {
    b.muteLeft -= t;
    if (b.muteLeft > 0) {
      b.mute += float(t) * b.muteStep;
    } else if (b.unmuting) {
      // The same countdown serves both directions; `unmuting` tells which end the ramp has
      // reached.
      b.mute = 0;
      b.unmuting = 0;
    } else {
      b.mute = kMuteFloor;
      b.muted = 1;
    }
  }
}

// Works in three passes over the compressors: decide which are active, move their ducks and write
// them to the target buses, then bring the idle ones into line with what was written.
void RunCompressors(int32_t t) {
  int32_t n = CompCount();
  for (int32_t i = 0; i < n; ++i) {
    const SetupCompressor& d = *CompDef(i);
    Comp& c = gComps[i];
    c.previous = c.active;
    // Usability is checked before the meter is read, since an unusable compressor may name a
    // source outside the 64 meters.
    c.metered = CompUsable(d) ? gMeter[d.source] : woSoundGetZeroLevel();
    bool on = CompUsable(d) && c.metered >= d.thresholdDb;
    // An earlier active compressor with a larger amount on the same target keeps this one off. The
    // search stops at i because later entries still hold their `active` flag from the previous
    // step.
    for (int32_t j = 0; on && j < i; ++j)
      if (gComps[j].active && CompDef(j)->target == d.target && std::fabs(CompDef(j)->amountDb) > std::fabs(d.amountDb))
        on = false;
    c.active = on ? 1 : 0;
    c.apply = 0;
  }
  for (int32_t i = 0; i < n; ++i) {
    const SetupCompressor& d = *CompDef(i);
    Comp& c = gComps[i];
    float a = d.amountDb;
    if (c.active) {
      c.apply = 1;
      c.releasing = 0;
      if (c.duck != a) {
        // Attack is in seconds, so the rate is in dB per millisecond: -12 over 0.5 s is 0.024, and
        // a 16 ms step moves the duck by 0.384 dB. Without an attack time the whole amount is
        // covered in one millisecond.
        float rate = std::fabs(d.attack > 0.0f ? a / (d.attack * 1000.0f) : a);
        float old = c.duck;
        c.duck += float(t) * (a > old ? rate : -rate);
        // Stops at the amount when the step reaches or passes it, from either side.
        if ((old < a && c.duck >= a) || (old > a && c.duck <= a)) c.duck = a;
      }
    } else {
      // A running release gives way when another compressor is active on the same target, so that
      // the two do not go on pulling the bus in opposite directions.
      for (int32_t j = 0; j < n; ++j)
        if (j != i && gComps[j].active && CompDef(j)->target == d.target) c.releasing = 0;
      // `previous` begins the release on the first inactive step and `releasing` carries it
      // through the following ones.
      if (c.previous || c.releasing) {
        c.apply = 1;
        float rate = std::fabs(d.release > 0.0f ? a / (d.release * 1000.0f) : 0.0f);
        float old = c.duck;
        c.duck += float(t) * (old > 0.0f ? -rate : rate);
        // A change of sign means the step went past 0, as from -0.05 to +0.046, so the duck is set
        // to exactly 0 and the release ends.
        if (c.duck == 0.0f || (old < 0.0f) != (c.duck < 0.0f) || old == 0.0f) {
          c.duck = 0.0f;
          c.releasing = 0;
        } else {
          c.releasing = 1;
        }
      }
    }
    if (c.apply && CompUsable(d)) woSoundSetBusDuck(uint32_t(d.target), c.duck);
  }
  // A compressor that wrote nothing takes over the duck of the one that last wrote its target, so
  // if it becomes active later it continues from the bus's present value without a jump. The inner
  // loop runs downwards because the highest index wrote last.
  for (int32_t i = 0; i < n; ++i) {
    if (gComps[i].apply) continue;
    for (int32_t j = n - 1; j >= 0; --j)
      if (gComps[j].apply && CompDef(j)->target == CompDef(i)->target) {
        gComps[i].duck = gComps[j].duck;
        break;
      }
  }
}

}  // namespace

// ---- buses -----------------------------------------------------------------------

uint32_t woSoundSetBusParams(uint32_t bus, float volumeDb, float pan, int32_t pitch) {
  if (!Usable(bus)) return kWoSoundBadBus;
  gBuses[bus].volume = volumeDb;
  gBuses[bus].pan = pan;
  gBuses[bus].pitch = pitch;
  return 0;
}

uint32_t woSoundSetBusVolume(uint32_t bus, float db) {
  if (!Usable(bus)) return kWoSoundBadBus;
  gBuses[bus].volume = db;
  return 0;
}
float woSoundGetBusVolume(uint32_t bus) { return Usable(bus) ? gBuses[bus].volume : 0.0f; }

uint32_t woSoundSetBusPan(uint32_t bus, float pan) {
  if (!Usable(bus)) return kWoSoundBadBus;
  gBuses[bus].pan = pan;
  return 0;
}
float woSoundGetBusPan(uint32_t bus) { return Usable(bus) ? gBuses[bus].pan : 0.0f; }

uint32_t woSoundSetBusPitch(uint32_t bus, int32_t cents) {
  if (!Usable(bus)) return kWoSoundBadBus;
  gBuses[bus].pitch = cents;
  return 0;
}
int32_t woSoundGetBusPitch(uint32_t bus) { return Usable(bus) ? gBuses[bus].pitch : 0; }

// Starts from the present volume, so a new fade during a running one continues from where that one
// stands. A time of 0 or less sets the target at once.
uint32_t woSoundFadeBusVolume(uint32_t bus, float target, int32_t ms) {
  if (!Usable(bus)) return kWoSoundBadBus;
  Bus& b = gBuses[bus];
  if (ms <= 0) {
    b.volume = target;
    return 0;
  }
  b.fadeTarget = target;
  b.fadeLeft = ms;
  b.fadeStep = (target - b.volume) / float(ms);
  b.state = 2;
  return 0;
}

// Returns a bus to its set-up values and clears its fade, mute and duck. The all-buses form covers
// the active ordinary buses; FX buses are refused here and have their own reset.
uint32_t woSoundResetBus(uint32_t bus) {
  if (bus == kWoSoundAllBuses) {
    for (uint32_t b = 0; b < 64; ++b)
      if (gBuses[b].active) woSoundResetBus(b);
    return 0;
  }
  if (!Usable(bus) || bus >= 64) return kWoSoundBadBus;
  const SetupBus& d = CurrentSetup()->buses[bus];
  Bus& b = gBuses[bus];
  b = Bus{};
  b.active = true;
  b.volume = d.volumeDb;
  b.pan = d.panOffset;
  b.pitch = d.pitchCents;
  b.state = 1;
  return 0;
}

// A timed mute sets `muted` when the ramp ends, not when it starts, so the chain counts as audible
// while it fades out.
uint32_t woSoundMuteBus(uint32_t bus, int32_t ms) {
  if (!Usable(bus)) return kWoSoundBadBus;
  Bus& b = gBuses[bus];
  if (ms <= 0) {
    b.mute = kMuteFloor;
    b.muted = 1;
    b.muteLeft = 0;
    b.unmuting = 0;
    return 0;
  }
  b.muteLeft = ms;
  b.muted = 0;
  b.unmuting = 0;
  b.muteStep = kMuteFloor / float(ms);
  return 0;
}

// `muted` is cleared at once, before the level has risen, so a bus fading back in already counts
// as audible.
uint32_t woSoundUnmuteBus(uint32_t bus, int32_t ms) {
  if (!Usable(bus)) return kWoSoundBadBus;
  Bus& b = gBuses[bus];
  b.muted = 0;
  if (ms <= 0) {
    b.mute = 0;
    b.unmuting = 0;
    b.muteLeft = 0;
    return 0;
  }
  b.unmuting = 1;
  // The step is taken from the present mute offset, so undoing a half-finished mute also takes the
  // full time: -45 over 300 ms rises by 0.15 dB per millisecond.
  b.muteStep = -(b.mute / float(ms));
  b.muteLeft = ms;
  return 0;
}

// Stops at the first fully muted bus on the way up. A bad bus met before one gives 0.
int32_t woSoundIsBusChainMuted(uint32_t bus) {
  bool muted = false;
  Walk(bus, [&](uint32_t b) {
    muted = gBuses[b].muted != 0;
    return !muted;
  });
  return muted ? 1 : 0;
}

float woSoundGetBusLevel(uint32_t bus) { return Usable(bus) ? Level(gBuses[bus]) : 0.0f; }

// The sum of the levels from this bus to the top of its chain. A broken chain gives 0, which is
// also a valid level; woSoundGetBusChainInfo tells the two apart by its return code.
float woSoundGetBusChainVolume(uint32_t bus) {
  float sum = 0;
  return Walk(bus, [&](uint32_t b) { return sum += Level(gBuses[b]), true; }) ? sum : 0.0f;
}

float woSoundGetBusChainPan(uint32_t bus) {
  float sum = 0;
  return Walk(bus, [&](uint32_t b) { return sum += gBuses[b].pan, true; }) ? sum : 0.0f;
}

int32_t woSoundGetBusChainPitch(uint32_t bus) {
  int32_t sum = 0;
  return Walk(bus, [&](uint32_t b) { return sum += gBuses[b].pitch, true; }) ? sum : 0;
}

uint32_t woSoundGetBusChainInfo(uint32_t bus, WoSoundChainInfo* out) {
  if (out == nullptr) return 0x80000000u;
  // Gathered in a local copy so that `out` stays untouched when the walk fails part way.
  WoSoundChainInfo info{};
  bool ok = Walk(bus, [&](uint32_t b) {
    info.level += Level(gBuses[b]);
    info.pan += gBuses[b].pan;
    info.pitch += gBuses[b].pitch;
    // Effects are listed from the starting bus upwards, each with the bus that carries it. A chain
    // can be longer than the 32 entries, hence the limit; further effects are dropped while levels
    // go on adding up.
    if (gBuses[b].effect >= 0 && info.effectCount < 32) {
      info.effects[info.effectCount] = gBuses[b].effect;
      info.buses[info.effectCount++] = int32_t(b);
    }
    return true;
  });
  if (!ok) return kWoSoundBadBus;
  *out = info;
  return 0;
}

int32_t woSoundGetBusParent(uint32_t bus) { return Usable(bus) ? ParentOf(bus) : int32_t(kWoSoundBadBus); }

uint32_t woSoundSetBusDuck(uint32_t bus, float db) {
  if (!Usable(bus)) return kWoSoundBadBus;
  gBuses[bus].duck = db;
  return 0;
}
float woSoundGetBusDuck(uint32_t bus) { return Usable(bus) ? gBuses[bus].duck : 0.0f; }

// ---- FX buses ----------------------------------------------------------------------

uint32_t woSoundSetFxBusVolume(int32_t i, float db) {
  if (!FxUsable(i)) return kWoSoundBadFxBus;
  gBuses[64 + i].volume = db;
  return 0;
}
float woSoundGetFxBusVolume(int32_t i) { return FxUsable(i) ? gBuses[64 + i].volume : 0.0f; }

uint32_t woSoundFadeFxBusVolume(int32_t i, float target, int32_t ms) {
  if (!FxUsable(i)) return kWoSoundBadFxBus;
  return woSoundFadeBusVolume(uint32_t(64 + i), target, ms < 1 ? 0 : ms);
}

uint32_t woSoundMuteFxBus(int32_t i, int32_t ms) {
  return FxUsable(i) ? woSoundMuteBus(uint32_t(64 + i), ms) : kWoSoundBadBus;
}
uint32_t woSoundUnmuteFxBus(int32_t i, int32_t ms) {
  return FxUsable(i) ? woSoundUnmuteBus(uint32_t(64 + i), ms) : kWoSoundBadBus;
}
int32_t woSoundIsFxBusChainMuted(int32_t i) { return FxUsable(i) ? woSoundIsBusChainMuted(uint32_t(64 + i)) : 0; }
// Checks against the fixed maximum instead of the FX count, so it also answers for an active FX
// bus beyond the current count.
float woSoundGetFxBusChainVolume(int32_t i) {
  return i >= 0 && i < kMaxFx ? woSoundGetBusChainVolume(uint32_t(64 + i)) : 0.0f;
}

// Any negative number means no effect and is stored as -1. The changed flag is raised even when
// the same effect is set again.
uint32_t woSoundSetFxBusEffect(int32_t i, int32_t effect) {
  if (!FxUsable(i)) return kWoSoundBadFxBus;
  if (effect < 0) effect = -1;
  if (effect >= 32 || (effect >= 0 && !gEffectDefined[effect])) return kWoSoundBadEffect;
  gBuses[64 + i].effect = effect;
  gBuses[64 + i].effectChanged = 1;
  return 0;
}
uint32_t woSoundSetFxBusEffectShort(int32_t i, int16_t effect) { return woSoundSetFxBusEffect(i, effect); }

// Reading clears the flag, so one change is reported to one caller.
int32_t woSoundTakeFxBusEffectChanged(int32_t i) {
  if (!FxUsable(i)) return 0;
  int32_t changed = gBuses[64 + i].effectChanged;
  gBuses[64 + i].effectChanged = 0;
  return changed;
}

uint32_t woSoundResetFxBus(int32_t i) {
  if (!FxUsable(i)) return kWoSoundBadBus;
  const SetupFxBus& d = CurrentSetup()->fxBuses[i];
  Bus& b = gBuses[64 + i];
  b.volume = d.volumeDb;
  b.pan = 0;
  b.pitch = 0;
  b.duck = 0;
  b.muteLeft = 0;
  b.mute = b.muteStep = 0;
  b.unmuting = b.muted = 0;
  // Leaving state 2 is what ends a running fade; its leftover time and step are then ignored.
  b.state = 1;
  // An effect slot the set-up does not define counts as none.
  int32_t effect = d.effect >= 0 && d.effect < 32 && gEffectDefined[d.effect] ? d.effect : -1;
  if (effect != b.effect) {
    b.effect = effect;
    b.effectChanged = 1;
  }
  return 0;
}

// A negative count becomes 0, while one above the maximum is refused and leaves the old count in
// place.
uint32_t woSoundSetFxBusCount(int32_t count) {
  if (count > kMaxFx) return kWoSoundBadFxCount;
  gFxCount = count < 0 ? 0 : count;
  return 0;
}
int32_t woSoundGetFxBusCount() { return gFxCount; }

uint32_t woSoundApplyBusSetup() {
  const WoSoundMixerSetup* s = CurrentSetup();
  if (s == nullptr) return 0x80000000u;
  for (uint32_t i = 0; i < 64; ++i) {
    gBuses[i] = Bus{};
    if (int32_t(i) < s->busCount) {
      gBuses[i].active = true;
      gBuses[i].state = 1;
      gBuses[i].volume = s->buses[i].volumeDb;
      gBuses[i].pan = s->buses[i].panOffset;
      gBuses[i].pitch = s->buses[i].pitchCents;
    }
  }
  // Must come before the FX buses are reset, because that reset looks up whether each bus's effect
  // is defined.
  for (int32_t e = 0; e < 32; ++e) gEffectDefined[e] = e < s->effectCount;
  for (int32_t i = 0; i < kMaxFx; ++i) {
    gBuses[64 + i] = Bus{};
    if (i < s->fxBusCount) {
      gBuses[64 + i].active = true;
      // The count is raised for the moment of the reset, as woSoundResetFxBus would otherwise
      // refuse the buses beyond it and leave them without their set-up values.
      int32_t keep = gFxCount;
      gFxCount = kMaxFx;
      woSoundResetFxBus(i);
      gFxCount = keep;
    }
  }
  // Raised on every slot so that a bus whose effect is still -1 is also reported as changed after
  // a new set-up.
  for (Bus& b : gBuses) b.effectChanged = 1;
  return 0;
}

void woSoundEnableBusMeter() { gMeterOn = true; }
void woSoundDisableBusMeter() { gMeterOn = false; }
float woSoundGetBusMeter(uint32_t bus) { return bus < 64 ? gMeter[bus] : 0.0f; }

// An index without a compressor in the set-up still succeeds, with default definition values
// beside the slot's state.
uint32_t woSoundGetCompState(int32_t index, WoSoundCompState* out) {
  if (out == nullptr || index < 0 || index > 15) return 0x80000000u;
  const SetupCompressor* d = CompDef(index);
  SetupCompressor none{};
  if (d == nullptr) d = &none;
  const Comp& c = gComps[index];
  *out = WoSoundCompState{d->source,   d->target, d->thresholdDb, d->attack, d->release,
                          d->amountDb, c.active,  c.releasing,    c.metered, c.duck};
  return 0;
}

namespace sound::library {

void StepBusFades(int32_t ms) {
  for (Bus& b : gBuses)
    if (b.active) StepFade(b, ms);
}

// Begins a meter pass: after this come the MeterBusLevel calls, then FinishBusMeter, whose
// compressors read the totals. A count of 0 marks a bus that has received no level yet.
void StartBusMeter() {
  for (int i = 0; i < 64; ++i) {
    gMeter[i] = woSoundGetZeroLevel();
    gMeterCount[i] = 0;
  }
}

// Adds a sound of level x to the meters of the source buses along its chain. `s` holds the levels
// of the buses already passed, so a bus is metered before its own level applies: with x -12 and a
// first bus at -6, that bus meters -12 and its parent -18.
void MeterBusLevel(uint32_t bus, float x) {
  float s = 0.0f;
  int32_t n = CompCount();
  Walk(bus, [&](uint32_t b) {
    if (b < 64) {
      bool source = false;
      for (int32_t i = 0; i < n; ++i) source = source || (CompUsable(*CompDef(i)) && CompDef(i)->source == int32_t(b));
      if (source) {
        float v = std::fmax(woSoundGetZeroLevel(), s + x);
        // The first level replaces the start value; later ones are added as powers.
        gMeter[b] = gMeterCount[b] == 0 ? v : PowerSum(gMeter[b], v);
      }
      ++gMeterCount[b];
    }
    s += Level(gBuses[b]);
    return true;
  });
}

void FinishBusMeter(int32_t ms, bool anythingMetered) {
  if (anythingMetered) {
    RunCompressors(ms);
    return;
  }
  // With nothing metered, the compressors are reset and their targets lose the duck at once,
  // without a release.
  int32_t n = CompCount();
  for (int32_t i = 0; i < 16; ++i) ResetComp(gComps[i]);
  for (int32_t i = 0; i < n; ++i)
    if (CompUsable(*CompDef(i))) woSoundSetBusDuck(uint32_t(CompDef(i)->target), 0.0f);
}

// Scales a preset row to the parameters the reverb takes. The second value maps 0.7..0.98 to 0..1,
// so 0.866 becomes about 0.593. A preset outside 0..8 returns false and leaves `out` unwritten.
bool ReverbPresetParams(int32_t preset, float out[6]) {
  static const float kPresets[9][6] = {
      {0, 0.7f, 100, 1, 0, 100}, {0, 0.7f, 0, 1, 0, 100},    {0, 0.82f, 82, 1, 0, 100},
      {0, 0.82f, 30, 1, 0, 100}, {0, 0.866f, 82, 1, 0, 100}, {0, 0.866f, 20, 1, 0, 100},
      {0, 0.9f, 20, 1, 0, 100},  {0, 0.935f, 60, 1, 0, 100}, {0, 0.97f, 67, 1, 0, 100},
  };
  if (preset < 0 || preset > 8) return false;
  const float* p = kPresets[preset];
  out[0] = p[0];
  out[1] = (p[1] - 0.7f) / 0.28f;
  out[2] = p[2] / 100.0f;
  out[3] = p[3] / 3.0f;
  out[4] = p[4] * 0.5f;
  out[5] = p[5] / 100.0f;
  return true;
}

// Uses the first effect found on the way up from the FX bus, so a bus without one takes its
// parent's. The reverb is set for FX bus 0 alone, and it keeps its parameters when no valid preset
// is found.
void ApplyFxBusPreset(int32_t i) {
  if (i < 0 || i >= kMaxFx) return;
  int32_t first = -1;
  Walk(uint32_t(64 + i), [&](uint32_t b) {
    if (gBuses[b].effect >= 0) first = gBuses[b].effect;
    return first < 0;
  });
  const WoSoundMixerSetup* s = CurrentSetup();
  int32_t preset = first >= 0 && first < 32 && gEffectDefined[first] && s ? s->effects[first].preset : -1;
  float params[6];
  if (i == 0 && ReverbPresetParams(preset, params) && ReverbState() != nullptr)
    woMixReverbSetParams(ReverbState(), params);
}

// Clears the buses and defined effects, so bus calls are refused until woSoundApplyBusSetup makes
// slots active again.
void ResetBusTables() {
  for (Bus& b : gBuses) b = Bus{};
  for (bool& e : gEffectDefined) e = false;
  gFxCount = kMaxFx;
  gMeterOn = true;
  StartBusMeter();
  for (Comp& c : gComps) ResetComp(c);
}

bool BusMeterEnabled() { return gMeterOn; }

}  // namespace sound::library
