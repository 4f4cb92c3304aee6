/*
 * Runs the pick-up of a treasure box or search point step by step, from the button press in its
 * scope to the items in the inventory. A scope callback starts a task, which keeps its progress in
 * the shared manage record and finds its box or point again by id at each step. Both tasks show
 * the pairs through ShowTreasureItems and give them through TreasureGrantStep, so windows and
 * grants follow one order. EndSequence sets the state back to 0 and lifts the control lock; until
 * then no other sequence of that kind can start.
 */
#include "field/object/treasure_sequence.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/map/scenario.h"
#include "field/map/scope.h"
#include "field/map/script_context.h"
#include "field/object/effect_objects.h"
#include "field/object/field_data_manager.h"
#include "field/object/model_kinds.h"
#include "field/object/treasure_boxes.h"
#include "field/object/treasure_files.h"
#include "field/object/treasure_save.h"
#include "game/online/game_flags.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "gfx/model/chara_object.h"
#include "input/input.h"
#include "sound/game/script_se.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_slots.h"
#include "ui/window/window_factory.h"
#include "ui/window/window_manager.h"

using namespace Treasure;

namespace {

// Limits the pairs shown in a list window and copied into an interrupt record. It must not exceed
// 8, the array size in InterruptRecord.
constexpr int32_t kListMax = 5;
constexpr int32_t kEventItemKind = 10;
constexpr int32_t kInterruptCode = 11;
constexpr float kFadeStep = 0.02f;
constexpr int32_t kSearchBelowGroundFlag = 30;
constexpr const char* kGetItemSound = "SEL_KZ5_SYS_GET_ITEM";
constexpr const char* kGetEventItemSound = "SEL_KZ5_SYS_GET_EVENT_ITEM";
constexpr const char* kBoxSound = "SEL_KZ5_AMB_BASE_TREASURE01";
enum : uint32_t {
  kTextObtained = 10013,
  kTextItemsSecond = 10102,
  kTextNoRoom = 10206,
  kTextQuestion = 10017,
  kTextTakeFitting = 10105,
  kTextLeave = 10016,
  kTextLeftMixed = 10037,
  kTextLeftItems = 10038,
  kTextMoney = 10039,
  kTextCoins = 10303,
  kTextSearchNotice = 10085,
};

// A hook may be null; each call below tests it first.
TreasureSequenceHooks gHooks;

// The record passed along with a scenario interrupt. The pad brings the two arrays to offsets 16
// and 48 and the 64-bit fields to offset 80, 96 bytes in all.
struct InterruptRecord {
  int32_t boxId;
  int32_t value;
  int32_t count;
  int32_t pad;
  int32_t ids[8];
  int32_t counts[8];
  int64_t code;
  uint64_t address;
};
// Used as a ring: a record handed out stays unchanged until 16 more interrupts have been raised,
// so its address remains usable after the raising call returns.
InterruptRecord gInterrupts[16];
int32_t gNextInterrupt = 0;
// The one-time search notice, until the game state keeps its flag.
bool gSearchNoticeShown = false;

CWindowManager& Windows() { return GetWindowManager(); }
bool WindowOpen(int32_t id) { return Windows().IsValidHandle(id); }
int32_t StoryProgress() { return int32_t(base::LoadU32LE(ScenarioGlobalArea())); }

// Boxes and points share one flags word but use different bits of it for silence, so the type must
// be tested first.
bool IsSilent(const BASICDATA& r) {
  return r.type == 0 ? (r.flags & kBoxSilent) != 0 : (r.flags & kPointSilentAndReplaced) != 0;
}
void Sound(const BASICDATA& r, const char* label) {
  if (!IsSilent(r)) PlaySe2DOneShot(label, 100.0f, 0.0f, 0);
}

// The task's user data pointer carries the id itself and points at nothing. Going through intptr_t
// keeps negative ids intact both ways.
int32_t UserId(TaskHandle task) { return int32_t(reinterpret_cast<intptr_t>(TaskGetUserData(&task))); }
void* IdData(int32_t id) { return reinterpret_cast<void*>(intptr_t(id)); }

// The pairs of a box or point: its stack pairs, else its file pairs; false
// when there is no list at all.
bool CollectItems(const BASICDATA& r, std::vector<ItemPair>* out) {
  out->clear();
  if (r.itemStackIndex != -1 && r.itemCount != 0) {
    const int32_t n = GetTreasureItemStackCount();
    // The stack may hold fewer pairs than the box claims, so the walk also stops at the end of the
    // stack. With index 6, count 4 and 8 pairs on the stack, pairs 6 and 7 are taken.
    for (int32_t k = 0; k < r.itemCount && r.itemStackIndex >= 0 && r.itemStackIndex + k < n; ++k)
      out->push_back(GetTreasureItemStack()[r.itemStackIndex + k]);
    return true;
  }
  const auto add = [&](FieldRow item) {
    out->push_back({item.I32(TreasureItemAt::kItemId), item.U32(TreasureItemAt::kAmount)});
  };
  if (r.type == 0) {
    // A box without an id has no row to read, which counts as no list at all; a box whose row has
    // no pairs still answers true with an empty list.
    if (r.id == -1 || !IsTreasureBoxFileReady()) return false;
    for (int32_t k = 0; k < r.itemCount; ++k) {
      const FieldRow item = GetTreasureBoxFile().GetItem(r.id, k);
      if (!item) break;
      add(item);
    }
    return true;
  }
  const auto& p = static_cast<const SEARCHDATA&>(r);
  if (!IsSearchBoxFileReady()) return false;
  // Reads the group that DrawGroup stored in the point, so later steps of the same search get the
  // same pairs without a new draw.
  const int32_t n = int32_t(GetSearchBoxFile().GetGroupCount(p.id, p.chosenGroup));
  for (int32_t k = 0; k < n; ++k)
    if (const FieldRow item = GetSearchBoxFile().GetSubEntry(p.id, p.chosenGroup, k)) add(item);
  return true;
}

void AddSearchItemTotal(int64_t n) {
  // Adds in 64 bits so that a large grant cannot overflow before the total is capped.
  int64_t total = int64_t(GetSearchItemTotal()) + n;
  if (total > 2147483646) total = 2147483646;
  SetSearchItemTotal(int32_t(total < 0 ? 0 : total));
}

bool Excluded(const BASICDATA& r, int32_t itemId) { return r.type == 1 && IsSearchItemExcluded(itemId); }

// Starts the box motion from time 0 on each child model; speed 1 opens the box and -1 closes it. A
// box with no manage row or no active gadget stays silent too.
void PlayBoxMotion(BASICDATA& r, float speed) {
  if (r.manageRow == -1 || !EffectObjectIsActive(r.gadget)) return;
  Sound(r, kBoxSound);
  EffectChildIterator it;
  for (EffectChildIteratorBegin(&it, r.gadget); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it)) {
    const uint64_t child = EffectChildIteratorHandle(&it);
    if (EffectParam* p = SceneObjectGetParams(child)) p->motionSpeed = speed;
    SceneObjectSetMotionTime(child, 0.0f);
  }
}

