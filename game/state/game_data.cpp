// The game data's operations, its save callbacks and its per-frame tick.
#include "game/state/game_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "engine/math.h"
#include "game/online/game_flags.h"
#include "game/state/cook_data.h"
#include "game/state/item_data.h"
#include "game/state/pc_status.h"
#include "game/state/status_hooks.h"
#include "gfx/model/chara_object.h"

namespace game::state {
namespace {

// Holds the state of one play-through in a single CGameData record: party, money, items, books,
// records, meals and over-limits points. Its data member is copied byte for byte to and from the
// PARTY_DATA save block, while the members beside it are reset or derived again. Many setters
// clamp their value and raise achievement flags at thresholds, so writing a field directly skips
// both. Tables and services are reached through gItemSource and gHooks, and a missing one reads as
// no data. GameDataReset registers the save blocks and sets the starting values, and FrameTick
// then advances the timers.
ItemColumnsSource gItemSource = nullptr;
GameDataHooks gHooks;

// out is filled with defaults before the lookup, so a caller may read the columns even after a
// false result, as GetMaxItemCount does.
bool Item(int32_t id, ItemColumns* out) {
  *out = ItemColumns{};
  return id > 0 && id < kItemIds && gItemSource && gItemSource(id, out);
}

// Guards indexing into held and accepts id 0, which Item refuses.
bool ItemId(int32_t id) { return id >= 0 && id < kItemIds; }
}  // namespace

bool GetItemColumns(int32_t id, ItemColumns* out) { return Item(id, out); }

namespace {
// Character ids start at 1; masks and arrays use id - 1.
bool CharId(int32_t id) { return id >= 1 && id <= 9; }

template <size_t N>
bool TestBit(const uint32_t (&set)[N], int32_t bit) {
  // The range test runs first, so a bad index never reaches the array. Bit 37 is bit 5 of word 1.
  return bit >= 0 && bit < int32_t(N * 32) && ((set[bit / 32] >> (bit % 32)) & 1);
}
template <size_t N>
void PutBit(uint32_t (&set)[N], int32_t bit, bool on) {
  if (bit < 0 || bit >= int32_t(N * 32)) return;
  if (on)
    set[bit / 32] |= 1u << (bit % 32);
  else
    set[bit / 32] &= ~(1u << (bit % 32));
}
template <size_t N>
void ClearBits(uint32_t (&set)[N], int32_t count) {
  for (int32_t b = 0; b < count; ++b) PutBit(set, b, false);
}

void Raise(int32_t flag) { SetAchievementFlag(flag, 1); }
// Takes 64 bits so that callers can add two 32-bit values without overflow before the clamp.
int32_t ClampCounter(int64_t v) { return int32_t(std::clamp<int64_t>(v, 0, kCounterMax)); }

}  // namespace

void SetItemColumnsSource(ItemColumnsSource source) { gItemSource = source; }
void SetGameDataHooks(const GameDataHooks& hooks) { gHooks = hooks; }
const GameDataHooks& GetGameDataHooks() { return gHooks; }

}  // namespace game::state

using namespace game::state;

int32_t ClampInt(int32_t value, int32_t low, int32_t high) { return value > high ? high : value < low ? low : value; }

CGameData& GetGameData() {
  // Starts all zero; the party, leader and control modes get their starting values from
  // ResetFields.
  static CGameData record{};
  return record;
}

// ---- party ----------------------------------------------------------------

int32_t CGameData::GetPartyCount() const {
  // The party array is packed from the front and the first 0 ends it; the loops over members rely
  // on this.
  int32_t n = 0;
  while (n < 9 && data.party[n] != 0) ++n;
  return n;
}

void CGameData::RecoverParty(int32_t percent) {
  const int32_t n = GetPartyCount();
  for (int32_t i = 0; i < n; ++i)
    if (CPCStatus* pc = GetPartyMemberStatus(i)) pc->Recover(percent);
}

void CGameData::RecomputeParty() {
  const int32_t n = GetPartyCount();
  for (int32_t i = 0; i < n; ++i)
    if (CPCStatus* pc = GetPartyMemberStatus(i)) pc->Recompute(true, true);
}

// Looks at the first four positions. If one of those members has skill 444 active, members without
// it no longer count: one with it at 0 HP beside one without it at 500 HP gives false.
bool CGameData::HasActiveFighter() const {
  const int32_t n = std::min(GetPartyCount(), 4);
  // The statuses are gathered in a first pass because the second needs to know about skill 444 for
  // the whole group.
  const CPCStatus* front[4] = {};
  bool anyWith444 = false;
  for (int32_t i = 0; i < n; ++i) {
    front[i] = GetPartyMemberStatus(i);
    anyWith444 = anyWith444 || (front[i] && front[i]->IsSkillActive(444));
  }
  for (int32_t i = 0; i < n; ++i) {
    const CPCStatus* pc = front[i];
    if (!pc || (anyWith444 && !pc->IsSkillActive(444))) continue;
    if (pc->GetHp() > 0 && !pc->TestAilment(8)) return true;
  }
  return false;
}

namespace {
// The first member in party order with the skill active decides, so several holders do not add up.
// A table value of 150 gives 1.5, and no holder gives 1.
float PartySkillFactor(const CGameData& g, int32_t skill) {
  const int32_t n = g.GetPartyCount();
  for (int32_t i = 0; i < n; ++i) {
    const CPCStatus* pc = g.GetPartyMemberStatus(i);
    if (!pc || !pc->IsSkillActive(skill)) continue;
    // A value that is not a finite number (a damaged table) gives no factor.
    const float factor = FindSkill(skill).Float(SkillWords::kValue1) * 0.01f;
    return std::isfinite(factor) ? factor : 1.0f;
  }
  return 1.0f;
}
}  // namespace

