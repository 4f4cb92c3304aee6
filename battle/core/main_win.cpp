/*
 * Drives the victory sequence as a state machine: each state starts its work on entry, and its
 * update polls a fade, a hook or the voice banks before it requests the next. Start requests k0,
 * and Update must then be called once a frame until IsFinished. k3 fixes the finisher, the pose
 * and the voice entry, its exit places the units from them, and k5 turns the defeated enemies into
 * awards. The party is fetched afresh through gHooks where it is needed, so only the finisher's id
 * is carried between states. The free functions in between hold the pose, placement and grade
 * rules and touch no shared state.
 */
#include "battle/core/main_win.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "battle/core/battle_math.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_exec.h"
#include "battle/core/main_root.h"
#include "battle/core/tables/table_view.h"
#include "battle/core/tables/tables.h"
#include "battle/core/voice_action_hooks.h"
#include "game/state/game_data.h"
#include "sound/game/music_selection.h"

namespace BTL {
namespace {

// Shared by every CBtlMainWin and read at the moment of each call, so hooks replaced in
// mid-sequence take effect at once.
BtlWinHooks gHooks;

// Bits of the kMode parameter word, tested independently: a battle may give no rewards and still
// show the result screen.
constexpr uint32_t kModeNoResultScreen = 0x2;
constexpr uint32_t kModeNoRewards = 0x100000;
constexpr uint32_t kModeNoResultMusic = 0x4;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kMaxParty = 9;
// The EMST fields the tally reads, and the record length that holds them.
constexpr uint32_t kEmstTallyBytes = 300;

// Null while no main root is set; callers have to check before use.
CBtlMainState* MainState() {
  CBtlMainRoot* root = GetBtlMainRoot();
  return root ? &root->State() : nullptr;
}

// Without the hook the result is -1, which equals neither of the end values 0 and 1, so the fade
// waits test for the missing hook separately.
float FadeAlpha() {
  const BtlFieldHooks& f = GetBtlFieldHooks();
  return f.getFadeAlpha ? f.getFadeAlpha() : -1.0f;
}

std::vector<WinUnit> Party() {
  std::vector<WinUnit> out(kMaxParty);
  const int32_t n = gHooks.getPartyUnits ? gHooks.getPartyUnits(out.data(), kMaxParty) : 0;
  // The hook's count is clamped before the resize, so a negative count gives an empty party and
  // one above nine is cut to the buffer's size.
  out.resize(size_t(std::clamp(n, 0, kMaxParty)));
  return out;
}

void Call(void (*f)()) {
  if (f) f();
}

bool Waiting(bool (*f)()) { return f && f(); }

// A unit's pose motion: motion 0 under ailment bit 8, 504 when down.
int32_t PoseMotion(const WinUnit& u, int32_t motion) { return u.lifeState == 2 ? 0 : u.lifeState == 1 ? 504 : motion; }

constexpr int32_t kOthersMotion = 500;

// An EMST record long enough for the tally's fields.
const uint8_t* EnemyRecord(int32_t id) {
  // The length check here is what lets Tally read its fixed offsets without testing each one; a
  // negative id or a short record counts as no record.
  const uint8_t* r = id >= 0 ? CKz5BtlFileEMST::GetRecordById(uint32_t(id)) : nullptr;
  return r && BtlLength(r) >= kEmstTallyBytes ? r : nullptr;
}

// The record's bonus field i (0-2), else 0.
int32_t Bonus(const CBtlMainState::DefeatedEnemy& q, int first, int32_t i) {
  // The index comes from the enemy record and may lie outside 0-2, meaning no bonus applies;
  // without the range check it would reach into a neighbouring group of v.
  return i >= 0 && i < 3 ? q.v[first + i] : 0;
}

}  // namespace

void SetBtlWinHooks(const BtlWinHooks& hooks) { gHooks = hooks; }
const BtlWinHooks& GetBtlWinHooks() { return gHooks; }

int32_t PickFinisher(const std::vector<WinUnit>& party, int32_t finisherId) {
  // Two passes, so that the wanted unit wins wherever it stands in the party; the first live unit
  // is only the fallback.
  for (size_t i = 0; i < party.size(); ++i)
    if (party[i].unitId == finisherId && party[i].lifeState == 0) return int32_t(i);
  for (size_t i = 0; i < party.size(); ++i)
    if (party[i].lifeState == 0) return int32_t(i);
  return -1;
}

int32_t ChooseResultPose(const WinUnit& f, const std::vector<WinUnit>& party) {
  // Compares by cross-multiplying in 64 bits, which needs no division by maxHp and cannot
  // overflow. The test is strict: 25 of 100 gives 2500 < 2500, so exactly 25 % is not below.
  auto below = [](const WinUnit& u, int64_t percent) { return int64_t(u.hp) * 100 < int64_t(u.maxHp) * percent; };
  int32_t pose = 0;
  if (below(f, 25)) {
    pose = 3;
  } else {
    pose = 1;
    // The finisher is part of the party, so its own HP counts here too: a finisher at 50 % passes
    // the first test but still turns the pose to 0, which is returned as 2.
    for (const WinUnit& u : party)
      if (below(u, 90) || u.lifeState != 0) pose = 0;
  }
  // Comes last so that a mystic finish overrides even the low HP pose.
  if (f.mysticFinish) pose = 4;
  return pose == 0 ? 2 : pose;
}

std::vector<Vec3> DefaultWinPlacement(int32_t count) {
  std::vector<Vec3> out;
  if (count <= 0) return out;
  if (count == 2) return {{-25, 0, 0}, {100, 0, -125}};
  out.push_back({0, 0, 0});
  // Places the units after the finisher. For three the x values are -125 and 125; for four the
  // angles are 60, 180 and 300 degrees on a circle of radius 175.
  for (int32_t g = 0; g + 1 < count; ++g) {
    if (count == 3) {
      out.push_back({float(g * 250 - 125), 0, -50});
    } else {
      const float a = float(g * 120 + 60) * float(M_PI) / 180.0f;
      out.push_back({175.0f * std::cos(a), 0, 175.0f * std::sin(a)});
    }
  }
  return out;
}

bool WinPlacementPoint(int32_t code, Vec3* out) {
  static constexpr float kPoints[12][2] = {{0, 0},    {125, 0},   {-125, 0},   {180, 0},    {60, 0},      {-60, 0},
                                           {-180, 0}, {60, -125}, {-60, -125}, {125, -125}, {-125, -125}, {0, 125}};
  // On false *out is left untouched. PlaceFromEntry relies on this: it fills the point with the
  // unit's own position first.
  if (code < 1 || code > 12) return false;
  *out = {kPoints[code - 1][0], 0, kPoints[code - 1][1]};
  return true;
}

std::vector<Vec3> WinCirclePlacement(int32_t count) {
  if (count == 1) return {{0, 0, -250}};
  if (count == 4) return {{75, 0, 70}, {-75, 0, 70}, {140, 0, -90}, {-140, 0, -90}};
  std::vector<Vec3> out;
  static constexpr float kAngles[3] = {-45, -135, -90};
  // Two units stand at -45 and -135 degrees, about (177, -177) and (-177, -177); a third goes
  // between them at (0, -250). Counts outside 1-4 give an empty list, and the caller then keeps
  // the units' positions.
  for (int32_t i = 0; i < count && (count == 2 || count == 3); ++i) {
    const float a = kAngles[i] * float(M_PI) / 180.0f;
    out.push_back({250.0f * std::cos(a), 0, 250.0f * std::sin(a)});
  }
  return out;
}

float WinGradePoints(int32_t maxCombo, int32_t battleTime, bool undamaged, int32_t partyLevel, int32_t enemyLevel) {
  float t = float(maxCombo) * 0.765f;
  // The division is in whole seconds at 60 frames each: 1799 / 60 is 29 and adds 1 point, 119 / 60
  // is 1 and adds 29.
  if (battleTime < 1800) t += float(30 - battleTime / 60);
  // The gap is taken in 64 bits, since the enemy level plus 2 may not fit in 32. Equal levels give
  // 2, the same as a stronger party.
  if (undamaged) t += partyLevel > enemyLevel ? 2.0f : float(int64_t(enemyLevel) - partyLevel + 2);
  return t;
}

int32_t ComboCounter(int32_t c) {
  // Tested from the highest threshold down, so a combo feeds one counter only: 300 hits give 26
  // and not 11 as well.
  return c >= 999 ? 28 : c >= 500 ? 27 : c >= 250 ? 26 : c >= 100 ? 11 : c >= 50 ? 10 : c >= 25 ? 9 : c >= 10 ? 8 : -1;
}

int32_t TimeCounter(int32_t t) { return t <= 120 ? 31 : t <= 300 ? 32 : t <= 600 ? 13 : t <= 1200 ? 14 : -1; }

CBtlMainWin::CBtlMainWin() : subtitles_(std::make_unique<CPostBattleSubtitles>()) {
  using W = CBtlMainWin;
  // The arguments are the owner, then the enter, update and exit handlers; null stands for no
  // handler. The index in states_ is the k number that the requests use. State 8 has no update, so
  // nothing leads out of it until Start is called again.
  states_[0].Set(this, nullptr, &W::UpdateK0, nullptr);
  states_[1].Set(this, &W::EnterK1, &W::UpdateK1, nullptr);
  states_[2].Set(this, &W::EnterK2, &W::UpdateK2, nullptr);
  states_[3].Set(this, &W::EnterK3, &W::UpdateK3, &W::ExitK3);
  states_[4].Set(this, &W::EnterK4, &W::UpdateK4, nullptr);
  states_[5].Set(this, &W::EnterK5, &W::UpdateK5, &W::ExitK5);
  states_[6].Set(this, &W::EnterK6, &W::UpdateK6, &W::ExitK6);
  states_[7].Set(this, &W::EnterK7, &W::UpdateK7, nullptr);
  states_[8].Set(this, &W::EnterK8, nullptr, nullptr);
}

CBtlMainWin::~CBtlMainWin() {
  // The voice actions outlive the subtitles they were given.
  if (const auto set = GetBtlVoiceActionHooks().setSubtitleCallback) set(nullptr);
}

void CBtlMainWin::Start() {
  InitFsm();
  // Clears what an earlier run left, so IsFinished is false again before the first update. Nothing
  // is entered here; k0 is entered by the first Update.
  finished_ = 0;
  victoryEntry_ = 0;
  finisher_ = 0;
  pose_ = 0;
  RequestState(&states_[0]);
}

void CBtlMainWin::Update() {
  // The state machine steps first, so a line added by a state this frame is already known to the
  // subtitles when they update.
  CFsm::Update();
  subtitles_->Update(true);
}

int CBtlMainWin::CurrentIndex() const {
  for (int k = 0; k < kStates; ++k)
    if (IsState(&states_[k])) return k;
  return -1;
}

void CBtlMainWin::Say(int32_t unitId, int32_t voice) {
  char cue[32] = {}, name[64] = {};
  // The hook fills in the cue label and the speaker's name; when it reports no line, no subtitle
  // is added either.
  if (!gHooks.playVoice || !gHooks.playVoice(unitId, voice, cue, sizeof cue, name, sizeof name)) return;
  // Stays 0 when the speaker is not among the party units, as may happen with an id that is not in
  // the current party.
  int32_t chara = 0;
  for (const WinUnit& u : Party())
    if (u.unitId == unitId) chara = u.charaId;
  subtitles_->AddSubtitle(name, chara, cue);
}

// k0: straight to the end when the victory shows no result screen.
void CBtlMainWin::UpdateK0() {
  if (const auto set = GetBtlVoiceActionHooks().setSubtitleCallback) {
    // The callback holds a plain pointer to subtitles_, so it must not outlive this object; the
    // destructor withdraws it.
    CPostBattleSubtitles* subtitles = subtitles_.get();
    set([subtitles](const char* name, int32_t chara, const char* label) {
      subtitles->AddSubtitle(name, chara, label);
    });
  }
  // The jump to k8 skips k5 too, so on this path neither awards nor counters are tallied.
  RequestState(&states_[(GetParamWord(bp::kMode) & kModeNoResultScreen) ? 8 : 1]);
}

// k1: white out.
void CBtlMainWin::EnterK1() { FieldStartFadeOut(0.4f, kWhite); }
void CBtlMainWin::UpdateK1() {
  // Waits for a fully opaque screen, so that the field is cleared behind the white.
  if (FadeAlpha() == 1.0f || !GetBtlFieldHooks().getFadeAlpha) RequestState(&states_[2]);
}

// k2: the field of the fight cleared.
void CBtlMainWin::EnterK2() {
  Call(gHooks.stopVoices);
  StopBattlePresentation();
  Call(gHooks.clearField);
}
void CBtlMainWin::UpdateK2() {
  if (gHooks.isFieldClear && !gHooks.isFieldClear()) return;
  // Stops the voices a second time, for lines begun while the field was being cleared.
  Call(gHooks.stopVoices);
  RequestState(&states_[3]);
}

// k3: the finisher and the pose.
void CBtlMainWin::EnterK3() {
  const std::vector<WinUnit> party = Party();
  CBtlMainState* state = MainState();
  // With no main state the id is 0, and unless a unit has that id the first live unit becomes the
  // finisher.
  const int32_t f = PickFinisher(party, state ? state->GetFinisher() : 0);
  finisher_ = f >= 0 ? party[size_t(f)].unitId : 0;
  pose_ = f >= 0 ? ChooseResultPose(party[size_t(f)], party) : 0;
  if (state) {
    state->SetResultPose(pose_);
    if (pose_ == 4 && int32_t(GetParamWord(bp::kChosenGroups)) == 2140) state->SetMissionComplete(4048, true);
  }
  // The victory lines: the last entry used is not used again unless it is
  // the only one offered.
  const BtlVoiceActionHooks& va = GetBtlVoiceActionHooks();
  victoryEntry_ = 0;
  // Without these two hooks the entry stays 0 and the remembered last entry is left as it was.
  if (!va.setPhase || !va.pick) return;
  va.setPhase(3);
  int32_t id = va.pick();
  CGameData& game = GetGameData();
  const int32_t offered = va.candidateCount ? va.candidateCount() : 0;
  // A repeat is dropped and 0 is stored in its place, so the same entry may be taken at the next
  // victory. With 5 remembered and 5 picked out of two, this victory has no entry; with only one
  // on offer, 5 is used again.
  if (id == game.GetValue167884() && offered != 1) id = 0;
  game.SetValue167884(id);
  victoryEntry_ = id;
  if (id && va.prepareBanks) va.prepareBanks(id);
}
void CBtlMainWin::UpdateK3() {
  // The wait is made even when no entry was chosen; a missing hook counts as ready.
  const auto ready = GetBtlVoiceActionHooks().areBanksReady;
  if (!ready || ready()) RequestState(&states_[4]);
}

bool CBtlMainWin::PlaceFromEntry(const std::vector<WinUnit>& party) {
  const auto placement = GetBtlVoiceActionHooks().placement;
  // Both lists point into party, which therefore must not change until the units are placed.
  std::vector<const WinUnit*> circle;
  std::vector<std::pair<const WinUnit*, Vec3>> placed;
  for (const WinUnit& u : party) {
    const int32_t code = placement ? placement(victoryEntry_, u.charaId) : 0;
    if (code == 0) {
      circle.push_back(&u);
      continue;
    }
    Vec3 p = u.position;  // a code outside 1-12 leaves the unit where it is
    WinPlacementPoint(code, &p);
    placed.push_back({&u, p});
  }
  // Nothing has been placed up to here, so on false the caller can place the whole party itself.
  // An empty party ends here as well.
  if (circle.size() == party.size()) return false;
  const std::vector<Vec3> at = WinCirclePlacement(int32_t(circle.size()));
  // Units without a code come after the coded ones, and their points depend on how many of them
  // there are.
  for (size_t i = 0; i < circle.size(); ++i) placed.push_back({circle[i], i < at.size() ? at[i] : circle[i]->position});
  for (const auto& [u, p] : placed)
    if (gHooks.placeUnit) gHooks.placeUnit(u->unitId, p, PoseMotion(*u, kOthersMotion));
  return true;
}

void CBtlMainWin::ExitK3() {
  const std::vector<WinUnit> party = Party();
  const CBtlMainState* state = MainState();
  const int32_t pose = pose_;
  const game::state::GameDataHooks& game = game::state::GetGameDataHooks();
  const int32_t progress = game.storyValue ? game.storyValue() : 0;
  int32_t f = -1;
  // The finisher is looked up again by id, because the party list is fetched anew and its order
  // may differ from k3's entry; if it is gone, f stays -1.
  for (size_t i = 0; i < party.size(); ++i)
    if (party[i].unitId == finisher_) f = int32_t(i);
  // The voice ranges follow one another: pose 2 starts at 53 with four lines, pose 1 at 57, pose 3
  // at 59 and pose 4 at 61 with two each. Voice 0 means that no line is spoken.
  int32_t motion = 500, voice = 0;
  switch (pose) {
    case 1:
      motion = f >= 0 && party[size_t(f)].charaId == 1 && progress >= 2230000 && progress <= 2485999 ? 506 : 503;
      voice = 57 + int32_t(RandomInt(2));
      break;
    case 2:
      motion = 501 + int32_t(RandomInt(2));
      voice = 53 + int32_t(RandomInt(4));
      break;
    case 3:
      motion = 504;
      voice = 59 + int32_t(RandomInt(2));
      break;
    case 4:
      motion = 505;
      voice = 61 + int32_t(RandomInt(2));
      break;
    default: break;
  }
  // Overrides the pose chosen above, whichever it was, while the story value is in this range.
  if (f >= 0 && party[size_t(f)].charaId == 9 && progress >= 2390000 && progress <= 2390045) voice = 53, motion = 500;
  if (victoryEntry_) {
    // The entry's commands speak the lines; everyone takes the same stance.
    if (const auto select = GetBtlVoiceActionHooks().select) select(victoryEntry_);
    // Replaces the finisher's own motion, which matters when PlaceFromEntry returns false and the
    // default placement below is used.
    motion = kOthersMotion;
    if (PlaceFromEntry(party)) return;
  } else if (f >= 0 && voice) {
    Say(finisher_, voice);
  }
  // The default placement: the finisher first, then the others in order.
  std::vector<const WinUnit*> order;
  if (f >= 0) order.push_back(&party[size_t(f)]);
  // With no finisher this takes the party as it stands; its first unit gets the finisher's place
  // but not its motion.
  for (size_t i = 0; i < party.size(); ++i)
    if (int32_t(i) != f) order.push_back(&party[i]);
  const std::vector<Vec3> at = DefaultWinPlacement(int32_t(order.size()));
  const float radius = state ? state->GetBgRadius() : 1100.0f;
  for (size_t i = 0; i < order.size() && gHooks.placeUnit; ++i) {
    Vec3 p = at[i];
    const float d = std::hypot(p.x, p.z);
    // Pulls a point outside the background's radius back along its direction: (100, -125) is about
    // 160 from the centre, so a radius of 80 brings it to about (50, -62.5).
    if (d > radius && d > 0) p = {p.x * radius / d, 0, p.z * radius / d};
    const WinUnit& u = *order[i];
    gHooks.placeUnit(u.unitId, p, PoseMotion(u, f >= 0 && u.unitId == finisher_ ? motion : kOthersMotion));
  }
}

// k4: fade in on the result camera.
void CBtlMainWin::EnterK4() {
  FieldStartFadeIn(0.4f);
  StopBattlePresentation();
  Call(gHooks.clearHud);
  if (CBtlMainState* state = MainState()) state->ClearTimeStops();
  Call(gHooks.startResultCamera);
}
void CBtlMainWin::UpdateK4() {
  // Exactly 0 is awaited, so the tally begins only once the picture is fully clear.
  if (FadeAlpha() == 0.0f || !GetBtlFieldHooks().getFadeAlpha) RequestState(&states_[5]);
}

// k5: the tally and the result display.
void CBtlMainWin::EnterK5() { Tally(); }

int CBtlMainWin::NextAfterResult() const {
  // Fighting members come before reserve members. This only looks at the lists; an id leaves its
  // list when openGrowthNotice is called in k6 or k7.
  if (gHooks.nextGrown && gHooks.nextGrown(0)) return 6;
  if (gHooks.nextGrown && gHooks.nextGrown(1)) return 7;
  return 8;
}

void CBtlMainWin::UpdateK5() {
  if (victoryEntry_) {
    // The entry's lines play out the first time it is used.
    CGameData& game = GetGameData();
    // Waits only while the entry's flag is unset. Once the flag is set, a later victory with this
    // entry goes on without waiting, and ExitK5 cuts the lines short.
    if (!game.TestResultVoiceFlag(victoryEntry_) && IsVoiceActionRunning()) return;
    game.SetResultVoiceFlag(victoryEntry_, true);
  }
  // Reached after the wait above, so the music lowered by Tally stays low while the lines are
  // being waited for.
  if (CBtlMainState* state = MainState(); state && state->GetBattleBgmVolume() < 100.0f)
    state->SetBattleBgmVolume(100, 1000);
  if (Waiting(gHooks.isResultDisplayRunning)) return;
  RequestState(&states_[NextAfterResult()]);
}
void CBtlMainWin::ExitK5() {
  ResetVoiceActions();
  Call(gHooks.stopVoices);
  subtitles_->Clear();
}

// k6: a fighting member's growth notice.
void CBtlMainWin::EnterK6() {
  const int32_t unitId = gHooks.openGrowthNotice ? gHooks.openGrowthNotice(0) : 0;
  // No unit means no camera and no voice; the update still waits on the notice hook and then moves
  // on.
  if (!unitId) return;
  if (gHooks.startWinnerCamera) gHooks.startWinnerCamera(unitId);
  Say(unitId, gHooks.growthLearnedArte && gHooks.growthLearnedArte() ? 63 : 64);
}
void CBtlMainWin::UpdateK6() {
  if (Waiting(gHooks.isGrowthNoticeRunning)) return;
  // Returns to k6 while fighting members remain. The exit and enter handlers then close this
  // notice and open the next.
  RequestState(&states_[NextAfterResult()]);
}
void CBtlMainWin::ExitK6() {
  Call(gHooks.stopVoices);
  subtitles_->Clear();
  Call(gHooks.closeGrowthNotice);
}

// k7: a reserve member's growth notice.
void CBtlMainWin::EnterK7() {
  if (gHooks.openGrowthNotice) gHooks.openGrowthNotice(1);
}
void CBtlMainWin::UpdateK7() {
  if (Waiting(gHooks.isGrowthNoticeRunning)) return;
  Call(gHooks.closeGrowthNotice);
  // Only the reserve list is asked, since k7 is chosen once the fighting members' list is empty.
  RequestState(&states_[gHooks.nextGrown && gHooks.nextGrown(1) ? 7 : 8]);
}

// k8: finished.
void CBtlMainWin::EnterK8() {
  finished_ = 1;
  SelectBattleMusic(5, 24, 0, 0);
}

void CBtlMainWin::Tally() {
  CBtlMainState* state = MainState();
  // Without a main state nothing is counted and no result display is started, so k5 has no display
  // to wait for.
  if (!state) return;
  const std::vector<WinUnit> party = Party();
  const uint32_t mode = GetParamWord(bp::kMode);
  const bool rewards = (mode & kModeNoRewards) == 0;
  // The party scan.
  int64_t levels = 0;
  // Stays true for an empty party; a single damaged unit makes it false.
  bool undamaged = true;
  for (const WinUnit& u : party) {
    levels += u.level;
    undamaged = undamaged && !u.damaged;
  }
  // The mean rounds down: levels 10 and 15 give 12.
  const int32_t a = party.empty() ? 0 : int32_t(levels / int64_t(party.size()));
  // The defeated enemies.
  int64_t H = 0, G = 0, F = 0, T = 0, S = 0;
  int32_t records = 0;
  for (int i = 0; i < state->GetDefeatedEnemyCount(); ++i) {
    const CBtlMainState::DefeatedEnemy* q = state->GetDefeatedEnemy(i);
    const uint8_t* r = q ? EnemyRecord(q->v[0]) : nullptr;
    // An enemy without a usable record adds nothing and is left out of the mean enemy level as
    // well.
    if (!r) continue;
    ++records;
    H += BtlI32(r, 40);
    G += BtlI32(r, 144);
    // The record's money plus v[7] percent of it: 200 with 50 percent gives 300. The product is
    // 64-bit to keep large amounts from overflowing.
    F += BtlI32(r, 148) + int64_t(BtlI32(r, 148)) * q->v[7] / 100;
    T += BtlI32(r, 152);
    S += int64_t(BtlI32(r, 144)) * q->v[8] / 100;
    const int32_t bi = BtlI32(r, 196), bj = BtlI32(r, 204);
    // The record names which of three bonuses it answers to: v[1..3] tell whether it is active,
    // v[4..6] hold its count and v[9..11] a percentage on top. Four counts of 25 with 20 percent
    // give 100 + 20 = 120, here for the fighters' experience and below for the skill points.
    if (Bonus(*q, 1, bi)) {
      const int64_t w = int64_t(Bonus(*q, 4, bi)) * BtlI32(r, 200);
      S += w + Bonus(*q, 9, bi) * w / 100;
    }
    if (Bonus(*q, 1, bj)) {
      const int64_t w = int64_t(Bonus(*q, 4, bj)) * BtlI32(r, 208);
      T += w + Bonus(*q, 9, bj) * w / 100;
    }
    // Drops: four slots, their chances raised by the bonus of +212.
    for (uint32_t k = 0; k < 4; ++k) {
      const int32_t item = BtlI32(r, 156 + 4 * k);
      if (!item) continue;
      float w = float(BtlI32(r, 172 + 4 * k));
      const int32_t m = BtlI32(r, 212);
      if (Bonus(*q, 1, m)) {
        // Multiplied in 64 bits before the conversion to float, because a large raise times the
        // count can exceed 32 bits.
        w += float(int64_t(Bonus(*q, 4, m)) * BtlI32(r, 216 + 4 * k));
        w += float(Bonus(*q, 9, m)) * w / 100.0f;
      }
      if (GetGameData().TestGradeBonus(32)) w *= 2.0f;
      // The roll comes first in the condition, so a random number is drawn for each filled slot
      // even when the battle gives no rewards.
      if (RandomFloat(100.0f) < w && rewards && gHooks.addItem) gHooks.addItem(item);
    }
  }
  const int32_t h = records ? int32_t(H / records) : 0;
  const float t = WinGradePoints(state->GetMaxComboHits(), state->GetBattleTime(), undamaged, a, h);
  // The result counters.
  state->AddCounter(30, state->GetDefeatBonus());
  state->AddCounter(20, state->GetPartBreaks());
  if (const int32_t c = ComboCounter(state->GetMaxComboHits()); c >= 0) state->AddCounter(c, 1);
  if (const int32_t c = TimeCounter(state->GetBattleTime()); c >= 0) state->AddCounter(c, 1);
  state->AddCounter(15, 1);
  // Makes counter 15 a streak: each tally adds one, and damage to a party unit sets it back to 0.
  if (!undamaged) state->SetCounter(15, 0);
  for (const WinUnit& u : party)
    if (u.maxHp > 0 && u.hp >= u.maxHp) state->AddCounter(17, 1);
  // The awards.
  WinAwards awards;
  awards.battleTime = state->GetBattleTime();
  awards.maxCombo = state->GetMaxComboHits();
  awards.experience = rewards ? G : 0;
  // A defeat bonus of 20 and 30 grade points with G at 1000 give 50 * 5 = 250 on top of S. The
  // fraction is cut off.
  awards.fighterExperience = rewards ? S + int64_t((float(state->GetDefeatBonus()) + t) * (float(G) / 200.0f)) : 0;
  awards.skillPoints = rewards ? T : 0;
  awards.money = rewards ? F : 0;
  awards.enemyLevel = h;
  awards.gradePoints = t;
  if (!(mode & kModeNoResultMusic)) SelectBattleMusic(4, 0, 0, 0);
  // Lowers the music under the entry's lines; UpdateK5 raises it again.
  if (victoryEntry_) state->SetBattleBgmVolume(80, 100);
  if (gHooks.startResultDisplay) gHooks.startResultDisplay(awards);
}

}  // namespace BTL