bool IsGadgetMotionDone(const BASICDATA& r) {
  // A box without an active gadget counts as done, or its sequence would wait forever for a motion
  // that cannot play.
  if (!EffectObjectIsActive(r.gadget)) return true;
  EffectChildIterator it;
  for (EffectChildIteratorBegin(&it, r.gadget); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it))
    if (SceneObjectIsModelDone(EffectChildIteratorHandle(&it))) return true;
  return false;
}

void SetGadgetStopped(uint64_t gadget, bool on) {
  // The record comes back locked, so it must be unlocked on this path; a null result holds no
  // lock.
  if (EffectObjectRecord* r = EffectObjectLock(gadget)) {
    if (on)
      r->arg.flags |= kSceneFlagStopped;
    else
      r->arg.flags &= ~kSceneFlagStopped;
    MutexUnlock(&r->lock);
  }
}

void WaitBeforeInput(int32_t id, int32_t frames) {
  if (CWindowBase* w = Windows().GetWindowById(id)) w->SetInputWaitFrame(frames);
}

int32_t SumOf(const std::vector<ItemPair>& items, int32_t kind) {
  int64_t total = 0;
  for (const ItemPair& p : items)
    if (p.itemId == kind) total += p.count;
  // Clamps instead of wrapping, because a negative total would be taken as nothing to show or
  // give.
  return total > 2147483647 ? 2147483647 : int32_t(total);
}