float CGameData::GetPartySkillFactorA() const { return PartySkillFactor(*this, 301); }
float CGameData::GetPartySkillFactorB() const { return PartySkillFactor(*this, 300); }

const char* CGameData::GetLeaderModelName() const {
  const CPCStatus* leader = GetPCStatus(int32_t(data.leader));
  return leader ? leader->GetModelName().c_str() : nullptr;
}

bool CGameData::IsInParty(int32_t id) const { return id != 0 && GetPartyPosition(id) < 9; }

// Returns 9, one past the last position, for a character who is not in the party.
int32_t CGameData::GetPartyPosition(int32_t id) const {
  const int32_t n = GetPartyCount();
  for (int32_t i = 0; i < n; ++i)
    if (int32_t(data.party[i]) == id) return i;
  return 9;
}

int32_t CGameData::GetPartyMember(int32_t position) const {
  return position >= 0 && position < 9 ? int32_t(data.party[position]) : 0;
}

// Changes who leads and leaves the party order as it is; a non-member is ignored.
void CGameData::SetPartyTop(int32_t id) {
  if (IsInParty(id)) data.leader = uint32_t(id);
}

// 10 means no leader or a leader outside the party, unlike the 9 of GetPartyPosition.
int32_t CGameData::GetLeaderPosition() const {
  if (data.leader == 0) return 10;
  const int32_t p = GetPartyPosition(int32_t(data.leader));
  return p < 9 ? p : 10;
}

void CGameData::PartyIn(int32_t id) {
  // Unknown ids and members already present change nothing, so the array holds no duplicates.
  if (!CharId(id) || IsInParty(id)) return;
  const int32_t n = GetPartyCount();
  if (n >= 9) return;
  data.party[n] = uint32_t(id);
  // The first to join an empty party also becomes its leader.
  if (n == 0) {
    data.leader = uint32_t(id);
    if (gHooks.requestPcModelRefresh) gHooks.requestPcModelRefresh(0);
  }
  // PartyOut leaves this bit set, so the mask remembers who has joined, not who is present.
  data.joinedMask |= 1u << (id - 1);
  RecomputeParty();
}

// An id outside the party removes nobody, but the leader is still replaced if it was that id.
bool CGameData::PartyOut(int32_t id) {
  const int32_t oldLeader = int32_t(data.leader);
  const int32_t p = IsInParty(id) ? GetPartyPosition(id) : 9;
  if (p < 9) {
    // Closes the gap and clears the last slot, which keeps the array packed and ended by 0.
    for (int32_t i = p; i < 8; ++i) data.party[i] = data.party[i + 1];
    data.party[8] = 0;
  }
  if (id == oldLeader) {
    // The lead passes to the first member other than 7: when 1 leaves {1, 7, 3}, 3 leads. If 7 is
    // the only one left it takes over, and an empty party has leader 0.
    uint32_t next = data.party[0];
    for (int32_t i = 0; i < GetPartyCount(); ++i) {
      if (data.party[i] != 7) {
        next = data.party[i];
        break;
      }
    }
    data.leader = next;
    if (gHooks.requestPcModelRefresh) gHooks.requestPcModelRefresh(0);
  }
  RecomputeParty();
  // True tells the caller that the lead was passed on.
  return id == oldLeader;
}

void CGameData::SetPartyOrder(int32_t position, int32_t id) {
  if (position < 0 || position >= 9 || !IsInParty(id)) return;
  const int32_t from = GetPartyPosition(id);
  // A swap, not an insertion: the member at the target position moves to the old place of id and
  // the others stay.
  std::swap(data.party[from], data.party[position]);
}

// Character n sets bit n - 1, so a party of 1 and 4 gives 9. Other values are left out to keep the
// shift in range.
uint32_t CGameData::GetPartyMask() const {
  uint32_t mask = 0;
  for (uint32_t id : data.party)
    if (id >= 1 && id <= 9) mask |= 1u << (id - 1);
  return mask;
}

void CGameData::PushOrder(int32_t slot) {
  if (slot < 0 || slot > 2) return;
  for (int i = 0; i < 9; ++i) data.orderSlots[slot][i] = int32_t(data.party[i]);
}

// Members who left since PushOrder are skipped and the later ones move up; those who joined since
// end up behind. Saved {1, 2, 3} with a present party of {4, 3, 1} becomes {1, 3, 4}.
void CGameData::PopOrder(int32_t slot, uint32_t flags) {
  if (slot < 0 || slot > 2) return;
  int32_t skipped = 0;
  for (int32_t i = 0; i < 9 && data.orderSlots[slot][i] != 0; ++i) {
    const int32_t id = data.orderSlots[slot][i];
    if (IsInParty(id))
      SetPartyOrder(i - skipped, id);
    else
      ++skipped;
  }
  // Bit 0 of flags keeps the saved order for another PopOrder.
  if (!(flags & 1)) std::memset(data.orderSlots[slot], 0, sizeof data.orderSlots[slot]);
}

void CGameData::SetControlMode(int32_t position, int32_t mode) {
  if (position >= 0 && position < 4) data.controlModes[position] = mode;
}
int32_t CGameData::GetControlMode(int32_t position) const {
  return position >= 0 && position < 4 ? data.controlModes[position] : 0;
}
int32_t CGameData::CycleControlMode(int32_t position) {
  if (position < 0 || position >= 4) return 0;
  // Adding 2 modulo 3 steps backwards: 0, 2, 1, 0.
  return data.controlModes[position] = (data.controlModes[position] + 2) % 3;
}

void CGameData::SetFormationValue(int32_t slot, int32_t index) {
  if (slot >= 0 && slot < 3) data.strategySelection[slot] = index;
}
int32_t CGameData::GetFormationValue(int32_t slot) const {
  return slot >= 0 && slot < 3 ? data.strategySelection[slot] : 0;
}

