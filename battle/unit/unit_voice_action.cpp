// The unit voice actions: choosing an entry, running its commands, and the
// events units and hits report.
#include "battle/unit/unit_voice_action.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "battle/core/battle_math.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"

namespace BTL {
namespace {

constexpr const char* kPhaseSets[4] = {nullptr, "START", "MIDDLE", "END"};
// Encounter groups that entries with flag bit 3 stay away from.
constexpr int32_t kListedGroups[] = {1045, 1428, 1721, 1839, 1842, 2139, 2140, 2141, 3604,
                                     3600, 3601, 3605, 3817, 3818, 3819, 2820, 3212};
// Blocks, windows and pad frames are counted in calls of TickEvents, which Tick makes once.
constexpr int32_t kItemBlock = 480, kItemWindow = 900, kPadFrames = 480;
constexpr int32_t kShortBlock = 300, kLongBlock = 600;
constexpr uint32_t kMaType = 36;
constexpr int32_t kCodeEnd = 14;
// The order in which the handlers look at the current command.
constexpr int32_t kHandlerOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 12, 13, 14};
constexpr int32_t kBankNameLength = 7;

int32_t I32(const uint8_t* p, uint32_t at) { return BtlI32(p, at); }
const char* Text(const uint8_t* p, uint32_t at) {
  const char* s = BtlText(p, at);
  return s ? s : "";
}
bool IsChara(int32_t c) { return c >= 1 && c <= 9; }
bool IsKnownCode(int32_t code) { return code >= 0 && code <= 15; }
void CountDown(int32_t& t) {
  if (t > 0) --t;
}

// Every unit of the character, in creation order.
template <class F>
void ForCharacter(int32_t chara, F f) {
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i)
    if (CBtlUnitChara* u = GetUnitCharaByIndex(i); u && u->GetCharacterId() == chara) f(*u);
}
template <class P>
bool AnyOfCharacter(int32_t chara, P p) {
  bool any = false;
  ForCharacter(chara, [&](CBtlUnitChara& u) { any = any || p(u); });
  return any;
}

CBtlUnitChara* PartyUnitOf(int32_t chara) {
  for (int32_t i = 0, n = GetSideUnitCount(1); i < n; ++i)
    if (CBtlUnitChara* u = GetSideUnit(1, i); u && u->GetCharacterId() == chara) return u;
  return nullptr;
}

// The mean level of a side's units (0 for none).
int64_t MeanLevel(int32_t side) {
  int64_t sum = 0, n = 0;
  for (int32_t i = 0, c = GetSideUnitCount(side); i < c; ++i)
    if (const CBtlUnitChara* u = GetSideUnit(side, i); u && u->GetStatus()) {
      sum += u->GetStatus()->GetLevel();
      ++n;
    }
  return n ? sum / n : 0;
}

bool AnyChosenGroup(const int32_t* list, size_t count) {
  for (int32_t i = 0, n = GetEncounterGroupCount(); i < n; ++i)
    if (std::find(list, list + count, GetEncounterGroupId(i)) != list + count) return true;
  return false;
}

int32_t StoryValue() {
  const game::state::GameDataHooks& g = game::state::GetGameDataHooks();
  return g.storyValue ? g.storyValue() : 0;
}

const CBtlUnitChara* Finisher() {
  const CBtlMainState* s = GetBtlMainState();
  return s ? GetUnitCharaById(s->GetFinisher()) : nullptr;
}

// The MA type of an arte, -1 without its record.
int32_t ArteType(int32_t arte) {
  const uint8_t* ma = arte > 0 ? CKz5BtlFileMA::GetRecordById(uint32_t(arte)) : nullptr;
  return ma ? I32(ma, kMaType) : -1;
}

}  // namespace

int32_t VoiceActionPlacement(const uint8_t* entry, int32_t chara) {
  return entry && IsChara(chara) ? I32(entry, va::kPlacement + 4 * uint32_t(chara - 1)) : 0;
}