// Shows the money or the coins and stores the total that Finish pays out later. If the window is
// still open nothing changes, so the same subState is tried again at a later step.
void ShowValueGot(BASICDATA& r, MANAGEBASE& m, const std::vector<ItemPair>& items, bool coins) {
  if (WindowOpen(kTreasureWindow)) return;
  // Moves on before the total is tested, so a box without money goes straight to the coins at the
  // next step and one without coins to the item list.
  m.subState = coins ? 2 : 1;
  const int32_t total = SumOf(items, coins ? kCoinItem : kMoneyItem);
  (coins ? m.coinTotal : m.moneyTotal) = total;
  if (total <= 0) return;
  Sound(r, kGetItemSound);
  SetTextSlotNumber(0, total, nullptr);
  int32_t id = -1;
  OpenInfoWindow(&id, kTreasureWindow, 0, GetTextById(coins ? kTextCoins : kTextMoney), nullptr);
  Windows().SetWindowValue(kTreasureWindow, 1);
}

bool IsEventItem(int32_t itemId) {
  const uint8_t* record = GetItemData().GetRecordById(itemId);
  return record != nullptr && int32_t(base::LoadU32LE(record + game::state::ItemField::kKind)) == kEventItemKind;
}

void OpenList(int32_t window, uint32_t text, const std::vector<WindowItemEntry>& list) {
  int32_t id = -1;
  OpenItemWindow(&id, window, 0, GetTextById(text), GetTextById(kTextItemsSecond), nullptr, nullptr, list.data(),
                 int(list.size()));
  // The window rises 8 units with each entry: one entry puts it at -38, five at -70.
  Windows().SetWindowPos(window, 0.0f, -30.0f - 8.0f * float(list.size()), 0.0f);
}

// Opens the windows that fit the present state: money or coins first, then the obtained items, the
// question when something does not fit, or the notice that things were left. It may itself switch
// the state to kTreasureAskNoRoom, so callers must set the state and subState before calling it.
void ShowTreasureItems(BASICDATA& r, MANAGEBASE& m, const std::vector<ItemPair>& items) {
  if (items.empty()) return;
  if (m.state == kTreasureShowAndGrant && (m.subState == 0 || m.subState == 1)) {
    ShowValueGot(r, m, items, m.subState == 1);
    return;
  }
  int32_t others = 0;
  bool onlyItems = true;
  for (const ItemPair& p : items) {
    if (p.itemId == kMoneyItem || p.itemId == kCoinItem)
      onlyItems = false;
    else
      ++others;
  }
  if (others == 0) return;
  std::vector<WindowItemEntry> obtained, noRoom;
  bool eventItem = false;
  if (m.state != kTreasureLeftBehind) {
    for (const ItemPair& p : items) {
      if (p.itemId == kMoneyItem || p.itemId == kCoinItem || p.count == 0 || Excluded(r, p.itemId)) continue;
      if (GetItemData().GetRecordById(p.itemId) == nullptr) continue;
      const int64_t held = GetItemData().GetHeldCount(p.itemId);
      // Room is not checked for a box that gives everything, nor once the player has agreed to
      // take what fits. Otherwise a pair fits when held plus count stays within the maximum: 95
      // held and 4 more fit under 99, but 5 more do not.
      const bool fits = (r.flags & kTakeEverything) != 0 || m.state == kTreasureTakeFitting ||
                        held + int64_t(p.count) <= int64_t(GetGameData().GetMaxItemCount(p.itemId));
      const WindowItemEntry e{p.itemId, int32_t(p.count), 0, 0};
      if (fits) {
        if (int32_t(obtained.size()) < kListMax) obtained.push_back(e);
        eventItem = eventItem || IsEventItem(p.itemId);
      } else {
        if (int32_t(noRoom.size()) < kListMax) noRoom.push_back(e);
        // One pair without room is enough to turn the whole pick-up into a question. Nothing has
        // been given yet at this point.
        m.state = kTreasureAskNoRoom;
      }
    }
  }
  int32_t last = -1;
  if ((m.state == kTreasureTakeFitting || m.state == kTreasureShowAndGrant) && !obtained.empty()) {
    Sound(r, eventItem ? kGetEventItemSound : kGetItemSound);
    OpenList(kTreasureWindow, kTextObtained, obtained);
    int32_t ids[kListMax];
    for (size_t i = 0; i < obtained.size(); ++i) ids[i] = obtained[i].itemId;
    if (gHooks.openItemInfo) gHooks.openItemInfo(ids, int32_t(obtained.size()), 1);
    last = kTreasureWindow;
  } else if (m.state == kTreasureAskNoRoom) {
    // The list of items without room gets its own window, while the question uses kTreasureWindow,
    // the one TreasureGrantStep waits for.
    Sound(r, eventItem ? kGetEventItemSound : kGetItemSound);
    OpenList(kTreasureNoRoomWindow, kTextNoRoom, noRoom);
    // The order of the two lines decides the answer: result 0 means take what fits, and
    // TreasureGrantStep treats any other result as leaving.
    const std::string options = std::string(GetTextById(kTextTakeFitting)) + "\n" + GetTextById(kTextLeave);
    int32_t id = -1;
    OpenSelectWindow(&id, kTreasureWindow, 0, GetTextById(kTextQuestion), options.c_str(), nullptr);
    Windows().SetWindowParam(kTreasureWindow, 5);
    last = kTreasureWindow;
  } else if (m.state == kTreasureLeftBehind) {
    int32_t id = -1;
    OpenInfoWindow(&id, kTreasureWindow, 0, GetTextById(onlyItems ? kTextLeftItems : kTextLeftMixed), nullptr);
    last = kTreasureWindow;
  }
  // Holds back input for 10 frames, so the press that led here does not close the new window at
  // once.
  if (last != -1) WaitBeforeInput(last, 10);
}