void CGameData::SetStrategyName(int32_t index, const char* text) {
  if (index < 0 || index >= 32 || !text) return;
  char* name = data.strategyNames[index];
  // At most 63 bytes are taken, which leaves room for the terminator; zeroing the rest removes
  // what remained of a longer old name.
  const size_t n = strnlen(text, 63);
  std::memcpy(name, text, n);
  std::memset(name + n, 0, 64 - n);
}

// The player's own name comes first, then the default text from the hooks, then an empty string,
// so the result is not null.
const char* CGameData::GetStrategyName(int32_t index) const {
  if (index < 0 || index >= 32) return "";
  if (data.strategyNames[index][0]) return data.strategyNames[index];
  const uint32_t textId = gHooks.strategyDefaultName ? gHooks.strategyDefaultName(index) : 0;
  const char* text = gHooks.textById && textId ? gHooks.textById(textId) : nullptr;
  return text ? text : "";
}

int32_t CGameData::ClearFirstStrategyName() {
  std::memset(data.strategyNames[0], 0, 64);
  return 0;
}

// With the name emptied, GetStrategyName shows the default again; then the preset's eight values
// are copied to each of the nine characters.
void CGameData::ResetStrategy(int32_t index) {
  if (index < 0 || index >= 32) return;
  std::memset(data.strategyNames[index], 0, 64);
  int32_t value = 0;
  // Asks for the first value as a probe: without a preset for this index the characters keep their
  // settings.
  if (!gHooks.strategyPreset || !gHooks.strategyPreset(index, 1, 0, &value)) return;
  for (int32_t k = 1; k <= 9; ++k)
    for (int32_t j = 0; j < 8; ++j)
      if (gHooks.strategyPreset(index, k, j, &value)) ::GetPCStatus(k)->SetStrategyValue(index, j, value);
}

void CGameData::SetBattleOption(int32_t option) {
  battleOption = option;
  // Option 3 is not remembered here, so regularBattleOption still holds the last other choice.
  if (option != 3) regularBattleOption = option;
}

// ---- time, money, grade ----------------------------------------------------

void CGameData::AddPlayFrame() {
  ++data.playTime;
  ++data.runTime;
  ++framesSinceLoad;
  // The test is >=, so a loaded game already past the mark raises the flag on its next counted
  // frame.
  if (data.playTime >= 21600000) Raise(34);
}

void CGameData::FrameTick() {
  // 0 means no record yet. runTime grows from frame to frame, so once the game is cleared later
  // frames cannot beat the time stored first.
  if (data.cleared != 0 && (data.bestClearTime == 0 || data.bestClearTime > data.runTime))
    data.bestClearTime = data.runTime;
  // A pause stops these counters unless kFlagNoAutoResume is set.
  if (!GetSystemFlag(kFlagPaused) || GetSystemFlag(kFlagNoAutoResume)) {
    AddPlayFrame();
    ++data.framesSinceCooking;
    CountSpecialPartyFrame(IsSpecialPartyFormed());
  }
  // The player's movement this frame adds to the walked distance.
  if (GetSystemFlag(kFlagFieldControllable))
    if (const CharaObject* player = GetCharaObject(&FocusCharaHandle)) AddWalkDistance(Vec3Length(&player->velocity));
  // -1 marks the counter as switched off; SetWorldPlace starts it again for a new place.
  if (GetSystemFlag(kFlagFieldControllableAny) && data.placeCounter != -1) ++data.placeCounter;
}

// Unlike AddDolm, this counts nothing as spent and raises no achievement.
void CGameData::SetDolm(int32_t amount) {
  data.money = ClampInt(amount, 0, kCounterMax);
  if (data.highestMoney < amount) data.highestMoney = amount;
  data.highestMoney = ClampInt(data.highestMoney, 0, kCounterMax);
  data.moneySpent = ClampInt(data.moneySpent, 0, kCounterMax);
}

void CGameData::AddDolm(int32_t amount) {
  // The sums are kept in 64 bits and clamped when stored, so no step can overflow.
  const int64_t money = int64_t(data.money) + amount;
  int64_t spent = data.moneySpent;
  // The full amount counts as spent even when less was held: with 100 in hand, -150 leaves 0 and
  // adds 150.
  if (amount < 0) spent -= amount;
  int64_t highest = data.highestMoney;
  if (highest < money) highest = money;
  data.money = ClampCounter(money);
  data.moneySpent = ClampCounter(spent);
  data.highestMoney = ClampCounter(highest);
  if (amount > 0 && data.money >= 10000000) Raise(42);
  if (amount < 0 && data.moneySpent >= 10000000) Raise(41);
}

void CGameData::SetGrade(float value) { data.grade = std::clamp(value, 0.0f, 99999.0f); }
// Returns the grade after clamping, which can be less than the plain sum.
float CGameData::AddGrade(float value) {
  SetGrade(data.grade + value);
  return data.grade;
}
void CGameData::SetBestGrade(float value) { data.bestGrade = std::clamp(value, 0.0f, 1e9f); }

// Some bonuses exclude each other, and switching one on clears its rivals. 12 and 14 may be on
// together but not with 15 to 21, 38 or 39. Switching one off touches no other bit.
void CGameData::SetGradeBonus(int32_t bit, bool on) {
  if (bit < 0 || bit >= 160) return;
  if (on) {
    auto clear = [this](std::initializer_list<int32_t> bits) {
      for (int32_t b : bits) PutBit(data.gradeBonus, b, false);
    };
    if (bit == 12 || bit == 14) clear({15, 16, 17, 18, 19, 20, 21, 38, 39});
    if ((bit >= 15 && bit <= 21) || bit == 38 || bit == 39) clear({12, 14});
    // The group includes the bit itself, which is why PutBit comes last: setting 23 clears 22 and
    // 23, then sets 23.
    if (bit == 22 || bit == 23) clear({22, 23});
    if (bit == 24 || bit == 25) clear({24, 25});
    if (bit == 28 || bit == 29 || bit == 30 || bit == 33) clear({28, 29, 30, 33});
  }
  PutBit(data.gradeBonus, bit, on);
}

