// The skit offer: availability, the evaluation cycle over the schedule and
// the choice among the pending skits.
#include "field/skit/skit_selection.h"

#include <cstring>

#include "field/skit/skit_conditions.h"
#include "field/skit/skit_system.h"
#include "field/skit/skit_world.h"
#include "game/state/game_data.h"
#include "ui/text/string_dic.h"

namespace {
// The one selection state, shared by the tick, the full refresh and the getters. Pending slots
// outlive a scan, while the collected list is refilled by each one.
ChatSelectionState gSel;
using F = ChatFact;

bool IsPending(ChatRecord r) {
  for (int i = 0; i < kChatPendingSlots; ++i)
    if (gSel.pending[i] == r) return true;
  return false;
}

void CountPending() {
  int32_t n = 0;
  for (int i = 0; i < kChatPendingSlots; ++i) n += gSel.pending[i] ? 1 : 0;
  gSel.pendingCount = n;
}

// Kinds outside the table rank with the lowest: kind 3 gives 50, kind 9 gives 0.
int32_t Priority(ChatRecord r) {
  const int32_t kind = r.Kind();
  return kind >= 0 && kind < 8 ? kChatKindPriority[kind] : 0;
}
}  // namespace

const ChatSelectionState& GetChatSelection() { return gSel; }

void ResetChatSelection() {
  gSel = ChatSelectionState{};
  gSel.cursor = 0;
  gSel.rememberedProgress = GetChatStoryProgress();
}

// Takes the snapshot that IsChatAvailable tests against, so it has to run before the availability
// tests or they answer from older facts.
void ChatRefreshState() {
  ChatWorld& w = GetChatWorld();
  const int64_t scene = w.Get(F::SceneKind);
  // Holds the flag bit that shuts a record out of the current scene: in scene kind 2 it is 0x80,
  // so a record flagged 0x40 still passes.
  gSel.sceneMask = scene == 1 ? 0x40 : scene == 2 ? 0x80 : scene == 3 ? 0x100 : 0;
  gSel.partyMask = uint32_t(w.Get(F::PartyMask));
  gSel.progress = GetChatStoryProgress();
  gSel.vehicleState = int32_t(w.Get(F::VehicleState, 0));
  gSel.flag0 = w.Get(F::GameFlag, 0) != 0;
  const char* weather = w.WeatherName();
  std::strncpy(gSel.weather, weather != nullptr ? weather : "", sizeof gSel.weather - 1);
  // strncpy writes no terminator when the name fills the space, so longer names are cut at 31
  // bytes and ended here.
  gSel.weather[sizeof gSel.weather - 1] = '\0';
}

const char* ChatRefreshedWeather() { return gSel.weather; }

bool IsChatAvailable(ChatRecord r) {
  if (!r) return false;
  const uint32_t flags = r.Flags();
  if ((flags & kChatFlagGameFlag0) && gSel.flag0) return false;
  if (flags & gSel.sceneMask) return false;
  // Every party bit the record names must be present: with party 0x7, a record asking for 0x3
  // passes and one asking for 0x8 fails.
  if ((r.PartyMask() & gSel.partyMask) != r.PartyMask()) return false;
  if ((flags & kChatFlagVehicle) && gSel.vehicleState <= 0) return false;
  if (flags & kChatFlagNeverOffered) return false;
  if (!(flags & kChatFlagOfferSeen) && IsChatSeen(r.SeenNumber())) return false;
  if (gSel.progress < r.FirstProgress() || gSel.progress > r.LastProgress()) return false;
  return TestChatConditionSets(GetChatFileMap(), r);
}

// Runs one step per call. A progress change falls back to state 0, so the reset in the same call
// empties the offer before a new scan starts.
bool ChatEvaluateTick(bool restart) {
  ChatRefreshState();
  if (restart || gSel.restartRequested) gSel.state = 0;
  gSel.restartRequested = false;
  if (gSel.progress != gSel.rememberedProgress) {
    gSel.rememberedProgress = gSel.progress;
    gSel.state = 0;
    ChatDropUnavailable();
    ChatDropSeen();
  }
  return ChatEvaluateStep();
}