// Adds a pair, to the maximum when `capped`; what was given goes to
// `granted` ("item ID xN (H held), ").
void Grant(const BASICDATA& r, const ItemPair& p, bool capped, std::string* granted) {
  // Ids of 0 and below are skipped here, since money and coins are paid in Finish from the stored
  // totals. Items excluded at the present story progress are withheld from search points.
  if (p.itemId <= 0 || Excluded(r, p.itemId)) return;
  int64_t n = p.count;
  if (capped) {
    const int64_t held = GetItemData().GetHeldCount(p.itemId), max = GetGameData().GetMaxItemCount(p.itemId);
    // With 95 held, a maximum of 99 and a pair of 10, n becomes 4.
    if (max < held + n) n = max - held;
  }
  if (n > 2147483647) n = 2147483647;
  GetItemData().AddCount(p.itemId, int32_t(n), true);
  // Counts what was given after the cap, not what the pair offered.
  if (r.type == 1) AddSearchItemTotal(n);
  *granted += "item " + std::to_string(p.itemId) + " x" + std::to_string(n) + " (" +
              std::to_string(GetItemData().GetHeldCount(p.itemId)) + " held), ";
}

// The money and coins, and the line saying what the box or point gave.
int32_t Finish(BASICDATA& r, MANAGEBASE& m, std::string granted) {
  if (m.moneyTotal > 0) GetGameData().AddDolm(m.moneyTotal);
  if (m.coinTotal > 0 && gHooks.addCoins) gHooks.addCoins(m.coinTotal);
  if (r.type == 0) r.opened = 1;
  // The money is reported after it has been added, so the held amount in the log already includes
  // it.
  if (m.moneyTotal > 0)
    granted += "money " + std::to_string(m.moneyTotal) + " (" + std::to_string(GetGameData().GetDolm()) + " held), ";
  if (m.coinTotal > 0) granted += "coins " + std::to_string(m.coinTotal) + ", ";
  // Each entry ends in a comma and a space, so the last two characters are cut off.
  granted = granted.empty() ? "nothing" : granted.substr(0, granted.size() - 2);
  DebugPrintf("treasure: %s %d %s: %s\n", r.type == 0 ? "box" : "point", int(r.id), r.type == 0 ? "opened" : "searched",
              granted.c_str());
  return 2;
}