bool CGameData::TestGradeBonus(int32_t bit) const { return TestBit(data.gradeBonus, bit); }

// Reads the cleared field straight from a save image without loading it, so the current game is
// untouched. A missing block gives 0.
int32_t CGameData::GetLoadedClearFlag(const uint8_t* image, size_t size) {
  const uint8_t* block = nullptr;
  uint32_t blockSize = 0;
  if (!FindSaveBlock("PARTY_DATA", &block, &blockSize, image, size)) return 0;
  constexpr uint32_t at = offsetof(PartyData, cleared);
  // A block too short to contain the field also gives 0.
  return blockSize >= at + 4 ? int32_t(base::LoadU32LE(block + at)) : 0;
}

// Returns the record from before the call, with 0 for none, so the caller can tell whether frames
// beat it.
uint32_t CGameData::KeepBestClearTime(uint32_t frames) {
  const uint32_t old = data.bestClearTime;
  if (old == 0 || frames < old) data.bestClearTime = frames;
  return old;
}

// ---- items ------------------------------------------------------------------

int32_t CGameData::GetItemCount(int32_t id) const { return ItemId(id) ? data.held[id] : 0; }

int32_t CGameData::GetMaxItemCount(int32_t id) const {
  ItemColumns c;
  Item(id, &c);
  if (c.kind == 9) return 99;
  // Kinds 10 and 11 are held once each, with 1568 as the exception.
  if (c.kind == 10 || c.kind == 11) return id == 1568 ? 15 : 1;
  // Grade bonus 1 lifts the ordinary limit from 15 to 99.
  return TestGradeBonus(1) ? 99 : 15;
}

void CGameData::SetItemCount(int32_t id, int32_t count) {
  if (!ItemId(id)) return;
  // The limit depends on the grade bonus at the time of the call; counts already stored are not
  // cut when the bonus changes.
  count = ClampInt(count, 0, GetMaxItemCount(id));
  if (count > 0) {
    // The mark stays when the count later drops to 0.
    MarkItemEverHeld(id);
    // Holding one of these three items also opens its battle book entry, for example 15 for item
    // 705.
    const int32_t entry = id == 705 ? 15 : id == 706 ? 16 : id == 1757 ? 30 : -1;
    if (entry >= 0) SetBattleBookBit(entry, true);
  }
  data.held[id] = count;
}

// Returns the part that could not be applied: 14 held, a limit of 15 and a delta of 3 give 17 - 15
// = 2. Taking 5 from 2 gives -3.
int32_t CGameData::AddItemCount(int32_t id, int32_t delta) {
  if (!ItemId(id)) return 0;
  const int64_t wanted = int64_t(data.held[id]) + delta;
  SetItemCount(id, int32_t(std::clamp<int64_t>(wanted, INT32_MIN, INT32_MAX)));
  // The rate walks the whole item table, so it is tested last, after item 657 is known to be held.
  if (delta > 0 && GetItemCount(657) > 0 && GetItemCollectionRate() == 100) Raise(51);
  return int32_t(std::clamp<int64_t>(wanted - data.held[id], INT32_MIN, INT32_MAX));
}

// Items that are not collectable are not marked, which keeps them out of the collection rate.
void CGameData::MarkItemEverHeld(int32_t id) {
  ItemColumns c;
  if (Item(id, &c) && c.collectable) PutBit(data.everHeld, id, true);
}

bool CGameData::IsItemEverHeld(int32_t id) const {
  ItemColumns c;
  return Item(id, &c) && c.collectable && TestBit(data.everHeld, id);
}

int32_t CGameData::GetItemCollectionRate() const {
  int32_t collectable = 0, held = 0;
  ItemColumns c;
  for (int32_t id = 1; id < kItemIds; ++id) {
    if (!Item(id, &c) || !c.collectable) continue;
    ++collectable;
    held += TestBit(data.everHeld, id);
  }
  // Division rounds down, so 199 of 200 gives 99 and 100 means every collectable item.
  return collectable ? held * 100 / collectable : 0;
}

void CGameData::SetItemUsed(int32_t id, bool on) { PutBit(data.usedBits, id, on); }
bool CGameData::IsItemUsed(int32_t id) const { return TestBit(data.usedBits, id); }
void CGameData::SetItemDelivered(int32_t id, bool on) { PutBit(data.deliveredBits, id, on); }

// The check has a side effect: a complete set raises its achievement.
bool CGameData::IsItemSetComplete() {
  ItemColumns c;
  for (int32_t id = 1; id < kItemIds; ++id)
    if (Item(id, &c) && c.setMarker && c.category == 10 && data.held[id] <= 0) return false;
  Raise(48);
  return true;
}

// The copy lives in heldBackup, outside data, so it is not part of the save block.
void CGameData::PushItemCounts() {
  ItemColumns c;
  for (int32_t id = 1; id < kItemIds; ++id)
    if (Item(id, &c) && c.clearMarker) heldBackup[id] = data.held[id];
}

void CGameData::PopItemCounts() {
  ItemColumns c;
  // Writes the counts back directly, without the clamp and the ever-held mark of SetItemCount.
  for (int32_t id = 1; id < kItemIds; ++id)
    if (Item(id, &c) && c.clearMarker) data.held[id] = heldBackup[id];
}

