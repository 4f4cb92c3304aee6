/*
 * Runs sounds in a fixed array of slots, each owning a heap-allocated track while in use. A play
 * call picks or steals a slot, starts a new track and, on success, hands both to Fill, which
 * issues the play id and appends the slot to the playing list. List order is thus play order,
 * which stealing depends on. Slots in use, list entries and playingCount_ must stay in step, so
 * outside Destroy a slot is released through FreeSlot alone. Init must run before a play can
 * succeed.
 */
#include "sound/game/se_pool.h"

#include <cstddef>
#include <cstring>

#include "sound/game/game_sound.h"

namespace {

// Leaves track and links alone: FreeSlot deletes the track first and still needs the links
// afterwards to unlink the slot.
void ClearSlot(SePoolSlot* s) {
  s->inUse = 0;
  s->priority = 0;
  s->playId = 0;
  s->positional = 0;
  s->line = 0;
  s->followsPool = 0;
  s->volume = 100.0f;
  s->timeLimit = 0;
  s->endFade = 0;
}

// The label in a local buffer, as every play takes it.
struct LabelCopy {
  char text[64];
  explicit LabelCopy(const char* label) { CopySoundLabel(text, sizeof text, label ? label : ""); }
};

}  // namespace

void SePool::Init(uint32_t slotCount) {
  Destroy();
  // The trailing () zeroes the slots, including track and links, which ClearSlot does not set.
  slots_ = new SePoolSlot[slotCount]();
  for (uint32_t i = 0; i < slotCount; ++i) ClearSlot(&slots_[i]);
  IntrusiveList::Init(&playing_, uint16_t(offsetof(SePoolSlot, links)));
  playingCount_ = 0;
  slotCount_ = slotCount;
  lastPlayId_ = 0;
  poolVolume_ = 100.0f;
}

void SePool::Destroy() {
  if (slots_ == nullptr) return;
  for (uint32_t i = 0; i < slotCount_; ++i) {
    SePoolSlot* s = &slots_[i];
    if (!s->inUse) continue;
    if (s->track) s->track->Stop(15);
    delete s->track;
    s->track = nullptr;
    ClearSlot(s);
  }
  delete[] slots_;
  slots_ = nullptr;
  // The slots were not unlinked one by one; without this the list would still point into the freed
  // array.
  IntrusiveList::Init(&playing_, uint16_t(offsetof(SePoolSlot, links)));
  playingCount_ = 0;
  slotCount_ = 0;
}

const SePoolSlot* SePool::GetSlot(uint32_t index) const { return index < slotCount_ ? &slots_[index] : nullptr; }

SePoolSlot* SePool::FindSlot(uint16_t playId) const {
  if (slots_ == nullptr || playingCount_ == 0 || playId == 0) return nullptr;
  for (void* p = IntrusiveList::Next(&playing_, nullptr); p; p = IntrusiveList::Next(&playing_, p)) {
    SePoolSlot* s = static_cast<SePoolSlot*>(p);
    if (s->playId == playId) return s;
  }
  return nullptr;
}

KW::CSeTrackBase* SePool::GetTrack(uint16_t playId) const {
  SePoolSlot* s = FindSlot(playId);
  return s ? s->track : nullptr;
}

SePoolSlot* SePool::FindFreeSlot() {
  for (uint32_t i = 0; i < slotCount_; ++i)
    if (!slots_[i].inUse) return &slots_[i];
  return nullptr;
}

void SePool::FreeSlot(SePoolSlot* s, int32_t fade) {
  if (s->track) s->track->Stop(fade);
  delete s->track;
  s->track = nullptr;
  ClearSlot(s);
  IntrusiveList::Remove(&playing_, s);
  --playingCount_;
}

// Pass 0 looks for a lower priority, pass 1 for an equal one. The first match in play order wins,
// not the lowest priority: with 2 and then 1 playing, a request of 3 takes the 2. The walk ends at
// the freed slot, since it cannot go on from an unlinked entry.
SePoolSlot* SePool::StealSlot(int16_t priority) {
  for (int pass = 0; pass < 2; ++pass) {
    for (void* p = IntrusiveList::Next(&playing_, nullptr); p; p = IntrusiveList::Next(&playing_, p)) {
      SePoolSlot* s = static_cast<SePoolSlot*>(p);
      if (pass == 0 ? s->priority < priority : s->priority == priority) {
        FreeSlot(s, 0);
        return s;
      }
    }
  }
  return nullptr;
}