// 0 wait, 1 finished without taking, 2 taken, 3 left (search).
int32_t TreasureGrantStep(BASICDATA& r, MANAGEBASE& m, const std::vector<ItemPair>& items) {
  // While the main window is open the player is still reading or choosing. In the left-behind
  // state the box task acts by itself, so there is nothing to do here.
  if (WindowOpen(kTreasureWindow) || m.state == kTreasureLeftBehind) return 0;
  switch (m.state) {
    case kTreasureAskNoRoom: {
      const int choice = Windows().GetLastSelectResult();
      Windows().CloseWindow(kTreasureNoRoomWindow);
      if (choice != 0) {
        // Leaving the items closes the box again. The box task waits for that motion before it
        // shows the notice, while a point answers 3 at once.
        if (r.type == 0) PlayBoxMotion(r, -1.0f);
        m.state = kTreasureLeftBehind;
        return r.type == 1 ? 3 : 0;
      }
      m.state = kTreasureTakeFitting;
      ShowTreasureItems(r, m, items);
      return 0;
    }
    case kTreasureTakeFitting: {
      std::string granted;
      for (const ItemPair& p : items) Grant(r, p, true, &granted);
      GetGameData().UpdateRates(1);
      return Finish(r, m, granted);
    }
    case kTreasureShowAndGrant:
      switch (m.subState) {
        case 0:
        case 1:
          // Waits until no window at all is open, so the coins follow the closed money window
          // instead of covering it.
          if (!Windows().HasWindows()) ShowValueGot(r, m, items, m.subState == 1);
          return 0;
        case 2:
          // Set before the call, so that the list opens once and the next step goes on to the
          // grant. If the call finds a pair without room, the state changes and the next step
          // handles the question instead.
          m.subState = 3;
          ShowTreasureItems(r, m, items);
          return 0;
        default: {
          std::string granted;
          // No cap is needed here, because this branch is reached when the pairs fitted or the box
          // gives everything.
          for (const ItemPair& p : items) Grant(r, p, false, &granted);
          GetGameData().UpdateRates(1);
          return Finish(r, m, granted);
        }
      }
    case kTreasureLeftBehindShown: return 1;
    default: return 0;
  }
}

void RaiseTreasureInterrupt(int32_t id, int32_t value, const std::vector<ItemPair>& items) {
  if (items.empty()) return;
  InterruptRecord& rec = gInterrupts[gNextInterrupt];
  gNextInterrupt = (gNextInterrupt + 1) % 16;
  rec = InterruptRecord{};
  rec.boxId = id;
  rec.value = value;
  // The record lists at most five pairs, and count tells how many entries of the arrays are
  // filled.
  rec.count = int32_t(items.size()) < kListMax ? int32_t(items.size()) : kListMax;
  for (int32_t i = 0; i < rec.count; ++i) {
    rec.ids[i] = items[size_t(i)].itemId;
    rec.counts[i] = int32_t(items[size_t(i)].count);
  }
  rec.code = kInterruptCode;
  // The record carries its own address, which stays valid because it lies in the static ring.
  rec.address = reinterpret_cast<uintptr_t>(&rec);
  RaiseScenarioInterrupt(kInterruptCode, &rec);
}

// The common way out for both kinds. It clears the shared record and lifts the control lock,
// without which the player would stay locked and no further box or point could start. The second
// task is killed too, so a fade cannot go on changing the state of a finished sequence.
void EndSequence(MANAGEBASE& m, TaskHandle task) {
  m.currentId = m.currentBit = -1;
  m.state = m.moneyTotal = m.coinTotal = m.taken = m.subState = 0;
  const TaskHandle own = task;
  m.task = 0;
  if (TaskIsAlive(&m.secondTask)) TaskKill(&m.secondTask);
  m.secondTask = 0;
  SetSystemFlag(kFlagControlLock, 0);
  TaskKill(&own);
}

bool MayGoOn(MANAGEBASE& m, TaskHandle task, bool* wait) {
  *wait = false;
  // Leaving the map ends the sequence for good, even during a pause or battle, while those two
  // alone just hold it. The fighter test comes last, so a missing fighter during a battle does not
  // end it.
  if (GetSystemFlag(kFlagReturnToTitle) || GetSystemFlag(kFlagMapLoading)) {
    EndSequence(m, task);
    return false;
  }
  if (GetSystemFlag(kFlagPaused) || GetSystemFlag(kFlagBattle)) {
    *wait = true;
    return false;
  }
  if (!GetGameData().HasActiveFighter()) {
    EndSequence(m, task);
    return false;
  }
  return true;
}

void StopPlayer() {
  const uint64_t player = GetPlayerCharaHandle();
  // Stops the horizontal movement alone; the vertical velocity is left as it is.
  if (CharaObject* o = GetCharaObject(&player)) o->velocity.x = o->velocity.z = 0;
}