bool CGameData::IsItemBookBit(int32_t id, int32_t entry) const {
  return entry >= 0 && entry < 3 && TestBit(data.itemBookBits[entry], id);
}
void CGameData::SetItemBookBit(int32_t id, int32_t entry) {
  if (entry >= 0 && entry < 3) PutBit(data.itemBookBits[entry], id, true);
}

// ---- books ------------------------------------------------------------------

namespace {
// -1 no record, 0 not listed, 1 listed.
int32_t EnemyListing(int32_t id) { return gHooks.enemyListing ? gHooks.enemyListing(id) : -1; }
}  // namespace

void CGameData::SetEnemyBookBit(int32_t id) {
  if (id < 0 || id >= 33 * 32) return;
  PutBit(data.monsterBookBits, id, true);
  // The rate is worked out anew after each mark, so the flag rises with the entry that completes
  // the book.
  if (GetEnemyBookRate() == 100) Raise(50);
}

bool CGameData::IsEnemyBookMarked(int32_t id) const {
  // An enemy with no record (-1) still passes; one whose record says not listed (0) is refused
  // whatever its bit says.
  return EnemyListing(id) != 0 && TestBit(data.monsterBookBits, id);
}

int32_t CGameData::GetEnemyBookRate() const {
  // Both hooks are needed; with either missing the table counts as empty.
  const int32_t rows = gHooks.enemyRowCount && gHooks.enemyRow ? gHooks.enemyRowCount() : 0;
  int32_t listedRows = 0, marked = 0;
  for (int32_t i = 0; i < rows; ++i) {
    int32_t id = 0;
    bool listed = false;
    if (!gHooks.enemyRow(i, &id, &listed) || !listed) continue;
    ++listedRows;
    marked += IsEnemyBookMarked(id);
  }
  // No listed row: an empty book, a rate of 0.
  return listedRows ? marked * 100 / listedRows : 0;
}

void CGameData::SetEnemyEncountered(int32_t id) { PutBit(data.encounteredBits, id, true); }

bool CGameData::IsEnemyEncountered(int32_t id) const {
  return EnemyListing(id) != 0 && TestBit(data.encounteredBits, id);
}

// Bit 0 of flags refreshes the enemy book rate and bit 1 the item rate; the load passes 3 for
// both.
void CGameData::UpdateRates(uint32_t flags) {
  if (flags & 1) storedEnemyBookRate = GetEnemyBookRate();
  if (flags & 2) storedItemRate = GetItemCollectionRate();
}

void CGameData::SetBattleBookBit(int32_t bit, bool on) {
  if (bit < 0 || bit >= 9 * 32) return;
  if (!on) {
    PutBit(data.battleBookBits, bit, false);
  } else if (!TestBit(data.battleBookBits, bit)) {
    // The last entry changes when a bit is newly set, so marking a known entry again does not make
    // it the latest.
    PutBit(data.battleBookBits, bit, true);
    data.lastBattleBookBit = bit;
  }
}
bool CGameData::IsBattleBookBit(int32_t bit) const { return TestBit(data.battleBookBits, bit); }

void CGameData::SetWorldMapBit(int32_t bit) {
  if (bit < 0 || bit >= 9 * 32) return;
  PutBit(data.worldMapBits, bit, true);
  // Unlike the battle book, a repeated visit also becomes the latest.
  data.lastWorldMapBit = bit;
}
bool CGameData::IsWorldMapBit(int32_t bit) const { return TestBit(data.worldMapBits, bit); }

void CGameData::SetChatSeen(int32_t index, bool on) {
  // -1 sets or clears all 1024 bits at once and skips the achievement check.
  if (index == -1) {
    for (int32_t b = 0; b < 1024; ++b) PutBit(data.skitBits, b, on);
    return;
  }
  if (index < 0 || index >= 1024) return;
  PutBit(data.skitBits, index, on);
  if (GetChatRate() >= 100.0f) Raise(44);
}
bool CGameData::IsChatSeen(int32_t index) const { return TestBit(data.skitBits, index); }
float CGameData::GetChatRate() const { return gHooks.chatCompletionRate ? gHooks.chatCompletionRate() : 0.0f; }

// ---- places -----------------------------------------------------------------

void CGameData::SetWorldPlace(int32_t id) {
  // A different place restarts the counter, even from -1; setting the same place again lets it run
  // on.
  if (id != data.worldPlace) data.placeCounter = 0;
  data.worldPlace = id;
  const int32_t rows = gHooks.worldRowCount && gHooks.worldRow ? gHooks.worldRowCount() : 0;
  for (int32_t i = 0; i < rows; ++i) {
    int32_t rowId = 0, region = 0;
    if (gHooks.worldRow(i, &rowId, &region) && rowId == id) {
      // If no row matches, sceneKind keeps the value of the previous place.
      sceneKind = region;
      break;
    }
  }
}

// On the world map the answer is 0, but the stored place stays for when the party leaves it.
int32_t CGameData::GetWorldPlace() const { return GetSystemFlag(kFlagWorldMap) ? 0 : data.worldPlace; }
int32_t CGameData::GetSceneKind() const { return GetSystemFlag(kFlagWorldMap) ? 3 : sceneKind; }

void CGameData::AddPlaceCounter(int32_t delta) {
  if (data.placeCounter != -1)
    data.placeCounter = int32_t(std::clamp<int64_t>(int64_t(data.placeCounter) + delta, INT32_MIN, INT32_MAX));
}