CBtlUnitVoiceAction* GetUnitVoiceAction() {
  CBtlUnitRoot* root = GetBtlUnitRoot();
  return root ? &root->GetVoiceAction() : nullptr;
}

// ---- phases and selection -------------------------------------------------------------

void CBtlUnitVoiceAction::SetPhase(int32_t phase) {
  // Used marks and the selection point into the bound set's records, so they go when the set does.
  // Event flags and their blocks start afresh too. A phase outside 1 to 3, or a missing set,
  // leaves the view unbound, and Update then picks nothing.
  view_.Reset();
  candidates_.clear();
  used_.clear();
  candidates_.reserve(kMaxCandidates);
  used_.reserve(kMaxUsed);
  Reset();
  ev_ = Events{};
  phase_ = phase;
  if (phase >= 1 && phase <= 3)
    if (const uint8_t* set = CKz5BtlFileVA::FindSet(kPhaseSets[phase])) view_.Bind(set);
}

void CBtlUnitVoiceAction::Reset() {
  EndSelection();
  lastBranch_ = 0;
}

void CBtlUnitVoiceAction::EndSelection() {
  entryId_ = 0;
  entry_ = first_ = current_ = nullptr;
  index_ = 0;
  waiting_ = 0;
  waitCounter_ = 0;
}

int32_t CBtlUnitVoiceAction::CommandCount(const uint8_t* entry) const {
  if (!entry) return 0;
  // The set check holds the commands inside the record; stay inside it
  // all the same.
  const uint32_t length = BtlLength(entry);
  const int64_t room = length > va::kCommands ? (length - va::kCommands) / va::kCommandSize : 0;
  return int32_t(std::clamp<int64_t>(I32(entry, va::kCommandCount), 0, room));
}

const uint8_t* CBtlUnitVoiceAction::Command(int32_t index) const {
  return entry_ && index >= 0 && index < CommandCount(entry_)
             ? entry_ + va::kCommands + uint32_t(index) * va::kCommandSize
             : nullptr;
}

const uint8_t* CBtlUnitVoiceAction::GetEntry(int32_t id) const {
  return id > 0 && view_.IsBound() ? view_.RecordById(uint32_t(id)) : nullptr;
}

// Only proposes an entry id; SelectEntry starts it. An entry is judged by the conditions of its
// first command, and one of the passing ids is drawn at random. Gives 0 while an entry runs,
// without a set, or when nothing passes.
int32_t CBtlUnitVoiceAction::Update() {
  if (IsReady() || !view_.IsBound()) return 0;
  candidates_.clear();
  const int32_t party = GetSideUnitCount(1);
  // Every id of the by-id list, so that the entry of the highest id is
  // among them.
  for (uint32_t id = 0, n = uint32_t(view_.View().byId.size()); id < n; ++id) {
    const uint8_t* e = view_.RecordById(id);
    if (!e || I32(e, va::kEntryId) == 0 || CommandCount(e) < 1) continue;
    const uint8_t* header = e + va::kCommands;
    if (!TestConditions(e, header)) continue;
    const int32_t flags = I32(header, va::kFlags);
    if (!(flags & va::kFlagPartyOfOne) && party < 2) continue;
    // The first exclusive entry in id order throws out the candidates gathered so far and becomes
    // the sole choice.
    if (flags & va::kFlagExclusive) {
      candidates_.assign(1, I32(e, va::kEntryId));
      break;
    }
    if (int32_t(candidates_.size()) < kMaxCandidates) candidates_.push_back(I32(e, va::kEntryId));
  }
  if (candidates_.empty()) return 0;
  return candidates_[RandomInt(uint32_t(candidates_.size()))];
}

void CBtlUnitVoiceAction::SelectEntry(int32_t id) {
  const uint8_t* e = GetEntry(id);
  // Nothing of a previous entry's wait carries over; the last branch value
  // does, so that the next entry's branches can avoid it.
  EndSelection();
  if (!e || CommandCount(e) < 1) return;
  entryId_ = id;
  entry_ = e;
  first_ = current_ = e + va::kCommands;
}