// State 6 goes back to 1, not 0, which keeps the standing offer while the next scan runs. With a
// batch of 1 and no wait, 8 candidates take 14 calls: two to set up, nine scan steps (the last one
// finds the end), then states 4, 5 and 6.
bool ChatEvaluateStep() {
  switch (gSel.state) {
    case 0:
      ChatResetScan();
      gSel.state = 1;
      return false;
    case 1:
      ChatFindSchedule();
      gSel.state = 2;
      return false;
    case 2:
      ChatBeginScan();
      gSel.state = 3;
      return false;
    case 3:
      if (ChatScanStep()) gSel.state = 4;
      return false;
    case 4: {
      const bool changed = ChatRebuildOffer();
      gSel.state = 5;
      return changed;
    }
    case 5:
      if (++gSel.waitCounter >= gSel.waitLength) {
        gSel.waitCounter = 0;
        gSel.state = 6;
      }
      return false;
    case 6: gSel.state = 1; return false;
    default: gSel.state = 0; return false;
  }
}

// Empties the offer and the scan but leaves the pending slots, so skits found earlier can still
// win the next rebuild.
void ChatResetScan() {
  gSel.schedule = -1;
  gSel.candidates = kChatNone;
  gSel.candidateCount = 0;
  gSel.collectedCount = 0;
  gSel.scanPosition = 0;
  gSel.waitCounter = 0;
  gSel.rememberedProgress = GetChatStoryProgress();
  gSel.collected[0] = {};
  gSel.offeredCount = 0;
  gSel.cursor = -1;
}

// Picks the first schedule record whose last progress is not below the current one, which relies
// on ascending records. With ranges 10 to 19 and 20 to 29, progress 25 passes over index 0 and
// picks 1. Before the first range schedule stays -1 and the scan ends with nothing.
void ChatFindSchedule() {
  const FileMap& map = GetChatFileMap();
  const uint32_t p = gSel.progress;
  gSel.schedule = -1;
  if (p >= kChatProgressEnd || !map.Loaded() || map.ScheduleCount() == 0) return;
  int64_t start = gSel.start >= 0 ? gSel.start : 0;
  uint32_t first = 0, last = 0, count = 0;
  uint64_t candidate = 0;
  if (!map.Schedule(uint64_t(start), &first, &last, &candidate, &count) || p < first) {
    start = 0;
    map.Schedule(0, &first, &last, &candidate, &count);
    if (p < first) {
      gSel.start = -1;
      return;
    }
  }
  gSel.start = start;
  for (uint64_t i = uint64_t(start); map.Schedule(i, &first, &last, &candidate, &count); ++i) {
    if (candidate == kChatNone) return;
    if (p <= last) {
      gSel.schedule = int64_t(i);
      return;
    }
    if (first >= kChatProgressEnd) return;
  }
}

void ChatBeginScan() {
  gSel.batchSize = 1;
  gSel.scanPosition = 0;
  gSel.collected[0] = {};
  gSel.collectedCount = 0;
  gSel.waitCounter = 0;
  gSel.candidates = kChatNone;
  gSel.candidateCount = 0;
  uint32_t first = 0, last = 0, count = 0;
  uint64_t candidate = 0;
  if (gSel.schedule >= 0 && GetChatFileMap().Schedule(uint64_t(gSel.schedule), &first, &last, &candidate, &count)) {
    gSel.candidates = candidate;
    gSel.candidateCount = count;
  }
}

// Returns true when the scan is over, false when the batch is used up and another call is needed.
bool ChatScanStep() {
  const FileMap& map = GetChatFileMap();
  for (uint32_t tested = 0;;) {
    if (gSel.schedule < 0 || gSel.candidates == kChatNone || gSel.scanPosition >= gSel.candidateCount) return true;
    const ChatRecord r = map.Record(map.Candidate(gSel.candidates + gSel.scanPosition));
    if (IsChatAvailable(r)) {
      if (gSel.collectedCount < kChatPendingSlots) gSel.collected[gSel.collectedCount++] = r;
      // A record still pending from an earlier scan is collected again but takes no second slot.
      if (!IsPending(r) && gSel.pendingCount < kChatPendingSlots) {
        for (int i = 0; i < kChatPendingSlots; ++i) {
          if (!gSel.pending[i]) {
            gSel.pending[i] = r;
            break;
          }
        }
        CountPending();
      }
    }
    if (gSel.collectedCount >= kChatPendingSlots) return true;
    ++gSel.scanPosition;
    if (++tested >= gSel.batchSize) return false;
  }
}