// Region 0 counts all regions. Rows with id 0 or 2 are left out of both numbers.
int32_t CGameData::GetWorldMapRate(int32_t region) const {
  const int32_t rows = gHooks.worldRowCount && gHooks.worldRow ? gHooks.worldRowCount() : 0;
  int32_t counted = 0, visited = 0;
  for (int32_t i = 0; i < rows; ++i) {
    int32_t id = 0, rowRegion = 0;
    if (!gHooks.worldRow(i, &id, &rowRegion) || id == 0 || id == 2) continue;
    if (region != 0 && rowRegion != region) continue;
    ++counted;
    visited += IsWorldMapBit(id);
  }
  // No qualifying row: nothing to visit, a rate of 0.
  return counted ? visited * 100 / counted : 0;
}

// ---- cooking and meals ------------------------------------------------------

void CGameData::SetMealEffect(int32_t kind, int32_t value, int32_t countdown) {
  // Kind 11 acts at once instead of lasting: a value of 2 adds 200 points, worth two levels, and
  // no meal stays active.
  if (kind == 11) {
    AddOverLimitsPoint(float(value) * 100.0f);
    data.mealKind = 0;
    return;
  }
  data.mealKind = kind;
  data.mealValue = value;
  data.mealCountdown = countdown;
}

void CGameData::PushCookHistory(int32_t cook, int32_t recipe, int32_t success, int32_t level) {
  // Row 0 is the newest of 16 and the oldest drops out. The ranges overlap, so this has to be
  // memmove.
  std::memmove(data.cookHistory[1], data.cookHistory[0], sizeof data.cookHistory[0] * 15);
  data.cookHistory[0][0] = cook;
  data.cookHistory[0][1] = recipe;
  data.cookHistory[0][2] = success ? 1 : 0;
  data.cookHistory[0][3] = level;
  // An entry with recipe 0 is stored too, but raises nothing.
  if (recipe != 0) Raise(26);
}

// ---- records ----------------------------------------------------------------

void CGameData::AddPartyDataC(int32_t delta) {
  // Stops at the 32-bit limits instead of wrapping.
  data.partyDataC = int32_t(std::clamp<int64_t>(int64_t(data.partyDataC) + delta, INT32_MIN, INT32_MAX));
  if (delta > 0) {
    if (data.partyDataC >= 2) Raise(25);
    if (data.partyDataC >= 20) Raise(54);
  }
}

void CGameData::SetBattleTotalA(int32_t value) {
  data.battleTotalA = ClampCounter(value);
  if (data.battleTotalA >= 1000) Raise(36);
}
// Goes through the setter, so the achievement is tested in one place.
void CGameData::AddBattleTotalA(int32_t delta) { SetBattleTotalA(ClampCounter(int64_t(data.battleTotalA) + delta)); }

void CGameData::SetDamageDealt(int32_t value) {
  data.damageDealt = ClampCounter(value);
  if (data.damageDealt > 9999999) Raise(37);
}
void CGameData::AddDamageDealt(int32_t delta) { SetDamageDealt(ClampCounter(int64_t(data.damageDealt) + delta)); }

// The unsigned sum wraps on overflow, where a signed one would be undefined; nothing is clamped.
void CGameData::AddPartyDataA(int32_t d) { data.partyDataA = int32_t(uint32_t(data.partyDataA) + uint32_t(d)); }
void CGameData::SetPartyDataF(int32_t v) {
  // A negative value is ignored and the old one kept, not clamped to 0.
  if (v >= 0) data.partyDataF = v;
}
int32_t CGameData::AddPartyDataF(int32_t d) {
  data.partyDataF = int32_t(std::clamp<int64_t>(int64_t(data.partyDataF) + d, 0, INT32_MAX));
  return data.partyDataF;
}
void CGameData::SetBattleTotalB(int32_t v) { data.battleTotalB = ClampCounter(v); }
// The adders from here on sum in 64 bits, then clamp to 0 and kCounterMax.
void CGameData::AddBattleTotalB(int32_t d) { data.battleTotalB = ClampCounter(int64_t(data.battleTotalB) + d); }
void CGameData::SetBattleTotalC(int32_t v) { data.battleTotalC = ClampCounter(v); }
void CGameData::AddBattleTotalC(int32_t d) { data.battleTotalC = ClampCounter(int64_t(data.battleTotalC) + d); }
void CGameData::SetBattleTotalD(int32_t v) { data.battleTotalD = ClampCounter(v); }
void CGameData::AddBattleTotalD(int32_t d) { data.battleTotalD = ClampCounter(int64_t(data.battleTotalD) + d); }
// The record setters store what they are given without comparing it to the old value, so the
// caller decides whether it is a new best.
void CGameData::SetBattleRecord(int32_t v) { data.battleRecord = ClampCounter(v); }
void CGameData::SetMaxDamage(int32_t v) { data.maxDamage = ClampCounter(v); }
void CGameData::SetMaxHits(int32_t v) { data.maxHits = ClampCounter(v); }
void CGameData::SetDamageTaken(int32_t v) { data.damageTaken = ClampCounter(v); }
void CGameData::AddDamageTaken(int32_t d) { data.damageTaken = ClampCounter(int64_t(data.damageTaken) + d); }
void CGameData::SetTotalBattleTime(int32_t v) { data.totalBattleTime = ClampCounter(v); }
void CGameData::AddTotalBattleTime(int32_t d) {
  data.totalBattleTime = ClampCounter(int64_t(data.totalBattleTime) + d);
}
void CGameData::SetFastestBattle(int32_t v) { data.fastestBattle = ClampCounter(v); }
void CGameData::SetPartyDataI(int32_t v) { data.partyDataI = ClampCounter(v); }
void CGameData::AddPartyDataI(int32_t d) { data.partyDataI = ClampCounter(int64_t(data.partyDataI) + d); }
void CGameData::SetPartyDataJ(int32_t v) { data.partyDataJ = ClampCounter(v); }
void CGameData::AddPartyDataJ(int32_t d) { data.partyDataJ = ClampCounter(int64_t(data.partyDataJ) + d); }
void CGameData::SetBattleCounter(int32_t v) { data.battleCounter = ClampCounter(v); }
void CGameData::SetPartyDataK(int32_t v) { data.partyDataK = ClampCounter(v); }
void CGameData::AddPartyDataK(int32_t d) { data.partyDataK = ClampCounter(int64_t(data.partyDataK) + d); }
void CGameData::SetSpecialEnemyBattles(int32_t v) { data.specialEnemyBattles = ClampCounter(v); }
void CGameData::AddSpecialEnemyBattles(int32_t d) {
  data.specialEnemyBattles = ClampCounter(int64_t(data.specialEnemyBattles) + d);
}
void CGameData::SetArena30Time(int32_t v) { data.arena30Time = ClampCounter(v); }
void CGameData::SetArenaSpecialRecord(int32_t v) { data.specialArenaRecord = ClampCounter(v); }