// ---- voice banks --------------------------------------------------------------------

void CBtlUnitVoiceAction::PrepareBanks(int32_t id) {
  // Asks for the banks of the entry's labelled play commands without testing their conditions,
  // since those are only settled when a command's turn comes. The bank name is the label's first 7
  // characters: VB17_0719 asks for VB17_07. Each such command adds its own reference.
  CBtlUnitVoice* voices = GetUnitVoice();
  const uint8_t* e = GetEntry(id);
  if (phase_ != 3 || id == 0 || id == 134 || !voices || !e) return;
  for (int32_t i = 0, n = CommandCount(e); i < n; ++i) {
    const uint8_t* c = e + va::kCommands + uint32_t(i) * va::kCommandSize;
    if (I32(c, va::kCode) != 1) continue;
    const char* label = Text(c, va::kLabel);
    const size_t length = std::min(std::strlen(label), size_t(kBankNameLength));
    if (length > 0) voices->AddBankRef(std::string(label, length).c_str());
  }
}

bool CBtlUnitVoiceAction::AreBanksReady() const {
  const CBtlUnitVoice* voices = GetUnitVoice();
  return !voices || voices->AreBanksLoaded();
}

// ---- conditions ---------------------------------------------------------------------

bool CBtlUnitVoiceAction::IsUsed(const uint8_t* command) const {
  return std::find(used_.begin(), used_.end(), command) != used_.end();
}

// Commands are known by their address in the bound set. When the list is full, further ones go
// unrecorded and can run again.
void CBtlUnitVoiceAction::MarkUsed(const uint8_t* command) {
  if (!IsUsed(command) && int32_t(used_.size()) < kMaxUsed) used_.push_back(command);
}

// The check for characters 1 to 9 guards the array index. Flags set by a notification last until
// the next TickEvents, so a test has to fall between the two. Kind 1 wants the fourth or a later
// item use within the window, made by c.
bool CBtlUnitVoiceAction::TestEvent(int32_t kind, int32_t c) const {
  const bool chara = IsChara(c);
  switch (kind) {
    case 0: return true;
    case 1: return ev_.itemWindow > 0 && ev_.itemChara == c && ev_.itemCount >= 4;
    case 4: return chara && ev_.lowTp[c];
    case 5: return ev_.partyDown != 0;
    case 6: return chara && ev_.heavyHit[c];
    case 7: return chara && ev_.repeatCount[c] >= 10;
    case 8: return chara && ev_.padFrames[c] >= kPadFrames;
    case 9: return chara && ev_.stateChange[c];
    case 10: return chara && ev_.enemyDefeated[c];
    case 11: return chara && ev_.lowHp[c];
    default: return false;
  }
}