// Draws the group of a point: a weighted pick among the groups that exist,
// again until the group holds a pair the draw may give. With no weight, or
// no group holding such a pair, nothing is drawn (false).
bool DrawGroup(SEARCHDATA& p) {
  // Each group owns the range between two neighbouring bounds. Weights 10 and 30 give bounds 0, 10
  // and 40, so a draw of 9 picks the first group and 10 the second.
  std::vector<int64_t> bounds{0};
  std::vector<int32_t> groups;
  for (int32_t j = 0; j < p.groupCount; ++j) {
    const FieldRow g = GetSearchBoxFile().GetGroup(p.id, j);
    // Missing groups take no range, which is why groups keeps the real index next to each range.
    if (!g) continue;
    bounds.push_back(bounds.back() + int64_t(g.U32(SearchGroupAt::kWeight)));
    groups.push_back(j);
  }
  const auto eligible = [&](int32_t group) {
    const int32_t n = int32_t(GetSearchBoxFile().GetGroupCount(p.id, group));
    for (int32_t k = 0; k < n; ++k) {
      const FieldRow item = GetSearchBoxFile().GetSubEntry(p.id, group, k);
      if (item && !IsSearchItemExcluded(item.I32(TreasureItemAt::kItemId))) return true;
    }
    return false;
  };
  const int64_t total = bounds.back();
  bool any = false;
  // The loop below ends only by finding an eligible group, so there must be one with a weight
  // above 0. A group of weight 0 has an empty range and is never picked.
  for (size_t i = 0; i < groups.size(); ++i) any = any || (bounds[i + 1] > bounds[i] && eligible(groups[i]));
  if (total <= 0 || !any) return false;
  for (;;) {
    const int64_t r = int64_t(std::rand()) % total;
    size_t pick = 0;
    while (!(bounds[pick] <= r && r < bounds[pick + 1])) ++pick;
    if (eligible(groups[pick])) {
      p.chosenGroup = groups[pick];
      return true;
    }
  }
}

}  // namespace

void SetTreasureSequenceHooks(const TreasureSequenceHooks& hooks) { gHooks = hooks; }

bool IsSearchItemExcluded(int32_t itemId) {
  const FieldRow row = GetSearchBoxManageFile().FindById(itemId);
  if (!row) return false;
  const int32_t progress = StoryProgress();
  // Both ends are included: a row {5, 2, 4} withholds item 5 while the story progress is 2, 3 or
  // 4. An item without a row is never withheld.
  return row.I32(4) <= progress && progress <= row.I32(8);
}

void OpenTreasureBox(int32_t id) {
  BOXMANAGE& m = GetBoxManage();
  // The checks come before any change, so a refused press neither stops the player nor sets the
  // control lock.
  if (m.state != 0 || TaskIsAlive(&m.task)) return;
  BOXDATA* b = FindBox(id);
  if (b == nullptr || GetPlayerCharaHandle() == 0) return;
  StopPlayer();
  SetSystemFlag(kFlagControlLock, 1);
  m.state = kTreasureOpening;
  m.currentId = b->id;
  m.currentBit = b->flagBit;
  if (b->gadget != 0) {
    // The motion is set back to its start before the gadget is released, so it does not run on
    // from its old position.
    PlayBoxMotion(*b, 1.0f);
    SetGadgetStopped(b->gadget, false);
  }
  TaskCreate(&m.task, 1, TaskGetTreasureBox, 128, IdData(id), "TaskGetTreasureBox");
}