void CGameData::SetEnemyKilled(int32_t bit, bool on) {
  if (bit < 0 || bit >= 32) return;
  if (on)
    data.specialEnemyBits |= 1u << bit;
  else
    data.specialEnemyBits &= ~(1u << bit);
}
bool CGameData::IsEnemyKilled(int32_t bit) const {
  return bit >= 0 && bit < 32 && ((data.specialEnemyBits >> bit) & 1);
}
int32_t CGameData::CountEnemiesKilled() const {
  int32_t n = 0;
  // Bits 0 to 10 are counted, although SetEnemyKilled accepts up to 31.
  for (int32_t b = 0; b <= 10; ++b) n += IsEnemyKilled(b);
  return n;
}
void CGameData::SetSynopsisSeen(int32_t id) { PutBit(data.synopsisBits, id, true); }
void CGameData::ClearSynopsisSeen(int32_t id) { PutBit(data.synopsisBits, id, false); }
bool CGameData::IsSynopsisSeen(int32_t id) const { return TestBit(data.synopsisBits, id); }
void CGameData::SetResultVoiceFlag(int32_t bit, bool on) { PutBit(data.resultVoiceBits, bit, on); }
bool CGameData::TestResultVoiceFlag(int32_t bit) const { return TestBit(data.resultVoiceBits, bit); }

int32_t CGameData::GetLastCook() {
  // The getter repairs the stored value: if the last cook has left, the first member takes the
  // role, or 0 in an empty party.
  if (!IsInParty(data.lastCook)) data.lastCook = int32_t(data.party[0]);
  return data.lastCook;
}
void CGameData::SetCounter(int32_t i, int32_t v) {
  if (i >= 0 && i < 4) data.counters[i] = v;
}
void CGameData::SetCookCount(int32_t i, int32_t v) {
  if (i >= 0 && i < 4) data.cookCounters[i] = v;
}
bool CGameData::IsRecipeLearned(int32_t id) const { return TestBit(data.recipeBits, id); }
void CGameData::SetRecipeLearned(int32_t id, bool on) { PutBit(data.recipeBits, id, on); }

namespace {
int32_t CountLearned(const CGameData& g, bool regular) {
  const CCookData& table = GetCookData();
  int32_t n = 0;
  // Row 0 is the placeholder and is skipped; regular also leaves out recipe 42.
  for (int32_t row = 1; row < table.GetCount(); ++row) {
    const int32_t id = table.GetRecipeId(row);
    if ((!regular || id != 42) && g.IsRecipeLearned(id)) ++n;
  }
  return n;
}
int32_t RecipePercent(int32_t learned) {
  const int32_t rows = GetCookData().GetCount();
  // A table that is not loaded has no rows and gives 0.
  return rows > 0 ? int32_t(int64_t(learned) * 100 / rows) : 0;
}
}  // namespace

int32_t CGameData::CountLearnedRecipes() const { return CountLearned(*this, false); }
int32_t CGameData::CountLearnedRegularRecipes() const { return CountLearned(*this, true); }
int32_t CGameData::GetRecipeLearnRate() const { return RecipePercent(CountLearnedRecipes()); }
int32_t CGameData::GetRecipeRate() const { return RecipePercent(CountLearnedRegularRecipes()); }

void CGameData::TickMealEffect() {
  // Once below 0 the countdown rests, so an expired meal costs nothing more.
  if (data.mealCountdown < 0) return;
  // Reaching 0 recomputes all nine characters once. From 2 the calls give 1, 0 with the recompute,
  // then -1.
  if (--data.mealCountdown == 0)
    for (int32_t k = 1; k <= 9; ++k) ::GetPCStatus(k)->Recompute(true, true);
}

CPCStatus* CGameData::GetPCStatus(int32_t id) const { return ::GetPCStatus(id); }
CPCStatus* CGameData::GetPartyMemberStatus(int32_t position) const { return ::GetPCStatus(GetPartyMember(position)); }

void CGameData::SetArenaRecord(int32_t id, int32_t value) {
  if (CharId(id)) data.arenaRecords[id - 1] = ClampCounter(value);
}
int32_t CGameData::GetArenaRecord(int32_t id) const { return CharId(id) ? data.arenaRecords[id - 1] : 0; }

// ---- over-limits points -----------------------------------------------------

int32_t CGameData::GetOverLimitsMaxLevel() const {
  // Tested from the highest level down, so the best item held decides; without one, story progress
  // can still give level 1.
  if (GetItemCount(1928) > 0) return 8;
  if (GetItemCount(706) > 0) return 4;
  if (GetItemCount(705) > 0) return 3;
  if (GetItemCount(704) > 0) return 2;
  return gHooks.storyValue && gHooks.storyValue() >= 1140000 ? 1 : 0;
}