// Every condition that is set must hold. Serves an entry's first command in Update as well as
// later commands, labels and branch points. The percent test draws a random number, so a repeated
// call can answer differently.
bool CBtlUnitVoiceAction::TestConditions(const uint8_t* entry, const uint8_t* cmd) {
  const CBtlMainState* state = GetBtlMainState();
  const bool victory = phase_ == 3;
  // 1. Encounter group.
  if (const int32_t g = I32(cmd, va::kGroup); g != 0 && !AnyChosenGroup(&g, 1)) return false;
  // 2. Percent.
  if (const int32_t p = I32(cmd, va::kPercent); p != 0 && int32_t(RandomInt(100)) >= p) return false;
  // 3. Progress.
  const int32_t lo = I32(cmd, va::kProgressMin), hi = I32(cmd, va::kProgressMax);
  // Equal bounds switch the test off, so a range of one value cannot be asked for. Both bounds are
  // included: 100 to 200 accepts 100 and 200.
  if (lo != hi) {
    const int32_t v = StoryValue();
    if (v < lo || v > hi) return false;
  }
  // 4. Game flag.
  if (const int32_t bit = I32(cmd, va::kGameFlag); bit != 0 && !BtlGameFlag(bit)) return false;
  // 5. Party-data value.
  if (const int32_t v = I32(cmd, va::kPartyData); v != 0 && v != GetGameData().GetPartyDataValue()) return false;
  // 6. Party mask, with the model each named character must wear.
  const uint32_t mask = uint32_t(I32(cmd, va::kPartyMask));
  // Bit c - 1 stands for character c: mask 5 demands characters 1 and 3, each on side 1 with life
  // state 0.
  for (int32_t c = 1; c <= 9; ++c) {
    if (!(mask & (1u << (c - 1)))) continue;
    const CBtlUnitChara* u = PartyUnitOf(c);
    if (!u || u->GetLifeState() != 0) return false;
    const char* model = Text(cmd, va::kModelNames + 8 * uint32_t(c - 1));
    if (model[0] && (!u->GetStatus() || u->GetStatus()->GetModelName() != model)) return false;
  }
  if (victory) {
    const CBtlUnitChara* f = Finisher();
    // 7. Finisher mask.
    if (const uint32_t fm = uint32_t(I32(cmd, va::kFinisherMask)); fm != 0) {
      const int32_t c = f ? f->GetCharacterId() : 0;
      if (!IsChara(c) || !(fm & (1u << (c - 1)))) return false;
    }
    // 8. Arte type of the finishing arte.
    if (const int32_t t = I32(cmd, va::kArteType); t != 0) {
      // Values 1 to 15 ask for arte type t - 1, so 3 wants type 2; 16 looks at the arte id itself.
      // Either way the arte needs its MA record.
      const int32_t arte = f ? f->GetParam180() : 0;
      const int32_t type = f ? ArteType(arte) : -1;
      if (type < 0) return false;
      if (t >= 1 && t <= 15 && type != t - 1) return false;
      if (t == 16 && arte != 1666 && arte != 1671) return false;
      if (t < 0 || t > 16) return false;
    }
  }
  // 9. Situation.
  switch (I32(cmd, va::kSituation)) {
    case 0: break;
    case 1:
      // The means are whole numbers, so the gap must be 3 or more: 13 against 10 passes, 12
      // against 10 does not.
      if (!(MeanLevel(2) - MeanLevel(1) > 2)) return false;
      break;
    case 2:
      if (!(MeanLevel(1) - MeanLevel(2) > 2)) return false;
      break;
    case 3:
      if (GetSideUnitCount(2) < 5) return false;
      break;
    case 4: {
      const uint32_t f = GetParamWord(bp::kFormation);
      if (f != 2 && f != 3 && f != 6) return false;
      break;
    }
    case 5:
      if (SumSideValueExcept(0, 1) > 25) return false;
      break;
    case 6:
      if (!(GetParamWord(bp::kMode) & 0x8)) return false;
      break;
    default: return false;
  }
  // 10. Event.
  if (!TestEvent(I32(cmd, va::kEvent), I32(cmd, va::kEventChara))) return false;
  // 11. Battle time.
  if (const int32_t t = I32(cmd, va::kBattleTime); t != 0) {
    const int32_t now = state ? state->GetBattleTime() : 0;
    // Phase 2 wants at least this time, the other phases at most: with 300, a time of 200 fails in
    // phase 2 and passes in phase 1.
    if (phase_ == 2 ? now < t : now > t) return false;
  }
  // 12. Result pose.
  if (const int32_t pose = I32(cmd, va::kResultPose); victory && pose != 0) {
    if (pose < 1 || pose > 3 || !state || state->GetResultPose() != pose) return false;
  }
  // 13. Flags.
  const int32_t flags = I32(cmd, va::kFlags);
  if ((flags & va::kFlagNotListedGroups) && AnyChosenGroup(kListedGroups, std::size(kListedGroups))) return false;
  if ((flags & va::kFlagNoMystic) && state && state->GetMysticCharaNo() != 0) return false;
  if (flags & va::kFlagOnce) {
    // In phase 3 the game data's flag for the entry id bars it too, beyond the marks that SetPhase
    // clears.
    if (IsUsed(cmd)) return false;
    if (victory && entry && GetGameData().TestResultVoiceFlag(I32(entry, va::kEntryId))) return false;
  }
  return true;
}