SePoolSlot* SePool::ChooseSlot(int16_t priority) {
  if (slots_ == nullptr) return nullptr;
  SePoolSlot* s = FindFreeSlot();
  return s ? s : StealSlot(priority);
}

// Skips 0 on the wrap, because 0 means failure to callers of Play and "all sounds" to Stop.
uint16_t SePool::NextPlayId() {
  lastPlayId_ = lastPlayId_ == 0xFFFF ? 1 : uint16_t(lastPlayId_ + 1);
  return lastPlayId_;
}

float SePool::GetSlotVolume(const SePoolSlot* s) const {
  return s->followsPool ? s->volume * poolVolume_ / 100.0f : s->volume;
}

// The two flags record the class of the track: neither for 2D, positional for 3D, both for a line.
// SetPan and SetPosition choose their casts by them. A new sound ignores the pool volume until
// SetFollowPool turns following on.
uint16_t SePool::Fill(SePoolSlot* s, KW::CSeTrackBase* track, int16_t priority, float volume, uint32_t timeLimit,
                      uint32_t endFade, bool positional, bool line) {
  s->track = track;
  s->timeLimit = timeLimit;
  s->inUse = 1;
  s->positional = positional ? 1 : 0;
  s->line = line ? 1 : 0;
  s->priority = priority;
  s->endFade = endFade;
  s->volume = volume;
  s->followsPool = 0;
  s->playId = NextPlayId();
  IntrusiveList::PushBack(&playing_, s);
  ++playingCount_;
  return s->playId;
}

uint16_t SePool::Play(const char* label, int16_t priority, float volume, float pan, uint32_t timeLimit, int32_t fadeIn,
                      uint32_t endFade) {
  const LabelCopy copy(label);
  SePoolSlot* s = ChooseSlot(priority);
  if (s == nullptr) return 0;
  auto* track = new KW::CSeTrack2D();
  track->Reset();
  // A slot may already have been stolen, so a failure here still ends the older sound. No play id
  // is used up.
  if (!track->Play(copy.text, volume, fadeIn, pan, 0)) {
    delete track;
    return 0;
  }
  return Fill(s, track, priority, volume, timeLimit, endFade, false, false);
}

uint16_t SePool::Play3D(const char* label, const float* position, const float* velocity, const float* direction,
                        int16_t priority, float volume, uint32_t timeLimit, int32_t fadeIn, uint32_t endFade) {
  const LabelCopy copy(label);
  SePoolSlot* s = ChooseSlot(priority);
  if (s == nullptr) return 0;
  auto* track = new KW::CSeTrack3D();
  track->Reset();
  // Placement goes in after Reset, which clears it, and before Play, which computes the cone angle
  // from it.
  track->KW::CTrack3D::Set(position, direction, velocity);
  if (!track->Play(copy.text, volume, 0, fadeIn)) {
    delete track;
    return 0;
  }
  return Fill(s, track, priority, volume, timeLimit, endFade, true, false);
}

uint16_t SePool::PlayLine(const char* label, const float* start, const float* end, int16_t priority, float volume,
                          uint32_t timeLimit, int32_t fadeIn, uint32_t endFade) {
  const LabelCopy copy(label);
  SePoolSlot* s = ChooseSlot(priority);
  if (s == nullptr) return 0;
  auto* track = new KW::CSeTrackLine();
  track->Reset();
  const float zero[3] = {};
  track->KW::CTrackLine::Set(start, end, zero, zero);
  if (!track->Play(copy.text, volume, fadeIn, 0)) {
    delete track;
    return 0;
  }
  return Fill(s, track, priority, volume, timeLimit, endFade, true, true);
}