void TaskGetTreasureBox(TaskHandle task) {
  BOXMANAGE& m = GetBoxManage();
  bool wait = false;
  if (!MayGoOn(m, task, &wait)) return;
  // The box is looked up anew at each step, as it may have been removed since the last one; the
  // sequence then ends cleanly through EndSequence.
  BOXDATA* b = FindBox(UserId(task));
  std::vector<ItemPair> items;
  if (b == nullptr || !CollectItems(*b, &items)) return EndSequence(m, task);
  switch (m.state) {
    case kTreasureOpening:
      if (!IsGadgetMotionDone(*b)) return;
      // A trapped box stays in the opening state during its battle. When TreasureTrapAfterBattle
      // has marked the trap as fought, this test passes at the next step and the items are shown.
      if (b->trapGroup == 0 || IsTrapFought(b->flagBit)) {
        m.subState = 0;
        m.state = kTreasureShowAndGrant;
        ShowTreasureItems(*b, m, items);
      } else if (!(gHooks.isBattleRunning && gHooks.isBattleRunning()) && gHooks.startTrapBattle) {
        const Vec3 at{b->x, b->y, b->z};
        DebugPrintf("treasure: box %d starts its trap battle (group %d, stage %d)\n", int(b->id), int(b->trapGroup),
                    int(b->trapStage));
        // The position is passed just for a box that has a gadget; otherwise the hook receives
        // null.
        gHooks.startTrapBattle(b->trapGroup, b->trapStage, b->gadget != 0 ? &at : nullptr);
        ScenarioSuspend(4, 0);
      }
      return;
    case kTreasureLeftBehind:
      // The box must have finished closing before the notice appears and the gadget is stopped.
      // The next step then gets 1 from TreasureGrantStep and ends without setting the flag, so the
      // box can be opened again.
      if (!IsGadgetMotionDone(*b)) return;
      ShowTreasureItems(*b, m, items);
      if (b->gadget != 0) SetGadgetStopped(b->gadget, true);
      m.state = kTreasureLeftBehindShown;
      return;
    case kTreasureClosing:
      if (IsGadgetMotionDone(*b)) EndSequence(m, task);
      return;
    case kTreasureFinishing: {
      // Kept in a local because DeleteTreasure may invalidate b. Anything that needs the box has
      // to come before that call.
      const int32_t id = b->id;
      SetTreasureFlag(b->flagBit, true);
      SetBoxScopeActive(id, false);
      // The interrupt is raised just for pairs that were really taken.
      if (m.taken && (b->type == 0 || b->type == 1) && (b->flags & kRaiseInterrupt) != 0)
        RaiseTreasureInterrupt(id, 0, items);
      if ((b->type == 0 && (b->flags & kDeleteAfterTaking) != 0) || b->type == 1) DeleteTreasure(id);
      return EndSequence(m, task);
    }
    default: break;
  }
  // The remaining states share the grant step; 0 means waiting, so the task simply runs again.
  const int32_t r = TreasureGrantStep(*b, m, items);
  if (r == 0) return;
  if (r == 1) return EndSequence(m, task);
  if (r == 2) {
    m.taken = 1;
    if (gHooks.closeItemInfo) gHooks.closeItemInfo();
  }
  m.state = kTreasureFinishing;
}

// Result 0 records the win, and the waiting task then goes on to the items. Result 2 closes the
// box and clears the trap flag, so the trap is met again next time; other results change nothing.
void TreasureTrapAfterBattle(int32_t result) {
  BOXMANAGE& m = GetBoxManage();
  if (result == 0) {
    SetTrapFought(m.currentBit, true);
  } else if (result == 2) {
    m.state = kTreasureClosing;
    if (BOXDATA* b = FindBox(m.currentId)) PlayBoxMotion(*b, -1.0f);
    SetTrapFought(m.currentBit, false);
  }
}

void StartSearchSequence(int32_t id) {
  SEARCHMANAGE& m = GetSearchManage();
  if (m.state != 0 || TaskIsAlive(&m.task)) return;
  StopPlayer();
  SetSystemFlag(kFlagControlLock, 1);
  m.state = kTreasureOpening;
  m.currentId = id;
  m.currentBit = -1;
  TaskCreate(&m.task, 1, TaskGetSearchBox, 128, IdData(id), "TaskGetSearchBox");
}