bool ChatRebuildOffer() {
  const int32_t n = gSel.collectedCount;
  // offeredCount is 1 after a rebuild and 0 after a reset, so two or more collected records report
  // a change on each cycle.
  if (gSel.offeredCount == n) {
    bool same = true;
    for (int32_t i = 0; i < n && same; ++i) same = gSel.previous[i] == gSel.collected[i];
    if (same) return false;
  }
  gSel.offeredCount = 1;
  gSel.cursor = -1;
  for (int32_t i = 0; i < n; ++i) gSel.previous[i] = gSel.offered[i] = gSel.collected[i];
  int best = -1;
  for (int i = 0; i < kChatPendingSlots; ++i) {
    const ChatRecord r = gSel.pending[i];
    if (!r) continue;
    if (best < 0) {
      best = i;
      continue;
    }
    const ChatRecord b = gSel.pending[best];
    // Higher priority wins, then the lower order number: at equal priority, order 4 beats 9.
    // Strict comparisons leave a full tie to the lower slot.
    if (Priority(r) > Priority(b) || (Priority(r) == Priority(b) && r.Order() < b.Order())) best = i;
  }
  if (best >= 0) gSel.offered[0] = gSel.pending[best];
  gSel.cursor = n != 0 ? 0 : -1;
  return true;
}

void ChatDropUnavailable() {
  for (int i = 0; i < kChatPendingSlots; ++i)
    if (gSel.pending[i] && !IsChatAvailable(gSel.pending[i])) gSel.pending[i] = {};
  CountPending();
}

// Seen records go even if their flags let IsChatAvailable pass them; a later scan can make those
// pending again.
void ChatDropSeen() {
  for (int i = 0; i < kChatPendingSlots; ++i)
    if (gSel.pending[i] && IsChatSeen(gSel.pending[i].SeenNumber())) gSel.pending[i] = {};
  CountPending();
}

// Runs a whole cycle in one call without moving gSel.state. With full false only the slots change
// and the current offer stands.
void RefreshChatList(bool full, bool dropSeen, bool dropUnavailable) {
  ChatRefreshState();
  if (dropUnavailable) ChatDropUnavailable();
  if (dropSeen) ChatDropSeen();
  if (!full) return;
  ChatResetScan();
  ChatFindSchedule();
  ChatBeginScan();
  while (!ChatScanStep()) {
  }
  ChatRebuildOffer();
  UpdateChatNotice(true);
}

void ClearChatTriggerFlags() {
  ChatWorld& w = GetChatWorld();
  w.SetGameFlag(4019, false);
  for (int32_t f = 3520; f <= 3523; ++f) w.SetGameFlag(f, false);
  GetGameData().SetBattleCounter(0);
  RefreshChatList(true, true, true);
}

// Several requests before a tick give one restart, as the tick clears the mark.
void RequestChatListRefresh() { gSel.restartRequested = true; }

void ChatRefreshBookRates() {
  GetGameData().UpdateRates(1);
  GetGameData().UpdateItemCollectionRate();
}

// A cursor of -1 means no offer even when the count is 1, as after a rebuild that collected
// nothing.
bool IsChatOfferValid() { return gSel.cursor >= 0 && gSel.cursor < gSel.offeredCount; }
int32_t GetChatOfferCursor() { return gSel.cursor; }
int32_t GetChatOfferCount() { return gSel.offeredCount; }
const char* GetChatOfferLabel(int32_t i) {
  if (i < 0 || i >= gSel.offeredCount) return nullptr;
  return GetChatFileMap().Label(gSel.offered[i]);
}
const char* GetChatOfferTitle(int32_t i) {
  if (i < 0 || i >= gSel.offeredCount || !gSel.offered[i]) return nullptr;
  return GetTextById(gSel.offered[i].TitleText());
}