float CGameData::SetOverLimitsPoint(float value) {
  // Each level is worth 100 points, so with level 0 nothing can be stored.
  const float bound = 100.0f * float(GetOverLimitsMaxLevel());
  float v = value < 0.0f ? 0.0f : value;
  const float before = v;
  data.overLimitsPoints = v > bound ? bound : v;
  // Returns the value before the upper limit: at level 3, setting 350 stores 300 and returns 350,
  // which shows the caller the excess.
  return before;
}
float CGameData::AddOverLimitsPoint(float value) { return SetOverLimitsPoint(data.overLimitsPoints + value); }

// True when 1, 2, 4 and 6 are all in the party and each wears the paired item; further members do
// not matter.
bool CGameData::IsSpecialPartyFormed() const {
  static constexpr int32_t kPairs[4][2] = {{1, 1052}, {2, 1061}, {4, 1082}, {6, 1074}};
  if (GetPartyCount() == 0) return false;
  for (const auto& [chara, item] : kPairs)
    if (!IsInParty(chara) || ::GetPCStatus(chara)->GetEquip5() != item) return false;
  return true;
}

void CGameData::CountSpecialPartyFrame(bool formed) {
  if (!formed) {
    // The frames have to be consecutive: one frame out of formation starts the count again.
    data.specialPartyFrames = 0;
    return;
  }
  if (++data.specialPartyFrames >= 1080000) Raise(71);
}

void CGameData::AddWalkDistance(double distance) {
  data.walkedDistance += distance;
  // A call that adds nothing does not raise the flag, even with the distance already reached.
  if (distance > 0.0 && data.walkedDistance >= 5e9) Raise(35);
}

// ---- reset and save callbacks -----------------------------------------------

void CGameData::ResetFields() {
  PartyData& d = data;
  // Money, the saved party orders and the reserved words survive a reset, so they are copied out
  // before the memset wipes the whole struct.
  const int32_t money = d.money;
  const uint32_t r0 = d.reserved0, r1 = d.reserved1, r2 = d.reserved2, r4 = d.reserved4, r7 = d.reserved7;
  uint32_t r5[97], r6[2];
  int32_t slots[3][9];
  std::memcpy(r5, d.reserved5, sizeof r5);
  std::memcpy(r6, d.reserved6, sizeof r6);
  std::memcpy(slots, d.orderSlots, sizeof slots);
  std::memset(&d, 0, sizeof d);
  d.money = money;
  d.reserved0 = r0, d.reserved1 = r1, d.reserved2 = r2, d.reserved4 = r4, d.reserved7 = r7;
  std::memcpy(d.reserved5, r5, sizeof r5);
  std::memcpy(d.reserved6, r6, sizeof r6);
  std::memcpy(d.orderSlots, slots, sizeof slots);
  d.revision = 100;
  // Leader, party and joinedMask have to agree: character 1 alone, which is bit 0 of the mask.
  d.leader = 1;
  d.party[0] = 1;
  d.joinedMask = 1;
  const int32_t modes[4] = {1, 2, 2, 2};
  std::memcpy(d.controlModes, modes, sizeof modes);
  const int32_t selection[3] = {2, 1, 3};
  std::memcpy(d.strategySelection, selection, sizeof selection);
  // The statuses are initialised before ResetStrategy writes the preset values into them.
  for (int32_t k = 1; k <= 9; ++k) ::GetPCStatus(k)->Init(k);
  for (int32_t i = 0; i < 32; ++i) ResetStrategy(i);
  d.completionLevel = -1;
  // These members lie outside data, so the memset above did not reach them.
  regularBattleOption = battleOption = 0;
  framesSinceLoad = 0;
  battleWork = 0;
  forbidSpecial = 0;
  lastVictoryVoice = 0;
}

int32_t CGameData::GetPartyDataValue() const {
  const game::state::GameDataHooks& h = game::state::GetGameDataHooks();
  return h.areaValue && !GetSystemFlag(kFlagWorldMap) ? h.areaValue() : 0;
}

// op 0 resets, 1 loads from the buffer and 2 saves into it; other values do nothing and still
// report success.
bool PartyDataSaveCallback(int32_t op, const SaveBlockEntry*, void* buffer, uint32_t length, uint64_t) {
  CGameData& g = GetGameData();
  // Neither side is overrun when the buffer and the struct differ in size.
  const uint32_t n = std::min(length, kPartyDataSize);
  switch (op) {
    case 0:
      g.ResetFields();
      ClearNewItems();
      break;
    case 1:
      ClearNewItems();
      // Cleared first, so fields beyond the end of a shorter block read 0 rather than the previous
      // game's values.
      std::memset(&g.data, 0, sizeof g.data);
      if (buffer) std::memcpy(&g.data, buffer, n);
      g.framesSinceLoad = 0;
      // The stored rates are not in the save block, so they are derived again once the loaded bits
      // are in place.
      g.UpdateRates(3);
      g.forbidSpecial = 0;
      break;
    case 2:
      // The struct's raw bytes are the save format, so moving or resizing a field changes how
      // existing saves are read.
      if (buffer) std::memcpy(buffer, &g.data, n);
      break;
    default: break;
  }
  return true;
}

// Registers the blocks, then calls the callbacks directly with op 0, so a new game starts through
// the same code as a reset from the save system.
void GameDataReset() {
  RegisterSaveBlock("PARTY_DATA", PartyDataSaveCallback, kPartyDataSize, 128, 0);
  RegisterMemberBlocks();
  PartyDataSaveCallback(0, nullptr, nullptr, 0, 0);
  // The last argument tells the shared callback which of the nine characters is meant.
  for (uint64_t k = 1; k <= 9; ++k) MemberStatusSaveCallback(0, nullptr, nullptr, 0, k);
}