// ---- commands -----------------------------------------------------------------------

void CBtlUnitVoiceAction::Tick() {
  // Commands go first so that their conditions see the event flags reported since the last tick;
  // TickEvents then clears them.
  RunCommands();
  TickEvents();
}

// Runs as many commands as it can in one call and returns at a wait or at the end of the entry.
// Apart from a wait and the end code, which stay in place, each step moves forward, so the loop
// comes to an end.
void CBtlUnitVoiceAction::RunCommands() {
  while (IsReady()) {
    const int32_t code = I32(current_, va::kCode);
    if (code == kCodeEnd) {
      EndSelection();
      return;
    }
    if (!IsKnownCode(code)) {
      // A code no handler knows is passed over.
      current_ = Command(++index_);
      if (!current_) EndSelection();
      continue;
    }
    for (const int32_t h : kHandlerOrder) {
      if (!current_ || I32(current_, va::kCode) != h) continue;
      const int32_t step = Handle(h);
      if (step < 0) {
        EndSelection();
        return;
      }
      index_ += step;
      current_ = Command(index_);
    }
    if (!current_) {
      // Past the last command: the entry is over.
      EndSelection();
      return;
    }
    if (waiting_) return;
  }
}

// Returns how far to move; 1 passes over a command whose conditions fail. A waiting command is not
// tested again, so its percent chance is drawn once and not at every tick.
int32_t CBtlUnitVoiceAction::Handle(int32_t code) {
  const uint8_t* cmd = current_;
  // A waiting command goes on with its wait; the others pass their
  // conditions first (the header always does).
  if (!waiting_ && cmd != first_ && !TestConditions(entry_, cmd)) return 1;
  const int32_t step = Act(code, cmd);
  // A wait is marked only when it is over, and a jump that finds no label not at all.
  if (step >= 0 && !waiting_ && (I32(cmd, va::kFlags) & va::kFlagOnce)) MarkUsed(cmd);
  return step;
}

int32_t CBtlUnitVoiceAction::Act(int32_t code, const uint8_t* cmd) {
  const int32_t value = I32(cmd, va::kValue), value2 = I32(cmd, va::kValue2);
  const char* label = Text(cmd, va::kLabel);
  // The waits: stay (waiting) while the test holds.
  auto wait = [this](bool holds) {
    waiting_ = holds ? 1 : 0;
    return holds ? 0 : 1;
  };
  switch (code) {
    case 1:
      if (!label[0]) return 1;
      ForCharacter(value, [&](CBtlUnitChara& u) {
        // Priority 3 keeps these lines out of the quieter volume that PlayLabel gives to 2 and
        // below. The subtitle is sent even when a vanishing unit's line is held back.
        if (CBtlUnitVoice* v = GetUnitVoice(); v && !u.IsVanishing()) v->PlayLabel(u.GetUnitId(), label, 3, 3);
        if (subtitles_) {
          const std::string name = u.GetStatus() ? u.GetStatus()->GetDisplayName() : std::string();
          subtitles_(name.c_str(), u.GetCharacterId(), label);
        }
      });
      return 1;
    case 2:
      return wait(AnyOfCharacter(value, [](CBtlUnitChara& u) {
        CBtlUnitVoice* v = GetUnitVoice();
        return v && UnitSoundTable::IsPlaying(&v->Table(), uint32_t(u.GetUnitId())) != 0;
      }));
    case 3:
    case 4: {
      int32_t n = 0;
      // BTL_12 gives 12; a label in another form makes the command do nothing. Codes 3 and 4
      // differ only in the value for SetParam20, which units without a CBtlUnitBase get as well.
      if (std::sscanf(label, "BTL_%d", &n) != 1) return 1;
      ForCharacter(value, [&](CBtlUnitChara& u) {
        if (CBtlUnitBase* b = u.AsUnit()) b->SetParam19(n);
        u.SetParam20(code == 3 ? 0.0f : 1.0f);
      });
      return 1;
    }
    case 5:
      return wait(AnyOfCharacter(value, [](CBtlUnitChara& u) {
        const CBtlUnitBase* b = u.AsUnit();
        return b && !b->IsMotionFinished();
      }));
    case 6:
      return wait(AnyOfCharacter(value, [value2](CBtlUnitChara& u) {
        const CBtlUnitBase* b = u.AsUnit();
        // The layer time is scaled by 60, so a value2 of 30 waits until it reaches 0.5.
        return b && b->GetMotionLayerTime() * 60.0f < float(value2);
      }));
    case 7:
      // The first pass loads the counter and later ones lower it. With value 3 the calls see 3, 2,
      // 1 and 0, so the entry goes on at the third call after the first; 0 or less does not wait.
      if (!waiting_) {
        waitCounter_ = value;
      } else {
        --waitCounter_;
      }
      return wait(waitCounter_ > 0);
    case 8: return Jump(cmd);
    case 10: return Branch();
    case 15: lastBranch_ = value; return 1;
    case 13:
      if (CBtlMainRoot* root = GetBtlMainRoot(); root && label[0])
        root->SoundPool().Play(label, 0, float(value2), float(value), 0, 0, 0);
      return 1;
    // Stays on the end command; the top of the loop in RunCommands sees it and closes the entry.
    case kCodeEnd: return 0;
    default: return 1;  // 0 nothing, 9 label, 11 branch point, 12 end of list
  }
}