void TaskGetSearchBox(TaskHandle task) {
  SEARCHMANAGE& m = GetSearchManage();
  if (GetSystemFlag(kFlagPaused)) return;
  if (GetSystemFlag(kFlagReturnToTitle) || GetSystemFlag(kFlagMapLoading)) return EndSequence(m, task);
  if (GetSystemFlag(kFlagBattle)) return;
  if (!GetGameData().HasActiveFighter()) return EndSequence(m, task);
  SEARCHDATA* p = FindSearchPoint(UserId(task));
  if (p == nullptr) return EndSequence(m, task);
  const int32_t bit = p->flagBit;
  const bool tracked = bit >= 0 && bit < kSearchBits;
  std::vector<ItemPair> items;
  switch (m.state) {
    case kTreasureOpening:
      if (tracked && GetSearchUsesLeft(bit) == 0)
        SetSearchUsesLeft(bit, std::rand() % (p->maxUses > 1 ? p->maxUses : 1) + 1);
      // Pairs on the stack are already decided, so a group is drawn just for points that take
      // theirs from the file.
      if (!(p->itemStackIndex != -1 && p->itemCount != 0)) {
        if (!IsSearchBoxFileReady() || !DrawGroup(*p)) return EndSequence(m, task);
      }
      if (!CollectItems(*p, &items)) return EndSequence(m, task);
      m.subState = 0;
      m.state = kTreasureShowAndGrant;
      ShowTreasureItems(*p, m, items);
      return;
    case kSearchNotice:
      if (WindowOpen(kTreasureWindow)) return;
      // The first pass opens the notice and waits. Once it is closed, the flag sends the sequence
      // back to kTreasureFinishing, which this time runs through.
      if (!gSearchNoticeShown) {
        int32_t id = -1;
        OpenInfoWindow(&id, kTreasureWindow, 0, GetTextById(kTextSearchNotice), nullptr);
        WaitBeforeInput(kTreasureWindow, 30);
        gSearchNoticeShown = true;
        return;
      }
      m.state = kTreasureFinishing;
      return;
    case kTreasureFinishing:
      if (!gSearchNoticeShown) {
        m.state = kSearchNotice;
        return;
      }
      // A search at a point on or below the ground raises game flag 30.
      if (EffectObjectIsActive(p->gadget) && p->y <= 0) SetAchievementFlag(kSearchBelowGroundFlag, 1);
      // A point with uses left stays in the field for another search; a spent or untracked one is
      // removed.
      if (!tracked || GetSearchUsesLeft(bit) == 0) {
        DebugPrintf("treasure: point %d spent\n", int(p->id));
        RemoveSearchEntry(p->id);
      }
      return EndSequence(m, task);
    default: break;
  }
  if (!CollectItems(*p, &items)) return EndSequence(m, task);
  const int32_t r = TreasureGrantStep(*p, m, items);
  if (r == 0) return;
  if (r == 2) {
    // A use is spent only when something was taken; leaving the items (3) costs none.
    if (tracked) SetSearchUsesLeft(bit, GetSearchUsesLeft(bit) - 1);
    if (gHooks.closeItemInfo) gHooks.closeItemInfo();
  }
  if (tracked && GetSearchUsesLeft(bit) > 0) {
    m.state = kTreasureFinishing;
  } else if (m.state != kTreasureLeftBehindShown) {
    SetSearchExhausted(bit, true);
    m.state = kTreasureLeftBehindShown;
    TaskCreate(&m.secondTask, 1, TaskFadeSearch, 128, IdData(p->id), "TaskFadeSearch");
  } else if (r == 3) {
    m.state = kTreasureFinishing;
  }
}

void TaskFadeSearch(TaskHandle task) {
  if (GetSystemFlag(kFlagPaused)) return;
  SEARCHMANAGE& m = GetSearchManage();
  SEARCHDATA* p = FindSearchPoint(UserId(task));
  // Starts as true, so a point that is gone or has no active model ends the fade at once instead
  // of holding the sequence.
  bool done = true;
  if (p != nullptr && p->manageRow != -1 && EffectObjectIsActive(p->gadget)) {
    if (EffectObjectRecord* r = EffectObjectLock(p->gadget)) {
      if (r->arg.colour[3] > 0.0f) {
        // Steps of 0.02 take a value of 1 to 0 in about 50 runs of this task.
        r->arg.colour[3] -= kFadeStep;
        done = r->arg.colour[3] <= 0.0f;
      }
      MutexUnlock(&r->lock);
    }
    EffectChildIterator it;
    for (EffectChildIteratorBegin(&it, p->gadget); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it)) {
      const uint64_t child = EffectChildIteratorHandle(&it);
      if ((child >> 48) != 2) continue;  // borrowed models
      if (EffectParam* e = SceneObjectGetParams(child)) {
        e->flags |= 0x800;
        e->colour[3] -= kFadeStep;
      }
    }
  }
  if (!done) return;
  // This is what lets the waiting search task finish and remove the point.
  m.state = kTreasureFinishing;
  const TaskHandle own = task;
  // The handle is cleared before the task ends itself, so EndSequence finds no second task to
  // kill.
  if (m.secondTask == task) m.secondTask = 0;
  TaskKill(&own);
}

bool TreasureBoxScopeCallback(uint64_t scope, ScopeEvent* event) {
  if (event != nullptr && event->code == kScopeAct && CSysInput::IsActionPressed(15))
    OpenTreasureBox(int32_t(uint32_t(ScopeGetUserData(scope))));
  return false;
}

bool SearchScopeCallback(uint64_t scope, ScopeEvent* event) {
  if (event != nullptr && event->code == kScopeAct && CSysInput::IsActionPressed(15) && GetSearchManage().state == 0)
    StartSearchSequence(int32_t(uint32_t(ScopeGetUserData(scope))));
  return false;
}