void SePool::Update() {
  const uint32_t step = uint32_t(GetSoundFrameStep());
  void* next = nullptr;
  for (void* p = IntrusiveList::Next(&playing_, nullptr); p; p = next) {
    // Read ahead, since FreeSlot may unlink this entry.
    next = IntrusiveList::Next(&playing_, p);
    SePoolSlot* s = static_cast<SePoolSlot*>(p);
    s->track->Update();
    if (!s->track->IsPlaying()) {
      FreeSlot(s, 0);
      continue;
    }
    if (s->timeLimit == 0) continue;
    const uint32_t limit = s->timeLimit, fade = s->endFade;
    // The sound ends once no more than one step is left before the fade has to begin. With 217
    // left, a fade of 200 and a step of 17, 17 > 17 fails and the slot is freed. The second test
    // covers a fade longer than the limit: 100 - 150 wraps to a huge unsigned number that would
    // pass the first.
    if (limit - fade > step && limit > fade)
      s->timeLimit = limit - step;
    else
      FreeSlot(s, int32_t(fade));
  }
}

void SePool::Stop(uint16_t playId, int32_t fade) {
  if (playId != 0) {
    if (SePoolSlot* s = FindSlot(playId)) FreeSlot(s, fade);
    return;
  }
  if (slots_ == nullptr) return;
  // Goes by the array rather than the list, which FreeSlot changes on the way.
  for (uint32_t i = 0; i < slotCount_; ++i)
    if (slots_[i].inUse) FreeSlot(&slots_[i], fade);
  playingCount_ = 0;
}

// Stays true until Update frees the slot, even if the voice has already ended.
bool SePool::IsPlaying(uint16_t playId) const { return FindSlot(playId) != nullptr; }

bool SePool::IsLooped(uint16_t playId) const {
  SePoolSlot* s = FindSlot(playId);
  return s && s->track->IsLooped();
}

bool SePool::SetVolume(uint16_t playId, float volume, int32_t fade) {
  SePoolSlot* s = FindSlot(playId);
  if (s == nullptr) return false;
  s->volume = volume;
  s->track->SetVolume(GetSlotVolume(s), fade);
  return true;
}

bool SePool::SetPan(uint16_t playId, float pan) {
  SePoolSlot* s = FindSlot(playId);
  if (s == nullptr || s->positional) return false;
  return static_cast<KW::CSeTrack2D*>(s->track)->SetPan(pan);
}

bool SePool::SetPosition(uint16_t playId, const float* position, const float* velocity, const float* direction) {
  SePoolSlot* s = FindSlot(playId);
  if (s == nullptr || !s->positional || s->line) return false;
  auto* t = static_cast<KW::CSeTrack3D*>(s->track);
  if (position) t->SetPosition(position);
  if (velocity) t->SetVelocity(velocity);
  if (direction) t->SetDirection(direction);
  return true;
}

bool SePool::GetPosition(uint16_t playId, float* position, float* direction, float* velocity) const {
  SePoolSlot* s = FindSlot(playId);
  if (s == nullptr || !s->positional || s->line) return false;
  static_cast<const KW::CSeTrack3D*>(s->track)->Get(position, direction, velocity);
  return true;
}

bool SePool::SetPoolVolume(float volume, int32_t fade) {
  // Written as a negated range so that NaN is refused too.
  if (!(volume >= 0.0f && volume <= 100.0f)) return false;
  poolVolume_ = volume;
  for (void* p = IntrusiveList::Next(&playing_, nullptr); p; p = IntrusiveList::Next(&playing_, p)) {
    SePoolSlot* s = static_cast<SePoolSlot*>(p);
    s->track->SetVolume(GetSlotVolume(s), fade);
  }
  return true;
}

// Affects just the sounds playing now, and returns its argument rather than a success flag.
bool SePool::SetFollowPool(bool follow, int32_t fade) {
  for (void* p = IntrusiveList::Next(&playing_, nullptr); p; p = IntrusiveList::Next(&playing_, p)) {
    SePoolSlot* s = static_cast<SePoolSlot*>(p);
    if ((s->followsPool != 0) == follow) continue;
    s->followsPool = follow ? 1 : 0;
    s->track->SetVolume(GetSlotVolume(s), fade);
  }
  return follow;
}