// Searches forward only and lands after the label: from command 2 with the label at 5, the step is
// 4 and command 6 is next. A label whose conditions fail is passed over, so several with one value
// can serve as alternatives, the first passing one winning.
int32_t CBtlUnitVoiceAction::Jump(const uint8_t* cmd) {
  const int32_t value = I32(cmd, va::kValue);
  for (int32_t i = index_ + 1, n = CommandCount(entry_); i < n; ++i) {
    const uint8_t* c = Command(i);
    if (I32(c, va::kCode) == 9 && I32(c, va::kValue) == value && TestConditions(entry_, c)) return i + 1 - index_;
  }
  return -1;  // no label to land on
}

// Draws one of the branch points before the end of the list that pass their conditions and differ
// from the last branch value. From command 4 with points at 5, 8 and 11 and the end at 14, drawing
// 8 steps 5 to command 9. With no point left the step is 10, onto the end command; without that
// command the entry is given up. A branch not left by a jump runs on into the next, as code 11
// does nothing itself.
int32_t CBtlUnitVoiceAction::Branch() {
  int32_t picks[kMaxCandidates];
  int32_t count = 0, end = -1;
  for (int32_t i = index_ + 1, n = CommandCount(entry_); i < n; ++i) {
    const uint8_t* c = Command(i);
    const int32_t code = I32(c, va::kCode);
    if (code == 12) {
      end = i;
      break;
    }
    if (code != 11 || count == kMaxCandidates) continue;
    const int32_t v = I32(c, va::kValue);
    if ((lastBranch_ == 0 || v != lastBranch_) && TestConditions(entry_, c)) picks[count++] = i;
  }
  if (count > 0) return picks[RandomInt(uint32_t(count))] + 1 - index_;
  return end >= 0 ? end - index_ : -1;
}

// ---- notifications ------------------------------------------------------------------

