/*
 * Plays at most one sound for each entry of a keyed table, with volume and pan taken from the
 * entry's position or from fixed values. Create must come before the other calls have entries to
 * work on, and Reset frees them again. Play finds the entry by key, works out its levels and
 * starts its slot; SetPosition, SetVolume and SetPan store new values and pass them on to a sound
 * that is running. Update has to be called regularly, so that slots whose sound has ended become
 * idle.
 */
#include "sound/game/unit_sound.h"

#include <cctype>

#include "sound/game/game_sound.h"

namespace {

UnitSoundEntry* EntryOf(UnitSoundTable* table, uint32_t key) {
  const uint32_t i = UnitSoundTable::Find(table, key);
  return i == kUnitSoundNoEntry ? nullptr : &table->entries[i];
}

// Centre wins over fixed when both flags are set; with neither, the pan follows the azimuth last
// calculated by the track.
float PanOf(const UnitSoundEntry& e) {
  if (e.playFlags & kUnitSoundCentrePan) return 0.0f;
  if (e.playFlags & kUnitSoundFixedPan) return e.pan;
  return e.track.GetAzimuth();
}

float VolumeOf(const UnitSoundEntry& e) {
  if (e.playFlags & kUnitSoundFixedVolume) return e.volume;
  // The entry's volume scales the track's level: a level of 0.5 with volume 80 gives 40.
  return e.track.GetLevel() * e.volume;
}

void SetUpTrack(UnitSoundEntry* e) {
  e->track.Reset();
  e->track.SetCurve(kUnitSound3DSet);
}

void StopEntry(UnitSoundEntry* e) {
  if (!e->stream.IsActive()) return;
  e->stream.Stop(50);
  e->priority = 0;
  e->playFlags = 0;
}

}  // namespace

bool UnitSoundTable::Create(UnitSoundTable* table, uint32_t count) {
  // A table that already has entries is refused, so sounds in use are not thrown away; Reset makes
  // it ready for another Create.
  if (table->entries) return false;
  table->entries = std::make_unique<UnitSoundEntry[]>(count);
  table->count = count;
  const float zero[3] = {};
  for (uint32_t i = 0; i < count; ++i) {
    UnitSoundEntry& e = table->entries[i];
    e.stream.Init();
    e.stream.Stop(0);
    SetUpTrack(&e);
    // Calculating once from zero vectors gives the track a level and an azimuth, which Play may
    // read before any position has been set.
    e.track.Set(zero, zero, zero);
    e.track.Calc();
  }
  return true;
}

void UnitSoundTable::Reset(UnitSoundTable* table) {
  for (uint32_t i = 0; i < table->count; ++i) {
    UnitSoundEntry& e = table->entries[i];
    e.volume = 100.0f;
    e.key = 0;
    e.priority = 0;
    e.playFlags = 0;
    e.pan = 0.0f;
    SetUpTrack(&e);
    e.stream.Stop(0);
  }
  table->entries.reset();
  // With the count at 0 the loops of the other functions do not touch the freed array.
  table->count = 0;
}

void UnitSoundTable::Update(UnitSoundTable* table) {
  for (uint32_t i = 0; i < table->count; ++i) table->entries[i].stream.Update();
}

uint32_t UnitSoundTable::CountUnassigned(const UnitSoundTable* table) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < table->count; ++i) n += table->entries[i].key == 0 ? 1 : 0;
  return n;
}

// Returns the first match. Key 0 marks an unassigned entry, so a search for 0 finds the first of
// those.
uint32_t UnitSoundTable::Find(const UnitSoundTable* table, uint32_t key) {
  for (uint32_t i = 0; i < table->count; ++i)
    if (table->entries[i].key == key) return i;
  return kUnitSoundNoEntry;
}

bool UnitSoundTable::Play(UnitSoundTable* table, uint32_t key, const char* label, int16_t priority,
                          uint32_t playFlags) {
  UnitSoundEntry* e = EntryOf(table, key);
  if (e == nullptr) return false;
  if (e->stream.IsActive()) {
    if (priority < e->priority) return false;
    e->stream.Stop(50);
  }
  // The flags must be stored before the next two lines, because PanOf and VolumeOf choose their
  // source by them.
  e->playFlags = playFlags;
  const float pan = PanOf(*e);
  const float volume = VolumeOf(*e);
  char copy[64];
  CopySoundLabel(copy, sizeof copy, label);
  // Only the local copy is changed to upper case. The cast matters because toupper is undefined
  // for negative char values.
  for (char* c = copy; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
  if (!e->stream.Play(copy, priority, volume, pan, 0)) return false;
  e->priority = priority;
  return true;
}

void UnitSoundTable::Stop(UnitSoundTable* table, uint32_t key) {
  // Key 0 stands for the whole table here, not for an unassigned entry.
  if (key == 0) {
    for (uint32_t i = 0; i < table->count; ++i) StopEntry(&table->entries[i]);
    return;
  }
  if (UnitSoundEntry* e = EntryOf(table, key)) StopEntry(e);
}

uint32_t UnitSoundTable::IsPlaying(UnitSoundTable* table, uint32_t key) {
  UnitSoundEntry* e = EntryOf(table, key);
  // The result is the play time in milliseconds, so a sound that has only just started can also
  // give 0.
  return e && e->stream.IsActive() ? StreamSlotGetPlayTime(&e->stream) : 0;
}

void UnitSoundTable::SetPosition(UnitSoundTable* table, uint32_t key, const float* position) {
  UnitSoundEntry* e = EntryOf(table, key);
  if (e == nullptr || position == nullptr) return;
  e->track.SetPosition(position);
  // Calc must follow the new position, as the level and azimuth read below come from it. It runs
  // for an idle entry too, so the next Play starts from the current place.
  e->track.Calc();
  if (!e->stream.IsActive()) return;
  e->stream.SetVolume(VolumeOf(*e), 50);
  e->stream.SetPan(PanOf(*e));
}

void UnitSoundTable::SetVolume(UnitSoundTable* table, uint32_t key, float volume, int32_t fade) {
  UnitSoundEntry* e = EntryOf(table, key);
  // Written as a negated range so that NaN, which fails every comparison, is refused along with
  // values outside 0 to 100.
  if (e == nullptr || !(volume >= 0.0f && volume <= 100.0f)) return;
  e->volume = volume;
  if (e->stream.IsActive()) e->stream.SetVolume(VolumeOf(*e), fade);
}

void UnitSoundTable::SetPan(UnitSoundTable* table, uint32_t key, float pan) {
  UnitSoundEntry* e = EntryOf(table, key);
  if (e == nullptr) return;
  e->pan = pan;
  // The pan is stored in any case but reaches a running sound only if it was started with a fixed
  // pan.
  if (e->stream.IsActive() && (e->playFlags & kUnitSoundFixedPan)) e->stream.SetPan(pan);
}