void CBtlUnitVoiceAction::TickEvents() {
  Events& e = ev_;
  for (int32_t* t : {&e.itemBlock, &e.lowTpBlock, &e.partyDownBlock, &e.stateChangeBlock, &e.enemyDefeatedBlock,
                     &e.heavyHitBlock, &e.repeatBlock, &e.lowHpBlock})
    CountDown(*t);
  if (e.itemWindow > 0 && --e.itemWindow == 0) e.itemCount = 0;
  e.itemChara = 0;
  e.partyDown = 0;
  for (int32_t c = 1; c <= 9; ++c) {
    e.lowTp[c] = e.stateChange[c] = e.enemyDefeated[c] = e.heavyHit[c] = e.lowHp[c] = 0;
    const CBtlUnitChara* u = PartyUnitOf(c);
    if (u && u->IsPadControlled()) {
      // The count stands at 480 for one tick, which is when event 8 holds, and the next tick turns
      // it to 0.
      if (++e.padFrames[c] > kPadFrames) e.padFrames[c] = 0;
    } else {
      e.padFrames[c] = 0;
    }
    if (e.repeatCount[c] > 9) e.repeatCount[c] = e.lastArte[c] = 0;
  }
}

// Each accepted use restarts the window of 900; the fourth also sets the block of 480. When that
// block runs out, the window still has 420 left and the count is still 4, so another use makes 5
// and reports again.
void CBtlUnitVoiceAction::NotifyItemUse(int32_t c) {
  if (!IsChara(c) || ev_.itemBlock > 0) return;
  if (++ev_.itemCount > 3) ev_.itemBlock = kItemBlock;
  ev_.itemChara = c;
  ev_.itemWindow = kItemWindow;
}

// Reports the crossing below 10 and not the state: 12 to 9 reports, 9 to 5 does not. The block is
// shared by all characters, and a crossing during it is lost.
void CBtlUnitVoiceAction::NotifyLowTp(int32_t c, int32_t before, int32_t after) {
  if (!IsChara(c) || ev_.lowTpBlock > 0 || !(before > 9 && after < 10)) return;
  ev_.lowTp[c] = 1;
  ev_.lowTpBlock = kShortBlock;
}

void CBtlUnitVoiceAction::NotifyPartyDown(int32_t c) {
  if (!IsChara(c) || ev_.partyDownBlock > 0) return;
  ev_.partyDown = 1;
  ev_.partyDownBlock = kLongBlock;
}

void CBtlUnitVoiceAction::NotifyStateChange(int32_t c) {
  if (!IsChara(c) || ev_.stateChangeBlock > 0) return;
  ev_.stateChange[c] = 1;
  ev_.stateChangeBlock = kShortBlock;
}

void CBtlUnitVoiceAction::NotifyEnemyDefeated(int32_t c) {
  if (!IsChara(c) || ev_.enemyDefeatedBlock > 0) return;
  ev_.enemyDefeated[c] = 1;
  ev_.enemyDefeatedBlock = kLongBlock;
}

void CBtlUnitVoiceAction::NotifyHit(int32_t c) {
  if (!IsChara(c) || ev_.heavyHitBlock > 0) return;
  ev_.heavyHit[c] = 1;
  ev_.heavyHitBlock = kLongBlock;
}

// Counts uses of one arte in a row, for types 1 to 11 only; another type, or an arte without a
// record, clears the run. The tenth use brings the count to the 10 that event 7 wants and sets the
// block, during which uses are not counted.
void CBtlUnitVoiceAction::NotifyArteRepeat(int32_t c, int32_t arte) {
  if (!IsChara(c) || ev_.repeatBlock > 0) return;
  const int32_t type = ArteType(arte);
  if (type < 1 || type > 11) {
    ev_.lastArte[c] = ev_.repeatCount[c] = 0;
  } else if (arte == ev_.lastArte[c]) {
    if (++ev_.repeatCount[c] > 9) ev_.repeatBlock = kShortBlock;
  } else {
    ev_.lastArte[c] = arte;
    ev_.repeatCount[c] = 1;
  }
}

// Reports a fall from 20 or more to between 1 and 19: 25 to 19 does, 25 to 0 does not, and neither
// does 19 to 10.
void CBtlUnitVoiceAction::Notify(int32_t c, int32_t before, int32_t after) {
  if (!IsChara(c) || ev_.lowHpBlock > 0 || !(before >= 20 && after >= 1 && after < 20)) return;
  ev_.lowHp[c] = 1;
  ev_.lowHpBlock = kLongBlock;
}

}  // namespace BTL
